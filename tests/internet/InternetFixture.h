// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ShellFixture.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

class InternetPage;
class QAbstractButton;
class RelayServer;

// The real window with a program folder of the test's own, so that config/
// and internet_log/ start missing.
class InternetFixture : public ShellFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    QWidget* configurationPage() const;
    QWidget* weekProgramPage() const;
    InternetPage& internetPage() const;

    // A control of a page by its number; the pages reuse numbers.
    template <class Widget> Widget* control(QWidget* page, int number) const {
        return page->findChild<Widget*>(QString::number(number));
    }
    void press(QWidget* page, int number) const;
    // Waits (bounded) until the port search has opened the simulated device's
    // port and is done with it.
    bool portFound() const;

    // What the four pages show and hold: every edit box, check box, list and
    // drop-down list, and the bytes of their block copies.
    QStringList pagesState() const;

    // The status field once the texts that relay sessions posted have
    // arrived: expected, or what it shows when the bound has passed.
    QString settledStatus(const QString& expected) const;

    // A key of the program's settings file, read by the window when it opens.
    static void setSetting(const QString& key, const QVariant& value);
    // Starts the relay server on loopback and points the settings at it.
    static ::testing::AssertionResult serveRelayOnLoopback(RelayServer& relay);

  private:
    QTemporaryDir programDir_;
};

// The lines of two pagesState that differ, each cut short, one per line:
// empty when both agree.
std::string changedLines(const QStringList& before, const QStringList& after);

// The bytes of a file, or an empty array when it cannot be read.
QByteArray fileBytes(const QString& path);
bool writeFileBytes(const QString& path, const QByteArray& bytes);

// Writes to files fail beyond this size while it lives (the test runs as a
// user whom permissions do not stop, so a full disk stands in for failures).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};
