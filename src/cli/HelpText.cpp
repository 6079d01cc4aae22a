#include "HelpText.h"

#include "app/Version.h"

namespace {

const char* const general =
    "Usage: velaconf-cli ROUTE [OPTIONS] COMMAND [ARGUMENTS]\n"
    "\n"
    "Reads and writes a Dornak GSM relay unit over a serial port or through a relay\n"
    "server, as velaconf does: the same frames, chunks, retries and relay requests,\n"
    "and the same files. Results go to standard output, messages to standard error.\n"
    "\n"
    "Commands (each takes --help):\n"
    "  info                  firmware, IMEI, signal and clock of the unit\n"
    "  backup FILE           the unit's settings into a settings file\n"
    "  restore FILE          a settings file into the unit\n"
    "  diff FILE             the fields in which the unit and a settings file differ\n"
    "  numbers export CSV    the unit's telephone-number list into a CSV file\n"
    "  numbers import CSV    a CSV file into the unit's telephone-number list\n"
    "  history FILE          the unit's event history into a history file\n"
    "  clock set             set the unit's clock\n"
    "  outputs               the state of the unit's two outputs\n"
    "\n"
    "Route (one of):\n"
    "  --port PATH|comN      a serial port: a device path, or port N of the port map\n"
    "                        (the setting ports/comN, else the default map)\n"
    "  --relay HOST[:PORT]   a relay server (PORT: the setting relay/port, else 80)\n"
    "  --user-id ID          with --relay: the unit's user id on the server\n"
    "                        (default: the setting relay/userId)\n"
    "  --units FILE          a fleet: one unit a line, a device path, comN or a relay\n"
    "                        user id, then an optional name; relay units need --relay\n"
    "  --jobs N              with --units: relay units served at once (default 4);\n"
    "                        serial units go one port after another\n"
    "\n"
    "Options:\n"
    "  --password PASSWORD   the unit's password (default: the setting device/password)\n"
    "  --edition cz|en       a unit of the Czech (default) or English edition: block\n"
    "                        sizes, settings-file size and code page\n"
    "  --json                results as one JSON document\n"
    "  --quiet               no progress bar (shown only when standard error is a\n"
    "                        terminal)\n"
    "  --dry-run             restore: print what differs from the unit, write nothing\n"
    "  --all-slots           numbers export: every slot, not only those in use\n"
    "  --now                 clock set: the computer's local time (the default)\n"
    "  --at \"YYYY-MM-DD HH:MM:SS\"\n"
    "                        clock set: this local time\n"
    "  --help                this help, or with a command the command's help\n"
    "  --version             the version\n"
    "\n"
    "FILE and CSV may name each unit's file: {name} is the unit's name, {imei} its\n"
    "IMEI, {date} the day (YYYY-MM-DD). In a fleet, files written must name the unit.\n"
    "Every file is replaced only once all of it is written.\n"
    "\n"
    "Exit status:\n"
    "  0   success\n"
    "  1   the unit refused the password\n"
    "  2   no reply or the session failed: a silent unit, a port that does not open,\n"
    "      a relay server that does not answer, refuses the login or does not know\n"
    "      the user id\n"
    "  3   bad input: a settings file of the wrong size, bad CSV rows, a bad units\n"
    "      list, a file that cannot be read or written; nothing is sent\n"
    "  64  the command line is wrong\n"
    "A fleet exits with the status of the first unit in its list that failed.\n"
    "\n"
    "Examples:\n"
    "  velaconf-cli --port com3 backup unit.cfg\n"
    "  velaconf-cli --relay relay.example.net --units units.txt --jobs 8 \\\n"
    "      backup 'backups/{name}-{date}.cfg'\n"
    "\n"
    "See velaconf-cli(1).\n";

const char* const routeLine =
    "Route: --port PATH|comN, or --relay HOST[:PORT] --user-id ID, or --units FILE\n"
    "[--jobs N] for a fleet. Options: --password, --edition, --json, --quiet.\n";

struct CommandText {
    Command command;
    const char* usage;
    const char* text;
};

const CommandText commandTexts[] = {
    {Command::info, "info",
     "Reads the unit's firmware version, IMEI, signal strength and clock and prints\n"
     "them, one a line, or as JSON with --json.\n"},
    {Command::backup, "backup FILE",
     "Reads the configuration, the telephone-number list, the server settings and\n"
     "the week program of the unit into FILE: a settings file of the edition (35204\n"
     "bytes Czech, 35202 English), byte for byte as velaconf saves one.\n"},
    {Command::restore, "[--dry-run] restore FILE",
     "Writes the four blocks of the settings file FILE into the unit. The file's\n"
     "size is checked first: a file of the other edition or of any other size is\n"
     "refused and nothing is sent. With --dry-run the unit is read and the fields\n"
     "that differ are printed; nothing is written.\n"},
    {Command::diff, "diff FILE",
     "Reads the unit and prints each field in which it differs from the settings\n"
     "file FILE, one a line in the terms of velaconf's pages: the unit's value,\n"
     "then the file's (the \"page\" value).\n"},
    {Command::numbersExport, "[--all-slots] numbers export CSV",
     "Reads the unit's telephone-number list into the CSV file: a header row, then\n"
     "one row per slot in use (every slot with --all-slots): slot, number, out1,\n"
     "out2, info_sms, master (Czech edition), progA_out1, progA_out2, progB_out1,\n"
     "progB_out2.\n"},
    {Command::numbersImport, "numbers import CSV",
     "Reads the CSV file (as numbers export writes it; comma or semicolon), then\n"
     "the unit's number list, puts each row's number and flags into its slot and\n"
     "writes the list back. Every row is checked before anything is sent.\n"},
    {Command::history, "history FILE",
     "Reads the unit's event history into FILE, a history file as velaconf saves\n"
     "one (UTF-16LE, lines ended by CR LF), oldest event first.\n"},
    {Command::clockSet, "clock set [--now | --at \"YYYY-MM-DD HH:MM:SS\"]",
     "Sets the unit's clock to the computer's local time, or to the time given.\n"},
    {Command::outputs, "outputs",
     "Reads the state of the unit's two outputs: on or off, and the seconds left.\n"},
};

} // namespace

QString generalHelp() {
    return QString::fromUtf8(general);
}

QString commandHelp(Command command) {
    for (const CommandText& entry : commandTexts) {
        if (entry.command != command) continue;
        return QStringLiteral("Usage: velaconf-cli ROUTE [OPTIONS] %1\n\n%2\n%3")
            .arg(QString::fromUtf8(entry.usage), QString::fromUtf8(entry.text),
                 QString::fromUtf8(routeLine));
    }
    return generalHelp();
}

QString versionText() {
    return QStringLiteral("velaconf-cli %1\n").arg(QStringLiteral(VELACONF_VERSION));
}
