// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryFormat.h"

#include "texts/Texts.h"

#include <algorithm>

namespace {

constexpr int unknownEvent = 7;
constexpr uint8_t numberEnd = 0x0F;

// value in decimal, with zeros before it up to width digits (a byte field
// wider than its width shows all its digits): a history of 768 records is
// laid out without a printf for each.
void appendDecimal(QString& line, unsigned value, int width) {
    QChar digits[10];
    int count = 0;
    do {
        digits[count++] = QChar(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = count; i < width; ++i)
        line += QLatin1Char('0');
    while (count > 0)
        line += digits[--count];
}

// Half-bytes 0 to 9 are digits; the high half of a byte shows nothing for
// 0xA to 0xE, the low half shows them as 10 to 14.
void appendNumber(const uint8_t* packed, QString& line) {
    for (std::size_t i = 0; i < HistoryRecord::number.width; ++i) {
        const uint8_t high = packed[i] >> 4;
        const uint8_t low = packed[i] & 0x0F;
        if (high == numberEnd) return;
        if (high <= 9) line += QChar(u'0' + high);
        if (low == numberEnd) return;
        appendDecimal(line, low, 1);
    }
}

const QString& eventName(uint8_t code, const EventNames& names) {
    return (code >= 1 && code <= 7) ? names[code - 1] : names[unknownEvent];
}

uint8_t field(const uint8_t* record, BlockField f) {
    return record[f.offset];
}

} // namespace

EventNames eventNames(const Edition& chosen) {
    EventNames names;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        names[i] = loadText(chosen, 160 + i);
    return names;
}

namespace {

// "2018 10.12.  14:05 :33  112   příchozí sms\n" at the end of text.
void appendHistoryRecord(const uint8_t* r, const EventNames& names, QString& text) {
    using namespace HistoryRecord;
    appendDecimal(text, field(r, year) + 2000u, 4);
    text += QLatin1Char(' ');
    appendDecimal(text, field(r, month), 2);
    text += QLatin1Char('.');
    appendDecimal(text, field(r, day), 2);
    text += QLatin1String(".  ");
    appendDecimal(text, field(r, hour), 2);
    text += QLatin1Char(':');
    appendDecimal(text, field(r, minute), 2);
    text += QLatin1String(" :");
    appendDecimal(text, field(r, second), 2);
    text += QLatin1String("  ");
    appendNumber(r + number.offset, text);
    text += QLatin1String("   ");
    text += eventName(field(r, event), names);
    text += QLatin1Char('\n');
}

} // namespace

QString historyNumber(const uint8_t* packed) {
    QString number;
    appendNumber(packed, number);
    return number;
}

QString formatHistoryRecord(const uint8_t* r, const EventNames& names) {
    QString line;
    appendHistoryRecord(r, names, line);
    return line;
}

HistoryView renderHistory(const uint8_t* block, const EventNames& names) {
    HistoryView view;
    view.text.reserve(static_cast<qsizetype>(HistoryBlock::recordCount) * 80);
    visitHistoryRecords(block, [&](const uint8_t* record, bool sinceWrap) {
        appendHistoryRecord(record, names, view.text);
        if (sinceWrap) ++view.count;
    });
    return view;
}
