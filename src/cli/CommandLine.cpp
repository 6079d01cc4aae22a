// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "DashFile.h"
#include "FieldTable.h"
#include "HelpText.h"
#include "PictureOptions.h"
#include "RegistryFleet.h"
#include "UnitActionOptions.h"
#include "UnitRoute.h"
#include "texts/ToolTexts.h"

#include <QCommandLineParser>
#include <QMap>
#include <QRegularExpression>

namespace {

// Turns the argument list into one ParsedCommandLine: a text to print, a usage failure, or an
// Invocation ready to run. QCommandLineParser separates options from plain words, the leading
// words pick a Command from commandNames, and a chain of readers then fills the same Invocation.
// Each reader answers with an empty string when all is well and otherwise with the message for the
// user, which parseCommandLine wraps with failure. The order of the readers counts: the route and
// the file must be known before the password and field options are checked for a second use of
// standard input, and the edition before setting and number words are read.
constexpr int maxJobs = 512;
constexpr int maxTimeoutSeconds = 24 * 3600;
constexpr int maxRetries = 99;
constexpr int maxRetryFailed = 10;
// Month and day, hour, minute and second all need two digits: 2031-04-09 07:05:00 is read,
// 2031-4-9 7:05 is refused. MM is the month and mm the minute, so the case of the letters matters.
const QString clockFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The options are members so that the readers ask the parser by object and no name is spelled
// twice. The descriptions are empty, as the help is written elsewhere. The third argument does
// more than name a value: an option without one is a switch to parseProblem, and one in lower case
// with bars, such as cz|en, is a list of choices to bashCompletion. Where an option has two names
// the long one comes last, because messages and completion take constLast().
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    QCommandLineOption version{QStringLiteral("version"), QString()};
    QCommandLineOption port{QStringLiteral("port"), QString(), QStringLiteral("PATH")};
    QCommandLineOption relay{QStringLiteral("relay"), QString(), QStringLiteral("HOST")};
    QCommandLineOption userId{QStringLiteral("user-id"), QString(), QStringLiteral("ID")};
    QCommandLineOption units{QStringLiteral("units"), QString(), QStringLiteral("FILE")};
    QCommandLineOption jobs{QStringLiteral("jobs"), QString(), QStringLiteral("N")};
    QCommandLineOption password{QStringLiteral("password"), QString(), QStringLiteral("PASSWORD")};
    QCommandLineOption passwordFile{QStringLiteral("password-file"), QString(),
                                    QStringLiteral("FILE")};
    QCommandLineOption edition{QStringLiteral("edition"), QString(), QStringLiteral("cz|en")};
    QCommandLineOption json{QStringLiteral("json"), QString()};
    QCommandLineOption terse{{QStringLiteral("t"), QStringLiteral("terse")}, QString()};
    QCommandLineOption fields{
        {QStringLiteral("f"), QStringLiteral("fields")}, QString(), QStringLiteral("LIST")};
    QCommandLineOption quiet{QStringLiteral("quiet"), QString()};
    QCommandLineOption progress{QStringLiteral("progress"), QString(),
                                QStringLiteral("bar|lines|none")};
    QCommandLineOption timeout{QStringLiteral("timeout"), QString(), QStringLiteral("SECONDS")};
    QCommandLineOption retries{QStringLiteral("retries"), QString(), QStringLiteral("N")};
    QCommandLineOption failFast{QStringLiteral("fail-fast"), QString()};
    QCommandLineOption retryFailed{QStringLiteral("retry-failed"), QString(), QStringLiteral("N")};
    QCommandLineOption summary{QStringLiteral("summary"), QString(), QStringLiteral("FILE")};
    QCommandLineOption flags{QStringLiteral("flags"), QString(), QStringLiteral("LIST")};
    QCommandLineOption dryRun{QStringLiteral("dry-run"), QString()};
    QCommandLineOption noBackup{QStringLiteral("no-backup"), QString()};
    QCommandLineOption allSlots{QStringLiteral("all-slots"), QString()};
    QCommandLineOption replace{QStringLiteral("replace"), QString()};
    QCommandLineOption listedOnly{QStringLiteral("listed-only"), QString()};
    QCommandLineOption encoding{QStringLiteral("encoding"), QString(),
                                QStringLiteral("auto|utf-8|cp1250|cp1252")};
    QCommandLineOption now{QStringLiteral("now"), QString()};
    QCommandLineOption at{QStringLiteral("at"), QString(), QStringLiteral("TIME")};
    QCommandLineOption watch{QStringLiteral("watch"), QString()};
    QCommandLineOption interval{QStringLiteral("interval"), QString(), QStringLiteral("S")};
    QCommandLineOption format{QStringLiteral("format"), QString(), QStringLiteral("FORMAT")};
    QCommandLineOption probe{QStringLiteral("probe"), QString()};
    QCommandLineOption range{QStringLiteral("range"), QString(), QStringLiteral("A-B")};
    QCommandLineOption newPasswordFile{QStringLiteral("new-password-file"), QString(),
                                       QStringLiteral("FILE")};
    QCommandLineOption registry{QStringLiteral("registry"), QString(), QStringLiteral("URL")};
    QCommandLineOption place{QStringLiteral("place"), QString(), QStringLiteral("PLACE")};
    QCommandLineOption imei{QStringLiteral("imei"), QString(), QStringLiteral("IMEI")};
    QCommandLineOption relayId{QStringLiteral("relay-id"), QString(), QStringLiteral("ID")};
    QCommandLineOption relayServer{QStringLiteral("relay-server"), QString(),
                                   QStringLiteral("HOST")};
    QCommandLineOption notes{QStringLiteral("notes"), QString(), QStringLiteral("NOTES")};
    // Waits of the tests' length (reply 150 ms, relay poll 20 ms): for the
    // simulators only, so not in the help.
    QCommandLineOption quickWaits{QStringLiteral("quick-waits"), QString()};
    // The bash completion script, made from these options and the commands
    // (the build installs it): not for users, so not in the help.
    QCommandLineOption bashCompletion{QStringLiteral("bash-completion"), QString()};

    // Read by addTo, bashCompletion and parseProblem. An option added as a member but left out
    // here is unknown to the parser and refused when typed. The one member missing on purpose is
    // bashCompletion, which addTo adds by itself.
    QList<QCommandLineOption> all() const {
        return {help,
                version,
                port,
                relay,
                userId,
                allSlots,
                units,
                jobs,
                password,
                edition,
                json,
                quiet,
                dryRun,
                noBackup,
                replace,
                listedOnly,
                now,
                at,
                quickWaits,
                terse,
                fields,
                passwordFile,
                progress,
                timeout,
                retries,
                flags,
                encoding,
                watch,
                interval,
                format,
                newPasswordFile,
                range,
                probe,
                failFast,
                retryFailed,
                summary,
                registry,
                place,
                imei,
                relayId,
                relayServer,
                notes};
    }
    // The hidden flags are set on the members first, because all() returns copies: a copy made
    // earlier would lack the flag. bashCompletion later reads the flag from the same Options
    // object, so it depends on this having run.
    void addTo(QCommandLineParser& parser) {
        quickWaits.setFlags(QCommandLineOption::HiddenFromHelp);
        bashCompletion.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOptions(all());
        parser.addOption(bashCompletion);
    }
};

// Starts from a fresh ParsedCommandLine, so whatever a reader had already stored in an Invocation
// before it found the problem doesn't reach the caller.
ParsedCommandLine failure(const QString& text) {
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::fail;
    parsed.exitCode = ExitCode::usage;
    parsed.text = text;
    return parsed;
}

ParsedCommandLine printing(const QString& text) {
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::print;
    parsed.exitCode = ExitCode::success;
    parsed.text = text;
    return parsed;
}

// Commands whose arguments are names and values rather than a file.
bool takesWords(Command command) {
    // A command added here needs a reader of its own at the end of parseCommandLine: there, one
    // that is not outputs set, get or set goes to readNumberWords.
    return command == Command::get || command == Command::set || command == Command::outputsSet ||
           command == Command::numbersSet || command == Command::numbersClear;
}

// outputs set 1=on,30s 2=off: each output at most once, on with its seconds
// (0 to 65535; none: 0) or off.
QString readOutputWords(const QStringList& words, const Edition& texts, Invocation& invocation) {
    // Group 1 is the output, group 2 the state, group 3 the seconds, whose trailing s may be left
    // out: "1=on,30s" gives 1, on and 30. Five digits at most keep the number far inside an int,
    // and the check for 65535 then refuses such as 70000.
    static const QRegularExpression change(QStringLiteral("^([12])=(on|off)(?:,([0-9]{1,5})s?)?$"));
    if (words.isEmpty())
        return toolText(texts, ToolText::cliWantsArgument)
            .arg(commandName(invocation.command), QStringLiteral("N=on[,SECONDSs]|N=off"));
    for (const QString& word : words) {
        const QRegularExpressionMatch match = change.match(word.trimmed().toLower());
        // Without seconds the group is empty and toInt gives 0, which is the wanted value for
        // "none". A word that did not match also gives 0 here, but is refused on the next line.
        const int seconds = match.captured(3).toInt();
        if (!match.hasMatch() || seconds > 65535)
            return toolText(texts, ToolText::cliOutputChange).arg(word);
        // The pattern lets through only 1 and 2, so the index is 0 or 1.
        auto& slot =
            invocation.outputChanges[static_cast<std::size_t>(match.captured(1).toInt() - 1)];
        // A slot already filled means the output was named before: "1=on 1=off" is refused rather
        // than the last one winning.
        if (slot) return toolText(texts, ToolText::cliOutputChange).arg(word);
        slot = Invocation::OutputChange{match.captured(2) == QLatin1String("on"), seconds};
    }
    return {};
}

// numbers set SLOT NUMBER [--flags LIST], numbers clear SLOT: checked as the
// CSV import checks a row, so both take the same numbers.
QString readNumberWords(const QStringList& words, const QString& flags, const Edition& texts,
                        Invocation& invocation) {
    // Two editions are in play: this one is the unit's and decides the columns and flags, while
    // texts only gives the language of the messages. It is read after readSettingsOptions, so that
    // --edition has taken effect.
    const Edition& chosen = *invocation.edition;
    const bool set = invocation.command == Command::numbersSet;
    const QString name = commandName(invocation.command);
    const QString wanted = set ? QStringLiteral("SLOT NUMBER") : QStringLiteral("SLOT");
    if (words.size() != (set ? 2 : 1))
        return toolText(texts, ToolText::cliWantsArgument).arg(name, wanted);
    // The first two columns are the slot and the number, matching the two words; those from the
    // third on are the flags that --flags may name.
    const QStringList columns = NumberListCsv::columns(chosen);
    const QStringList flagColumns = columns.mid(2);
    QStringList row{words[0], set ? words[1] : QString()};
    QStringList chosenFlags;
    // "none" chooses no flag, just as leaving the option out does, but the two part ways at
    // keepFlags below. Empty parts are dropped, so a stray comma does no harm.
    if (!flags.isEmpty() && flags != QLatin1String("none"))
        chosenFlags = flags.split(u',', Qt::SkipEmptyParts);
    // Names are trimmed but their case is kept, so a flag must be written as the column is. One
    // unknown name refuses the whole command.
    for (QString& flag : chosenFlags) {
        flag = flag.trimmed();
        if (!flagColumns.contains(flag))
            return toolText(texts, ToolText::cliUnknownFlag).arg(flag, flagColumns.join(u','));
    }
    // One 1 or 0 for each flag column, in column order and not in the order typed: with the flag
    // columns A and B, both "--flags B" and "--flags B,B" give 0,1.
    for (const QString& column : flagColumns)
        row << (chosenFlags.contains(column) ? QStringLiteral("1") : QStringLiteral("0"));
    // A whole file of a heading and one row is built, since the reader of the CSV import finds its
    // columns by such a file. For numbers clear the number is left empty.
    const QByteArray csv = (columns.join(u',') + u'\n' + row.join(u',') + u'\n').toUtf8();
    // Read as a file of the unit's edition (its columns, its code page), in
    // the run's language.
    const NumberListCsv::Reading reading = NumberListCsv::read(csv, invocation.words());
    // Only the first problem is told. Its reason is put after the command's name, as a row number
    // would mean nothing to someone who typed no file.
    if (!reading.ok()) return QStringLiteral("%1: %2").arg(name, reading.problems.front().reason);
    invocation.numberRow = reading.rows.front();
    // Without --flags, numbers set asks for the slot's present flags to be kept, so the zeros in
    // the row must not be taken as a wish to clear them. "--flags none" leaves this false, and the
    // zeros then count.
    invocation.keepFlags = set && flags.isEmpty();
    return {};
}

// get FIELD…, set FIELD=VALUE…: every name known to the edition, every value
// fit for its field, before anything is sent.
QString readSettingWords(const QStringList& words, const Edition& texts, Invocation& invocation) {
    const Edition& chosen = *invocation.edition;
    const QString name = commandName(invocation.command);
    if (words.isEmpty())
        return toolText(texts, ToolText::cliWantsArgument)
            .arg(name, invocation.command == Command::get ? QStringLiteral("FIELD")
                                                          : QStringLiteral("FIELD=VALUE"));
    // Values are tried out on this image, which is dropped at the end; what the command keeps is
    // the field and the text. The one image serves all the words, so a later assignment is checked
    // on top of the earlier ones.
    SettingsImage scratch(chosen);
    for (const QString& word : words) {
        const bool assigns = invocation.command == Command::set;
        if (assigns && !word.contains(u'='))
            return toolText(texts, ToolText::cliSetWantsValue).arg(word);
        // The word is split at its first equals sign, so a value may hold more of them: "NAME=a=b"
        // gives the field NAME and the value a=b. "NAME=" gives an empty value, and the field
        // decides whether that is fit.
        const QString fieldName = assigns ? word.section(u'=', 0, 0) : word;
        const SettingField* field = SettingField::find(fieldName, chosen);
        if (field == nullptr)
            return toolText(texts, ToolText::cliUnknownSetting)
                .arg(fieldName, SettingField::keys(chosen).join(u','));
        if (!assigns) {
            invocation.getFields.push_back(field);
            continue;
        }
        const QString value = word.section(u'=', 1);
        // set is called for its answer: an empty string means the value fits the field, otherwise
        // it is the message to show.
        if (const QString problem = field->set(scratch, value, chosen.codePage, texts);
            !problem.isEmpty())
            return problem;
        invocation.assignments.push_back({field, value});
    }
    return {};
}

// The commands as the command line names them: one or two words. The
// parser and the shell completion read this one table.
struct CommandName {
    const char* first;
    // Null for a command of one word; readCommand then doesn't look at the word that follows.
    const char* second;
    Command command;
};
// The first row that fits wins, so a two-word command must stand before the one-word command with
// the same beginning: with "history" ahead of "history clear", the word clear would be taken for a
// file name. The completion offers the words in this order too.
constexpr CommandName commandNames[] = {
    {"info", nullptr, Command::info},
    {"backup", nullptr, Command::backup},
    {"restore", nullptr, Command::restore},
    {"diff", nullptr, Command::diff},
    {"numbers", "export", Command::numbersExport},
    {"numbers", "import", Command::numbersImport},
    {"history", "clear", Command::historyClear},
    {"history", nullptr, Command::history},
    {"clock", "set", Command::clockSet},
    {"outputs", "set", Command::outputsSet},
    {"outputs", nullptr, Command::outputs},
    {"get", nullptr, Command::get},
    {"set", nullptr, Command::set},
    {"numbers", "set", Command::numbersSet},
    {"numbers", "clear", Command::numbersClear},
    {"production-info", nullptr, Command::productionInfo},
    {"ports", nullptr, Command::ports},
    {"signal", nullptr, Command::signal},
    {"password", "change", Command::passwordChange},
    {"credit", nullptr, Command::credit},
    {"image", "read", Command::imageRead},
    {"image", "write", Command::imageWrite},
    {"units", "list", Command::unitsList},
    {"units", "add", Command::unitsAdd},
    {"units", "import", Command::unitsImport},
    {"units", "show", Command::unitsShow},
    {"units", "remove", Command::unitsRemove},
    {"units", "sync", Command::unitsSync},
    {"who-has", nullptr, Command::whoHas},
    {"journal", nullptr, Command::journal},
    {"drift", nullptr, Command::drift},
};

// A bash completion function for the commands and the options the help
// lists: the first word of a command, its second word, an option's name,
// and the values of options that take a fixed few ("cz|en").
QString bashCompletion(const Options& options) {
    QStringList firstWords;
    QMap<QString, QStringList> secondWords;
    // A first word shared by several rows is offered once, while its second words gather under it:
    // numbers stands in four rows and gets "export import set clear".
    for (const CommandName& name : commandNames) {
        const QString first = QLatin1String(name.first);
        if (!firstWords.contains(first)) firstWords << first;
        if (name.second) secondWords[first] << QLatin1String(name.second);
    }
    QStringList names;
    QString valueCases;
    QStringList takesValue;
    for (const QCommandLineOption& option : options.all()) {
        // Leaves out quick-waits. This works because addTo has set the flag on this same object
        // before.
        if (option.flags() & QCommandLineOption::HiddenFromHelp) continue;
        for (const QString& name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        const QString value = option.valueName();
        if (value.isEmpty()) continue;
        // Takes the long name where there are two, so the entry for f and fields is --fields.
        const QString dashed = QStringLiteral("--") + option.names().constLast();
        takesValue << dashed;
        // Lower case with a bar marks a fixed choice: "cz|en" becomes the two words cz and en.
        // Placeholders in capitals, such as FILE or SECONDS, fail the test and get no list of
        // values.
        if (value.contains(u'|') && value == value.toLower())
            valueCases +=
                QStringLiteral("    %1) COMPREPLY=($(compgen -W \"%2\" -- \"$cur\")); return ;;\n")
                    .arg(dashed, QString(value).replace(u'|', u' '));
    }
    QString seconds;
    for (auto it = secondWords.cbegin(); it != secondWords.cend(); ++it)
        seconds +=
            QStringLiteral("        %1) COMPREPLY=($(compgen -W \"%2\" -- \"$cur\")); return ;;\n")
                .arg(it.key(), it.value().join(u' '));
    // The script first completes the value of the option just before the cursor, then option
    // names, then commands. To find the command it walks the earlier words and skips one that
    // follows an option with a value, so that in "--user-id info" the word info is not taken for
    // the command. Second words are offered only directly after the command; later on it falls
    // back to file names. All seven markers are filled by one arg call, so a percent sign in an
    // inserted text can't be mistaken for a marker.
    return QStringLiteral(
               "# bash completion for velaconf-cli, made by velaconf-cli --bash-completion\n"
               "# from the tables its command line is read with.\n"
               "_velaconf_cli() {\n"
               "    local cur prev words cword\n"
               "    _init_completion || return\n"
               "    case $prev in\n"
               "%1"
               "    --port) COMPREPLY=($(compgen -W \"$(ls /dev/ttyUSB* /dev/ttyACM* /dev/ttyS* "
               "2>/dev/null)\" -- \"$cur\")); return ;;\n"
               "    %2) _filedir; return ;;\n"
               "    esac\n"
               "    if [[ $cur == -* ]]; then\n"
               "        COMPREPLY=($(compgen -W \"%3\" -- \"$cur\"))\n"
               "        return\n"
               "    fi\n"
               "    local i word command=\n"
               "    for ((i = 1; i < cword; i++)); do\n"
               "        word=${words[i]}\n"
               "        case $word in\n"
               "        %4) [[ ${words[i-1]} != @(%5) ]] && { command=$word; break; } ;;\n"
               "        esac\n"
               "    done\n"
               "    if [[ -z $command ]]; then\n"
               "        COMPREPLY=($(compgen -W \"%6\" -- \"$cur\"))\n"
               "        return\n"
               "    fi\n"
               "    if ((i + 1 == cword)); then\n"
               "        case $command in\n"
               "%7"
               "        esac\n"
               "    fi\n"
               "    _filedir\n"
               "}\n"
               "complete -F _velaconf_cli velaconf-cli\n")
        .arg(valueCases, QStringLiteral("--units|--password-file|--new-password-file|--registry"),
             names.join(u' '), firstWords.join(u'|'), takesValue.join(u'|'), firstWords.join(u' '),
             seconds);
}

// The command named by the first one or two words; how many words it took
// (0: none is named so).
int readCommand(const QStringList& words, Command& command) {
    // value() gives an empty string past the end of the list, so a single word can be compared
    // with two-word rows without a check of its length. "history clear" takes 2 words; "history
    // out.csv" fails the two-word row, fits the next one and takes 1, leaving out.csv as the file;
    // "numbers" alone fits nothing and gives 0.
    for (const auto& name : commandNames) {
        if (words.value(0) != QLatin1String(name.first)) continue;
        if (name.second == nullptr) {
            command = name.command;
            return 1;
        }
        if (words.value(1) == QLatin1String(name.second)) {
            command = name.command;
            return 2;
        }
    }
    return 0;
}

// Written by exclusion: a command not named here, or in takesWords, must be given exactly one file
// argument. At present that leaves backup, restore, diff, numbers export and import, history, and
// image read and write. A new command that takes no file has to be added to the list, or it can't
// be called without one.
bool takesFile(Command command) {
    return command != Command::info && command != Command::clockSet &&
           command != Command::outputs && command != Command::productionInfo &&
           command != Command::ports && command != Command::signal &&
           command != Command::passwordChange && command != Command::credit &&
           command != Command::historyClear && !takesWords(command) &&
           command != Command::unitsList && command != Command::unitsAdd &&
           command != Command::unitsImport && command != Command::unitsShow &&
           command != Command::unitsRemove && command != Command::unitsSync &&
           command != Command::whoHas && command != Command::journal && command != Command::drift;
}

// Reached when readCommand has found nothing. The first words tested here begin two-word commands
// only, so the second word was missing or wrong, and the message can say what should follow.
// history and outputs need no such case, since both also stand alone.
QString unknownCommand(const Edition& texts, const QStringList& words) {
    if (words.value(0) == QLatin1String("numbers"))
        return toolText(texts, ToolText::cliNumbersWantsVerb);
    if (words.value(0) == QLatin1String("clock"))
        return toolText(texts, ToolText::cliClockWantsSet);
    if (words.value(0) == QLatin1String("image"))
        return toolText(texts, ToolText::cliImageWantsVerb);
    if (words.value(0) == QLatin1String("password"))
        return toolText(texts, ToolText::cliPasswordWantsChange);
    if (words.value(0) == QLatin1String("units"))
        return toolText(texts, ToolText::cliUnitsWantsVerb);
    return toolText(texts, ToolText::cliUnknownCommand).arg(words.value(0));
}

// An option that belongs to other commands.
QString misplacedOption(const QCommandLineParser& parser, const Options& options, Command command,
                        const Edition& texts) {
    // Pairs an option with the one command that may use it. The later readers count on this: they
    // store --dry-run or --place whatever the command is, because a misplaced one has its message
    // reported before theirs. An option that comes to serve a second command can't stay in this
    // table, as a second row for it would refuse both.
    const struct {
        const QCommandLineOption& option;
        Command command;
    } owned[] = {
        {options.dryRun, Command::restore},
        {options.noBackup, Command::restore},
        {options.allSlots, Command::numbersExport},
        {options.replace, Command::numbersImport},
        {options.listedOnly, Command::numbersImport},
        {options.encoding, Command::numbersImport},
        {options.now, Command::clockSet},
        {options.at, Command::clockSet},
        {options.watch, Command::signal},
        {options.interval, Command::signal},
        {options.format, Command::history},
        {options.flags, Command::numbersSet},
        {options.newPasswordFile, Command::passwordChange},
        {options.range, Command::imageWrite},
        {options.probe, Command::ports},
        {options.place, Command::unitsAdd},
        {options.imei, Command::unitsAdd},
        {options.relayId, Command::unitsAdd},
        {options.relayServer, Command::unitsAdd},
        {options.notes, Command::unitsAdd},
    };
    for (const auto& entry : owned) {
        if (parser.isSet(entry.option) && command != entry.command)
            return toolText(texts, ToolText::cliOnlyWith)
                .arg(QStringLiteral("--") + entry.option.names().constLast(),
                     commandName(entry.command));
    }
    return {};
}

// Both ends of the year range are included, and clockAt is set only when the whole text has
// passed. The text carries no time zone, so Qt reads it as local time.
QString readClockAt(const QString& text, const Edition& texts, Invocation& invocation) {
    QDateTime at = QDateTime::fromString(text.trimmed(), clockFormat);
    if (!at.isValid()) return toolText(texts, ToolText::cliClockFormat).arg(text);
    // The unit keeps the year as year - 2000 in one byte; its day names hold for 2000 to 2099.
    if (at.date().year() < 2000 || at.date().year() > 2099)
        return toolText(texts, ToolText::cliClockYears).arg(text);
    invocation.clockAt = at;
    return {};
}

// Accepts HOST or HOST:PORT, with the port of the settings when none is typed. "HOST:9000" is cut
// at its last colon into HOST and 9000. "HOST:" is refused, as an empty port is no number, and
// ":9000" is refused because no host is left. The invocation is written only after both parts have
// passed.
QString readRelay(const QString& text, const AppSettings& settings, const Edition& texts,
                  Invocation& invocation) {
    QString host = text.trimmed();
    int port = settings.relayPort;
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon >= 0) {
        bool ok = false;
        port = host.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return toolText(texts, ToolText::cliRelayPortRange).arg(text);
        host.truncate(colon);
    }
    if (host.isEmpty()) return toolText(texts, ToolText::cliRelayWantsHost);
    invocation.relayHost = host;
    invocation.relayPort = port;
    return {};
}

// A route given to a command that reaches no unit: refused rather than
// ignored, since the user meant it for something.
QString refusedRoute(const QCommandLineParser& parser, const Options& options, Command command,
                     const Edition& texts) {
    for (const QCommandLineOption* option :
         {&options.port, &options.relay, &options.userId, &options.units}) {
        if (parser.isSet(*option))
            return toolText(texts, ToolText::cliTakesNoRoute)
                .arg(commandName(command), QStringLiteral("--") + option->names().constLast());
    }
    return {};
}

// The route of one unit, or of a fleet.
QString readRoute(const QCommandLineParser& parser, const Options& options,
                  const AppSettings& settings, const Edition& texts, Invocation& invocation) {
    const auto exclusive = [&texts](const char* one, const char* other) {
        return toolText(texts, ToolText::cliExcludeEachOther)
            .arg(QLatin1String(one), QLatin1String(other));
    };
    const auto onlyWith = [&texts](const char* option, const char* other) {
        return toolText(texts, ToolText::cliOnlyWith)
            .arg(QLatin1String(option), QLatin1String(other));
    };
    const bool port = parser.isSet(options.port);
    const bool relay = parser.isSet(options.relay);
    // A list of units may go together with --relay, but not with --port, which reaches one unit,
    // nor with --user-id, since the list itself names the ids.
    if (parser.isSet(options.units)) {
        if (port) return exclusive("--units", "--port");
        if (parser.isSet(options.userId)) return toolText(texts, ToolText::cliUnitsNameUserIds);
        invocation.unitsFile = parser.value(options.units);
        // An empty name is refused here, because an empty unitsFile is what a run without a units
        // list has.
        if (invocation.unitsFile.isEmpty()) return toolText(texts, ToolText::cliUnitsWantsFile);
    } else if (invocation.command == Command::drift && !port && !relay) {
        // drift compares with the registry's backups: its units are the registry's.
        invocation.unitsFile = RegistryFleet::source;
    } else {
        // These three options steer a run over several units, so they are refused for a single
        // one. The drift case above doesn't pass through here and may therefore use them without
        // --units.
        if (parser.isSet(options.jobs)) return onlyWith("--jobs", "--units");
        if (parser.isSet(options.failFast)) return onlyWith("--fail-fast", "--units");
        if (parser.isSet(options.retryFailed)) return onlyWith("--retry-failed", "--units");
        if (port && relay) return exclusive("--port", "--relay");
        // From here on a single unit has exactly one route, either the port or the relay.
        if (!port && !relay) return toolText(texts, ToolText::cliNoUnit);
    }
    if (port) {
        invocation.port = parser.value(options.port);
        if (invocation.port.isEmpty()) return toolText(texts, ToolText::cliPortWantsPath);
        // A name in COM form whose number comes out as 0 is refused, with the highest allowed
        // number in the message. Names of another form are taken as typed; whether such a port
        // exists is not looked at here.
        if (UnitRoute::looksLikeComName(invocation.port) &&
            UnitRoute::comNumber(invocation.port) == 0)
            return toolText(texts, ToolText::cliPortRange)
                .arg(QStringLiteral("--port ") + invocation.port)
                .arg(UnitRoute::maxPortNumber);
    }
    if (relay) {
        if (const QString problem =
                readRelay(parser.value(options.relay), settings, texts, invocation);
            !problem.isEmpty())
            return problem;
        // With a fleet the id is left alone, as it comes with each unit. For one unit the option
        // goes before the settings even when it is empty: --user-id "" is refused although the
        // settings may hold an id.
        if (!invocation.fleet()) {
            invocation.userId =
                parser.isSet(options.userId) ? parser.value(options.userId) : settings.relayUserId;
            if (invocation.userId.isEmpty()) return toolText(texts, ToolText::cliRelayWantsUserId);
        }
    } else if (parser.isSet(options.userId)) {
        return onlyWith("--user-id", "--relay");
    }
    if (parser.isSet(options.jobs)) {
        bool ok = false;
        invocation.jobs = parser.value(options.jobs).toInt(&ok);
        // toInt gives 0 for text that is no number, but ok is tested as well, so the reason for a
        // refusal doesn't hang on that. 1 and 512 are accepted, 0 and 513 refused.
        if (!ok || invocation.jobs < 1 || invocation.jobs > maxJobs)
            return toolText(texts, ToolText::cliJobsRange)
                .arg(maxJobs)
                .arg(parser.value(options.jobs));
    }
    return {};
}

// Where the password comes from. Standard input can serve only one of the
// password, the units list and the file read.
QString readPasswordOptions(const QCommandLineParser& parser, const Options& options,
                            const AppSettings& settings, const Edition& texts,
                            Invocation& invocation) {
    using From = Invocation::PasswordFrom;
    if (parser.isSet(options.password) && parser.isSet(options.passwordFile))
        return toolText(texts, ToolText::cliExcludeEachOther)
            .arg(QStringLiteral("--password"), QStringLiteral("--password-file"));
    // The order of preference is --password or --password-file, then the environment variable,
    // then the password of the settings. The settings' password is put in first, and passwordFrom
    // is what tells the later stages to fetch another one from a file, the environment or standard
    // input. None of these sources is read here.
    invocation.password = settings.devicePassword;
    if (parser.isSet(options.password)) {
        invocation.password = parser.value(options.password);
        // The dash itself stays in password as a placeholder; passwordFrom says that the real one
        // is still to be read.
        if (DashFile::is(invocation.password)) invocation.passwordFrom = From::standardInput;
    } else if (parser.isSet(options.passwordFile)) {
        invocation.passwordFile = parser.value(options.passwordFile);
        if (invocation.passwordFile.isEmpty())
            return toolText(texts, ToolText::cliMissingValue)
                .arg(QStringLiteral("--password-file"));
        invocation.passwordFrom =
            DashFile::is(invocation.passwordFile) ? From::standardInput : From::file;
    } else if (!qEnvironmentVariableIsEmpty("VELACONF_PASSWORD")) {
        invocation.passwordFrom = From::environment;
    }
    if (invocation.passwordFrom != From::standardInput) return {};
    // Both checks look at what earlier steps stored, unitsFile from readRoute and file from
    // parseCommandLine. If this ran before them the fields would still be empty, and two readers
    // could be let loose on the same standard input.
    if (DashFile::is(invocation.unitsFile))
        return toolText(texts, ToolText::cliExcludeEachOther)
            .arg(QStringLiteral("--password -"), QStringLiteral("--units -"));
    if (invocation.readsFile() && DashFile::is(invocation.file.text()))
        return toolText(texts, ToolText::cliExcludeEachOther)
            .arg(QStringLiteral("--password -"),
                 commandName(invocation.command) + QStringLiteral(" -"));
    return {};
}

QString readLimits(const QCommandLineParser& parser, const Options& options, const Edition& texts,
                   Invocation& invocation) {
    if (parser.isSet(options.progress)) {
        const QString mode = parser.value(options.progress);
        if (mode == QLatin1String("bar"))
            invocation.progress = Invocation::Progress::bar;
        else if (mode == QLatin1String("lines"))
            invocation.progress = Invocation::Progress::lines;
        else if (mode == QLatin1String("none"))
            invocation.progress = Invocation::Progress::none;
        else
            return toolText(texts, ToolText::cliValueWanted)
                .arg(QStringLiteral("--progress"), QStringLiteral("bar, lines, none"), mode);
    }
    // Comes after the choice above so that --quiet wins: "--progress bar --quiet" shows no
    // progress. It needs quiet to be set already, which readSettingsOptions does before calling
    // this.
    if (invocation.quiet) invocation.progress = Invocation::Progress::none;
    // Each row ties an option to its range and, by reference, to the field of the invocation it
    // fills, so the loop writes straight into the invocation. Zero is allowed for the two kinds of
    // retries, meaning none, but a timeout needs at least one second.
    const struct {
        const QCommandLineOption& option;
        const char* name;
        int lowest;
        int highest;
        int& value;
    } numbers[] = {
        {options.timeout, "--timeout", 1, maxTimeoutSeconds, invocation.timeoutSeconds},
        {options.retries, "--retries", 0, maxRetries, invocation.retries},
        {options.retryFailed, "--retry-failed", 0, maxRetryFailed, invocation.retryFailed},
    };
    for (const auto& number : numbers) {
        // An option not given leaves the field with the default it had.
        if (!parser.isSet(number.option)) continue;
        bool ok = false;
        // The field is written before the range is checked: with --timeout 86401 it holds 86401
        // for a moment, but the failure that follows discards the invocation. 86400, a full day,
        // is still accepted.
        number.value = parser.value(number.option).toInt(&ok);
        if (!ok || number.value < number.lowest || number.value > number.highest)
            return toolText(texts, ToolText::cliNumberRange)
                .arg(QLatin1String(number.name))
                .arg(number.lowest)
                .arg(number.highest)
                .arg(parser.value(number.option));
    }
    return {};
}

QString readFieldOptions(const QCommandLineParser& parser, const Options& options,
                         const Edition& texts, Invocation& invocation) {
    const bool terse = parser.isSet(options.terse);
    const bool fields = parser.isSet(options.fields);
    // Two lists can't both come from standard input. This stands before the early return below, so
    // it holds for commands without --terse and --fields as well.
    if (DashFile::is(invocation.unitsFile) && invocation.readsFile() &&
        DashFile::is(invocation.file.text()))
        return toolText(texts, ToolText::cliExcludeEachOther)
            .arg(QStringLiteral("--units -"),
                 commandName(invocation.command) + QStringLiteral(" -"));
    if (!terse && !fields) {
        // Standard output carries the file: nothing else may go there.
        if (invocation.json && invocation.writesFile() && DashFile::is(invocation.file.text()))
            return toolText(texts, ToolText::cliExcludeEachOther)
                .arg(QStringLiteral("--json"),
                     commandName(invocation.command) + QStringLiteral(" -"));
        return {};
    }
    // Names the option in the messages that follow; with both given it is --terse.
    const QString option = terse ? QStringLiteral("--terse") : QStringLiteral("--fields");
    if (invocation.json)
        return toolText(texts, ToolText::cliExcludeEachOther).arg(QStringLiteral("--json"), option);
    // The names depend on what is run, so the command and the route must be settled first. An
    // empty list means there is no table to pick columns from, and the option is refused.
    const QStringList names = invocation.fieldNames();
    if (names.isEmpty())
        return toolText(texts, ToolText::cliOnlyWith)
            .arg(option, QStringLiteral("info, outputs, ports, --units"));
    invocation.terse = terse;
    if (fields) {
        // Names may be typed with blanks and capitals: "A, b" becomes a and b. A lone comma leaves
        // no names and is treated as a missing value.
        invocation.fields = parser.value(options.fields).split(u',', Qt::SkipEmptyParts);
        for (QString& field : invocation.fields)
            field = field.trimmed().toLower();
        if (invocation.fields.isEmpty())
            return toolText(texts, ToolText::cliMissingValue).arg(QStringLiteral("--fields"));
        if (const QString unknown = FieldTable::unknown(invocation.fields, names);
            !unknown.isEmpty())
            return toolText(texts, ToolText::cliUnknownField).arg(unknown, names.join(u','));
    }
    return {};
}

QString readSettingsOptions(const QCommandLineParser& parser, const Options& options,
                            const AppSettings& settings, const Edition& texts,
                            Invocation& invocation) {
    // Goes first among the readers called here, yet still after readRoute, whose unitsFile it
    // compares with the dash.
    if (const QString problem = readPasswordOptions(parser, options, settings, texts, invocation);
        !problem.isEmpty())
        return problem;
    // Chooses the unit's edition, not the language of the messages, which stays with texts. The
    // comparison is exact, so CZ is refused. Without the option the invocation keeps the edition
    // it has.
    if (parser.isSet(options.edition)) {
        const QString edition = parser.value(options.edition);
        if (edition == QLatin1String("cz"))
            invocation.edition = &Edition::czech();
        else if (edition == QLatin1String("en"))
            invocation.edition = &Edition::english();
        else
            return toolText(texts, ToolText::cliEditionWanted).arg(edition);
    }
    // json and quiet have to be stored before the two calls below: readLimits looks at quiet, and
    // readFieldOptions at json.
    invocation.json = parser.isSet(options.json);
    invocation.quiet = parser.isSet(options.quiet);
    invocation.failFast = parser.isSet(options.failFast);
    invocation.summaryFile = parser.value(options.summary);
    if (const QString problem = readLimits(parser, options, texts, invocation); !problem.isEmpty())
        return problem;
    if (const QString problem = readFieldOptions(parser, options, texts, invocation);
        !problem.isEmpty())
        return problem;
    invocation.dryRun = parser.isSet(options.dryRun);
    invocation.noBackup = parser.isSet(options.noBackup);
    invocation.allSlots = parser.isSet(options.allSlots);
    // The two options ask for opposite treatment of the slots the file doesn't list, so they can't
    // be joined. With neither, the import mode stays at its default.
    if (parser.isSet(options.replace) && parser.isSet(options.listedOnly))
        return toolText(texts, ToolText::cliExcludeEachOther)
            .arg(QStringLiteral("--replace"), QStringLiteral("--listed-only"));
    if (parser.isSet(options.replace))
        invocation.importMode = NumberListImport::Mode::replaceList;
    else if (parser.isSet(options.listedOnly))
        invocation.importMode = NumberListImport::Mode::listedOnly;
    // fromOptionName answers whether it knows the name and puts the encoding into the invocation
    // through its second argument. It isn't called without the option, which leaves the default in
    // place.
    if (parser.isSet(options.encoding) &&
        !CsvEncoding::fromOptionName(parser.value(options.encoding), invocation.csvEncoding))
        return toolText(texts, ToolText::cliUnknownEncoding).arg(parser.value(options.encoding));
    invocation.quickWaits = parser.isSet(options.quickWaits);
    if (parser.isSet(options.now) && parser.isSet(options.at))
        return toolText(texts, ToolText::cliExcludeEachOther)
            .arg(QStringLiteral("--now"), QStringLiteral("--at"));
    // Returning here skips readPictureOptions. Nothing is lost by it: --watch, --interval and
    // --format belong to signal and history, and misplacedOption has refused them beside clock
    // set.
    if (parser.isSet(options.at)) return readClockAt(parser.value(options.at), texts, invocation);
    return readPictureOptions(parser.isSet(options.watch), parser.isSet(options.interval),
                              parser.value(options.interval), parser.isSet(options.format),
                              parser.value(options.format), texts, invocation);
}

// The registry's commands: a name, a number or a file (required or not),
// the unit's record of units add, and where the registry is.
QString readRegistryWords(const QCommandLineParser& parser, const Options& options,
                          const QStringList& words, const AppSettings& settings,
                          const Edition& texts, Invocation& invocation) {
    // Set ahead of the return for other commands, so that a command which reaches a unit knows the
    // registry too. The option goes before the settings, and an empty one is refused rather than
    // falling back to them.
    invocation.registryUrl = settings.registryUrl;
    if (parser.isSet(options.registry)) {
        invocation.registryUrl = parser.value(options.registry).trimmed();
        if (invocation.registryUrl.isEmpty())
            return toolText(texts, ToolText::cliMissingValue).arg(QStringLiteral("--registry"));
    }
    if (!invocation.registryOnly()) return {};
    const QString name = commandName(invocation.command);
    // Serves as both the name of the argument in messages and the mark that there is one: a
    // command that reaches the default case leaves it empty, and a word given to it is refused.
    QString argument;
    bool required = true;
    switch (invocation.command) {
    case Command::unitsList:
        // units list and journal work without a word, which then only narrows what they show.
        argument = toolText(texts, ToolText::cliFilterArgument);
        required = false;
        break;
    case Command::journal:
        argument = toolText(texts, ToolText::cliNameArgument);
        required = false;
        break;
    case Command::unitsAdd:
    case Command::unitsShow:
    case Command::unitsRemove:
        argument = toolText(texts, ToolText::cliNameArgument);
        break;
    case Command::unitsImport:
        argument = toolText(texts, ToolText::cliFileArgument);
        break;
    case Command::whoHas:
        argument = toolText(texts, ToolText::cliNumberArgument);
        break;
    default:
        break;
    }
    if (argument.isEmpty() && !words.isEmpty())
        return toolText(texts, ToolText::cliNoArgument).arg(name, words.first());
    if (words.size() > 1)
        return toolText(texts, ToolText::cliOneArgument).arg(name, argument, words[1]);
    // Blanks are trimmed before the test for a missing word, so an argument of blanks alone counts
    // as none.
    invocation.registryWord = words.value(0).trimmed();
    if (required && !argument.isEmpty() && invocation.registryWord.isEmpty())
        return toolText(texts, ToolText::cliWantsArgument).arg(name, argument);
    // The parser gives an empty string for an option not set, so the record is empty for the other
    // commands: misplacedOption keeps these five options to units add.
    Invocation::UnitRecord& record = invocation.unitRecord;
    record.place = parser.value(options.place).trimmed();
    record.imei = parser.value(options.imei).trimmed();
    record.relayId = parser.value(options.relayId).trimmed();
    record.relayServer = parser.value(options.relayServer).trimmed();
    record.notes = parser.value(options.notes).trimmed();
    // An IMEI is 15 digits; anything else would never match the unit that reports it.
    static const QRegularExpression imei(QStringLiteral("^[0-9]{15}$"));
    // Tests isSet and not whether the text is empty, so leaving the IMEI out is fine while --imei
    // "" is refused. Blanks around the digits have been trimmed and do no harm.
    if (parser.isSet(options.imei) && !imei.match(record.imei).hasMatch())
        return toolText(texts, ToolText::cliImeiWanted).arg(parser.value(options.imei));
    // A relay server is of use only with the id under which the unit is known there; an id without
    // a server is accepted.
    if (!record.relayServer.isEmpty() && record.relayId.isEmpty())
        return toolText(texts, ToolText::cliOnlyWith)
            .arg(QStringLiteral("--relay-server"), QStringLiteral("--relay-id"));
    return {};
}

// What the parser found wrong, in words of our own: an unknown option, an
// option without its value, or a switch given a value.
QString parseProblem(const QCommandLineParser& parser, const Options& options,
                     const QStringList& arguments, const Edition& texts) {
    const auto dashed = [](const QString& name) {
        return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    };
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return toolText(texts, ToolText::cliUnknownOption).arg(dashed(unknown.first()));
    const QList<QCommandLineOption> all = options.all();
    // Starts at 1, as the first argument is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Words after a bare double dash are plain arguments, even when they begin with a dash.
        if (argument == QLatin1String("--")) break;
        // A lone dash is passed over too: it stands for standard input or output and is no option.
        if (!argument.startsWith(u'-') || argument.size() < 2) continue;
        // Strips the dashes and the value, so "--json=x" is looked up as json and "-t" as t.
        const QString name =
            argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(u'=', 0, 0);
        for (const QCommandLineOption& option : all) {
            if (!option.names().contains(name)) continue;
            const bool given = argument.contains(u'=');
            // "--json=x" ends here, a switch that was given a value.
            if (option.valueName().isEmpty() && given)
                return toolText(texts, ToolText::cliUnexpectedValue).arg(dashed(name));
            // A value can only be missing at the very end of the line, since anywhere else the
            // next word is taken as the value, even if it looks like an option.
            if (!option.valueName().isEmpty() && !given && i + 1 == arguments.size())
                return toolText(texts, ToolText::cliMissingValue).arg(dashed(name));
        }
    }
    // For a failure that fits none of the cases above, Qt's own text is better than an empty
    // message.
    return parser.errorText();
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments, const AppSettings& settings,
                                   Edition::Language language) {
    // The words for messages follow the language of the run; the edition of the unit is kept apart
    // in invocation.edition.
    const Edition texts = wordsOf(language);
    QCommandLineParser parser;
    Options options;
    options.addTo(parser);
    if (!parser.parse(arguments)) return failure(parseProblem(parser, options, arguments, texts));
    const QStringList words = parser.positionalArguments();
    // Without a command only the three options that print something are answered, in this order:
    // --help goes before --version. Anything else is a missing command.
    if (words.isEmpty()) {
        if (parser.isSet(options.help)) return printing(generalHelp(texts));
        if (parser.isSet(options.version)) return printing(versionText(texts));
        if (parser.isSet(options.bashCompletion)) return printing(bashCompletion(options));
        return failure(toolText(texts, ToolText::cliNoCommand));
    }
    ParsedCommandLine parsed;
    // A reference into parsed, so what the readers store is part of the result without being
    // copied at the end.
    Invocation& invocation = parsed.invocation;
    invocation.language = language;
    const int commandWords = readCommand(words, invocation.command);
    if (commandWords == 0) return failure(unknownCommand(texts, words));
    // Answered before the arguments are looked at, so "restore --help" gives its help without a
    // file and in spite of other mistakes among the options.
    if (parser.isSet(options.help)) return printing(commandHelp(texts, invocation.command));

    // "numbers export out.csv" took two words for the command, which leaves out.csv.
    const QStringList rest = words.mid(commandWords);
    const QString name = commandName(invocation.command);
    if (takesFile(invocation.command)) {
        const QString argument = invocation.command == Command::numbersExport ||
                                         invocation.command == Command::numbersImport
                                     ? toolText(texts, ToolText::cliCsvArgument)
                                     : toolText(texts, ToolText::cliFileArgument);
        if (rest.isEmpty() || rest.first().isEmpty())
            return failure(toolText(texts, ToolText::cliWantsArgument).arg(name, argument));
        if (rest.size() > 1)
            return failure(toolText(texts, ToolText::cliOneArgument).arg(name, argument, rest[1]));
        // Must be stored before the options are read, since their checks for standard input
        // compare its text with the dash.
        invocation.file = FileNamePattern(rest.first());
    } else if (invocation.command == Command::credit) {
        if (rest.isEmpty() || rest.first().isEmpty())
            return failure(
                toolText(texts, ToolText::cliWantsArgument).arg(name, QStringLiteral("CODE")));
        if (rest.size() > 1)
            return failure(toolText(texts, ToolText::cliOneArgument)
                               .arg(name, QStringLiteral("CODE"), rest[1]));
        // Stored first, as readCreditCode is handed no word and takes the code from the
        // invocation.
        invocation.creditCode = rest.first();
        if (const QString problem = UnitActionOptions::readCreditCode(texts, invocation);
            !problem.isEmpty())
            return failure(problem);
    } else if (invocation.registryOnly()) {
        // Read below, with the registry's options.
    } else if (!rest.isEmpty() && !takesWords(invocation.command)) {
        // Keeps a surplus word from being silently dropped: "info x" is refused. Commands that
        // take words have theirs read at the end of this method.
        return failure(toolText(texts, ToolText::cliNoArgument).arg(name, rest.first()));
    }

    // ports reaches no unit: it takes no route (--probe takes the ports of the map).
    invocation.probe = parser.isSet(options.probe);
    // Tells the commands that reach a unit, which must have a route, from ports and those of the
    // registry alone.
    const bool routed = invocation.command != Command::ports && !invocation.registryOnly();
    // The braces build the whole list before the loop begins: all these readers run, from left to
    // right, even when an early one has found a problem, and the loop then reports the first. Each
    // must therefore cope with an invocation that an earlier one left half filled. The order
    // decides which message is shown, and it also feeds the readers: readRoute stores unitsFile,
    // which readSettingsOptions needs. Moving an entry can change both.
    for (const QString& problem :
         {misplacedOption(parser, options, invocation.command, texts),
          routed ? readRoute(parser, options, settings, texts, invocation)
          : invocation.command == Command::ports
              ? refusedRoute(parser, options, invocation.command, texts)
              : QString(),
          readRegistryWords(parser, options, rest, settings, texts, invocation),
          readSettingsOptions(parser, options, settings, texts, invocation),
          UnitActionOptions::read(parser.isSet(options.newPasswordFile),
                                  parser.value(options.newPasswordFile), texts, invocation),
          UnitActionOptions::readImageRange(parser.isSet(options.range),
                                            parser.value(options.range), texts, invocation)}) {
        if (!problem.isEmpty()) return failure(problem);
    }
    // The words come last because get, set and the number commands check theirs against the unit's
    // edition, which --edition may have changed just above.
    if (invocation.command == Command::outputsSet) {
        if (const QString problem = readOutputWords(rest, texts, invocation); !problem.isEmpty())
            return failure(problem);
    } else if (invocation.command == Command::get || invocation.command == Command::set) {
        if (const QString problem = readSettingWords(rest, texts, invocation); !problem.isEmpty())
            return failure(problem);
    } else if (takesWords(invocation.command)) {
        if (const QString problem =
                readNumberWords(rest, parser.value(options.flags), texts, invocation);
            !problem.isEmpty())
            return failure(problem);
    }
    // Set at the very end, so an invocation is marked to run only after all checks have passed.
    parsed.action = ParsedCommandLine::Action::run;
    parsed.exitCode = ExitCode::success;
    return parsed;
}
