// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "TraceQueue.h"
#include "link/LinkTrace.h"

#include <QDate>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class QFile;

// The support trace: what went over the serial line and to and from the
// relay server, as text a support technician can read. Each transfer is
// marked with its command; each line has the time in milliseconds, the
// direction, the bytes in hex and an ASCII column, with password bytes shown
// as "**" (and "*"). The window thread only copies the bytes into a bounded
// queue; a writer thread of the trace's own formats them and appends them to
// one file a day in the trace folder, keeping the newest days.
class SupportTrace : public LinkTrace {
  public:
    // Milliseconds since the epoch; the system clock unless a test sets one.
    using WallClock = std::function<int64_t()>;
    struct Options {
        QString folder = defaultFolder();
        std::size_t capacity = 8192; // records of 16 bytes waiting for the writer
        int keptFiles = 7;           // one a day
        WallClock now;
    };

    explicit SupportTrace(Options options);
    // Writes what is queued, then stops the writer.
    ~SupportTrace() override;
    SupportTrace(const SupportTrace&) = delete;
    SupportTrace& operator=(const SupportTrace&) = delete;

    // Starts the writer; records queued before wait for it.
    void start();

    // LinkTrace, on the window thread: never waits.
    void transferStarted(const DeviceRequest& request, bool serial) override;
    void bytes(Direction direction, const uint8_t* data, std::size_t count,
               const bool* secret) override;

    const QString& folder() const { return options_.folder; }
    // Records queued, written by the writer, and dropped because the queue was full.
    uint64_t queued() const { return queue_.pushed(); }
    uint64_t written() const { return written_.load(std::memory_order_acquire); }
    uint64_t dropped() const { return queue_.dropped(); }

    // $XDG_STATE_HOME/velaconf/trace, or ~/.local/state/velaconf/trace.
    static QString defaultFolder();
    // The file of a day in the folder: "2024-05-17.log".
    static QString fileName(const QDate& day);

  private:
    void writeAll();
    void append(const TraceRecord& record, std::string& text);
    bool openDay(const QDate& day);
    void removeOldFiles() const;
    void writeOut(const std::string& text);

    Options options_;
    TraceQueue queue_;
    std::thread writer_;
    std::atomic<uint64_t> written_{0};
    // The writer's own.
    std::unique_ptr<QFile> file_;
    QDate day_;
    uint64_t droppedReported_ = 0;
};
