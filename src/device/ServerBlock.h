// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "BlockField.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

// The device's server settings: the user id under which the relay server
// knows the device, then the relay server's name, each at most 63 characters
// of 8-bit text and a zero byte. 128 bytes at 0xA000; the same bytes form the
// internet section of a settings file.
struct ServerBlock {
    static constexpr uint32_t address = 0xA000;
    static constexpr std::size_t size = 128;
    static constexpr BlockField userIdField{0, 64};
    static constexpr BlockField serverNameField{64, 64};

    std::array<uint8_t, size> bytes{};

    void putUserId(const QString& text, CodePage page) {
        BlockText::write(bytes.data(), userIdField, text, page);
    }
    void putServerName(const QString& text, CodePage page) {
        BlockText::write(bytes.data(), serverNameField, text, page);
    }
    // A field without a zero byte runs on into what follows it, up to the end
    // of the block: a user id of 64 characters shows the server name too.
    QString userId(CodePage page) const { return textFrom(userIdField, page); }
    QString serverName(CodePage page) const { return textFrom(serverNameField, page); }

  private:
    QString textFrom(BlockField field, CodePage page) const {
        return BlockText::read(bytes.data(), {field.offset, size - field.offset}, page);
    }
};
