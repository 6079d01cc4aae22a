// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelaySimProcess.h"

#include <QRegularExpression>

RelaySimProcess::RelaySimProcess(const QStringList& options) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the system choose a free port, so the real number has to be read from the
    // output.
    process_.start(QStringLiteral(RELAY_SIM_PATH),
                   QStringList{QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("--port"), QStringLiteral("0")} +
                       options);
    if (!process_.waitForStarted(5000)) return;
    static const QRegularExpression listening(QStringLiteral("listening on [^:]+:(\\d+)"));
    QByteArray said;
    while (port_ == 0 && process_.waitForReadyRead(5000)) {
        said += process_.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromLocal8Bit(said));
        if (match.hasMatch()) port_ = match.captured(1).toInt();
    }
}

RelaySimProcess::~RelaySimProcess() {
    process_.terminate();
    // Asks the process to end first and kills it only after 5 s.
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}
