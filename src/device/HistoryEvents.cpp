// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryEvents.h"

#include "CsvText.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Decodes the raw history block into events, filters them and writes the chosen ones as CSV or
// JSON. decode() fills the fixed array in the order of visitHistoryRecords(), oldest first.
// HistoryFilter::apply() then gives indices into that array, and both exports follow those
// indices, so they hold only until the next decode().
HistoryEvent::Kind HistoryEvent::kindOf(uint8_t code) {
    switch (code) {
    case 1:
        return Kind::authorisedCall;
    case 2:
        return Kind::unauthorisedCall;
    case 3:
    case 4:
    case 5:
        return Kind::numberList;
    case 6:
        return Kind::smsIn;
    case 7:
        return Kind::smsOut;
    default:
        return Kind::unknown;
    }
}

const char* HistoryEvent::kindKey(Kind kind) {
    static const char* const keys[] = {"authorised-call", "unauthorised-call", "number-list",
                                       "sms-in",          "sms-out",           "unknown"};
    // Indexed by the enum value: the keys must stay in the order of Kind, with one entry for each.
    return keys[static_cast<int>(kind)];
}

QString HistoryEvent::timeText() const {
    const QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", stamp[0] + 2000,
                                           stamp[1], stamp[2], stamp[3], stamp[4], stamp[5]);
    if (validTime) return text;
    return QStringLiteral("invalid ") + QString(text).replace(QLatin1Char('T'), QLatin1Char(' '));
}

void HistoryEvents::decode(const uint8_t* block) {
    count_ = 0;
    visitHistoryRecords(block, [this](const uint8_t* record, bool) {
        // The index stays in range because the visitor yields at most recordCount records, wrapped
        // or not.
        HistoryEvent& event = events_[count_++];
        for (std::size_t i = 0; i < event.stamp.size(); ++i)
            event.stamp[i] = record[i];
        event.code = record[HistoryRecord::event.offset];
        event.kind = HistoryEvent::kindOf(event.code);
        event.number = historyNumber(record + HistoryRecord::number.offset);
        const QDate date(event.stamp[0] + 2000, event.stamp[1], event.stamp[2]);
        // The day and the clock are checked apart, since QDate knows nothing of hours; one bad
        // part makes the whole time invalid.
        event.validTime =
            date.isValid() && event.stamp[3] < 24 && event.stamp[4] < 60 && event.stamp[5] < 60;
        event.julianDay = event.validTime ? date.toJulianDay() : 0;
        // 14:05:33 gives (14 * 60 + 5) * 60 + 33 = 50733.
        event.secondOfDay =
            event.validTime ? (event.stamp[3] * 60 + event.stamp[4]) * 60 + event.stamp[5] : 0;
    });
}

bool HistoryFilter::matches(const HistoryEvent& event) const {
    // Bit n stands for the Kind of value n: kinds = 9 lets through authorisedCall (bit 0) and
    // smsIn (bit 3).
    if (!(kinds & (1u << static_cast<unsigned>(event.kind)))) return false;
    if (dated && (!event.validTime || event.julianDay < fromDay || event.julianDay > toDay))
        return false;
    return numberPart.isEmpty() || event.number.contains(numberPart);
}

std::size_t HistoryFilter::apply(const HistoryEvents& events, uint16_t* shown) const {
    std::size_t count = 0;
    // An index is below the capacity of 768, so it fits 16 bits.
    for (std::size_t i = 0; i < events.count(); ++i)
        if (matches(events.at(i))) shown[count++] = static_cast<uint16_t>(i);
    return count;
}

namespace HistoryExport {

QByteArray csv(const HistoryEvents& events, const uint16_t* shown, std::size_t count) {
    QString text = QStringLiteral("time,kind,number\r\n");
    for (std::size_t i = 0; i < count; ++i) {
        const HistoryEvent& event = events.at(shown[i]);
        text += CsvText::row(
            {event.timeText(), QLatin1String(HistoryEvent::kindKey(event.kind)), event.number},
            QLatin1Char(','));
    }
    return text.toUtf8();
}

QByteArray json(const HistoryEvents& events, const uint16_t* shown, std::size_t count) {
    QJsonArray rows;
    for (std::size_t i = 0; i < count; ++i) {
        const HistoryEvent& event = events.at(shown[i]);
        QJsonObject row;
        // An impossible time is no time: null, with the bytes as recorded beside it.
        row.insert(QStringLiteral("time"),
                   event.validTime ? QJsonValue(event.timeText()) : QJsonValue());
        // Cuts off the 8 characters of "invalid ", leaving for example "2018-13-12 92:05:33".
        if (!event.validTime) row.insert(QStringLiteral("invalidTime"), event.timeText().mid(8));
        row.insert(QStringLiteral("kind"), QLatin1String(HistoryEvent::kindKey(event.kind)));
        // Keeps apart what the kind merges: codes 3, 4 and 5 are all "number-list".
        row.insert(QStringLiteral("code"), event.code);
        row.insert(QStringLiteral("number"), event.number);
        rows.append(row);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Indented);
}

} // namespace HistoryExport
