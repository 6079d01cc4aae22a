// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/DeviceMemory.h"
#include "texts/Edition.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

// velaconf-cli as a process against simulators in processes of their own:
// dornak-sim on a pseudo-terminal, relay-sim on loopback. The processes
// inherit the test's config folder (XDG_CONFIG_HOME of the test main).

// A simulated unit: dornak-sim with a memory file and a request log in the
// test's folder, its terminal linked at folder/name.
class SimUnit {
  public:
    SimUnit(const QString& folder, const QString& name);
    ~SimUnit();
    SimUnit(const SimUnit&) = delete;
    SimUnit& operator=(const SimUnit&) = delete;

    // Starts the simulator on memory (the built-in contents when null) with
    // the options; true once its terminal is linked.
    bool start(const DeviceMemory* memory = nullptr, const QStringList& options = {});
    QString link() const { return folder_ + u'/' + name_; }
    // The simulator's process (to pause it with SIGSTOP and go on with SIGCONT).
    qint64 pid() const { return process_.processId(); }
    // Ends the simulator with SIGTERM, which saves its memory; that memory.
    DeviceMemory stop();
    // The unit's memory as it stands, the simulator left running (SIGUSR1
    // saves it); zeros when no save arrives in time. Call it once the
    // program that sent the requests has ended.
    DeviceMemory snapshot() const;
    // One line per request the unit received: "kind 1 w address 400 length 128 data …".
    QStringList requests() const;
    // Requests that carried data to the unit (memory, clock, outputs writes).
    QStringList writeRequests() const;
    // Waits (bounded) until the unit has received a write to address.
    bool writeSeen(uint32_t address) const;

  private:
    QString memoryPath() const { return link() + QStringLiteral(".bin"); }
    QString logPath() const { return link() + QStringLiteral(".log"); }

    QString folder_;
    QString name_;
    QProcess process_;
};

// relay-sim on a free port of 127.0.0.1.
class RelaySim {
  public:
    RelaySim() = default;
    ~RelaySim();
    RelaySim(const RelaySim&) = delete;
    RelaySim& operator=(const RelaySim&) = delete;

    // True once it listens.
    bool start(const QStringList& options = {});
    // "127.0.0.1:PORT", as --relay takes it.
    QString address() const { return address_; }

  private:
    QProcess process_;
    QString address_;
};

struct CliOutput {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList errLines() const;
};
// Runs velaconf-cli with the arguments to its end (bounded), in the locale
// (LC_ALL): English messages in C.UTF-8, Czech in cs_CZ.UTF-8.
CliOutput runCli(const QStringList& arguments, const QString& locale = QStringLiteral("C.UTF-8"));
// The same with bytes on its standard input and variables ("NAME=value") in
// its environment.
CliOutput runCliWith(const QStringList& arguments, const QByteArray& input,
                     const QStringList& variables = {},
                     const QString& locale = QStringLiteral("C.UTF-8"));
// The same, started by a wrapper program (wrapper's first entry) with its arguments.
CliOutput runCliUnder(const QStringList& wrapper, const QStringList& arguments,
                      const QByteArray& input = {}, const QStringList& variables = {},
                      const QString& locale = QStringLiteral("C.UTF-8"));

// The four blocks of a settings file as they lie in a unit's memory: what a
// backup of it must hold, byte for byte.
QByteArray settingsBlocks(const DeviceMemory& memory, const Edition& chosen = Edition::czech());
// Puts the four blocks of a settings file into the memory.
void putSettingsBlocks(DeviceMemory& memory, const QByteArray& file,
                       const Edition& chosen = Edition::czech());
// Puts a text (Windows-1250 bytes, a zero after it) into the memory.
void putText(DeviceMemory& memory, uint32_t address, const QByteArray& text);

QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);
// Writes ports/comN into the settings file of the test's config folder.
void mapPort(int portNumber, const QString& path);

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << "{\n";
    for (const QString& text : texts)
        *out << "  \"" << text.toStdString() << "\"\n";
    *out << '}';
}
