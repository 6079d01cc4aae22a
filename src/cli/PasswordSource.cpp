// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasswordSource.h"

#include "DashFile.h"
#include "device/UnitActions.h"
#include "texts/ToolTexts.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

// More than any password the unit takes; a longer first line is cut here.
constexpr qint64 longestLine = 4096;

// Without a newline the whole input is the line. One carriage return before the newline goes too,
// so a file with Windows line ends works: "abc\r\nxyz" gives "abc".
QString firstLine(const QByteArray& bytes) {
    QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

// One line from the terminal, its echo off while it is typed.
bool readTerminal(const QString& prompt, QByteArray& line) {
    // The prompt goes to standard error, which keeps it out of redirected output, and is flushed
    // because it does not end a line.
    std::fputs(qUtf8Printable(prompt), stderr);
    std::fflush(stderr);
    termios before{};
    // Fails when standard input is no terminal; the line is then read without touching any
    // settings.
    const bool terminal = tcgetattr(STDIN_FILENO, &before) == 0;
    if (terminal) {
        termios silent = before;
        // ECHONL still echoes the newline, so what is printed next starts on a line of its own.
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        silent.c_lflag |= ECHONL;
        // TCSAFLUSH drops what was typed before the prompt, so stray keys do not become part of
        // the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    char buffer[longestLine];
    // Takes at most 4095 characters and the closing zero. The newline stays in the buffer, for
    // firstLine to cut. At the end of input the result is null and line is left alone.
    const bool read = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    // Must run whether or not the read succeeded, or the user's shell would be left without echo.
    if (terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    if (read) line = QByteArray(buffer);
    std::memset(buffer, 0, sizeof buffer);
    return read;
}

// A secret from a file's first line or standard input (a terminal: asked
// for, its echo off; twice when confirm is set). The error, or an empty text.
QString readSecret(const QString& path, const QString& prompt, const QString& confirm,
                   const Edition& words, QString& secret) {
    QByteArray bytes;
    bool read = false;
    // Cleared so that a failure below can be told apart: an errno still 0 means that no line came,
    // any other value is the system's reason.
    errno = 0;
    if (DashFile::is(path)) {
        read = isatty(STDIN_FILENO) ? readTerminal(prompt, bytes)
                                    : DashFile::readInput(longestLine, bytes);
        // Only a person typing is asked twice; a piped secret is taken as it comes.
        if (read && !confirm.isEmpty() && isatty(STDIN_FILENO)) {
            QByteArray again;
            read = readTerminal(confirm, again);
            // Compared as first lines, before again is wiped. When the second read itself fails,
            // same is false too, but the test below leaves that case to the unreadable error
            // instead of calling the passwords different.
            const bool same = read && firstLine(again) == firstLine(bytes);
            again.fill('\0');
            if (read && !same) {
                bytes.fill('\0');
                return toolText(words, ToolText::cliNewPasswordsDiffer);
            }
        }
    } else {
        QFile file(path);
        read = file.open(QIODevice::ReadOnly);
        if (read) bytes = file.read(longestLine);
        read = read && file.error() == QFileDevice::NoError;
    }
    if (!read)
        return toolText(words, ToolText::cliPasswordUnreadable)
            .arg(path, errno != 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                  : toolText(words, ToolText::cliPasswordNoLine));
    // firstLine makes a string of its own, so the raw bytes can be overwritten right after.
    secret = firstLine(bytes);
    bytes.fill('\0');
    // A file that starts with an empty line counts as having no password, even if more lines
    // follow.
    if (secret.isEmpty())
        return toolText(words, ToolText::cliPasswordUnreadable)
            .arg(path, toolText(words, ToolText::cliPasswordNoLine));
    return {};
}

} // namespace

namespace PasswordSource {

// Fills invocation.password from the source chosen earlier. A given password stays as it is, and
// an unset environment variable gives an empty one without an error; only the file and standard
// input can fail here.
QString read(Invocation& invocation, const Edition& words) {
    switch (invocation.passwordFrom) {
    case Invocation::PasswordFrom::given:
        return {};
    case Invocation::PasswordFrom::environment:
        invocation.password = qEnvironmentVariable("VELACONF_PASSWORD");
        return {};
    case Invocation::PasswordFrom::file:
    case Invocation::PasswordFrom::standardInput:
        break;
    }
    // The dash stands for standard input in readSecret. The empty confirm text below means that an
    // existing password is asked for once.
    const QString path = invocation.passwordFrom == Invocation::PasswordFrom::file
                             ? invocation.passwordFile
                             : QStringLiteral("-");
    return readSecret(path, toolText(words, ToolText::cliPasswordPrompt), QString(), words,
                      invocation.password);
}

// Expects the source that NewPasswordOptions::read has settled. All sources meet in the length
// check at the end, so a password from the environment is held to the same rule as a typed one.
QString readNew(Invocation& invocation, const Edition& words) {
    if (invocation.command != Command::passwordChange) return {};
    switch (invocation.newPasswordFrom) {
    case Invocation::PasswordFrom::given:
        break;
    case Invocation::PasswordFrom::environment:
        invocation.newPassword = qEnvironmentVariable("VELACONF_NEW_PASSWORD");
        break;
    case Invocation::PasswordFrom::file:
    case Invocation::PasswordFrom::standardInput:
        // Passing a confirm prompt makes readSecret ask twice on a terminal, since a typing error
        // here would become the unit's password.
        if (const QString problem = readSecret(
                invocation.newPasswordFrom == Invocation::PasswordFrom::file
                    ? invocation.newPasswordFile
                    : QStringLiteral("-"),
                toolText(words, ToolText::cliNewPasswordPrompt),
                toolText(words, ToolText::cliNewPasswordConfirm), words, invocation.newPassword);
            !problem.isEmpty())
            return problem;
        break;
    }
    if (!UnitActions::passwordValid(invocation.newPassword))
        return toolText(words, ToolText::cliNewPasswordLength).arg(UnitActions::passwordLength);
    return {};
}

} // namespace PasswordSource
