// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "BlockField.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

// The device's week program: two programmes, A and B, each with a start and
// an end time per day and, per output, the days on which it switches that
// output. 60 bytes at 0xE100, every field one unsigned byte. Hours and
// minutes carry no range: the device decides what a value means.
class WeekProgramBlock {
  public:
    static constexpr uint32_t address = 0xE100;
    static constexpr std::size_t size = 60;
    // Time columns: 0 A start, 1 A end, 2 B start, 3 B end.
    static constexpr int columns = 4;
    // Days: 0 Monday to 6 Sunday.
    static constexpr int days = 7;
    // Day masks: 0 A output 1, 1 A output 2, 2 B output 1, 3 B output 2.
    static constexpr int masks = 4;

    // The layout: seven hour bytes per column, then seven minute bytes per
    // column, then the four day masks (bit d for day d, bit 7 unused).
    static constexpr BlockField hours{0, 28};
    static constexpr BlockField minutes{28, 28};
    static constexpr BlockField dayMasks{56, 4};
    static constexpr std::size_t hourOffset(int column, int day) {
        return hours.offset + 7 * column + day;
    }
    static constexpr std::size_t minuteOffset(int column, int day) {
        return minutes.offset + 7 * column + day;
    }

    uint8_t hour(int column, int day) const { return bytes_[hourOffset(column, day)]; }
    uint8_t minute(int column, int day) const { return bytes_[minuteOffset(column, day)]; }
    void setTime(int column, int day, uint8_t hour, uint8_t minute);
    // The time of a slot as its field shows it.
    QString timeText(int column, int day) const;

    uint8_t dayMask(int mask) const { return bytes_[dayMasks.offset + mask]; }
    void setDayMask(int mask, uint8_t value) { bytes_[dayMasks.offset + mask] = value; }
    bool switchesOn(int mask, int day) const { return (dayMask(mask) >> day) & 1; }

    void clear() { bytes_.fill(0); }
    void take(const uint8_t* from);
    void copyTo(uint8_t* to) const;
    const std::array<uint8_t, size>& bytes() const { return bytes_; }

  private:
    std::array<uint8_t, size> bytes_{};
};

// "07:05": the hour and the minute "%02d" each; 100 or more shows all digits.
QString programTimeText(uint8_t hour, uint8_t minute);

// An hours or minutes entry as typed: the low 8 bits of the signed integer it
// holds, 0 when it holds none. 25 stays 25, 300 becomes 44, -1 becomes 255.
uint8_t programByteFromText(const QString& text);
