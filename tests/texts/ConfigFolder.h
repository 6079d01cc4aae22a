// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A settings folder of the test's own: XDG_CONFIG_HOME points at it while the
// test runs.
class ConfigFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        savedHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", savedHome); }
    // Writes the settings file as a user would.
    void writeSettings(const char* iniText) {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("velaconf")));
        QFile file(folder.path() + QStringLiteral("/velaconf/velaconf.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(iniText);
        file.close();
    }

  private:
    QTemporaryDir folder;
    QByteArray savedHome;
};
