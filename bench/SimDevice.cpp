// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimDevice.h"

#include "platform/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

SimDevice::SimDevice(const QString& folder, const QStringList& options)
    : linkPath_(QDir(folder).filePath(QStringLiteral("ttyDornak"))),
      logPath_(QDir(folder).filePath(QStringLiteral("requests.log"))) {
    process_.start(QStringLiteral(DORNAK_SIM_PATH), QStringList{QStringLiteral("--link"), linkPath_,
                                                                QStringLiteral("--log"), logPath_} +
                                                        options);
    // The link appears some time after the process has started, and only then is there a port to
    // open, so both are waited for.
    started_ = process_.waitForStarted(5000) &&
               Wait::forMs([this] { return QFileInfo::exists(linkPath_); }, 5000);
}

// After stop() there is normally nothing left to do; a simulator still running is killed and its
// report is given up.
SimDevice::~SimDevice() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
}

SimReport SimDevice::stop() {
    SimReport report;
    // Ends the simulator with a request, not a kill, so that it can still write its totals;
    // reading only after the wait gets its whole output.
    process_.terminate();
    // A bad exit only leaves exited false; the rest of the report is still filled from what was
    // written.
    report.exited = process_.waitForFinished(10000) &&
                    process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    const QStringList lines =
        QString::fromLocal8Bit(process_.readAllStandardError()).split(QLatin1Char('\n'));
    static const QRegularExpression wire(
        QStringLiteral("wire bytes: (\\d+) received, (\\d+) sent"));
    for (const QString& line : lines) {
        // Keeps the text after the program's prefix; a line without that prefix gives an empty
        // text.
        if (line.contains(QLatin1String("pacing lateness:")))
            report.latenessLine = line.section(QLatin1String("dornak-sim: "), 1);
        const QRegularExpressionMatch match = wire.match(line);
        if (!match.hasMatch()) continue;
        report.wireLine = line.section(QLatin1String("dornak-sim: "), 1);
        // "wire bytes: 120 received, 4500 sent" gives 120 and 4500. Without such a line, paced is
        // not set here.
        report.bytesReceived = match.captured(1).toLongLong();
        report.bytesSent = match.captured(2).toLongLong();
        report.paced = true;
    }
    QFile log(logPath_);
    // The log holds a line for each request, so its line breaks are the count.
    if (log.open(QIODevice::ReadOnly))
        report.requests = static_cast<int>(log.readAll().count('\n'));
    return report;
}
