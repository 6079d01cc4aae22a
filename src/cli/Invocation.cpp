#include "Invocation.h"

bool Invocation::readsFile() const {
    return command == Command::restore || command == Command::diff ||
           command == Command::numbersImport;
}

bool Invocation::writesFile() const {
    return command == Command::backup || command == Command::numbersExport ||
           command == Command::history;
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
    }
    return {};
}
