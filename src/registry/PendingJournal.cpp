// SPDX-License-Identifier: GPL-3.0-or-later
#include "PendingJournal.h"

#include "platform/FileReplace.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>

namespace {
// Parks journal entries as JSON files, one entry a file, and later moves them into a registry.
// keep() writes a file and hands back its path; enter() lists the folder, finds each entry's unit
// by IMEI, appends the entry and deletes the file. The file's name doubles as the key under which
// the registry remembers the entry, so a file that outlives its entry is recognised and not
// entered twice. The JSON names written by keep() have to match those read by enter(), where a
// name not found reads as an empty or zero value.
const QString prefix = QStringLiteral("journal-");
const QString suffix = QStringLiteral(".json");
// A kept entry larger than this is none of ours.
constexpr qint64 maxEntrySize = 4 * 1024 * 1024;
} // namespace

// An empty data folder leaves folder_ empty, and both keep() and enter() then do nothing.
PendingJournal::PendingJournal(const QString& dataFolder)
    : folder_(dataFolder.isEmpty() ? QString() : dataFolder + QStringLiteral("journal-pending/")) {}

QString PendingJournal::keep(const QString& imei, const UnitRegistry::JournalEntry& entry) const {
    if (folder_.isEmpty() || imei.isEmpty() || !makePrivateFolder(folder_, true)) return {};
    static std::atomic<int> next{0};
    // Unique across the threads and processes that keep entries at once.
    const QString path = folder_ + prefix +
                         QStringLiteral("%1-%2-%3-%4")
                             .arg(imei)
                             .arg(entry.written.toMSecsSinceEpoch())
                             .arg(QCoreApplication::applicationPid())
                             .arg(next.fetch_add(1)) +
                         suffix;
    // The unit is named by IMEI, not by entry.unitId: its key is looked up only when enter() has a
    // registry at hand.
    const QJsonObject kept{{QStringLiteral("imei"), imei},
                           {QStringLiteral("written"), entry.written.toMSecsSinceEpoch()},
                           {QStringLiteral("writtenBy"), entry.writtenBy},
                           {QStringLiteral("blocks"), QJsonArray::fromStringList(entry.blocks)},
                           {QStringLiteral("changes"), QJsonArray::fromStringList(entry.changes)},
                           {QStringLiteral("result"), entry.result},
                           {QStringLiteral("verified"), entry.verified},
                           {QStringLiteral("interrupted"), entry.interrupted},
                           {QStringLiteral("place"), entry.place},
                           {QStringLiteral("bytesWritten"), entry.bytesWritten},
                           {QStringLiteral("bytesPlanned"), entry.bytesPlanned}};
    const QByteArray bytes = QJsonDocument(kept).toJson(QJsonDocument::Compact);
    // Made 0600 first: the replacement keeps the mode of the file it replaces.
    if (!makePrivateFile(path) || !replaceFile(path, bytes.constData(), bytes.size())) {
        // A half-made file must not stay, for enter() would pick it up by its name.
        QFile::remove(path);
        return {};
    }
    return path;
}

UnitRegistry::Status PendingJournal::enter(UnitRegistry& registry, Result& result) const {
    result = Result{};
    if (folder_.isEmpty()) return {};
    const QStringList names =
        QDir(folder_).entryList({prefix + u'*' + suffix}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile file(folder_ + name);
        QJsonParseError error{};
        QJsonObject kept;
        // A file that does not open or is too large leaves kept empty with no parse error, so it
        // is the test for an empty IMEI that sorts it out as unreadable.
        if (file.open(QIODevice::ReadOnly) && file.size() <= maxEntrySize)
            kept = QJsonDocument::fromJson(file.readAll(), &error).object();
        file.close();
        const QString imei = kept.value(QLatin1String("imei")).toString();
        if (error.error != QJsonParseError::NoError || imei.isEmpty()) {
            result.unreadable << name;
            continue;
        }
        std::optional<UnitRegistry::Unit> unit;
        UnitRegistry::Status status = registry.unitByImei(imei, unit);
        // A registry failure ends the run: this file and those after it stay for the next one,
        // while result keeps the counts so far.
        if (!status.ok()) return status;
        if (!unit) {
            result.unknownUnit << name;
            continue;
        }
        UnitRegistry::JournalEntry entry;
        entry.unitId = unit->id;
        entry.written = QDateTime::fromMSecsSinceEpoch(
            kept.value(QLatin1String("written")).toInteger(), Qt::UTC);
        entry.writtenBy = kept.value(QLatin1String("writtenBy")).toString();
        entry.blocks = kept.value(QLatin1String("blocks")).toVariant().toStringList();
        entry.changes = kept.value(QLatin1String("changes")).toVariant().toStringList();
        entry.result = kept.value(QLatin1String("result")).toString();
        entry.verified = kept.value(QLatin1String("verified")).toBool();
        entry.interrupted = kept.value(QLatin1String("interrupted")).toBool();
        entry.place = kept.value(QLatin1String("place")).toString();
        entry.bytesWritten = kept.value(QLatin1String("bytesWritten")).toInteger();
        entry.bytesPlanned = kept.value(QLatin1String("bytesPlanned")).toInteger();
        bool known = false;
        // If the process stops after this commit but before the removal below, the next run finds
        // the key, sets known and only removes the file.
        status = registry.appendJournalOnce(entry, name, known);
        if (!status.ok()) return status;
        ++(known ? result.known : result.entered);
        // Entered now or before: the file has served.
        QFile::remove(folder_ + name);
    }
    return {};
}
