// SPDX-License-Identifier: GPL-3.0-or-later
#include "Invocation.h"

#include <QLocale>

// Answers questions about a parsed command line: whether the command reads or writes a file, works
// on the registry alone or only reads a unit, which output fields it offers and how it is spelled.
// The answers come from separate lists of commands, so a new command has to be entered in each
// list that fits; one left out of a yes/no list simply answers false. The rest picks the language
// of the messages from the environment and joins it to an edition's blocks and code page.
bool Invocation::readsFile() const {
    return command == Command::restore || command == Command::diff ||
           command == Command::numbersImport || command == Command::imageWrite;
}

// No command is in both this list and that of readsFile, and many are in neither. Units import is
// one of those, although it takes a file: the registry's commands keep their argument in
// registryWord.
bool Invocation::writesFile() const {
    return command == Command::backup || command == Command::numbersExport ||
           command == Command::history || command == Command::imageRead;
}

// Two near misses are left out on purpose of the lists: drift compares with backups but reads
// units, so it is in readsUnitOnly, and ports reaches no unit but does not use the registry
// either.
bool Invocation::registryOnly() const {
    switch (command) {
    case Command::unitsList:
    case Command::unitsAdd:
    case Command::unitsImport:
    case Command::unitsShow:
    case Command::unitsRemove:
    case Command::unitsSync:
    case Command::whoHas:
    case Command::journal:
        return true;
    default:
        return false;
    }
}

// Only the command counts, not its options: restore is false even with dryRun set. A command
// missing here is treated as one that may change the unit.
bool Invocation::readsUnitOnly() const {
    switch (command) {
    case Command::info:
    case Command::backup:
    case Command::diff:
    case Command::drift:
    case Command::numbersExport:
    case Command::history:
    case Command::outputs:
    case Command::get:
    case Command::productionInfo:
    case Command::signal:
    case Command::imageRead:
        return true;
    default:
        return false;
    }
}

// The order of the tests matters. The registry's commands and ports return at once, so a fleet
// never changes their fields; info and outputs go on to the end, where a fleet adds the unit; any
// other command has fields only in a fleet. So backup gives none alone, but unit, result, seconds,
// file with a units file.
QStringList Invocation::fieldNames() const {
    const QString unit = QStringLiteral("unit");
    QStringList names;
    if (command == Command::unitsList)
        return {QStringLiteral("name"),         QStringLiteral("place"),
                QStringLiteral("imei"),         QStringLiteral("relay-id"),
                QStringLiteral("relay-server"), QStringLiteral("port-link"),
                QStringLiteral("last-backup"),  QStringLiteral("last-write")};
    if (command == Command::whoHas)
        return {QStringLiteral("unit"),  QStringLiteral("place"),  QStringLiteral("imei"),
                QStringLiteral("slot"),  QStringLiteral("number"), QStringLiteral("flags"),
                QStringLiteral("backup")};
    if (command == Command::journal)
        return {QStringLiteral("unit"),       QStringLiteral("time"),   QStringLiteral("who"),
                QStringLiteral("blocks"),     QStringLiteral("result"), QStringLiteral("verified"),
                QStringLiteral("interrupted")};
    if (command == Command::info)
        names = {QStringLiteral("firmware"), QStringLiteral("imei"), QStringLiteral("signal"),
                 QStringLiteral("clock")};
    else if (command == Command::ports)
        return QStringList{QStringLiteral("port"), QStringLiteral("path"), QStringLiteral("state"),
                           QStringLiteral("device"), QStringLiteral("reason")} +
               (probe ? QStringList{QStringLiteral("answer")} : QStringList());
    else if (command == Command::outputs)
        names = {QStringLiteral("output"), QStringLiteral("state"), QStringLiteral("seconds")};
    else if (fleet())
        return {unit, QStringLiteral("result"), QStringLiteral("seconds"), QStringLiteral("file")};
    // In a fleet only info and outputs get this far, so the unit's name is not added twice:
    // outputs becomes unit, output, state, seconds.
    if (fleet()) names.prepend(unit);
    return names;
}

// Works on a copy, because edition points at an object that others may share. The pointer must not
// be null. A Czech edition with English as language keeps its Czech blocks and prints English.
Edition Invocation::words() const {
    Edition words = *edition;
    words.language = language;
    return words;
}

// A default Invocation carries the Czech edition, so its blocks and code page come along whatever
// the language; take only the words from the result.
Edition wordsOf(Edition::Language language) {
    Invocation defaults;
    defaults.language = language;
    return defaults.words();
}

// As gettext reads them: the messages' locale is the first of LC_ALL,
// LC_MESSAGES and LANG that is set; LANGUAGE comes before it unless that
// locale is C, so that LC_ALL=C always gives the untranslated words.
Edition::Language localeLanguage() {
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to an empty text counts as unset, and the search goes on to the next one.
        locale = qEnvironmentVariable(name);
        if (!locale.isEmpty()) break;
    }
    // Cuts off the encoding: cs_CZ.UTF-8 becomes cs_CZ, and C.UTF-8 becomes C, which means
    // English. With none of the three set, base is empty and gives English too.
    const QString base = locale.section(u'.', 0, 0);
    if (base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX"))
        return Edition::Language::english;
    // Only the first entry of the list is looked at: cs:en gives cs.
    const QString preferred = qEnvironmentVariable("LANGUAGE").section(u':', 0, 0);
    const QString language = preferred.isEmpty() ? base : preferred;
    // Territory does not matter, as cs and cs_CZ both give Czech. A name QLocale does not know
    // becomes its C locale, and so English.
    return QLocale(language).language() == QLocale::Czech ? Edition::Language::czech
                                                          : Edition::Language::english;
}

QString commandName(Command command) {
    switch (command) {
    case Command::info:
        return QStringLiteral("info");
    case Command::backup:
        return QStringLiteral("backup");
    case Command::restore:
        return QStringLiteral("restore");
    case Command::diff:
        return QStringLiteral("diff");
    case Command::numbersExport:
        return QStringLiteral("numbers export");
    case Command::numbersImport:
        return QStringLiteral("numbers import");
    case Command::history:
        return QStringLiteral("history");
    case Command::clockSet:
        return QStringLiteral("clock set");
    case Command::outputs:
        return QStringLiteral("outputs");
    case Command::signal:
        return QStringLiteral("signal");
    case Command::get:
        return QStringLiteral("get");
    case Command::set:
        return QStringLiteral("set");
    case Command::numbersSet:
        return QStringLiteral("numbers set");
    case Command::numbersClear:
        return QStringLiteral("numbers clear");
    case Command::productionInfo:
        return QStringLiteral("production-info");
    case Command::ports:
        return QStringLiteral("ports");
    case Command::outputsSet:
        return QStringLiteral("outputs set");
    case Command::passwordChange:
        return QStringLiteral("password change");
    case Command::credit:
        return QStringLiteral("credit");
    case Command::historyClear:
        return QStringLiteral("history clear");
    case Command::imageRead:
        return QStringLiteral("image read");
    case Command::imageWrite:
        return QStringLiteral("image write");
    case Command::unitsList:
        return QStringLiteral("units list");
    case Command::unitsAdd:
        return QStringLiteral("units add");
    case Command::unitsImport:
        return QStringLiteral("units import");
    case Command::unitsShow:
        return QStringLiteral("units show");
    case Command::unitsRemove:
        return QStringLiteral("units remove");
    case Command::unitsSync:
        return QStringLiteral("units sync");
    case Command::whoHas:
        return QStringLiteral("who-has");
    case Command::journal:
        return QStringLiteral("journal");
    case Command::drift:
        return QStringLiteral("drift");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // warns about unhandled enumerators can point at a new command without a name.
    return {};
}
