// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitJob.h"

#include "CliHost.h"
#include "DashFile.h"
#include "DiffReport.h"
#include "ExitCode.h"
#include "HistoryOutput.h"
#include "InputFiles.h"
#include "SignalWatchRun.h"
#include "device/BackupStore.h"
#include "device/ClockText.h"
#include "device/DeviceLink.h"
#include "device/HistoryFile.h"
#include "device/HistoryFormat.h"
#include "device/NumberListBlock.h"
#include "device/NumberListImport.h"
#include "device/ProductionInfo.h"
#include "device/UnitComparison.h"
#include "device/UnitQueries.h"
#include "net/RequestFormat.h"
#include "platform/FileReplace.h"
#include "platform/PortProblem.h"
#include "texts/PortProblemText.h"
#include "texts/ToolTexts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The status text a failed block transfer shows in the window.
constexpr int blockFailureText = 6;
// How the relay session tells that the server does not know the user id.
const QString notRegisteredMessage = QStringLiteral("SID_NOT_REGISTRED");

// Takes the year as an offset from 2000 and the largest unit first: 24, 3, 7, 9, 5, 0 gives
// "2024-03-07 09:05:00". The two clock layouts below differ in byte order, so each caller has to
// reorder to year, month, day.
QString twoDigitDate(int year2000, int month, int day, int hour, int minute, int second) {
    return QString::asprintf("20%02d-%02d-%02d %02d:%02d:%02d", year2000, month, day, hour, minute,
                             second);
}

// A clock reading is day, month, year - 2000, hour, minute, second.
QString readingText(const ClockReading& r) {
    // The day comes first in a reading, so indexes 2, 1, 0 turn it round: 7, 3, 24, 9, 5, 0 prints
    // as "2024-03-07 09:05:00".
    return twoDigitDate(r[2], r[1], r[0], r[3], r[4], r[5]);
}

// A clock setting is year - 2000, month, day, hour, minute, second.
QString settingText(const ClockSetting& s) {
    // No reordering here, as a setting already starts with the year. The layouts must not be mixed
    // up: the day-first bytes 7, 3, 24 passed here would print as the plausible date 2007-03-24.
    return twoDigitDate(s[0], s[1], s[2], s[3], s[4], s[5]);
}

// std::tm counts years from 1900 and months from 0, so March 2024 goes in as tm_year 124 and
// tm_mon 2. The weekday, day of the year and daylight saving fields stay zero, so clockSettingOf
// gets nothing useful in them.
ClockSetting settingAt(const QDateTime& at) {
    std::tm local{};
    local.tm_year = at.date().year() - 1900;
    local.tm_mon = at.date().month() - 1;
    local.tm_mday = at.date().day();
    local.tm_hour = at.time().hour();
    local.tm_min = at.time().minute();
    local.tm_sec = at.time().second();
    return clockSettingOf(local);
}

// The exit code stays as UnitResult sets it by default. An empty file name means that the command
// has no file to report.
UnitResult succeeded(const QString& text, const QString& file = {}) {
    UnitResult result;
    result.text = text;
    result.file = file;
    return result;
}

} // namespace

// The day is taken once for the whole plan. File names that contain the date are expanded from it
// in resolvePath, so units that start after midnight still get the same date as those before it.
RunPlan::RunPlan(const Invocation& invocation, const AppSettings& settings)
    : invocation(invocation), settings(settings), words(invocation.words()),
      timing(invocation.quickWaits ? Timing::scaled(150ms, 1500ms, 20ms, 2000ms)
                                   : Timing::standard()),
      day(QDate::currentDate()) {}

// Only stores what it is given. The host, the link and the command object are made in run(), so
// that they belong to the thread that calls run() and not to the one that builds the job.
UnitJob::UnitJob(const RunPlan& plan, const UnitRoute& route, const UnitInput& input,
                 UnitProgress& progress)
    : plan_(plan), route_(route), input_(input), progress_(progress) {}

// Defined in this file because the smart pointers to the host, the link and the command need the
// complete types when they delete them.
UnitJob::~UnitJob() = default;

// Does the whole job for one unit: builds host, link and command in that order, since each later
// one uses the earlier ones, opens the route, runs the command and then adjusts the result. The
// steps after runCommand apply to failures and successes alike, so commands should return normally
// and leave timeouts and timing of the run to this method.
UnitResult UnitJob::run() {
    QElapsedTimer timer;
    timer.start();
    progress_.started.store(true);
    host_ = std::make_unique<CliHost>(plan_.invocation.password, progress_);
    const auto portPath = [this](int portNumber) {
        // With a positive port number in the route, the settings' map gives the path for the
        // number the link asks for. Otherwise the route's own port text is the path and the number
        // passed in is ignored. That is why openRoute can use index 0 for such a port.
        const QString path =
            route_.portNumber > 0 ? plan_.settings.portPath(portNumber) : route_.port;
        return QFile::encodeName(path).toStdString();
    };
    // The unit's own end: --timeout counts from its start, not the run's.
    Timing timing = plan_.timing;
    // The option counts repeats after the first send, while maxSends counts all sends: 0 retries
    // gives 1 send, 2 retries gives 3. A negative value means the option was not given and keeps
    // the plan's own count.
    if (plan_.invocation.retries >= 0) timing.maxSends = plan_.invocation.retries + 1;
    // The end is set in the local copy of the timing, so other units that use the same plan are
    // not affected. It must be set before the link is made, because the link gets its timing
    // there, and run() and signal() later ask the link whether it has ended.
    if (plan_.invocation.timeoutSeconds > 0)
        timing.end = Wait::Clock::now() + std::chrono::seconds(plan_.invocation.timeoutSeconds);
    link_ = std::make_unique<DeviceLink>(plan_.edition(), portPath, timing);
    link_->setPoster(host_.get());
    link_->holds().setInterrupt(plan_.interrupt);
    command_ = std::make_unique<DeviceCommand>(*host_, *link_);
    link_->knownContents().setKept(!plan_.invocation.readsUnitOnly());

    UnitResult result;
    // When openRoute returns false it has already put the exit code and the error into result, so
    // no command runs and the steps below still see a proper failure.
    if (openRoute(result)) result = runCommand();
    // A failed command's own error is kept inside the timeout message. A command that succeeded
    // stays a success even if the time ran out just after it.
    if (result.exitCode != ExitCode::success && link_->timing().ended())
        result.error =
            text(ToolText::cliTimedOut).arg(result.error).arg(plan_.invocation.timeoutSeconds);
    // The commands report every refusal through refusedOrFailed with one code. diff and drift need
    // a different code for it, and changing it here keeps that method free of knowledge about the
    // command.
    if ((plan_.invocation.command == Command::diff || plan_.invocation.command == Command::drift) &&
        result.exitCode == ExitCode::refused)
        result.exitCode = ExitCode::refusedInDiff;
    // Copied for failed commands too. The data gets the key only when the list has entries, so a
    // reader must take a missing key as an empty list.
    result.unrecorded = unrecorded_;
    if (!unrecorded_.isEmpty())
        result.data.insert(QLatin1String("unrecorded"), QJsonArray::fromStringList(unrecorded_));
    // The link goes in the thread that made it: its timer and socket belong here.
    command_.reset();
    // The command object was built on references to the host and the link, so it has to go first.
    // After this point link_ is null and nothing may ask it for its timing or relay state.
    link_.reset();
    result.seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    // Set last, when the link is gone and the result is filled in, so that whoever watches the
    // progress does not see the unit as done while its port is still in use.
    progress_.done.store(true);
    return result;
}

// Prepares the way to the unit and reports in result why it failed. The relay branch always
// returns true: trouble with the server or the user id shows only when a command gets no answer,
// and refusedOrFailed then works out the reason. The serial branch opens the port at once and can
// fail here.
bool UnitJob::openRoute(UnitResult& result) {
    if (route_.path == UnitRoute::Path::relay) {
        RelaySession& relay = link_->relay();
        relay.setPort(route_.relayPort);
        relay.setAddressee(route_.relayHost, route_.userId);
        // The relay session reports through texts, and only the one for an unknown user id matters
        // here: it sets the flag that refusedOrFailed reads later. The callback holds this job's
        // pointer, which is fine as long as the link is destroyed before the job, as run() does.
        relay.showMessage = [this](const QString& message) {
            if (message == notRegisteredMessage) unregistered_ = true;
        };
        return true;
    }
    // openPort counts from 0 and the route from 1, so port number 3 opens index 2. A route without
    // a number uses index 0, and the path function given to the link ignores it.
    const int index = route_.portNumber > 0 ? route_.portNumber - 1 : 0;
    const int opened = link_->port().openPort(index);
    // Zero is the only result that counts as open. The ticking starts only then, and only for a
    // serial route.
    if (opened == 0) {
        link_->startTicking();
        return true;
    }
    // A port whose line settings could not be applied is not used, as in the window.
    link_->port().closePort();
    result.exitCode = ExitCode::noReply;
    const QString path =
        route_.portNumber > 0 ? plan_.settings.portPath(route_.portNumber) : route_.port;
    // A port number without a path in the settings ends here. It is checked before the system
    // error is looked at, so that the user hears about the missing mapping and not about a failed
    // open of an empty name.
    if (path.isEmpty()) {
        result.error = text(ToolText::cliPortNotMapped).arg(route_.port.toLower());
        return false;
    }
    // Results above 2 are told as a problem with the line settings. Results 1 and 2 go on to the
    // system's own error code below.
    if (opened > 2) {
        result.error = text(ToolText::cliLineSettings).arg(path);
        return false;
    }
    // Why, from the open itself: another try could take a port that has
    // just come free, and its close would send a break down the line.
    const int error = link_->port().lastError();
    // Without a system error code there is nothing to diagnose, so the message can only name the
    // path.
    if (error == 0) {
        result.error = text(ToolText::cliCannotOpen).arg(path);
        return false;
    }
    // A port that another process holds (locked) names that process; nothing
    // has been sent.
    result.error = portProblemText(plan_.words, PortProblem::diagnose(path, error));
    return false;
}

// Each method returns a complete result, with its own failures already turned into an exit code
// and text. A command that has no case ends as bad input, so a new command that is not added here
// fails visibly instead of succeeding with an empty result.
UnitResult UnitJob::runCommand() {
    switch (plan_.invocation.command) {
    case Command::info:
        return info();
    case Command::backup:
        return backup();
    case Command::restore:
        return restore();
    case Command::diff:
        return diff();
    case Command::numbersExport:
        return numbersExport();
    case Command::numbersImport:
        return numbersImport();
    case Command::history:
        return history();
    case Command::clockSet:
        return clockSet();
    case Command::outputs:
        return outputs();
    case Command::signal:
        return signal();
    case Command::get:
        return get();
    case Command::set:
        return set();
    case Command::numbersSet:
    case Command::numbersClear:
        return numberSlot();
    case Command::productionInfo:
        return productionInfo();
    case Command::ports: // --probe: one port of the map
        return portProbe();
    case Command::outputsSet:
        return outputsSet();
    case Command::passwordChange:
        return passwordChange();
    case Command::credit:
        return credit();
    case Command::historyClear:
        return historyClear();
    case Command::imageRead:
        return imageRead();
    case Command::imageWrite:
        return imageWrite();
    case Command::drift:
        return drift();
    default: // the registry's commands reach no unit
        break;
    }
    return badInput(text(ToolText::cliUnknownCommand).arg(commandName(plan_.invocation.command)));
}

// ---- The commands ----------------------------------------------------------

UnitResult UnitJob::info() {
    // Each row drives one text reading: the key names it in the data, the label starts its printed
    // line, and the last text says what was being done if it fails. A new text reading needs only
    // a new row.
    const struct {
        uint8_t kind;
        const char* key;
        ToolText label;
        ToolText doing;
    } readings[] = {
        {RequestKind::firmware, "firmware", ToolText::cliInfoFirmware,
         ToolText::cliReadingFirmware},
        {RequestKind::imei, "imei", ToolText::cliInfoImei, ToolText::cliReadingImei},
        {RequestKind::signal, "signal", ToolText::cliInfoSignal, ToolText::cliReadingSignal},
    };
    UnitResult result;
    QJsonObject info;
    for (const auto& reading : readings) {
        const UnitQueries::TextReading read = UnitQueries::readText(*command_, reading.kind);
        // The first failure ends the command, and the lines collected so far are dropped because
        // outcomeFailure builds a fresh result. The user gets all the readings or an error, not a
        // part of them.
        if (!read.outcome.accepted()) return outcomeFailure(read.outcome, text(reading.doing));
        info.insert(QLatin1String(reading.key), read.text);
        result.text += QStringLiteral("%1: %2\n").arg(text(reading.label), read.text);
    }
    const UnitQueries::ClockRead clock = UnitQueries::readClock(*command_);
    if (!clock.outcome.accepted())
        return outcomeFailure(clock.outcome, text(ToolText::cliReadingClock));
    info.insert(QLatin1String("clock"), readingText(clock.reading));
    // The clock as the window's field shows it, with the day's name in the
    // run's language on either path: the same bytes read the same.
    const ClockReading& r = clock.reading;
    // dayOfWeek gets the year as its offset from 2000, like the reading holds it. A negative
    // answer means no valid day, and the name is then left out with its space. The names come from
    // one text split at commas, so their order in each language must match the numbers: 2 picks
    // the third name.
    const int weekday = dayOfWeek(r[2], r[1], r[0]);
    const QString dayText =
        weekday < 0 ? QString() : text(ToolText::cliWeekdays).split(u',').value(weekday) + u' ';
    result.text += QStringLiteral("%1: %2\n")
                       .arg(text(ToolText::cliInfoClock),
                            QString::asprintf("%d.%d. 20%02d  ", r[0], r[1], r[2]) + dayText +
                                QString::asprintf("%02d:%02d:%02d", r[3], r[4], r[5]));
    result.data.insert(QLatin1String("info"), info);
    return result;
}

UnitResult UnitJob::backup() {
    const std::size_t size = SettingsImage::sizeFor(plan_.edition());
    progress_.planned.store(size);
    UnitResult failure;
    QString path;
    // The path is worked out and claimed before the blocks are read, so an unusable folder or a
    // name that another unit already has ends the command before the long transfer.
    if (!resolvePath(path, failure) || !claimOutput(path, failure)) return failure;
    // The blocks go straight into the file's bytes, each unit of a fleet
    // holding them once while it waits for the rest.
    UnitBlocks::FileBytes file;
    const UnitBlocks::Result read = UnitBlocks::readFile(*command_, file);
    if (!read.ok) return blocksFailure(read, ToolText::cliReadingBlock);
    // fromRawData does not copy: the byte array points into file, which must stay alive and
    // unchanged while bytes is in use. Only as many bytes as the edition's image has are taken.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                                     static_cast<qsizetype>(size));
    const QDateTime made = QDateTime::currentDateTime();
    if (QString why; !DashFile::write(path, bytes, why))
        return badInput(text(ToolText::cliCannotWriteWhy).arg(path, why));
    // The record is made after the file was written, so it never refers to a backup that failed to
    // reach the disk. The image is built only when a record is wanted, which saves its memory
    // otherwise.
    if (recording()) {
        const auto image = std::make_unique<SettingsImage>(plan_.edition());
        image->take(bytes);
        // One unit backed up from the command line is taken by hand, as in the window.
        recordBackup(path, *image,
                     plan_.invocation.fleet() ? UnitRegistry::BackupReason::fleetRun
                                              : UnitRegistry::BackupReason::byHand,
                     made, false);
    }
    return wrote(path);
}

// The settings images (35 KiB each) live on the heap: a fleet's units run on
// small stacks.
UnitResult UnitJob::restore() {
    // Checks the file first, then either compares it with the unit for a dry run or writes it. The
    // dry run returns before the write blocks are even built, so it can only read the unit.
    progress_.planned.store(SettingsImage::sizeFor(plan_.edition()));
    UnitResult failure;
    QString path;
    const auto fileKept = std::make_unique<SettingsImage>(plan_.edition());
    SettingsImage& file = *fileKept;
    if (!settingsInput(file, path, failure)) return failure;
    if (plan_.invocation.dryRun) {
        const auto unitKept = std::make_unique<SettingsImage>(plan_.edition());
        SettingsImage& unit = *unitKept;
        if (!readUnitBlocks(unit, failure)) return failure;
        return compared(unit, file, path);
    }
    // These blocks hold the file's bytes only. What the unit holds now is added by setHeld below
    // when a backup is made, and without a backup it stays unknown to them.
    std::vector<UnitWrite::Block> blocks = UnitWrite::blocksOf(file);
    QString backup;
    if (!plan_.invocation.noBackup) {
        // The backup is what the unit held: the write sends only what differs from it.
        const QString imei = unitImei();
        const auto before = std::make_unique<SettingsImage>(plan_.edition());
        if (!readUnitBlocks(*before, failure)) return failure;
        const QDateTime made = QDateTime::currentDateTime();
        backup = BackupStore(AppSettings::dataFolder()).write(*before, imei, made);
        // An empty name means that the backup could not be stored. The command stops here, before
        // the first write, so the unit is not changed without a copy of its old settings unless
        // the user asked for that.
        if (backup.isEmpty())
            return badInput(toolText(plan_.words, ToolText::backupCannotWrite)
                                .arg(BackupStore(AppSettings::dataFolder()).folder()));
        // Recorded before the write starts, so the backup is on record even when the write then
        // fails and the user needs it.
        recordBackup(backup, *before, UnitRegistry::BackupReason::beforeWrite, made, true);
        UnitWrite::setHeld(blocks, *before);
    }
    // A failed backup has already returned above, so an empty name here means that the user chose
    // to have none. Nothing is then known of the unit's contents, and the last argument asks
    // UnitWrite to check them itself.
    UnitResult result = writeBlocks(std::move(blocks), backup, backup.isEmpty());
    if (result.exitCode != ExitCode::success) return result;
    result.file = path;
    result.text = line(ToolText::cliRestored).arg(path) + result.text;
    if (!backup.isEmpty()) result.data.insert(QLatin1String("backup"), backup);
    return result;
}

// The common end of restore, the number list import, set and the slot commands. It needs at least
// one block, because a refusal is reported with the name of the first. The wayBack function is
// called only if a write failed after changing something and there is no backup, so callers can
// leave costly work to it. The parameter hides the method of the same name, hence the this->
// below.
UnitResult UnitJob::writeBlocks(std::vector<UnitWrite::Block> blocks, const QString& backup,
                                bool checkHeld, const std::function<WayBack::Command()>& wayBack) {
    UnitWrite write(*command_,
                    {plan_.settings.writeChangesOnly, plan_.settings.verifyWrites, checkHeld});
    // The IMEI before the write: after a failed one the unit may not answer.
    const QString imei = recording() ? unitImei() : QString();
    const UnitWrite::Outcome outcome = write.run(blocks);
    // Called for each outcome, before success and failure are told apart, so that failed and
    // partial writes are handed over too.
    recordWrite(outcome, blocks, imei);
    const QString words = UnitWrite::describe(outcome, blocks, plan_.words);
    UnitResult result;
    if (!backup.isEmpty()) result.text = line(ToolText::cliBackupBeforeWrite).arg(backup);
    if (outcome.ok()) {
        result.text += words + u'\n';
        // ok() does not by itself mean that the write was verified, so the data tells the two
        // apart.
        result.data.insert(QLatin1String("verified"),
                           outcome.result == UnitWrite::Result::verified);
        return result;
    }
    if (outcome.result == UnitWrite::Result::refused)
        return refusedOrFailed(true, text(ToolText::cliWritingBlock)
                                         .arg(UnitBlocks::name(plan_.words, blocks.front().block)));
    // On a failure the line about the backup moves into the error together with the description,
    // and the text is emptied. Otherwise it would look like the output of a command that worked.
    result.error = result.text + words;
    result.text.clear();
    // The way back matters only if something has changed in the unit. A backup comes first, as it
    // holds all the settings; then the caller's own command; with neither, an unnamed command
    // still goes through said(), but the data gets no wayBack entry.
    if (outcome.anythingWritten()) {
        const WayBack::Command back = !backup.isEmpty() ? this->wayBack().restore(backup)
                                      : wayBack         ? wayBack()
                                                        : WayBack::Command();
        result.error += u'\n' + WayBack::said(back, plan_.words);
        if (back.named())
            result.data.insert(QLatin1String("wayBack"), QJsonArray::fromStringList(back.words));
    }
    // Cancelling is looked at first, so a write that the user stopped reports an interruption
    // whatever result it had reached by then.
    if (outcome.cancelled)
        result.exitCode = ExitCode::interrupted;
    else if (outcome.result == UnitWrite::Result::notVerified ||
             outcome.result == UnitWrite::Result::changed)
        result.exitCode = ExitCode::notVerified;
    else
        result.exitCode = ExitCode::noReply;
    return result;
}

WayBack UnitJob::wayBack() const {
    return WayBack(plan_.invocation, plan_.settings, route_);
}

UnitResult UnitJob::diff() {
    progress_.planned.store(SettingsImage::sizeFor(plan_.edition()));
    UnitResult failure;
    QString path;
    const auto fileKept = std::make_unique<SettingsImage>(plan_.edition());
    SettingsImage& file = *fileKept;
    const auto unitKept = std::make_unique<SettingsImage>(plan_.edition());
    SettingsImage& unit = *unitKept;
    // The order matters: the file is checked first, and if it is unusable the unit's blocks are
    // not read at all.
    if (!settingsInput(file, path, failure) || !readUnitBlocks(unit, failure)) return failure;
    return compared(unit, file, path);
}

UnitResult UnitJob::numbersExport() {
    progress_.planned.store(NumberListBlock::size);
    UnitResult failure;
    QString path;
    // The steps run from left to right and stop at the first that fails, which has then filled in
    // failure. The transfer comes last because it is the slow one.
    if (!resolvePath(path, failure) || !claimOutput(path, failure) ||
        !moveBlock(NumberListBlock::address, NumberListBlock::size, false, numberList(), failure))
        return failure;
    const auto blockKept = std::make_unique<NumberListBlock>();
    NumberListBlock& block = *blockKept;
    block.take(link_->transferBuffer());
    const auto rows =
        plan_.invocation.allSlots ? NumberListCsv::Rows::all : NumberListCsv::Rows::used;
    if (QString why;
        !DashFile::write(path, NumberListCsv::write(block, plan_.edition(), rows), why))
        return badInput(text(ToolText::cliCannotWriteWhy).arg(path, why));
    return wrote(path);
}

UnitResult UnitJob::numbersImport() {
    // Without a mode the command reads the unit, counts what each mode would do and ends as bad
    // input, so that the user can choose. With a mode the same block is read and then written,
    // which is why twice its size is planned.
    const std::optional<NumberListImport::Mode> mode = plan_.invocation.importMode;
    // Without a mode the list is only read, for the counts.
    progress_.planned.store((mode ? 2 : 1) * NumberListBlock::size);
    UnitResult failure;
    QString path = input_.path;
    // A copy, because the rows are moved into the import below and input_ should keep its own.
    std::vector<NumberListCsv::Row> rows = input_.rows;
    // Ready input has been read already. Otherwise the path may depend on the unit's IMEI, so the
    // file can only be found and read now, and it is still checked before the list is fetched.
    if (!input_.ready) {
        if (!resolvePath(path, failure)) return failure;
        if (const QString problem =
                InputFiles::readNumbersCsv(path, plan_.words, rows, plan_.invocation.csvEncoding);
            !problem.isEmpty())
            return badInput(problem);
    }
    const QString list = numberList();
    if (!moveBlock(NumberListBlock::address, NumberListBlock::size, false, list, failure))
        return failure;
    const auto blockKept = std::make_unique<NumberListBlock>();
    NumberListBlock& block = *blockKept;
    block.take(link_->transferBuffer());
    const NumberListImport import(block, std::move(rows), plan_.edition());
    const auto rowCount = static_cast<int>(import.rows().size());
    const auto counted = [&](NumberListImport::Mode way) {
        const NumberListImport::Counts counts = import.counts(way);
        return text(ToolText::csvImportCounts)
            .arg(counts.added)
            .arg(counts.changed)
            .arg(counts.emptied);
    };
    const auto countsObject = [&](NumberListImport::Mode way) {
        const NumberListImport::Counts counts = import.counts(way);
        return QJsonObject{{QStringLiteral("new"), counts.added},
                           {QStringLiteral("changed"), counts.changed},
                           {QStringLiteral("emptied"), counts.emptied}};
    };
    // Built before the import is applied, so the counts describe the list as the unit held it.
    // Both modes are counted even when one is chosen.
    const QJsonObject data{
        {QStringLiteral("rows"), rowCount},
        {QStringLiteral("replace"), countsObject(NumberListImport::Mode::replaceList)},
        {QStringLiteral("listedOnly"), countsObject(NumberListImport::Mode::listedOnly)}};
    // The counts are the purpose of this run although its exit code says bad input, so the file
    // and the data are added to the failure for callers that read them.
    if (!mode) {
        UnitResult result = badInput(text(ToolText::cliImportChoose)
                                         .arg(path, QString::number(rowCount),
                                              counted(NumberListImport::Mode::replaceList),
                                              counted(NumberListImport::Mode::listedOnly)));
        result.file = path;
        result.data = data;
        return result;
    }
    UnitWrite::Block write;
    write.block = UnitBlocks::Block::numberList;
    // What was read is what the unit holds: only what the rows change is written.
    write.held = QByteArray(reinterpret_cast<const char*>(block.data()), NumberListBlock::size);
    // The old list is kept as a whole as well, because the way back is worked out from the list
    // before and after the import.
    const auto held = std::make_unique<NumberListBlock>(block);
    import.apply(*mode, block);
    write.bytes = QByteArray(reinterpret_cast<const char*>(block.data()), NumberListBlock::size);
    // The lambda refers to locals of this method, which is fine because writeBlocks calls it, if
    // at all, before it returns. The false argument asks for no check of the unit's contents,
    // since they have just been read. Without a known IMEI the route's name stands for the unit.
    UnitResult result = writeBlocks({write}, QString(), false, [&] {
        return wayBack().numbers(*held, block, BackupStore(AppSettings::dataFolder()).folder(),
                                 imei_.isEmpty() ? route_.name : imei_);
    });
    if (result.exitCode != ExitCode::success) return result;
    const bool replaced = *mode == NumberListImport::Mode::replaceList;
    result.text = line(replaced ? ToolText::cliImportedReplace : ToolText::cliImportedListedOnly)
                      .arg(counted(*mode), path, QString::number(rowCount));
    result.file = path;
    result.data = data;
    result.data.insert(QStringLiteral("mode"),
                       replaced ? QStringLiteral("replace") : QStringLiteral("listed-only"));
    return result;
}

UnitResult UnitJob::history() {
    progress_.planned.store(HistoryBlock::size);
    UnitResult failure;
    QString path;
    // "-": standard output.
    const bool toStandardOutput = plan_.invocation.file.text() == QLatin1String("-");
    // Output to the standard stream needs no path, no folder check and no claim, so those steps
    // are skipped and only the transfer can fail.
    if ((!toStandardOutput && (!resolvePath(path, failure) || !claimOutput(path, failure))) ||
        !moveBlock(HistoryBlock::address, HistoryBlock::size, false,
                   text(ToolText::cliBlockHistory), failure))
        return failure;
    int events = 0;
    const QByteArray bytes = historyOutput(link_->transferBuffer(), plan_.invocation.format,
                                           toStandardOutput, plan_.edition(), events);
    if (toStandardOutput) {
        // The bytes go out directly and the result's text stays empty, so nothing is mixed into
        // the history that the user may be piping on. The flush pushes them out now instead of
        // leaving them in the buffer.
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        std::fflush(stdout);
        UnitResult result;
        result.data.insert(QLatin1String("events"), events);
        return result;
    }
    if (!replaceFile(path, bytes.constData(), bytes.size()))
        return badInput(text(ToolText::cliCannotWrite).arg(path));
    UnitResult result = succeeded(line(ToolText::cliWroteEvents).arg(path).arg(events), path);
    result.data.insert(QLatin1String("events"), events);
    return result;
}

UnitResult UnitJob::signal() {
    SignalWatchRun run(*command_, plan_.words, plan_.invocation, plan_.interrupt);
    if (plan_.invocation.fleet()) run.setUnit(route_.name);
    // The function passed in lets the run ask whether the unit's time is up. Afterwards, a single
    // reading that was not accepted is a failure. A watch that ends on one is not, unless the unit
    // refused it or the time ran out.
    const SignalWatch::Reading last = run.run(stdout, [this] { return link_->timing().ended(); });
    // A watch that --timeout ended fails as every command it ends does.
    if (!last.accepted() &&
        (!plan_.invocation.watch || last.outcome.refused() || link_->timing().ended()))
        return outcomeFailure(last.outcome, text(ToolText::cliReadingSignal));
    // Reached when the time ran out although the last reading was accepted. The error only says
    // what was being done, because run() puts it into the timeout message.
    if (plan_.invocation.watch && link_->timing().ended()) {
        UnitResult ended;
        ended.exitCode = ExitCode::noReply;
        ended.error = text(ToolText::cliReadingSignal);
        return ended;
    }
    UnitResult result;
    if (!plan_.invocation.watch) result.text = run.line(last) + QLatin1Char('\n');
    result.data.insert(QLatin1String("signal"), last.text);
    // A negative level means that the reading has none. The key is then left out, so readers of
    // the data must not expect it to be there.
    if (last.level >= 0) result.data.insert(QLatin1String("level"), last.level);
    return result;
}

UnitResult UnitJob::clockSet() {
    const std::optional<QDateTime>& at = plan_.invocation.clockAt;
    // A time without --at is taken right before it is sent. Any name or file work added to this
    // command belongs before this line, or the unit's clock would run late by that much.
    const ClockSetting setting = at ? settingAt(*at) : clockSettingNow();
    const Outcome outcome = UnitQueries::writeClock(*command_, setting);
    if (!outcome.accepted()) return outcomeFailure(outcome, text(ToolText::cliSettingClock));
    UnitResult result = succeeded(line(ToolText::cliClockSetTo).arg(settingText(setting)));
    result.data.insert(QLatin1String("clock"), settingText(setting));
    return result;
}

UnitResult UnitJob::outputs() {
    const UnitQueries::OutputsRead read = UnitQueries::readOutputs(*command_);
    if (!read.outcome.accepted())
        return outcomeFailure(read.outcome, text(ToolText::cliReadingOutputs));
    return outputsShown(read.state);
}

// Outputs not named keep their state and the seconds they have left; the
// state the unit answers with must be the one asked for.
UnitResult UnitJob::outputsSet() {
    // The request carries both outputs, even if the user names only one, so the current state has
    // to be read first to fill in the other.
    const UnitQueries::OutputsRead read = UnitQueries::readOutputs(*command_);
    if (!read.outcome.accepted())
        return outcomeFailure(read.outcome, text(ToolText::cliReadingOutputs));
    OutputControlBlock::Request request;
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& change = plan_.invocation.outputChanges[i];
        request.on[i] = change ? change->on : read.state.on[i];
        // Negative seconds become 0 before the cast, since -1 would turn into 65535 as a 16-bit
        // value and keep the output switching for over 18 hours.
        request.time[i] =
            static_cast<uint16_t>(change ? change->seconds : std::max(read.state.time[i], 0));
    }
    const UnitQueries::OutputsRead written = UnitQueries::writeOutputs(*command_, request);
    if (!written.outcome.accepted())
        return outcomeFailure(written.outcome, text(ToolText::cliSwitchingOutputs));
    UnitResult result = outputsShown(written.state);
    // Only the on and off states are compared, not the seconds. On a difference the lines with the
    // real state move into the error, so the user sees what the unit did instead.
    if (written.state.on != request.on) {
        result.exitCode = ExitCode::notVerified;
        result.error = text(ToolText::cliOutputsNotAsAsked) + u'\n' + result.text;
        result.text.clear();
    }
    return result;
}

// Shared by the reading and the switching command, so both show the same lines and data. Outputs
// are counted from 1 for the user and from 0 in the state.
UnitResult UnitJob::outputsShown(const OutputControlBlock::State& state) const {
    const UnitQueries::OutputsRead read{Outcome{}, state};
    UnitResult result;
    QJsonArray outputs;
    for (int i = 0; i < 2; ++i) {
        const bool on = read.state.on[i];
        const int seconds = read.state.time[i];
        result.text += line(ToolText::cliOutputLine)
                           .arg(i + 1)
                           .arg(text(on ? ToolText::cliOutputOn : ToolText::cliOutputOff))
                           .arg(seconds);
        outputs.append(QJsonObject{{QStringLiteral("output"), i + 1},
                                   {QStringLiteral("on"), on},
                                   {QStringLiteral("seconds"), seconds}});
    }
    result.data.insert(QLatin1String("outputs"), outputs);
    return result;
}

bool UnitJob::readFieldBlocks(const std::vector<const SettingField*>& fields, SettingsImage& image,
                              std::vector<UnitBlocks::Block>& blocks, UnitResult& failure) {
    // Goes through the blocks and not the fields, so a block is read once however many of the
    // fields lie in it: three fields in one block cost one transfer. The rest of the image is not
    // filled from the unit, so callers may use only fields from the list they passed.
    for (const UnitBlocks::Block block : UnitBlocks::order) {
        const bool wanted =
            std::any_of(fields.begin(), fields.end(),
                        [block](const SettingField* f) { return f->block == block; });
        if (!wanted) continue;
        const auto size = static_cast<uint32_t>(UnitBlocks::size(image, block));
        if (!moveBlock(UnitBlocks::address(block), size, false,
                       UnitBlocks::name(plan_.words, block), failure))
            return false;
        UnitBlocks::take(image, block, link_->transferBuffer());
        blocks.push_back(block);
    }
    return true;
}

UnitResult UnitJob::get() {
    const std::vector<const SettingField*>& fields = plan_.invocation.getFields;
    const auto imageKept = std::make_unique<SettingsImage>(plan_.edition());
    SettingsImage& image = *imageKept;
    std::vector<UnitBlocks::Block> blocks;
    UnitResult result;
    if (!readFieldBlocks(fields, image, blocks, result)) return result;
    QJsonObject values;
    // The text has one bare value per line in the order asked for, and the data has the values by
    // key. A field that is named twice gives two lines but one entry in the data.
    for (const SettingField* field : fields) {
        result.text += field->value(image, plan_.edition().codePage) + u'\n';
        values.insert(QLatin1String(field->key), field->json(image, plan_.edition().codePage));
    }
    result.data.insert(QLatin1String("fields"), values);
    return result;
}

// Reads just the blocks that the assigned fields lie in, changes the values in the image and
// writes the changed blocks. The old state is needed twice: as bytes in each block, to send only
// the differences, and as a whole image, to tell the way back after a failure.
UnitResult UnitJob::set() {
    std::vector<const SettingField*> fields;
    for (const SettingAssignment& assignment : plan_.invocation.assignments)
        fields.push_back(assignment.field);
    const auto imageKept = std::make_unique<SettingsImage>(plan_.edition());
    SettingsImage& image = *imageKept;
    std::vector<UnitBlocks::Block> read;
    UnitResult failure;
    if (!readFieldBlocks(fields, image, read, failure)) return failure;
    // What was read is what the unit holds: only the chunks the new values change are written.
    std::vector<UnitWrite::Block> blocks;
    // Built from the image before any value is changed, so these bytes are what the unit holds.
    // The loop further down moves them to held.
    for (const UnitBlocks::Block block : read)
        blocks.push_back(UnitWrite::blockOf(image, block));
    const auto held = std::make_unique<SettingsImage>(image);
    const CodePage page = plan_.edition().codePage;
    QJsonObject values;
    QString told;
    for (const SettingAssignment& assignment : plan_.invocation.assignments) {
        // Assignments are applied in order, so the last one wins if a field is named twice. The
        // value is read back from the image for the text and the data, so the user sees what was
        // stored and not what was typed.
        assignment.field->set(image, assignment.value, page, plan_.words);
        values.insert(QLatin1String(assignment.field->key), assignment.field->json(image, page));
        told +=
            line(ToolText::cliSetTo)
                .arg(QLatin1String(assignment.field->key), assignment.field->value(image, page));
    }
    for (UnitWrite::Block& block : blocks) {
        // The old bytes must be moved to held before bytes is replaced. The other way round both
        // would be the new contents, no difference would be found and the change would not be
        // sent.
        block.held = block.bytes;
        block.bytes = UnitWrite::blockOf(image, block.block).bytes;
    }
    UnitResult result = writeBlocks(std::move(blocks), QString(), false,
                                    [&] { return wayBack().fields(*held, image); });
    if (result.exitCode != ExitCode::success) return result;
    result.text = told + result.text;
    result.data.insert(QLatin1String("fields"), values);
    return result;
}

// One slot: its number's 16 bytes and its flags byte are read, changed as a
// CSV row would change them, and written alone (the rest of the list is not
// known here and must not be touched), then read back.
UnitResult UnitJob::numberSlot() {
    NumberListCsv::Row row = plan_.invocation.numberRow;
    // Slots count from 1 for the user and from 0 in the block: slot 10 is index 9. The row's slot
    // must be at least 1, because 0 would wrap round to a huge index.
    const auto slot = static_cast<std::size_t>(row.slot - 1);
    const BlockField number = NumberListBlock::numberField(slot);
    const BlockField flags = NumberListBlock::flagsField(slot);
    // The whole block is laid out here, but just the two fields of this slot come from the unit.
    // All other bytes stay zero and say nothing about the unit's list.
    std::array<uint8_t, NumberListBlock::size> bytes{};
    UnitResult failure;
    for (const BlockField field : {number, flags}) {
        if (!moveBlock(NumberListBlock::address + static_cast<uint32_t>(field.offset),
                       static_cast<uint32_t>(field.width), false, numberList(), failure))
            return failure;
        // Copied to its place in the block right away, because the next read uses the same
        // transfer buffer.
        std::memcpy(bytes.data() + field.offset, link_->transferBuffer(), field.width);
    }
    const auto blockKept = std::make_unique<NumberListBlock>();
    NumberListBlock& block = *blockKept;
    block.take(bytes.data());
    // Uses the flags that were just read, so that applying the row changes the number and puts the
    // same flags back.
    if (plan_.invocation.keepFlags) row.flags = block.flags(slot);
    UnitWrite::Block write;
    write.block = UnitBlocks::Block::numberList;
    write.held = QByteArray(reinterpret_cast<const char*>(block.data()), NumberListBlock::size);
    const auto held = std::make_unique<NumberListBlock>(block);
    NumberListCsv::apply({row}, block, plan_.edition());
    write.bytes = QByteArray(reinterpret_cast<const char*>(block.data()), NumberListBlock::size);
    // Limits the write to the slot's number and its one flags byte. Without these ranges the zeros
    // that stand for the unread slots would count as contents of the block. The offsets count from
    // the start of the block, not from its address in the unit.
    write.ranges = {{static_cast<uint32_t>(number.offset), static_cast<uint32_t>(number.width)},
                    {static_cast<uint32_t>(flags.offset), 1}};
    UnitResult result = writeBlocks({write}, QString(), false,
                                    [&] { return wayBack().slot(*held, block, row.slot); });
    if (result.exitCode != ExitCode::success) return result;
    const QString shown = NumberListCsv::number(block, slot, plan_.edition());
    result.text = line(ToolText::cliSlotSet).arg(row.slot).arg(shown) + result.text;
    result.data.insert(QLatin1String("slot"), row.slot);
    result.data.insert(QLatin1String("number"), shown);
    result.data.insert(QLatin1String("flags"), block.flags(slot));
    return result;
}

UnitResult UnitJob::productionInfo() {
    UnitResult failure;
    if (!moveBlock(ProductionInfo::address, ProductionInfo::size, false,
                   text(ToolText::cliBlockProductionInfo), failure))
        return failure;
    const QString info = ProductionInfo::read(link_->transferBuffer(), plan_.edition().codePage);
    UnitResult result = succeeded(info + u'\n');
    result.data.insert(QLatin1String("productionInfo"), info);
    return result;
}

// ---- Files and blocks -------------------------------------------------------

bool UnitJob::resolvePath(QString& path, UnitResult& failure) {
    // Ready input brings its path along, so the unit is not asked for anything and the folder
    // check below is skipped.
    if (input_.ready) {
        path = input_.path;
        return true;
    }
    const FileNamePattern& pattern = plan_.invocation.file;
    QString imei;
    if (pattern.needsImei()) {
        const UnitQueries::TextReading read = UnitQueries::readText(*command_, RequestKind::imei);
        if (!read.outcome.accepted()) {
            failure = outcomeFailure(read.outcome, text(ToolText::cliReadingImei));
            return false;
        }
        // An IMEI has 15 digits, and anything the unit sends after them must not get into a file
        // name. The value is kept for the rest of the job, where the number list import uses it to
        // name the unit in its way back.
        imei = read.text.left(15);
        imei_ = imei;
        imeiAsked_ = true;
    }
    path = pattern.expand(route_.name, imei, plan_.day);
    // Commands that only read a file skip this check. For the others the folder is looked at with
    // the size the output will have, before any block is fetched.
    if (plan_.invocation.writesFile()) {
        if (const QString problem = InputFiles::checkOutputFolder(
                path, InputFiles::outputSize(plan_.invocation.command, plan_.edition()),
                plan_.words);
            !problem.isEmpty()) {
            failure = badInput(problem);
            return false;
        }
    }
    return true;
}

bool UnitJob::settingsInput(SettingsImage& image, QString& path, UnitResult& failure) {
    if (input_.ready) {
        // The image is copied, so changes to it do not reach the input. Ready input for a settings
        // command must therefore carry an image, as the pointer is used without a check.
        image = *input_.image;
        path = input_.path;
        return true;
    }
    if (!resolvePath(path, failure)) return false;
    if (const QString problem =
            InputFiles::readSettingsFile(path, image, plan_.edition(), plan_.words);
        !problem.isEmpty()) {
        failure = badInput(problem);
        return false;
    }
    return true;
}

bool UnitJob::claimOutput(const QString& path, UnitResult& failure) {
    // Keeps two units of one run from writing the same file, which happens when the file pattern
    // has nothing in it that differs between units. claim() answers with the name of the unit that
    // has the path already, or with an empty text if this unit may use it. Without a claims
    // object, each path is free.
    const QString owner = plan_.claims ? plan_.claims->claim(path, route_.name) : QString();
    if (owner.isEmpty()) return true;
    failure = badInput(text(ToolText::cliAlsoFileOf).arg(path, owner));
    return false;
}

bool UnitJob::readUnitBlocks(SettingsImage& image, UnitResult& failure) {
    // Every caller drops the image when the read fails: no copy to read into,
    // which hundreds of units at once would each hold.
    const UnitBlocks::Result read =
        UnitBlocks::read(*command_, image, UnitBlocks::OnFailure::partlyRead);
    if (read.ok) return true;
    failure = blocksFailure(read, ToolText::cliReadingBlock);
    return false;
}

bool UnitJob::moveBlock(uint32_t address, uint32_t length, bool write, const QString& what,
                        UnitResult& failure) {
    // Moves one stretch of the unit's memory. After a successful read the bytes are in the link's
    // transfer buffer, and the caller has to take them out before the next transfer. On false,
    // failure says what went wrong, with what as the name of the block.
    const DeviceRequest request =
        command_->request(RequestKind::memory, write ? 'w' : 'r', address, length);
    const BlockOutcome outcome = command_->runBlock(request, write, blockFailureText);
    if (outcome.accepted()) return true;
    failure = refusedOrFailed(
        outcome.refused(),
        text(write ? ToolText::cliWritingBlock : ToolText::cliReadingBlock).arg(what));
    return false;
}

UnitResult UnitJob::compared(const SettingsImage& unit, const SettingsImage& file,
                             const QString& path) const {
    std::vector<UnitComparison::Difference> differences =
        UnitComparison::compare(unit, file, plan_.words);
    // The window's comparison shows what a write would put into the unit; a
    // diff asks whether the two hold the same settings, and a slot that holds
    // the page's empty-slot mark is as empty as one that holds nothing.
    std::erase_if(differences, [&](const UnitComparison::Difference& difference) {
        // The field is a C string, so its text has to be compared and not its address. Differences
        // in a slot's flags are kept; only those in its number can be dropped.
        if (difference.block != UnitComparison::Difference::Block::numberList ||
            std::strcmp(difference.field, "number") != 0)
            return false;
        const auto slot = static_cast<std::size_t>(difference.slot - 1);
        // Both sides have to be empty for a difference to go. An empty-slot mark in the unit
        // against nothing in the file reads as empty twice and is dropped, while a number on
        // either side keeps it.
        return NumberListCsv::number(unit.numberList, slot, plan_.edition()).isEmpty() &&
               NumberListCsv::number(file.numberList, slot, plan_.edition()).isEmpty();
    });
    UnitResult result = succeeded(DiffReport::text(differences, plan_.words), path);
    result.data.insert(QLatin1String("differences"), DiffReport::json(differences));
    // Set after the empty slots were dropped, so they alone do not make the two differ. A
    // difference leaves the exit code at success and is told only through this flag and the data.
    result.differs = !differences.empty();
    result.data.insert(QLatin1String("differs"), result.differs);
    return result;
}

// ---- Failures ----------------------------------------------------------------

UnitResult UnitJob::refusedOrFailed(bool refused, const QString& doing) const {
    // The one place where a failed exchange becomes an exit code and a message. A refusal means
    // that the unit did answer, so it needs no look at the route. For silence the text depends on
    // the route, and for a relay on how far the session got.
    UnitResult result;
    if (refused) {
        result.exitCode = ExitCode::refused;
        result.error = text(ToolText::cliRefused).arg(doing);
        return result;
    }
    result.exitCode = ExitCode::noReply;
    if (route_.path == UnitRoute::Path::serial) {
        result.error = text(ToolText::cliNoReplySerial).arg(route_.port, doing);
        return result;
    }
    const RelaySession& relay = link_->relay();
    const QString server = QStringLiteral("%1:%2").arg(route_.relayHost).arg(route_.relayPort);
    // The order goes from the most certain cause to the least: a refused login, then an unknown
    // user id, then a server that was never posted to, and last a unit that stays silent behind a
    // working server. Moving the general case up would hide the others.
    if (relay.lastAnswerCode() == RequestFormat::loginRefused)
        result.error = text(ToolText::cliLoginRefused).arg(server, route_.userId);
    else if (unregistered_)
        result.error = text(ToolText::cliUnknownUserId).arg(server, route_.userId);
    else if (relay.framesPosted() == 0)
        result.error = text(ToolText::cliNoServerAnswer).arg(server, doing);
    else
        result.error = text(ToolText::cliNoReplyRelay).arg(route_.userId, server, doing);
    return result;
}

UnitResult UnitJob::outcomeFailure(const Outcome& outcome, const QString& doing) const {
    return refusedOrFailed(outcome.refused(), doing);
}

// The text passed here needs a place for the block's name, which is filled in from the block that
// failed. outcomeFailure, in contrast, takes a finished phrase.
UnitResult UnitJob::blocksFailure(const UnitBlocks::Result& result, ToolText doing) const {
    return refusedOrFailed(result.refused,
                           text(doing).arg(UnitBlocks::name(plan_.words, result.failed)));
}

QString UnitJob::text(ToolText name) const {
    return toolText(plan_.words, name);
}

QString UnitJob::line(ToolText name) const {
    return text(name) + u'\n';
}

QString UnitJob::numberList() const {
    return UnitBlocks::name(plan_.words, UnitBlocks::Block::numberList);
}

UnitResult UnitJob::wrote(const QString& path) const {
    // Standard output carries the file itself.
    return succeeded(DashFile::is(path) ? QString() : line(ToolText::cliWrote).arg(path), path);
}

// Used for output files that cannot be written as well as for unusable input, so both end with the
// same exit code.
UnitResult UnitJob::badInput(const QString& error) {
    UnitResult result;
    result.exitCode = ExitCode::badInput;
    result.error = error;
    return result;
}
