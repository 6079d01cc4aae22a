#include "CommandLine.h"

#include "HelpText.h"
#include "UnitRoute.h"

#include <QCommandLineParser>

namespace {

constexpr int maxJobs = 64;
const QString clockFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    QCommandLineOption version{QStringLiteral("version"), QString()};
    QCommandLineOption port{QStringLiteral("port"), QString(), QStringLiteral("PATH")};
    QCommandLineOption relay{QStringLiteral("relay"), QString(), QStringLiteral("HOST")};
    QCommandLineOption userId{QStringLiteral("user-id"), QString(), QStringLiteral("ID")};
    QCommandLineOption units{QStringLiteral("units"), QString(), QStringLiteral("FILE")};
    QCommandLineOption jobs{QStringLiteral("jobs"), QString(), QStringLiteral("N")};
    QCommandLineOption password{QStringLiteral("password"), QString(), QStringLiteral("PASSWORD")};
    QCommandLineOption edition{QStringLiteral("edition"), QString(), QStringLiteral("cz|en")};
    QCommandLineOption json{QStringLiteral("json"), QString()};
    QCommandLineOption quiet{QStringLiteral("quiet"), QString()};
    QCommandLineOption dryRun{QStringLiteral("dry-run"), QString()};
    QCommandLineOption allSlots{QStringLiteral("all-slots"), QString()};
    QCommandLineOption now{QStringLiteral("now"), QString()};
    QCommandLineOption at{QStringLiteral("at"), QString(), QStringLiteral("TIME")};
    // Waits of the tests' length (reply 150 ms, relay poll 20 ms): for the
    // simulators only, so not in the help.
    QCommandLineOption quickWaits{QStringLiteral("quick-waits"), QString()};

    void addTo(QCommandLineParser& parser) {
        quickWaits.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOptions({help, version, port, relay, userId, units, jobs, password, edition, json,
                           quiet, dryRun, allSlots, now, at, quickWaits});
    }
};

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

// The command named by the first one or two words; how many words it took
// (0: none is named so).
int readCommand(const QStringList& words, Command& command) {
    static const struct {
        const char* first;
        const char* second;
        Command command;
    } names[] = {
        {"info", nullptr, Command::info},
        {"backup", nullptr, Command::backup},
        {"restore", nullptr, Command::restore},
        {"diff", nullptr, Command::diff},
        {"numbers", "export", Command::numbersExport},
        {"numbers", "import", Command::numbersImport},
        {"history", nullptr, Command::history},
        {"clock", "set", Command::clockSet},
        {"outputs", nullptr, Command::outputs},
    };
    for (const auto& name : names) {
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

bool takesFile(Command command) {
    return command != Command::info && command != Command::clockSet && command != Command::outputs;
}

QString unknownCommand(const QStringList& words) {
    if (words.value(0) == QLatin1String("numbers"))
        return QStringLiteral("numbers wants export or import");
    if (words.value(0) == QLatin1String("clock")) return QStringLiteral("clock wants set");
    return QStringLiteral("unknown command \"%1\"").arg(words.value(0));
}

// An option that belongs to other commands.
QString misplacedOption(const QCommandLineParser& parser, const Options& options, Command command) {
    const struct {
        const QCommandLineOption& option;
        Command command;
    } owned[] = {
        {options.dryRun, Command::restore},
        {options.allSlots, Command::numbersExport},
        {options.now, Command::clockSet},
        {options.at, Command::clockSet},
    };
    for (const auto& entry : owned) {
        if (parser.isSet(entry.option) && command != entry.command)
            return QStringLiteral("--%1 goes with %2 only")
                .arg(entry.option.names().constLast(), commandName(entry.command));
    }
    return {};
}

QString readClockAt(const QString& text, Invocation& invocation) {
    QDateTime at = QDateTime::fromString(text.trimmed(), clockFormat);
    if (!at.isValid())
        return QStringLiteral("--at wants \"YYYY-MM-DD HH:MM:SS\", not \"%1\"").arg(text);
    // The unit keeps the year as year - 2000 in one byte; its day names hold for 2000 to 2099.
    if (at.date().year() < 2000 || at.date().year() > 2099)
        return QStringLiteral("--at %1: the unit's clock runs from 2000 to 2099").arg(text);
    invocation.clockAt = at;
    return {};
}

QString readRelay(const QString& text, const AppSettings& settings, Invocation& invocation) {
    QString host = text.trimmed();
    int port = settings.relayPort;
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon >= 0) {
        bool ok = false;
        port = host.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return QStringLiteral("--relay %1: the port is a number from 1 to 65535").arg(text);
        host.truncate(colon);
    }
    if (host.isEmpty()) return QStringLiteral("--relay wants HOST[:PORT]");
    invocation.relayHost = host;
    invocation.relayPort = port;
    return {};
}

// The route of one unit, or of a fleet.
QString readRoute(const QCommandLineParser& parser, const Options& options,
                  const AppSettings& settings, Invocation& invocation) {
    const bool port = parser.isSet(options.port);
    const bool relay = parser.isSet(options.relay);
    if (parser.isSet(options.units)) {
        if (port) return QStringLiteral("--units and --port exclude each other");
        if (parser.isSet(options.userId))
            return QStringLiteral("--units and --user-id exclude each other: the list names the "
                                  "user ids");
        invocation.unitsFile = parser.value(options.units);
        if (invocation.unitsFile.isEmpty()) return QStringLiteral("--units wants a file");
    } else {
        if (parser.isSet(options.jobs)) return QStringLiteral("--jobs goes with --units only");
        if (port && relay) return QStringLiteral("--port and --relay exclude each other");
        if (!port && !relay)
            return QStringLiteral("no unit given: --port PATH|comN, --relay HOST[:PORT] --user-id "
                                  "ID, or --units FILE");
    }
    if (port) {
        invocation.port = parser.value(options.port);
        if (invocation.port.isEmpty()) return QStringLiteral("--port wants PATH or comN");
        if (UnitRoute::looksLikeComName(invocation.port) &&
            UnitRoute::comNumber(invocation.port) == 0)
            return QStringLiteral("--port %1: ports are com1 to com%2")
                .arg(invocation.port)
                .arg(UnitRoute::maxPortNumber);
    }
    if (relay) {
        if (const QString problem = readRelay(parser.value(options.relay), settings, invocation);
            !problem.isEmpty())
            return problem;
        if (!invocation.fleet()) {
            invocation.userId =
                parser.isSet(options.userId) ? parser.value(options.userId) : settings.relayUserId;
            if (invocation.userId.isEmpty())
                return QStringLiteral("--relay wants --user-id ID (or the setting relay/userId)");
        }
    } else if (parser.isSet(options.userId)) {
        return QStringLiteral("--user-id goes with --relay only");
    }
    if (parser.isSet(options.jobs)) {
        bool ok = false;
        invocation.jobs = parser.value(options.jobs).toInt(&ok);
        if (!ok || invocation.jobs < 1 || invocation.jobs > maxJobs)
            return QStringLiteral("--jobs wants a number from 1 to %1, not \"%2\"")
                .arg(maxJobs)
                .arg(parser.value(options.jobs));
    }
    return {};
}

QString readSettingsOptions(const QCommandLineParser& parser, const Options& options,
                            const AppSettings& settings, Invocation& invocation) {
    invocation.password =
        parser.isSet(options.password) ? parser.value(options.password) : settings.devicePassword;
    if (parser.isSet(options.edition)) {
        const QString edition = parser.value(options.edition);
        if (edition == QLatin1String("cz"))
            invocation.edition = &Edition::czech();
        else if (edition == QLatin1String("en"))
            invocation.edition = &Edition::english();
        else
            return QStringLiteral("--edition wants cz or en, not \"%1\"").arg(edition);
    }
    invocation.json = parser.isSet(options.json);
    invocation.quiet = parser.isSet(options.quiet);
    invocation.dryRun = parser.isSet(options.dryRun);
    invocation.allSlots = parser.isSet(options.allSlots);
    invocation.quickWaits = parser.isSet(options.quickWaits);
    if (parser.isSet(options.now) && parser.isSet(options.at))
        return QStringLiteral("--now and --at exclude each other");
    if (parser.isSet(options.at)) return readClockAt(parser.value(options.at), invocation);
    return {};
}

QString firstUnknownOption(const QCommandLineParser& parser) {
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) return {};
    const QString& name = unknown.first();
    return QStringLiteral("unknown option %1%2").arg(name.size() == 1 ? u"-" : u"--", name);
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments, const AppSettings& settings) {
    QCommandLineParser parser;
    Options options;
    options.addTo(parser);
    if (!parser.parse(arguments)) {
        const QString unknown = firstUnknownOption(parser);
        return failure(unknown.isEmpty() ? parser.errorText() : unknown);
    }
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty()) {
        if (parser.isSet(options.help)) return printing(generalHelp());
        if (parser.isSet(options.version)) return printing(versionText());
        return failure(QStringLiteral("no command given"));
    }
    ParsedCommandLine parsed;
    Invocation& invocation = parsed.invocation;
    const int commandWords = readCommand(words, invocation.command);
    if (commandWords == 0) return failure(unknownCommand(words));
    if (parser.isSet(options.help)) return printing(commandHelp(invocation.command));

    const QStringList rest = words.mid(commandWords);
    const QString name = commandName(invocation.command);
    if (takesFile(invocation.command)) {
        const QString argument = invocation.command == Command::numbersExport ||
                                         invocation.command == Command::numbersImport
                                     ? QStringLiteral("CSV")
                                     : QStringLiteral("FILE");
        if (rest.isEmpty() || rest.first().isEmpty())
            return failure(QStringLiteral("%1 wants %2").arg(name, argument));
        if (rest.size() > 1)
            return failure(
                QStringLiteral("%1 takes one %2, not also \"%3\"").arg(name, argument, rest[1]));
        invocation.file = FileNamePattern(rest.first());
    } else if (!rest.isEmpty()) {
        return failure(QStringLiteral("%1 takes no argument, not \"%2\"").arg(name, rest.first()));
    }

    for (const QString& problem : {misplacedOption(parser, options, invocation.command),
                                   readRoute(parser, options, settings, invocation),
                                   readSettingsOptions(parser, options, settings, invocation)}) {
        if (!problem.isEmpty()) return failure(problem);
    }
    parsed.action = ParsedCommandLine::Action::run;
    parsed.exitCode = ExitCode::success;
    return parsed;
}
