// SPDX-License-Identifier: GPL-3.0-or-later
#include "SupportTrace.h"

#include "platform/PrivateFiles.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>

namespace {

// Records link traffic on the calling thread and turns it into daily text files on a writer
// thread. transferStarted and bytes stamp the time, fill fixed-size records and push them;
// writeAll pops them, collects their lines in one string and hands it to writeOut. The queue is
// the only path for records between the two threads, and the open file, its day and the reported
// drop count are used by the writer alone. Closing the queue lets the writer drain it and end.
constexpr char hexDigits[] = "0123456789abcdef";

const char* directionName(LinkTrace::Direction direction) {
    switch (direction) {
    case LinkTrace::Direction::toDevice:
        return ">unit ";
    case LinkTrace::Direction::fromDevice:
        return "<unit ";
    case LinkTrace::Direction::toRelay:
        return ">relay";
    case LinkTrace::Direction::fromRelay:
        return "<relay";
    }
    // Reached only by a value outside the enum; as wide as the other names, so the hex column
    // stays in place.
    return "?     ";
}

const char* kindName(uint8_t kind) {
    switch (kind) {
    case RequestKind::memory:
        return "memory";
    case RequestKind::clock:
        return "clock";
    case RequestKind::signal:
        return "signal";
    case RequestKind::firmware:
        return "firmware";
    case RequestKind::credit:
        return "credit";
    case RequestKind::imei:
        return "imei";
    case RequestKind::newPassword:
        return "password";
    case RequestKind::outputs:
        return "outputs";
    }
    // Null makes appendTransfer print the number instead.
    return nullptr;
}

// "14:03:12.345 " in local time.
void appendTime(int64_t timeMs, std::string& text) {
    const QTime time = QDateTime::fromMSecsSinceEpoch(timeMs).time();
    // The stamp takes 13 characters and a zero byte as long as the hour has two digits.
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", time.hour(), time.minute(),
                  time.second(), time.msec());
    text += stamp;
}

void appendTransfer(const TraceRecord& record, std::string& text) {
    char line[96];
    const char* kind = kindName(record.requestKind);
    // Declared outside the if because kind may point into it until the line is formatted; "kind
    // 255" fits easily.
    char unknownKind[16];
    if (!kind) {
        std::snprintf(unknownKind, sizeof unknownKind, "kind %u", record.requestKind);
        kind = unknownKind;
    }
    const char* command = record.command == 'r'   ? "read"
                          : record.command == 'w' ? "write"
                                                  : nullptr;
    char otherCommand[16];
    if (!command) {
        std::snprintf(otherCommand, sizeof otherCommand, "command %u", record.command);
        command = otherCommand;
    }
    std::snprintf(line, sizeof line, "== %s %s 0x%04x, %u B, %s\n", kind, command, record.address,
                  record.length, record.serial ? "serial" : "relay server");
    text += line;
}

// The bytes in hex, then the same bytes as ASCII; password bytes as "**" and "*".
void appendBytes(const TraceRecord& record, std::string& text) {
    text += directionName(record.direction);
    text += ' ';
    for (std::size_t i = 0; i < TraceRecord::lineBytes; ++i) {
        if (i >= record.count) {
            // Three blanks stand for the two digits and space of a missing byte, so the ASCII
            // column of a short line starts where that of a full one does.
            text += "   ";
            continue;
        }
        if (record.secret & (1u << i)) {
            text += "**";
        } else {
            text += hexDigits[record.data[i] >> 4];
            text += hexDigits[record.data[i] & 0x0F];
        }
        text += ' ';
    }
    text += ' ';
    for (std::size_t i = 0; i < record.count; ++i) {
        const uint8_t byte = record.data[i];
        // The mask is tested first, so a flagged byte shows as a star even when printable; other
        // bytes outside 0x20 to 0x7E become a dot.
        text += record.secret & (1u << i)     ? '*'
                : byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte)
                                              : '.';
    }
    text += '\n';
}

} // namespace

// options_ is declared before queue_ in the class and so is initialised first; queue_ can
// therefore read the capacity from it after the move.
SupportTrace::SupportTrace(Options options)
    : options_(std::move(options)), queue_(options_.capacity) {
    if (!options_.now) options_.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

SupportTrace::~SupportTrace() {
    // Must precede join: the writer leaves its loop only once the queue is closed and empty, so
    // join would otherwise wait forever.
    queue_.close();
    if (writer_.joinable()) writer_.join();
}

void SupportTrace::start() {
    // A second call finds the thread joinable and does nothing.
    if (!writer_.joinable()) writer_ = std::thread([this] { writeAll(); });
}

QString SupportTrace::defaultFolder() {
    // A relative XDG_STATE_HOME is invalid and ignored, as the base directory rules say.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/velaconf/trace");
}

QString SupportTrace::fileName(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

void SupportTrace::transferStarted(const DeviceRequest& request, bool serial) {
    TraceRecord record;
    record.kind = TraceRecord::Kind::transfer;
    record.serial = serial;
    record.requestKind = request.kind;
    record.command = request.command;
    record.address = request.address;
    record.length = request.length;
    // Taken here, not in the writer, so the line shows when the transfer started even if it is
    // written later.
    record.timeMs = options_.now();
    queue_.push(record);
    queue_.notify();
}

void SupportTrace::bytes(Direction direction, const uint8_t* data, std::size_t count,
                         const bool* secret) {
    TraceRecord record;
    record.direction = direction;
    // All lines cut from one call share this time.
    record.timeMs = options_.now();
    // 40 bytes become records of 16, 16 and 8; a count of 0 adds none.
    for (std::size_t at = 0; at < count; at += TraceRecord::lineBytes) {
        record.count = static_cast<uint8_t>(std::min(count - at, TraceRecord::lineBytes));
        // The record is reused, so flags left from the previous piece would mask the wrong bytes.
        // Old data beyond count does no harm, since appendBytes stops at count.
        record.secret = 0;
        for (std::size_t i = 0; i < record.count; ++i) {
            record.data[i] = data[at + i];
            if (secret && secret[at + i]) record.secret |= static_cast<uint16_t>(1u << i);
        }
        queue_.push(record);
    }
    // One wake is enough for all pieces, as the writer pops until the queue is empty.
    queue_.notify();
}

void SupportTrace::writeAll() {
    std::string text;
    text.reserve(64 * 1024);
    TraceRecord record;
    int64_t lastTime = 0;
    while (queue_.waitForRecords()) {
        uint64_t taken = 0;
        while (queue_.pop(record)) {
            append(record, text);
            lastTime = record.timeMs;
            ++taken;
        }
        // The queue's count only grows, so the difference is what is new: 15 after a reported 12
        // gives 3 lines. Dropped records leave no time behind, hence the time of the last record
        // taken.
        const uint64_t dropped = queue_.dropped();
        if (dropped != droppedReported_) {
            appendTime(lastTime, text);
            char line[96];
            std::snprintf(line, sizeof line,
                          "!! %llu lines left out: the trace could not keep up\n",
                          static_cast<unsigned long long>(dropped - droppedReported_));
            text += line;
            droppedReported_ = dropped;
        }
        writeOut(text);
        text.clear();
        // Raised only after writeOut has returned, so a batch is not counted while its text is
        // still waiting.
        written_.fetch_add(taken, std::memory_order_release);
    }
    // The file belongs to this thread; it closes here.
    file_.reset();
}

void SupportTrace::append(const TraceRecord& record, std::string& text) {
    const QDate day = QDateTime::fromMSecsSinceEpoch(record.timeMs).date();
    // day_ starts as a null date, so the first record also comes through here and opens a file.
    if (day != day_) {
        // What belongs to the day before goes to its own file.
        writeOut(text);
        // Without this the old day's lines would be written again into the new file.
        text.clear();
        openDay(day);
    }
    appendTime(record.timeMs, text);
    if (record.kind == TraceRecord::Kind::transfer)
        appendTransfer(record, text);
    else
        appendBytes(record, text);
}

bool SupportTrace::openDay(const QDate& day) {
    // Set before anything can fail: a folder or file that can't be opened is then tried once for
    // the day, not again for each record.
    day_ = day;
    file_.reset();
    if (!makePrivateFolder(options_.folder, true)) return false;
    const QString path = options_.folder + QLatin1Char('/') + fileName(day);
    if (!makePrivateFile(path)) return false;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    file_ = std::move(file);
    // Runs after the day's file exists, so that file counts among those kept.
    removeOldFiles();
    return true;
}

void SupportTrace::removeOldFiles() const {
    QDir folder(options_.folder);
    QStringList days;
    for (const QString& name :
         folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        // Without its ".log" the name must be a date; other log files in the folder are neither
        // counted nor removed.
        if (QDate::fromString(name.chopped(4), QStringLiteral("yyyy-MM-dd")).isValid())
            days << name;
    }
    // Names in year-month-day form sort by age. With 9 files and 7 kept, i takes 0 and 1, which
    // removes the two oldest.
    for (qsizetype i = 0; i + options_.keptFiles < days.size(); ++i)
        folder.remove(days[i]);
}

void SupportTrace::writeOut(const std::string& text) {
    // With no open file the text is discarded and the writer carries on.
    if (text.empty() || !file_) return;
    file_->write(text.data(), static_cast<qint64>(text.size()));
    file_->flush();
}
