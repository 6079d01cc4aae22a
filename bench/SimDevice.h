// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// What dornak-sim said at its exit about a paced line.
struct SimReport {
    bool exited = false;      // it stopped cleanly on SIGTERM
    bool paced = false;       // and said what it moved (only with --pace)
    qint64 bytesReceived = 0; // requests
    qint64 bytesSent = 0;     // replies
    // Both directions one after the other at 1920 bytes a second, from the
    // byte counts (the line rounds to a millisecond).
    double wireSeconds() const { return static_cast<double>(bytesReceived + bytesSent) / 1920.0; }
    QString latenessLine; // "pacing lateness: max 0.21 ms, mean 0.03 ms over 34816 bytes"
    QString wireLine;     // "wire bytes: 4624 received, 38488 sent, 22.454 s at ..."
    int requests = 0;     // lines of its request log
};

// The dornak-sim program in a process of its own, so that what the
// benchmark process spends is the program's alone. Its terminal is linked
// at linkPath; it logs its requests into folder.
class SimDevice {
  public:
    SimDevice(const QString& folder, const QStringList& options);
    ~SimDevice();
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    bool started() const { return started_; }
    QString linkPath() const { return linkPath_; }
    // Stops it (SIGTERM) and reads its report.
    SimReport stop();

  private:
    QString linkPath_;
    QString logPath_;
    QProcess process_;
    bool started_ = false;
};
