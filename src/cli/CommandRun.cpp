// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandRun.h"

#include "DashFile.h"
#include "ExitCode.h"
#include "FleetRunner.h"
#include "InputFiles.h"
#include "PasswordSource.h"
#include "PortList.h"
#include "ProgressBar.h"
#include "RegistryFleet.h"
#include "RegistryRun.h"
#include "RunReport.h"
#include "SummaryFile.h"
#include "UnitList.h"
#include "texts/ToolTexts.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
// Messages go on after the program's name in lower case, as other tools'
// do. Texts shared with the window are sentences: their first word loses its
// capital, unless it is a name or a path (not a word of lower-case letters).
QString afterProgramName(QString text) {
    // indexOf() gives -1 when there is no space, and then the whole text counts as the first word.
    // "Cannot open the file" becomes "cannot open the file", while "COM3 is busy" stays as it is
    // because its second character is not a lower-case letter. The size test comes first so that
    // first[0] is not read on an empty text.
    const qsizetype end = text.indexOf(u' ');
    const QString first = text.left(end < 0 ? text.size() : end);
    if (first.size() < 2 || !first[0].isUpper()) return text;
    for (qsizetype i = 1; i < first.size(); ++i)
        if (!first[i].isLower()) return text;
    text[0] = text[0].toLower();
    return text;
}

// Adds no newline, so the text must bring its own. The flush hands the text on at once even when
// stdout is a pipe or a file, which keeps it in order with the messages on stderr.
void printOut(const QString& text) {
    std::fputs(qUtf8Printable(text), stdout);
    std::fflush(stdout);
}
} // namespace

// Writes one message as a line of its own to stderr, which leaves stdout to the results. The text
// is an argument and not the format, so a percent sign in a path is printed as it stands.
void printError(const QString& text) {
    std::fprintf(stderr, "velaconf-cli: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

CommandRun::CommandRun(const Invocation& invocation, const AppSettings& settings,
                       const std::atomic<bool>* interrupt)
    : invocation_(invocation), plan_(invocation, settings) {
    // The plan holds a pointer to a member of this same object: in a copied or moved CommandRun it
    // would still point into the old one. interrupt may be null; run() tests it before loading,
    // and its target must outlive the run.
    plan_.claims = &claims_;
    plan_.interrupt = interrupt;
}

// The order is fixed: passwords, then units, then files, then the jobs, so that what can be told
// wrong beforehand ends the run before the jobs start. A run that only concerns the registry
// leaves before a password is read.
int CommandRun::run() {
    int exitCode = ExitCode::success;
    if (invocation_.registryOnly()) return RegistryRun(invocation_).run();
    // An empty text means success. readNew() is called only if read() found no problem, and
    // problem then holds whichever message came last, so one print serves both.
    if (QString problem = PasswordSource::read(plan_.invocation, plan_.words);
        !problem.isEmpty() ||
        !(problem = PasswordSource::readNew(plan_.invocation, plan_.words)).isEmpty()) {
        printError(problem);
        return ExitCode::badInput;
    }
    // Listing ports ends here, before readUnits(), and so needs no unit. The passwords are read
    // earlier because a probe runs a UnitJob on the same plan.
    if (invocation_.command == Command::ports) {
        const FieldTable ports = invocation_.probe
                                     ? probedPorts(PortList::table(plan_.settings, plan_.words))
                                     : PortList::table(plan_.settings, plan_.words);
        if (invocation_.json) {
            QJsonArray list;
            for (const QStringList& row : ports.rows()) {
                QJsonObject port;
                // Cells are matched to names by position. A row shorter than the names gives empty
                // strings for the rest, since value() allows an index past the end.
                for (qsizetype i = 0; i < ports.names().size(); ++i)
                    port.insert(ports.names()[i], row.value(i));
                list.append(port);
            }
            printOut(QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("ports"), list}}).toJson()));
        } else if (invocation_.terse || !invocation_.fields.isEmpty()) {
            printOut(ports.text(invocation_.fields, invocation_.terse));
        } else {
            printOut(PortList::shown(ports, plan_.words).text({}, false));
        }
        return ExitCode::success;
    }
    // prepareFiles() sizes its inputs from the units, so readUnits() has to go first. exitCode
    // still says success here: whichever of the two returns false must have set it.
    if (!readUnits(exitCode) || !prepareFiles(exitCode)) return exitCode;

    ProgressBar progress(invocation_.progress == Invocation::Progress::bar &&
                             ProgressBar::stderrIsTerminal(),
                         plan_.words, invocation_.fleet());
    // unitEnded() reaches the bar through this pointer while the units run. The bar is local to
    // this function, so the pointer is set back to null once the runner is done.
    progress_ = &progress;
    FleetRunner runner(plan_, units_, inputs_);
    if (invocation_.progress == Invocation::Progress::lines) {
        // The callbacks have to be in place before runner.run() starts. The name is captured by
        // value because the loop's variable is gone when a block ends; it is empty for a single
        // unit.
        for (std::size_t i = 0; i < units_.size(); ++i) {
            const QString name = invocation_.fleet() ? units_[i].name : QString();
            runner.progress()[i]->blockEnded = [this, name](const UnitProgress& unit) {
                ProgressBar::printLine(plan_.words, name, unit);
            };
        }
    }
    const std::vector<UnitResult> results = runner.run(
        invocation_.jobs,
        [this](std::size_t unit, const UnitResult& result) { unitEnded(unit, result); },
        [&] { progress.draw(runner.progress()); });
    // The bar is removed before the results are printed, otherwise they would run into its line on
    // a terminal.
    progress.clear();
    progress_ = nullptr;
    printResults(results);
    // The summary is written after the results are printed, so a failure here loses none of them.
    // Its exit code goes before the codes of the units and before an interruption.
    if (!invocation_.summaryFile.isEmpty()) {
        QString why;
        if (!DashFile::write(invocation_.summaryFile,
                             SummaryFile::document(units_, results, invocation_.command), why)) {
            printError(toolText(plan_.words, ToolText::cliCannotWriteWhy)
                           .arg(invocation_.summaryFile, why));
            return ExitCode::badInput;
        }
    }
    // The first match decides: interrupted, then a failure of the units, then units left out, then
    // a difference. With one unit unreachable and two that ran well but differ, the code is
    // badInput and not differ.
    if (plan_.interrupt && plan_.interrupt->load()) return ExitCode::interrupted;
    const int status =
        invocation_.fleet() ? RunReport::fleetExitCode(results) : results.front().exitCode;
    // A registry unit left out was not run: the run did not do all it was asked.
    if (status == ExitCode::success && unreachable_ > 0) return ExitCode::badInput;
    // diff answers as diff(1) does: 0 the same, 1 different, above 1 trouble.
    if (status == ExitCode::success &&
        std::any_of(results.begin(), results.end(), [this](const UnitResult& result) {
            return RunReport::exitStatus(result, invocation_.command) == ExitCode::differ;
        }))
        return ExitCode::differ;
    return status;
}

// Fills units_ with at least the route of the single unit, or with the list of a fleet. On false
// the message is already printed and exitCode is set.
bool CommandRun::readUnits(int& exitCode) {
    if (!invocation_.fleet()) {
        units_.push_back(invocation_.relay() ? UnitRoute::relayUser(invocation_.userId)
                                             : UnitRoute::serialPort(invocation_.port));
        units_.front().relayHost = invocation_.relayHost;
        units_.front().relayPort = invocation_.relayPort;
        return true;
    }
    UnitList list;
    if (RegistryFleet::names(invocation_.unitsFile)) {
        const RegistryFleet::Reading reading =
            RegistryFleet::read(invocation_.unitsFile, invocation_.registryUrl, plan_.words);
        for (const QString& name : reading.unreachable)
            printError(toolText(plan_.words, ToolText::cliUnitWithoutRoute).arg(name));
        // The count is kept for run(), which turns a success of the remaining units into badInput.
        unreachable_ = static_cast<int>(reading.unreachable.size());
        list = reading.list;
        if (!list.ok()) {
            // Units it could not reach were named above: the registry did list
            // units, so "lists no unit" would contradict those lines.
            if (reading.registryFailed || reading.unreachable.empty()) printError(list.error);
            // A registry that failed has its own exit code; one that answered but left no usable
            // list counts as bad input.
            exitCode = reading.registryFailed ? ExitCode::registry : ExitCode::badInput;
            return false;
        }
    } else {
        list = UnitList::read(invocation_.unitsFile, plan_.words);
        if (!list.ok()) {
            printError(list.error);
            exitCode = ExitCode::badInput;
            return false;
        }
    }
    // A copy, because list.units is still needed for the file name check below.
    units_ = list.units;
    for (UnitRoute& unit : units_) {
        if (unit.path != UnitRoute::Path::relay) continue;
        // A server of its own without a port: the port of the settings, as --relay HOST has.
        if (!unit.relayHost.isEmpty()) {
            if (unit.relayPort == 0) unit.relayPort = plan_.settings.relayPort;
            continue;
        }
        // A relay unit without a host takes both host and port from the command line, even if it
        // had a port. If the command line names no relay either, the whole run stops at the first
        // such unit, before a job has started.
        unit.relayHost = invocation_.relayHost;
        unit.relayPort = invocation_.relayPort;
        if (!invocation_.relay()) {
            printError(toolText(plan_.words, ToolText::cliUnitWantsRelay)
                           .arg(invocation_.unitsFile, unit.userId));
            exitCode = ExitCode::usage;
            return false;
        }
    }
    // Several units writing to one name would overwrite each other, so the pattern must hold the
    // unit's name. A fleet of one may use a fixed name.
    if (list.units.size() > 1 && invocation_.writesFile() && !invocation_.file.namesUnit()) {
        printError(toolText(plan_.words, ToolText::cliFleetFileName).arg(invocation_.file.text()));
        exitCode = ExitCode::usage;
        return false;
    }
    return true;
}

// Afterwards inputs_[i] belongs to units_[i]. Files are read and output folders checked here, so
// that a bad one stops the run before the first unit starts.
bool CommandRun::prepareFiles(int& exitCode) {
    inputs_.resize(units_.size());
    // Checked now because the summary is written only after the last unit, when a missing folder
    // would come to light too late.
    if (!invocation_.summaryFile.isEmpty()) {
        if (const QString problem = InputFiles::checkOutputFolder(
                invocation_.summaryFile, SummaryFile::sizeFor(units_.size()), plan_.words);
            !problem.isEmpty()) {
            printError(problem);
            exitCode = ExitCode::badInput;
            return false;
        }
    }
    const FileNamePattern& pattern = invocation_.file;
    // A name that needs the IMEI can't be formed before the unit is asked, so these inputs stay as
    // resize() left them, without a path and not marked ready.
    if (pattern.isEmpty() || pattern.needsImei()) return true;
    // Units that share a file read it once.
    QHash<QString, std::size_t> firstWithPath;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        UnitInput& input = inputs_[i];
        input.path = pattern.expand(units_[i].name, QString(), plan_.day);
        // With the paths a, b, a the third unit finds index 0 and copies that input. The copy
        // shares the same SettingsImage through its shared_ptr, so a change to it would show in
        // each of these units. Paths are entered only after prepareFile() succeeded.
        if (const auto found = firstWithPath.constFind(input.path);
            found != firstWithPath.constEnd()) {
            input = inputs_[*found];
            continue;
        }
        if (!prepareFile(input, exitCode)) return false;
        firstWithPath.insert(input.path, i);
    }
    return true;
}

bool CommandRun::prepareFile(UnitInput& input, int& exitCode) {
    QString problem;
    // The two commands with file formats of their own are tested before the general readsFile().
    // For output only the folder is checked, against the expected size. A command that does
    // neither falls through with no problem and is marked ready.
    if (invocation_.command == Command::imageWrite) {
        problem = InputFiles::readMemoryImage(input.path, plan_.words, input.memoryImage);
    } else if (invocation_.command == Command::numbersImport) {
        problem = InputFiles::readNumbersCsv(input.path, plan_.words, input.rows,
                                             invocation_.csvEncoding);
    } else if (invocation_.readsFile()) {
        input.image = std::make_shared<SettingsImage>(plan_.edition());
        problem =
            InputFiles::readSettingsFile(input.path, *input.image, plan_.edition(), plan_.words);
    } else if (invocation_.writesFile()) {
        problem = InputFiles::checkOutputFolder(
            input.path, InputFiles::outputSize(invocation_.command, plan_.edition()), plan_.words);
    }
    if (!problem.isEmpty()) {
        printError(problem);
        exitCode = ExitCode::badInput;
        return false;
    }
    input.ready = true;
    return true;
}

// Each free port of the table gets the firmware request, sent once: the
// field answer holds the firmware, or why there is none.
FieldTable CommandRun::probedPorts(const FieldTable& ports) {
    // A probe asks once unless --retries says otherwise, as the port search does.
    if (plan_.invocation.retries < 0) plan_.invocation.retries = 0;
    FieldTable probed(ports.names() + QStringList{QStringLiteral("answer")});
    // If the table had no such column the index would be -1, value() would give an empty string,
    // and no port would be probed.
    const qsizetype state = ports.names().indexOf(QStringLiteral("state"));
    for (QStringList row : ports.rows()) {
        QString answer;
        if (row.value(state) == QLatin1String("free")) {
            const UnitRoute route = UnitRoute::serialPort(row.value(0));
            UnitInput input;
            UnitProgress progress;
            // The job is run directly and not through a FleetRunner, so the ports are asked one
            // after another. An error becomes the text of the answer and does not stop the loop.
            const UnitResult result = UnitJob(plan_, route, input, progress).run();
            answer = result.error.isEmpty()
                         ? result.text
                         : toolText(plan_.words, ToolText::cliProbeOpen).arg(result.error);
        }
        // Ports that are not free get an empty answer, which keeps each row as wide as the names.
        row << answer;
        probed.add(std::move(row));
    }
    return probed;
}

// Decides whether a fleet run prints each unit's text above the summary table. A command not
// listed falls to the default and shows only the table, so a new one with a result to show must be
// added here.
bool CommandRun::showsResult() const {
    switch (invocation_.command) {
    case Command::info:
    case Command::diff:
    case Command::drift:
    case Command::outputs:
    case Command::get:
    case Command::set:
    case Command::productionInfo:
    case Command::outputsSet:
    case Command::credit:
    case Command::numbersSet:
    case Command::numbersClear:
        return true;
    case Command::restore:
        return invocation_.dryRun;
    case Command::signal: // a watch prints each reading as it comes
        return !invocation_.watch;
    default:
        return false;
    }
}

// Each failure is told as it happens, above the progress line.
void CommandRun::unitEnded(std::size_t unit, const UnitResult& result) {
    // A unit can succeed and still bring unrecorded messages. These are printed first and
    // unchanged, while only the error has its first letter lowered.
    if (result.error.isEmpty() && result.unrecorded.isEmpty()) return;
    if (progress_) progress_->clear();
    for (const QString& unrecorded : result.unrecorded) {
        if (invocation_.fleet())
            printError(QStringLiteral("%1: %2").arg(units_[unit].name, unrecorded));
        else
            printError(unrecorded);
    }
    if (result.error.isEmpty()) return;
    if (invocation_.fleet())
        printError(QStringLiteral("%1: %2").arg(units_[unit].name, afterProgramName(result.error)));
    else
        printError(afterProgramName(result.error));
}

// The cells of each row must follow the order of invocation_.fieldNames(). For info and outputs a
// failed unit gives no row, so three units with one failure give two rows of info; other commands
// give a row for each unit, with its result word.
FieldTable CommandRun::fieldTable(const std::vector<UnitResult>& results) const {
    FieldTable table(invocation_.fieldNames());
    const bool fleet = invocation_.fleet();
    for (std::size_t i = 0; i < units_.size() && i < results.size(); ++i) {
        const UnitResult& result = results[i];
        const QString name = units_[i].name;
        if (invocation_.command == Command::info) {
            if (result.exitCode != ExitCode::success) continue;
            const QJsonObject info = result.data.value(QLatin1String("info")).toObject();
            QStringList row;
            if (fleet) row << name;
            for (const char* key : {"firmware", "imei", "signal", "clock"})
                row << info.value(QLatin1String(key)).toString();
            table.add(row);
        } else if (invocation_.command == Command::outputs) {
            if (result.exitCode != ExitCode::success) continue;
            // One row for each output: two units with four outputs each give eight rows.
            for (const QJsonValue output : result.data.value(QLatin1String("outputs")).toArray()) {
                const QJsonObject o = output.toObject();
                QStringList row;
                if (fleet) row << name;
                row << QString::number(o.value(QLatin1String("output")).toInt())
                    << (o.value(QLatin1String("on")).toBool() ? QStringLiteral("on")
                                                              : QStringLiteral("off"))
                    << QString::number(o.value(QLatin1String("seconds")).toInt());
                table.add(row);
            }
        } else {
            // The name is put in even for a single unit, unlike in the two branches above. Seconds
            // keep one decimal: 12.34 is shown as 12.3.
            table.add({name, RunReport::resultWord(result.exitCode),
                       QString::number(result.seconds, 'f', 1), result.file});
        }
    }
    return table;
}

// Terse output or chosen fields go before JSON, and JSON before plain text. In JSON a single unit
// is a bare object, while a fleet is an object with the array units and the counts beside it.
void CommandRun::printResults(const std::vector<UnitResult>& results) const {
    if (invocation_.terse || !invocation_.fields.isEmpty()) {
        printOut(fieldTable(results).text(invocation_.fields, invocation_.terse));
        return;
    }
    if (invocation_.json) {
        if (!invocation_.fleet()) {
            const QJsonObject unit =
                RunReport::unitObject(units_.front(), results.front(), invocation_.command);
            printOut(QString::fromUtf8(QJsonDocument(unit).toJson()));
            return;
        }
        QJsonArray units;
        for (std::size_t i = 0; i < units_.size(); ++i)
            units.append(RunReport::unitObject(units_[i], results[i], invocation_.command));
        QJsonObject fleet{{QStringLiteral("units"), units}};
        RunReport::insertCounts(fleet, results);
        printOut(QString::fromUtf8(QJsonDocument(fleet).toJson()));
        return;
    }
    if (!invocation_.fleet()) {
        // A failed single unit prints nothing on stdout; its error went to stderr in unitEnded().
        if (results.front().exitCode == ExitCode::success) printOut(results.front().text);
        return;
    }
    QString text;
    if (showsResult()) {
        for (std::size_t i = 0; i < units_.size(); ++i) {
            if (results[i].exitCode != ExitCode::success) continue;
            // Both values go into one arg() call, which replaces them in a single pass: a %2
            // inside a unit's name is not taken for a place mark.
            text += QStringLiteral("== %1 ==\n%2\n").arg(units_[i].name, results[i].text);
        }
    }
    printOut(text + RunReport::summaryTable(units_, results, plan_.words));
}
