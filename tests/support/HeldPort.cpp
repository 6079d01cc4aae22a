// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeldPort.h"

namespace {
constexpr int holderBoundMs = 10000;
}

HeldPort::HeldPort(const QString& path) {
    process_.start(QStringLiteral(PORT_HOLDER_PATH), {path});
    if (!process_.waitForStarted(holderBoundMs)) return;
    pid_ = process_.processId();
    // Stops at a full line, at process exit or after 10 seconds without new output; readLine then
    // takes what there is, so an empty result makes holds() false.
    while (!process_.canReadLine() && process_.waitForReadyRead(holderBoundMs)) {
    }
    opened_ = QString::fromLatin1(process_.readLine()).trimmed();
}

bool HeldPort::release() {
    // A later call, such as the destructor's after an explicit release, ends here.
    if (process_.state() == QProcess::NotRunning) return process_.exitCode() == 0;
    // End of input breaks the holder's read loop, so it returns 0 and its port goes with it.
    process_.closeWriteChannel();
    if (process_.waitForFinished(holderBoundMs))
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    process_.kill();
    process_.waitForFinished(holderBoundMs);
    return false;
}
