// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

// Settings, data, state and cache folders of their own, empty at start, for
// as long as this lives.
class TestFolders {
  public:
    static constexpr const char* variables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                "XDG_STATE_HOME", "XDG_CACHE_HOME"};

    TestFolders() {
        if (!root_.isValid())
            std::fprintf(stderr, "no temporary folder for the tests: %s\n",
                         qPrintable(root_.errorString()));
        for (const char* name : variables) {
            const QString folder = root_.filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(folder);
            qputenv(name, QFile::encodeName(folder));
        }
    }

  private:
    QTemporaryDir root_;
};
