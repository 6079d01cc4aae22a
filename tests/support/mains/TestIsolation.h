// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Many tests of a program run in one process. Each still starts as in a
// process of its own: with settings, data, state and cache folders of its
// own, empty at start, and the environment, working folder and application
// name the program started with. What a test changes and does not put back
// would reach the tests after it: the test is reported as failing, by name,
// and the next one starts from the program's start again.
#include "TestFolders.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

extern char** environ;

class TestIsolation : public ::testing::EmptyTestEventListener {
  public:
    // Runs the tests InitGoogleTest chose, each isolated; the result for main.
    static int runAllTests() {
        auto* isolation = new TestIsolation; // the listener list owns it
        ::testing::UnitTest::GetInstance()->listeners().Append(isolation);
        const int result = RUN_ALL_TESTS();
        return isolation->leaks_ == 0 ? result : 1;
    }

    void OnTestStart(const ::testing::TestInfo&) override {
        programEnvironment_ = environment();
        folders_ = std::make_unique<TestFolders>();
        environment_ = environment();
        workingFolder_ = QDir::currentPath();
        applicationName_ = QCoreApplication::applicationName();
        applicationVersion_ = QCoreApplication::applicationVersion();
    }

    void OnTestEnd(const ::testing::TestInfo& test) override {
        const std::string name = std::string(test.test_suite_name()) + '.' + test.name();
        const auto now = environment();
        for (const auto& [variable, value] : now) {
            const auto before = environment_.find(variable);
            if (before == environment_.end())
                leak(name, "set " + variable);
            else if (before->second != value)
                leak(name, "changed " + variable);
        }
        for (const auto& [variable, value] : environment_)
            if (!now.count(variable)) leak(name, "unset " + variable);
        if (QDir::currentPath() != workingFolder_) {
            leak(name, "changed the working folder");
            QDir::setCurrent(workingFolder_);
        }
        if (QCoreApplication::applicationName() != applicationName_ ||
            QCoreApplication::applicationVersion() != applicationVersion_) {
            leak(name, "changed the application name or version");
            QCoreApplication::setApplicationName(applicationName_);
            QCoreApplication::setApplicationVersion(applicationVersion_);
        }
        folders_.reset();
        setEnvironment(now, programEnvironment_);
    }

  private:
    static std::map<std::string, std::string> environment() {
        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const auto equals = text.find('=');
            if (equals != std::string::npos)
                variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
        return variables;
    }

    static void setEnvironment(const std::map<std::string, std::string>& now,
                               const std::map<std::string, std::string>& wanted) {
        for (const auto& [variable, value] : now)
            if (!wanted.count(variable)) qunsetenv(variable.c_str());
        for (const auto& [variable, value] : wanted) {
            const auto current = now.find(variable);
            if (current == now.end() || current->second != value)
                qputenv(variable.c_str(), QByteArray::fromStdString(value));
        }
    }

    void leak(const std::string& test, const std::string& what) {
        ++leaks_;
        std::fprintf(stderr, "[  LEAKED  ] %s %s and did not put it back\n", test.c_str(),
                     what.c_str());
    }

    std::unique_ptr<TestFolders> folders_;
    std::map<std::string, std::string> programEnvironment_; // before the test's folders
    std::map<std::string, std::string> environment_;        // the test's start
    QString workingFolder_;
    QString applicationName_;
    QString applicationVersion_;
    int leaks_ = 0;
};
