// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunReport.h"

#include "ExitCode.h"
#include "texts/ToolTexts.h"

#include <algorithm>

namespace {

// Turns the outcomes of unit runs into status words, JSON objects, a text table, counts and one
// exit status. The table takes its words from toolText in the chosen language, while the JSON
// takes fixed words, so a new exit code needs a case in both switches or it shows as failed.
// Nothing is kept between calls. Where units and results come together they are paired by index,
// so both lists must be in the same order.
ToolText resultText(int exitCode) {
    switch (exitCode) {
    case ExitCode::success:
        return ToolText::cliResultOk;
    case ExitCode::refused:
    case ExitCode::refusedInDiff:
        return ToolText::cliResultRefused;
    case ExitCode::noReply:
        return ToolText::cliResultNoReply;
    case ExitCode::badInput:
        return ToolText::cliResultBadInput;
    case ExitCode::notRun:
        return ToolText::cliResultNotRun;
    default:
        return ToolText::cliResultFailed;
    }
}

} // namespace

namespace RunReport {

// Both refusal codes give the same word, so a script that must tell them apart has to read
// exitCode instead.
QString resultWord(int exitCode) {
    switch (exitCode) {
    case ExitCode::success:
        return QStringLiteral("ok");
    case ExitCode::refused:
    case ExitCode::refusedInDiff:
        return QStringLiteral("refused");
    case ExitCode::noReply:
        return QStringLiteral("no reply");
    case ExitCode::badInput:
        return QStringLiteral("bad input");
    case ExitCode::notRun:
        return QStringLiteral("not run");
    default:
        return QStringLiteral("failed");
    }
}

// Only a successful diff or drift can become differ; a failed one keeps its own code even when
// differs is set. The result word is made from the raw code, so a unit that differs reads "ok"
// beside the exitCode of differ.
int exitStatus(const UnitResult& result, Command command) {
    if (result.exitCode == ExitCode::success && result.differs &&
        (command == Command::diff || command == Command::drift))
        return ExitCode::differ;
    return result.exitCode;
}

QJsonObject unitObject(const UnitRoute& route, const UnitResult& result, Command command) {
    // The command's own data goes in first: insert replaces a key that is already there, so the
    // fixed keys below win over the same names in data.
    QJsonObject object = result.data;
    object.insert(QStringLiteral("unit"), route.name);
    object.insert(QStringLiteral("route"), route.text());
    object.insert(QStringLiteral("result"), resultWord(result.exitCode));
    object.insert(QStringLiteral("exitCode"), result.exitCode == ExitCode::notRun
                                                  ? QJsonValue()
                                                  : QJsonValue(exitStatus(result, command)));
    // Rounded to milliseconds: 1.23456 becomes 1235 / 1000.0 = 1.235.
    object.insert(QStringLiteral("seconds"), qRound(result.seconds * 1000.0) / 1000.0);
    object.insert(QStringLiteral("file"),
                  result.file.isEmpty() ? QJsonValue() : QJsonValue(result.file));
    if (!result.error.isEmpty()) object.insert(QStringLiteral("error"), result.error);
    return object;
}

QString summaryTable(const std::vector<UnitRoute>& units, const std::vector<UnitResult>& results,
                     const Edition& words) {
    struct Row {
        QString unit, result, seconds, file;
    };
    // The captions are a row like the others, so the widths measured below leave room for them
    // too.
    std::vector<Row> rows{
        {toolText(words, ToolText::cliColumnUnit), toolText(words, ToolText::cliColumnResult),
         toolText(words, ToolText::cliColumnSeconds), toolText(words, ToolText::cliColumnFile)}};
    int succeeded = 0;
    // Stops at the shorter list, so a unit without a result gets no row, though it still counts in
    // the total of the last line.
    for (std::size_t i = 0; i < units.size() && i < results.size(); ++i) {
        const UnitResult& result = results[i];
        if (result.exitCode == ExitCode::success) ++succeeded;
        rows.push_back({units[i].name, toolText(words, resultText(result.exitCode)),
                        QString::number(result.seconds, 'f', 1),
                        result.file.isEmpty() ? QStringLiteral("-") : result.file});
    }
    qsizetype unitWidth = 0, resultWidth = 0, secondsWidth = 0;
    for (const Row& row : rows) {
        unitWidth = std::max(unitWidth, row.unit.size());
        resultWidth = std::max(resultWidth, row.result.size());
        secondsWidth = std::max(secondsWidth, row.seconds.size());
    }
    QString table;
    for (const Row& row : rows) {
        // The first two columns are padded two places past their widest entry. The file comes last
        // and is not padded, as its length moves no other column.
        table += row.unit.leftJustified(unitWidth + 2) + row.result.leftJustified(resultWidth + 2) +
                 row.seconds.rightJustified(secondsWidth) + QStringLiteral("  ") + row.file + u'\n';
    }
    table += toolText(words, ToolText::cliSucceededCount).arg(succeeded).arg(units.size()) + u'\n';
    return table;
}

Counts countsOf(const std::vector<UnitResult>& results) {
    Counts counts;
    for (const UnitResult& result : results) {
        if (result.exitCode == ExitCode::success)
            ++counts.succeeded;
        else if (result.exitCode == ExitCode::notRun)
            ++counts.notRun;
        else
            ++counts.failed;
    }
    return counts;
}

void insertCounts(QJsonObject& object, const std::vector<UnitResult>& results) {
    const Counts counts = countsOf(results);
    object.insert(QStringLiteral("succeeded"), counts.succeeded);
    object.insert(QStringLiteral("failed"), counts.failed);
    object.insert(QStringLiteral("notRun"), counts.notRun);
}

// The order of the list decides, not the order in time: success, noReply, refused gives noReply.
// Units that never ran are passed over, so a list without failures, even an empty one, gives
// success.
int fleetExitCode(const std::vector<UnitResult>& results) {
    for (const UnitResult& result : results)
        if (result.exitCode != ExitCode::success && result.exitCode != ExitCode::notRun)
            return result.exitCode;
    return ExitCode::success;
}

} // namespace RunReport
