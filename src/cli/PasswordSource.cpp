// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasswordSource.h"

#include "DashFile.h"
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

QString firstLine(const QByteArray& bytes) {
    QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

// One line from the terminal, its echo off while it is typed.
bool readTerminal(const QString& prompt, QByteArray& line) {
    std::fputs(qUtf8Printable(prompt), stderr);
    std::fflush(stderr);
    termios before{};
    const bool terminal = tcgetattr(STDIN_FILENO, &before) == 0;
    if (terminal) {
        termios silent = before;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        silent.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    char buffer[longestLine];
    const bool read = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    if (terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    if (read) line = QByteArray(buffer);
    std::memset(buffer, 0, sizeof buffer);
    return read;
}

} // namespace

namespace PasswordSource {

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
    const QString path = invocation.passwordFrom == Invocation::PasswordFrom::file
                             ? invocation.passwordFile
                             : QStringLiteral("-");
    QByteArray bytes;
    bool read = false;
    errno = 0;
    if (DashFile::is(path)) {
        read = isatty(STDIN_FILENO)
                   ? readTerminal(toolText(words, ToolText::cliPasswordPrompt), bytes)
                   : DashFile::readInput(longestLine, bytes);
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
    invocation.password = firstLine(bytes);
    bytes.fill('\0');
    if (invocation.password.isEmpty())
        return toolText(words, ToolText::cliPasswordUnreadable)
            .arg(path, toolText(words, ToolText::cliPasswordNoLine));
    return {};
}

} // namespace PasswordSource
