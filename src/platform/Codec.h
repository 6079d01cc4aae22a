// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

// The 8-bit text of the device, the relay server and 8-bit files: the
// edition's Windows code page, both ways.
enum class CodePage { windows1250, windows1252 };

namespace Codec {
// Each character through the code page; a character it cannot hold becomes '?'.
std::string toCodePage(const QString& text, CodePage page);
// Bytes up to the first zero byte, at most maxCount of them, through the code page.
QString fromCodePage(const uint8_t* bytes, std::size_t maxCount, CodePage page);
// The low 8 bits of each UTF-16 code unit (password bytes, request texts).
std::string lowBytes(const QString& text);
// The first character of the text that the code page cannot hold (that
// toCodePage would turn into '?'); empty when it holds them all.
QString firstUnheld(const QString& text, CodePage page);
} // namespace Codec
