// SPDX-License-Identifier: GPL-3.0-or-later
#include "SummaryFile.h"

#include "ExitCode.h"
#include "RunReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace SummaryFile {

// Builds the JSON summary of a fleet's run and estimates its size beforehand. Units and results
// are paired by index, and the words, statuses and counts come from RunReport, so they agree with
// its other reports. QJsonObject sorts its keys, so the order written here is not the order in the
// file.
QByteArray document(const std::vector<UnitRoute>& units, const std::vector<UnitResult>& results,
                    Command command) {
    QJsonArray list;
    for (std::size_t i = 0; i < units.size() && i < results.size(); ++i) {
        const UnitRoute& unit = units[i];
        const UnitResult& result = results[i];
        QJsonObject object{
            {QStringLiteral("route"), unit.text()},
            {QStringLiteral("name"), unit.name},
            {QStringLiteral("result"), RunReport::resultWord(result.exitCode)},
            {QStringLiteral("exitCode"), result.exitCode == ExitCode::notRun
                                             ? QJsonValue()
                                             : QJsonValue(RunReport::exitStatus(result, command))},
            {QStringLiteral("seconds"), qRound(result.seconds * 1000.0) / 1000.0},
            {QStringLiteral("attempts"), result.attempts},
            {QStringLiteral("message"),
             result.error.isEmpty() ? QJsonValue() : QJsonValue(result.error)},
        };
        list.append(object);
    }
    QJsonObject document{{QStringLiteral("units"), list}};
    // Counts all results, also those that the loop left out for want of a unit.
    RunReport::insertCounts(document, results);
    return QJsonDocument(document).toJson();
}

// Grows with the list: 3 units give 3 * 2048 + 64 = 6208 bytes. A further long text in the objects
// above calls for a larger share per unit.
qint64 sizeFor(std::size_t units) {
    // A route, a name and a message of a few hundred characters each.
    return static_cast<qint64>(units) * 2048 + 64;
}

} // namespace SummaryFile
