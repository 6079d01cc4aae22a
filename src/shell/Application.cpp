// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "MainWindow.h"
#include "ProgramIcon.h"
#include "QtTranslations.h"
#include "app/Version.h"
#include "platform/PrivateFiles.h"
#include "platform/Settings.h"
#include "texts/Edition.h"
#include "texts/ToolTexts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <optional>

namespace {
// Each edition shows itself under a name of its own: its command, its window
// class (X11 takes the class from the application name) and its desktop entry,
// which is also its Wayland app id and its metainfo id.
struct Identity {
    const char* name;
    const char* desktopId;
    const char* language; // for the help text
};

Identity identityOf(const Edition& chosen) {
    if (chosen.language == Edition::Language::czech)
        return {"velaconf", "invalid.velaconf.velaconf", "Czech"};
    return {"velaconf-en", "invalid.velaconf.velaconf_en", "English"};
}

QString withSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The program's own options. Qt's options (-platform, -style, ...) are not
// among them: QApplication takes those out of the command line first.
struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};

    explicit CommandLine(const Identity& identity) {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(
            QStringLiteral("Configures a Dornak GSM relay unit over a serial port or through a\n"
                           "relay server (%1 edition). Qt's own options, written with one\n"
                           "dash, such as -platform and -style, are accepted as well.\n"
                           "See %2(1).")
                .arg(QLatin1String(identity.language), QLatin1String(identity.name)));
        parser.addOption(help);
        parser.addOption(version);
    }
};

void reportUsageError(const Identity& identity, const QString& problem) {
    std::fprintf(stderr, "%s: %s See %s --help.\n", identity.name, qPrintable(problem),
                 identity.name);
}

// The program's own options are long ones and Qt's take one dash, so an
// unknown option with two dashes is a mistake whatever Qt would make of it.
QString unknownLongOption(const QStringList& arguments) {
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--")) break;
        if (!argument.startsWith(QLatin1String("--"))) continue;
        const QString name = argument.mid(2).section(u'=', 0, 0);
        if (name != QLatin1String("help") && name != QLatin1String("version")) return name;
    }
    return {};
}

// --help, --version and unknown long options are answered before the window
// system is reached, so they work without a display. Other arguments are
// judged once Qt has taken its own. Returns the exit code when the program is
// done.
std::optional<int> answerBeforeWindowSystem(int& argc, char** argv, const Edition& chosen,
                                            const Identity& identity) {
    const QCoreApplication core(argc, argv);
    CommandLine line(identity);
    line.parser.parse(QCoreApplication::arguments());
    if (line.parser.isSet(line.help)) {
        std::fputs(qPrintable(line.parser.helpText()), stdout);
        return 0;
    }
    if (line.parser.isSet(line.version)) {
        std::printf("%s %s\n%s", identity.name, VELACONF_VERSION,
                    qPrintable(toolText(chosen, ToolText::versionLicence)));
        return 0;
    }
    const QString unknown = unknownLongOption(QCoreApplication::arguments());
    if (unknown.isEmpty()) return std::nullopt;
    reportUsageError(identity, QStringLiteral("Unknown option '%1'.").arg(unknown));
    return Application::usageError;
}

// What QApplication left of the command line must be the program's own.
bool acceptRest(const Identity& identity) {
    CommandLine line(identity);
    QString problem;
    if (!line.parser.parse(QCoreApplication::arguments()))
        problem = line.parser.errorText();
    else if (!line.parser.positionalArguments().isEmpty())
        problem = QStringLiteral("Unexpected argument '%1'.")
                      .arg(line.parser.positionalArguments().constFirst());
    if (problem.isEmpty()) return true;
    reportUsageError(identity, problem);
    return false;
}
} // namespace

QString Application::findProgramFolder(const QString& executableFolder) {
    const QDir beside(executableFolder);
    if (!executableFolder.isEmpty() &&
        QFileInfo(beside.filePath(QStringLiteral("velaconf.portable"))).isFile())
        return withSlash(beside.absolutePath());
    const QString data = AppSettings::dataFolder();
    if (data.isEmpty() || !makePrivateFolder(data, true)) return {};
    return data;
}

int Application::run(int argc, char** argv, const Edition& chosen) {
    const Identity identity = identityOf(chosen);
    if (const std::optional<int> done = answerBeforeWindowSystem(argc, argv, chosen, identity))
        return *done;

    QApplication app(argc, argv);
    if (!acceptRest(identity)) return usageError;
    QApplication::setApplicationName(QLatin1String(identity.name));
    QApplication::setApplicationVersion(QStringLiteral(VELACONF_VERSION));
    QApplication::setWindowIcon(programIcon());
    if (!QtTranslations::apply(chosen))
        std::fputs(
            qPrintable(toolText(chosen, ToolText::qtCatalogueMissing)
                           .arg(QLatin1String(identity.name), QtTranslations::czechCatalogue())),
            stderr);
    QApplication::setDesktopFileName(QLatin1String(identity.desktopId));
    WindowSetup setup;
    setup.edition = &chosen;
    setup.settings = AppSettings::load();
    setup.programFolder = findProgramFolder(QApplication::applicationDirPath());
    MainWindow window(setup);
    window.exec();
    return 0;
}
