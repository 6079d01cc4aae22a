// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRig.h"

#include "platform/Settings.h"
#include "sim/MemoryMap.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>
#include <array>
#include <csignal>

namespace {

// In milliseconds, like runBound. It limits the wait for a simulator's ready line and the wait for
// a process to end after it was told to.
constexpr int startBound = 10000;
constexpr int runBound = 120000;
// The server block's place and size in the unit's memory.
constexpr std::size_t serverBlockSize = 128;

// The address and length of one block. Nothing in a settings file marks where a block begins, so
// these sizes alone give the offsets.
struct BlockPlace {
    uint32_t address;
    std::size_t size;
};

// The order here is the order of the blocks in a settings file. settingsBlocks and
// putSettingsBlocks both walk this list, so a change here moves the blocks for both. Only the
// first size depends on the edition.
std::array<BlockPlace, 4> blockPlaces(const Edition& chosen) {
    return {{
        {MemoryMap::configuration, static_cast<std::size_t>(chosen.configurationBlockSize)},
        {MemoryMap::numberList, MemoryMap::numberSlots * (MemoryMap::numberSlotSize + 1)},
        {MemoryMap::serverBlock, serverBlockSize},
        {MemoryMap::weekProgram, MemoryMap::weekProgramSize},
    }};
}

// Reads the process's standard output until it holds a line matching pattern.
QRegularExpressionMatch waitForLine(QProcess& process, const QRegularExpression& pattern,
                                    QByteArray& seen) {
    // One deadline for all the reads together: a process that keeps printing other lines cannot
    // prolong the wait.
    QDeadlineTimer deadline(startBound);
    for (;;) {
        // Output is gathered across reads, since a line may arrive in pieces. It is read before
        // the state is tested, so that the last words of a process that has just ended are still
        // matched.
        seen += process.readAllStandardOutput();
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(seen));
        if (match.hasMatch() || deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return match;
        process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
}

// The simulators run here as the program's counterpart, not as what is
// tested: under AddressSanitizer their leak check at exit would cost each
// start some 0.15 s of processor time. Their own tests (tests/sim), and
// every test that runs their classes in its own process, keep the check.
void withoutLeakCheck(QProcess& process) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // The sanitizer takes the last value of a repeated option, so ours goes at the end:
    // "detect_leaks=1" becomes "detect_leaks=1:detect_leaks=0", and other options stay in force.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       options.isEmpty() ? QStringLiteral("detect_leaks=0")
                                         : options + QStringLiteral(":detect_leaks=0"));
    // Takes effect at the next start only, so this function has to be called before process.start.
    process.setProcessEnvironment(environment);
}

void endProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.kill();
    process.waitForFinished(startBound);
}

} // namespace

SimUnit::SimUnit(const QString& folder, const QString& name) : folder_(folder), name_(name) {}

// Kills a simulator that is still running. A test that wants the final memory calls stop() first,
// after which there is nothing left to end here.
SimUnit::~SimUnit() {
    endProcess(process_);
}

// True once the simulator has reported its link. False when the memory cannot be saved, or when
// the line does not come before the deadline or the process's end.
bool SimUnit::start(const DeviceMemory* memory, const QStringList& options) {
    // Without this, a start with a null memory would find the file of an earlier run under the
    // same name.
    QFile::remove(memoryPath());
    if (memory) {
        std::string error;
        if (!memory->save(memoryPath().toStdString(), error)) return false;
    }
    withoutLeakCheck(process_);
    process_.start(QStringLiteral(DORNAK_SIM_PATH),
                   QStringList{QStringLiteral("--link"), link(), QStringLiteral("--memory"),
                               memoryPath(), QStringLiteral("--log"), logPath()} +
                       options);
    QByteArray seen;
    return waitForLine(process_, QRegularExpression(QStringLiteral("linked at ")), seen).hasMatch();
}

// Asks the simulator to end instead of killing it, and reads the memory file only after the wait.
// A failed load is not reported to the caller.
DeviceMemory SimUnit::stop() {
    process_.terminate();
    process_.waitForFinished(startBound);
    DeviceMemory memory;
    std::string error;
    memory.load(memoryPath().toStdString(), error);
    return memory;
}

DeviceMemory SimUnit::snapshot() const {
    // The simulator saves beside the file and renames over it: once the file
    // is back it is whole. Every request the program sent is answered by
    // then, and each is in the memory before its reply leaves.
    QFile::remove(memoryPath());
    DeviceMemory memory;
    if (::kill(static_cast<pid_t>(process_.processId()), SIGUSR1) != 0) return memory;
    const QDeadlineTimer deadline(60000);
    while (!QFile::exists(memoryPath()) && !deadline.hasExpired())
        QThread::msleep(5);
    std::string error;
    memory.load(memoryPath().toStdString(), error);
    return memory;
}

// Reads the whole log anew at each call, so a later call also sees requests logged since. A log
// that cannot be opened gives an empty list.
QStringList SimUnit::requests() const {
    return QString::fromUtf8(readAll(logPath())).split(u'\n', Qt::SkipEmptyParts);
}

QStringList SimUnit::writeRequests() const {
    static const QRegularExpression write(QStringLiteral("^kind [0-9]+ w "));
    return requests().filter(write);
}

bool SimUnit::writeSeen(uint32_t address) const {
    // The space after the number matters: a search for address 12 must not be satisfied by address
    // 120.
    const QString wanted = QStringLiteral(" w address %1 ").arg(address);
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        for (const QString& request : writeRequests())
            if (request.contains(wanted)) return true;
        QThread::msleep(5);
    }
    return false;
}

RelaySim::~RelaySim() {
    endProcess(process_);
}

// Port 0 leaves the choice of a free port to the system, so simulators can run side by side. The
// real address is taken from the line printed; without that line address_ becomes empty.
bool RelaySim::start(const QStringList& options) {
    withoutLeakCheck(process_);
    process_.start(QStringLiteral(RELAY_SIM_PATH),
                   QStringList{QStringLiteral("--port"), QStringLiteral("0")} + options);
    QByteArray seen;
    const QRegularExpressionMatch match =
        waitForLine(process_, QRegularExpression(QStringLiteral("listening on (\\S+)")), seen);
    address_ = match.captured(1);
    return match.hasMatch();
}

QStringList CliOutput::errLines() const {
    return err.split(u'\n', Qt::SkipEmptyParts);
}

CliOutput runCli(const QStringList& arguments, const QString& locale) {
    return runCliWith(arguments, {}, {}, locale);
}

CliOutput runCliWith(const QStringList& arguments, const QByteArray& input,
                     const QStringList& variables, const QString& locale) {
    return runCliUnder({}, arguments, input, variables, locale);
}

// The wrapper's first entry is the program started, and its other entries come before the path of
// velaconf-cli: wrapper {a, b} with arguments {c} runs "a b velaconf-cli c".
CliOutput runCliUnder(const QStringList& wrapper, const QStringList& arguments,
                      const QByteArray& input, const QStringList& variables,
                      const QString& locale) {
    QProcess process;
    // The messages' language follows the locale; the tests choose it, not the machine.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANGUAGE can outrank even LC_ALL in the choice of messages, so setting LC_ALL alone would
    // not be enough.
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    // A password set on the tester's machine must not reach the run; a case that needs one passes
    // it in variables.
    environment.remove(QStringLiteral("VELACONF_PASSWORD"));
    environment.insert(QStringLiteral("LC_ALL"), locale);
    // Split at the first equals sign only: "A=b=c" sets A to "b=c". Applied last, so a case can
    // restore what was removed above or replace the locale.
    for (const QString& variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    process.setProcessEnvironment(environment);
    if (wrapper.isEmpty())
        process.start(QStringLiteral(VELACONF_CLI_PATH), arguments);
    else
        process.start(wrapper.front(),
                      wrapper.mid(1) + QStringList{QStringLiteral(VELACONF_CLI_PATH)} + arguments);
    // Standard input ends after the input, so that a program that reads it never waits.
    if (process.waitForStarted(startBound)) {
        process.write(input);
        process.closeWriteChannel();
    }
    CliOutput output;
    // Also false when the program could not be started, so that case ends here too.
    if (!process.waitForFinished(runBound)) {
        process.kill();
        process.waitForFinished(startBound);
        output.err = QStringLiteral("velaconf-cli did not end");
        return output;
    }
    // A crash gives -1, which no normal exit status can be mistaken for.
    output.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = QString::fromUtf8(process.readAllStandardOutput());
    output.err = QString::fromUtf8(process.readAllStandardError());
    return output;
}

QByteArray settingsBlocks(const DeviceMemory& memory, const Edition& chosen) {
    QByteArray file;
    for (const BlockPlace& place : blockPlaces(chosen)) {
        QByteArray block(static_cast<qsizetype>(place.size), '\0');
        memory.read(place.address, place.size, reinterpret_cast<uint8_t*>(block.data()));
        file += block;
    }
    return file;
}

// The reverse of settingsBlocks, for the same edition. The file must hold at least the sum of the
// block sizes, as its length is not checked here; bytes beyond that are ignored.
void putSettingsBlocks(DeviceMemory& memory, const QByteArray& file, const Edition& chosen) {
    std::size_t offset = 0;
    for (const BlockPlace& place : blockPlaces(chosen)) {
        memory.write(place.address, reinterpret_cast<const uint8_t*>(file.constData()) + offset,
                     place.size);
        offset += place.size;
    }
}

// Writes the terminating zero too, which QByteArray keeps after its data: "abc" takes four bytes,
// an empty text one.
void putText(DeviceMemory& memory, uint32_t address, const QByteArray& text) {
    memory.write(address, reinterpret_cast<const uint8_t*>(text.constData()),
                 static_cast<std::size_t>(text.size()) + 1);
}

// Empty for a file that cannot be opened as well as for an empty one; a caller that must tell them
// apart has to check itself.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Port 3 is stored under ports/com3, replacing an earlier path. QSettings writes its changes out
// when destroyed, so call this before starting a program that is to read the entry.
void mapPort(int portNumber, const QString& path) {
    QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("ports/com%1").arg(portNumber), path);
}
