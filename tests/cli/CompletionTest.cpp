// SPDX-License-Identifier: GPL-3.0-or-later
// The bash completion made from the command line's own tables: it completes
// every option the help lists, the commands and their second words, and the
// values of options with a fixed few.
#include "CliRig.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What the completion offers for the words typed so far (the last one is
// being typed). bash-completion's helpers are stood in for, so the test needs
// bash alone.
QStringList completions(const QString& script, const QStringList& typed) {
    QStringList words{QStringLiteral("velaconf-cli")};
    words += typed;
    QString quoted;
    for (const QString& word : words)
        quoted += u'\'' + word + QStringLiteral("' ");
    const QString program =
        QStringLiteral("shopt -s extglob\n"
                       "_init_completion() { words=(\"${COMP_WORDS[@]}\"); cword=$COMP_CWORD;"
                       " cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}; }\n"
                       "_filedir() { COMPREPLY=(FILE); }\n"
                       "source '%1'\n"
                       "COMP_WORDS=(%2); COMP_CWORD=%3\n"
                       "_velaconf_cli\n"
                       "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
            .arg(script, quoted)
            .arg(words.size() - 1);
    QProcess bash;
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), program});
    bash.waitForFinished(10000);
    return QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(Completion, CompletesWhatTheHelpLists) {
    QTemporaryDir folder;
    const CliOutput made = runCli({QStringLiteral("--bash-completion")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString script = folder.filePath(QStringLiteral("velaconf-cli.bash"));
    ASSERT_TRUE(writeAll(script, made.out.toUtf8()));

    const QString help = runCli({QStringLiteral("--help")}).out;
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    QStringList listed;
    for (auto it = option.globalMatch(help); it.hasNext();)
        listed << it.next().captured();
    listed.removeDuplicates();
    ASSERT_TRUE(listed.contains(QStringLiteral("--password-file")));
    const QStringList offered = completions(script, {QStringLiteral("-")});
    for (const QString& name : listed)
        EXPECT_TRUE(offered.contains(name)) << name.toStdString();

    const struct {
        QStringList typed;
        QStringList offered;
    } cases[] = {
        {{QStringLiteral("--port"), QStringLiteral("com3"), QStringLiteral("nu")},
         {QStringLiteral("numbers")}},
        {{QStringLiteral("numbers"), QString()},
         {QStringLiteral("export"), QStringLiteral("import"), QStringLiteral("set"),
          QStringLiteral("clear")}},
        {{QStringLiteral("--edition"), QString()}, {QStringLiteral("cz"), QStringLiteral("en")}},
        {{QStringLiteral("--progress"), QStringLiteral("l")}, {QStringLiteral("lines")}},
        {{QStringLiteral("--units"), QString()}, {QStringLiteral("FILE")}},
        {{QStringLiteral("backup"), QString()}, {QStringLiteral("FILE")}},
        // A value that happens to be a command's name is no command.
        {{QStringLiteral("--user-id"), QStringLiteral("set"), QStringLiteral("g")},
         {QStringLiteral("get")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(completions(script, c.typed), c.offered) << c.typed.join(u' ').toStdString();
}
