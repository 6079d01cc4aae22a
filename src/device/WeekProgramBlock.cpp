// SPDX-License-Identifier: GPL-3.0-or-later
#include "WeekProgramBlock.h"

#include "ConfigurationBlock.h"

#include <cstring>

void WeekProgramBlock::setTime(int column, int day, uint8_t hour, uint8_t minute) {
    bytes_[hourOffset(column, day)] = hour;
    bytes_[minuteOffset(column, day)] = minute;
}

QString WeekProgramBlock::timeText(int column, int day) const {
    return programTimeText(hour(column, day), minute(column, day));
}

void WeekProgramBlock::take(const uint8_t* from) {
    std::memcpy(bytes_.data(), from, size);
}

void WeekProgramBlock::copyTo(uint8_t* to) const {
    std::memcpy(to, bytes_.data(), size);
}

QString programTimeText(uint8_t hour, uint8_t minute) {
    return QString::asprintf("%02d:%02d", hour, minute);
}

// The same reading of a typed integer as a time field of the configuration
// page; its low 8 bits are the low 8 bits of the integer.
uint8_t programByteFromText(const QString& text) {
    return static_cast<uint8_t>(closureTimeFromText(text) & 0xFF);
}
