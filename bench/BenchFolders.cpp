// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchFolders.h"

#include "platform/Settings.h"

#include <QDir>
#include <QSettings>

// The environment is set before AppSettings::filePath() is asked, so the ports are written to the
// settings under root.
void useFoldersWithoutPorts(const QString& root) {
    const QDir base(root);
    base.mkpath(QStringLiteral("config"));
    base.mkpath(QStringLiteral("data/velaconf"));
    qputenv("XDG_CONFIG_HOME", base.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", base.filePath(QStringLiteral("data")).toUtf8());
    QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
    // Ports count from 1: com3 gets root/missing3, a path at which nothing is created here.
    for (int n = 1; n <= AppSettings::portCount; ++n)
        settings.setValue(QStringLiteral("ports/com%1").arg(n),
                          base.filePath(QStringLiteral("missing%1").arg(n)));
}
