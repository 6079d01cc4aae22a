// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "FileClaims.h"
#include "Invocation.h"
#include "UnitProgress.h"
#include "UnitRoute.h"
#include "WayBack.h"
#include "device/DeviceCommand.h"
#include "device/NumberListCsv.h"
#include "device/OutputControlBlock.h"
#include "device/SettingsImage.h"
#include "device/UnitBlocks.h"
#include "device/UnitWrite.h"
#include "platform/Settings.h"
#include "platform/Timing.h"
#include "registry/UnitRegistry.h"
#include "texts/ToolTexts.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CliHost;
class DeviceLink;

// What every unit of a run shares, made on the main thread before any unit
// starts and only read afterwards.
struct RunPlan {
    Invocation invocation;
    AppSettings settings; // the port map for comN
    // The edition's blocks and code page with the words of the locale's
    // language: what the command line prints (results, comparisons, CSV
    // problems, status texts) is in that language.
    Edition words;
    Timing timing;
    QDate day; // {date}
    FileClaims* claims = nullptr;
    // Ctrl-C: transfers stop after the chunk in flight (null: never).
    const std::atomic<bool>* interrupt = nullptr;

    RunPlan(const Invocation& invocation, const AppSettings& settings);
    const Edition& edition() const { return *invocation.edition; }
};

// The unit's file when its name is known before any unit starts (FILE or
// CSV without "{imei}"): a file to write has its folder checked, a file to
// read has been read.
struct UnitInput {
    bool ready = false;
    QString path;
    // restore, diff; on the heap, and shared by the units that share the file.
    std::shared_ptr<SettingsImage> image;
    std::vector<NumberListCsv::Row> rows; // numbers import
    QByteArray memoryImage;               // image write
};

// What came of one unit.
struct UnitResult {
    int exitCode = 0;
    QString error;        // one line, without the unit's name
    QString file;         // the file written or read
    QString text;         // the result as text for standard output
    QJsonObject data;     // the same for --json
    bool differs = false; // diff, restore --dry-run: unit and file differ
    double seconds = 0;
    int attempts = 0; // times the unit ran; 0: never started (--fail-fast)
    // What the unit registry did not record (a backup, a write), in full;
    // the job itself stands.
    QStringList unrecorded;
};

// The command for one unit, run in the calling thread on a device link of
// its own. A fleet runs relay units as fibers of one thread: every wait of
// the link parks its fiber (FiberPool), so they go on side by side.
class UnitJob {
  public:
    UnitJob(const RunPlan& plan, const UnitRoute& route, const UnitInput& input,
            UnitProgress& progress);
    ~UnitJob();
    UnitJob(const UnitJob&) = delete;
    UnitJob& operator=(const UnitJob&) = delete;

    UnitResult run();

  private:
    bool openRoute(UnitResult& result);
    UnitResult runCommand();

    UnitResult info();
    UnitResult backup();
    UnitResult restore();
    UnitResult diff();
    UnitResult numbersExport();
    UnitResult numbersImport();
    UnitResult history();
    UnitResult clockSet();
    UnitResult outputs();
    UnitResult signal();
    UnitResult get();
    UnitResult set();
    UnitResult numberSlot();
    UnitResult productionInfo();
    UnitResult outputsSet();
    // The window's one-step buttons (UnitJobActions.cpp).
    UnitResult passwordChange();
    UnitResult credit();
    UnitResult historyClear();
    // ports --probe: the firmware request, once; the answer in text.
    UnitResult portProbe();
    // The raw memory (UnitJobImage.cpp).
    UnitResult imageRead();
    UnitResult imageWrite();
    // The outputs' lines and JSON, as outputs prints them.
    UnitResult outputsShown(const OutputControlBlock::State& state) const;
    // The blocks the fields lie in, read into image; the blocks in the order read.
    bool readFieldBlocks(const std::vector<const SettingField*>& fields, SettingsImage& image,
                         std::vector<UnitBlocks::Block>& blocks, UnitResult& failure);

    // The path of the unit's file; reads the IMEI first when the name needs it.
    bool resolvePath(QString& path, UnitResult& failure);
    // The input as read before the run, or now once its name is known.
    bool settingsInput(SettingsImage& image, QString& path, UnitResult& failure);
    bool claimOutput(const QString& path, UnitResult& failure);
    bool readUnitBlocks(SettingsImage& image, UnitResult& failure);
    // A block of length bytes at address into the transfer buffer, or from it.
    bool moveBlock(uint32_t address, uint32_t length, bool write, const QString& what,
                   UnitResult& failure);

    UnitResult refusedOrFailed(bool refused, const QString& doing) const;
    UnitResult outcomeFailure(const Outcome& outcome, const QString& doing) const;
    UnitResult blocksFailure(const UnitBlocks::Result& result, ToolText doing) const;
    // A text in the run's language; line adds the end of the line.
    QString text(ToolText name) const;
    QString line(ToolText name) const;
    QString numberList() const;
    static UnitResult badInput(const QString& error);
    UnitResult wrote(const QString& path) const;
    UnitResult compared(const SettingsImage& unit, const SettingsImage& file,
                        const QString& path) const;
    // The blocks through the guarded, checked write: a backup first (unless
    // --no-backup), then what differs, read back.
    // checkHeld: false when held was read by this run a moment ago.
    // wayBack: without a backup, what puts back the values the write changes;
    // asked only when a write stopped half-way.
    UnitResult writeBlocks(std::vector<UnitWrite::Block> blocks, const QString& backup,
                           bool checkHeld,
                           const std::function<WayBack::Command()>& wayBack = nullptr);
    WayBack wayBack() const;

    // The unit registry (UnitJobRegistry.cpp): each record opens the registry
    // in this thread and closes it again, so units on threads of their own
    // never share a connection. Nothing is asked of the unit when no registry
    // is in use.
    bool recording() const;
    // The unit's IMEI, read once; empty when it cannot be read.
    QString unitImei();
    // The registry's name of the unit when the run took it from the registry, else empty.
    QString registryUnit() const;
    // A backup in its file at path: recorded; when that fails, a copy is kept
    // in the backups folder (unless it lies there), for units sync.
    void recordBackup(const QString& path, const SettingsImage& image,
                      UnitRegistry::BackupReason reason, const QDateTime& made, bool inBackups);
    void recordWrite(const UnitWrite::Outcome& outcome, const std::vector<UnitWrite::Block>& blocks,
                     const QString& imei);
    // The unit against its latest backup in the registry, as diff compares.
    UnitResult drift();

    const RunPlan& plan_;
    const UnitRoute& route_;
    const UnitInput& input_;
    UnitProgress& progress_;
    std::unique_ptr<CliHost> host_;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<DeviceCommand> command_;
    bool unregistered_ = false; // the relay server said it does not know the user id
    QString imei_;              // as read in this run
    bool imeiAsked_ = false;
    QStringList unrecorded_; // UnitResult::unrecorded
};
