// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>

// What the unit held when its memory was last read or written and checked in
// this run, block by block, and which unit that was. A write uses it to send
// only what changed and to check first that the unit still holds what was
// read. The unit is named by a key (its IMEI on the serial line, the relay
// route through the server); content of another unit is forgotten as soon as
// content of a new one comes in, and content whose unit is not known is never
// kept.
class KnownContents {
  public:
    // The bytes of [address, address + count) as the unit holds them now.
    void record(const QString& unit, uint32_t address, const uint8_t* bytes, std::size_t count);
    // Those bytes, when all of them are known for this unit; empty otherwise.
    QByteArray lookup(const QString& unit, uint32_t address, std::size_t count) const;
    // What the unit holds there is no longer known (a write that was not checked).
    void forget(uint32_t address, std::size_t count);
    void clear();
    const QString& unit() const { return unit_; }
    // A run that never writes never asks what the unit held: unkept, what
    // is read is not copied, which hundreds of units at once would each hold.
    void setKept(bool kept);

  private:
    QString unit_;
    std::map<uint32_t, QByteArray> ranges_; // by start address; they never overlap
    bool kept_ = true;
};
