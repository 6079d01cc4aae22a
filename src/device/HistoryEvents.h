// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "HistoryFormat.h"

#include <QString>
#include <array>
#include <cstdint>

// One event of the history, decoded for filtering and export.
struct HistoryEvent {
    enum class Kind : uint8_t {
        authorisedCall,
        unauthorisedCall,
        numberList, // a number added or removed, or the list full
        smsIn,
        smsOut,
        unknown,
    };
    static constexpr int kindCount = 6;

    std::array<uint8_t, 6> stamp{}; // year - 2000, month, day, hour, minute, second as recorded
    uint8_t code = 0;
    Kind kind = Kind::unknown;
    // A time the calendar has: month 13 or hour 92 is not one, and such an
    // event is never placed on a day.
    bool validTime = false;
    qint64 julianDay = 0; // valid times only
    int secondOfDay = 0;
    QString number;

    static Kind kindOf(uint8_t code);
    // "2018-10-12T14:05:33"; an impossible time as "invalid 2018-13-12 92:05:33".
    QString timeText() const;
    // The kind as files and scripts name it ("unauthorised-call").
    static const char* kindKey(Kind kind);
};

// The events of a HistoryBlock, oldest first, in a fixed array.
class HistoryEvents {
  public:
    static constexpr std::size_t capacity = HistoryBlock::recordCount;

    // block holds HistoryBlock::renderSpan bytes.
    void decode(const uint8_t* block);
    void clear() { count_ = 0; }
    std::size_t count() const { return count_; }
    const HistoryEvent& at(std::size_t index) const { return events_[index]; }

  private:
    std::array<HistoryEvent, capacity> events_{};
    std::size_t count_ = 0;
};

// Which events to show: kinds (bit per Kind), a part of the number (its
// digits), and a range of days (Julian days, inclusive; a range leaves out
// events without a valid time).
struct HistoryFilter {
    static constexpr unsigned allKinds = (1u << HistoryEvent::kindCount) - 1;
    unsigned kinds = allKinds;
    QString numberPart;
    bool dated = false;
    qint64 fromDay = 0;
    qint64 toDay = 0;

    bool matches(const HistoryEvent& event) const;
    // The indices of the matching events into shown, oldest first; returns
    // their count. shown holds HistoryEvents::capacity entries.
    std::size_t apply(const HistoryEvents& events, uint16_t* shown) const;
};

// The chosen events as CSV (UTF-8, a header line, then one row an event:
// time, kind, number) and as a JSON array of objects with the same fields.
namespace HistoryExport {
QByteArray csv(const HistoryEvents& events, const uint16_t* shown, std::size_t count);
QByteArray json(const HistoryEvents& events, const uint16_t* shown, std::size_t count);
} // namespace HistoryExport
