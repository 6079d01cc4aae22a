// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimOptions.h"
#include "platform/Codec.h"
#include <QCommandLineParser>

namespace {

// Turns the simulator's command line into a SimOptions. parseSimOptions lets QCommandLineParser
// split the arguments, then hands them to small helpers: an option not given leaves its field as
// it was, and a helper that checks a value puts a message in text and returns false when the value
// is bad. The edition is settled before the device texts, since it supplies both their defaults
// and the code page the given ones are converted to. Nothing is printed here; the caller prints
// text and ends with exitCode.
const char* const description =
    "A simulated Dornak device behind a pseudo-terminal. It answers the serial\n"
    "protocol from a 64 KiB device memory until it gets SIGINT or SIGTERM; SIGUSR1\n"
    "saves the memory. Point the program's port map at the link.\n"
    "\n"
    "Example:\n"
    "  dornak-sim --link /tmp/ttyDornak --memory device.bin --pace --log requests.log\n"
    "  then set ports/com1=/tmp/ttyDornak in velaconf's settings.\n"
    "\n"
    "The device reads on while a reply waits, and answers in the order of the\n"
    "requests: a reply never leaves before the one to an earlier request, nor\n"
    "before its own time. With --pace or --pace-replies-only it prints, at exit\n"
    "on stderr, how late it moved paced bytes against their schedule and how many\n"
    "bytes crossed the line each way.";

// A count given on the command line: a whole number of at least 1 (0 for a delay).
bool number(const QCommandLineParser& parser, const QString& name, int least, int& out,
            QString& text) {
    if (!parser.isSet(name)) return true;
    bool ok = false;
    // A word such as "abc" makes ok false and out 0, which goes unused because the caller then
    // gives up. Of an option given twice, value takes the last.
    out = parser.value(name).toInt(&ok);
    if (ok && out >= least) return true;
    // --drop 0 parses but is below 1, so it gives: --drop wants a whole number of at least 1, not
    // "0". The typed value is filled in last, so a %1 inside it stays as typed.
    text = QStringLiteral("--%1 wants a whole number of at least %2, not \"%3\"")
               .arg(name)
               .arg(least)
               .arg(parser.value(name));
    return false;
}

void path(const QCommandLineParser& parser, const QString& name, std::string& out) {
    // Local 8-bit encoding, as file calls such as stat and fopen take the path as plain bytes. For
    // memory and log, an out left empty means no file to main.
    if (parser.isSet(name)) out = parser.value(name).toLocal8Bit().toStdString();
}

// The device keeps its texts in the code page of its edition.
void deviceText(const QCommandLineParser& parser, const QString& name, CodePage page,
                std::string& out) {
    if (parser.isSet(name)) out = Codec::toCodePage(parser.value(name), page);
}

bool edition(const QCommandLineParser& parser, DeviceEdition& out, QString& text) {
    if (!parser.isSet("edition")) return true;
    // An unknown name leaves out at the default edition and fails with that name quoted in text.
    const auto named = DeviceEditions::named(parser.value("edition").toStdString());
    if (named)
        out = *named;
    else
        text = QStringLiteral("--edition is cz or en, not \"%1\"").arg(parser.value("edition"));
    return named.has_value();
}

bool keyed(const QCommandLineParser& parser, KeyedFaults& out, QString& text) {
    // Rules are gathered option by option, so those of --refuse come before those of --store-other
    // wherever they stood on the command line. Each option may be repeated, hence values and not
    // value.
    for (const char* name : {"refuse", "store-other", "late-to", "hangup-after", "stop-at"}) {
        for (const QString& value : parser.values(name)) {
            std::string error;
            // The option's name goes along to tell add what the rule is for: --hangup-after kind=3
            // arrives as "--hangup-after" and "kind=3". Rules added before a bad one stay in out,
            // but parsing ends there.
            if (!out.add(std::string("--") + name, value.toStdString(), error)) {
                text = QString::fromStdString(error);
                return false;
            }
        }
    }
    return true;
}

bool late(const QCommandLineParser& parser, LateReplies& out, QString& text) {
    if (!parser.isSet("late")) return true;
    // Three numbers in one value: 3,2,500 makes the answers to requests 3 and 4 late by 500 ms.
    const auto parsed = LateReplies::parse(parser.value("late").toStdString());
    if (parsed)
        out = *parsed;
    else
        text = QStringLiteral("--late wants n,m,d (n and m at least 1, d at least 0), not \"%1\"")
                   .arg(parser.value("late"));
    return parsed.has_value();
}

} // namespace

bool parseSimOptions(const QStringList& arguments, SimOptions& options, int& exitCode,
                     QString& text) {
    // Set first, so that a return of false below means a usage error; only --help changes it. A
    // return of true leaves it at 2, which main then ignores.
    exitCode = 2;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(description));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOptions({
        {"link", "Publish the terminal as a symbolic link at <path> (required).", "path"},
        {"memory",
         "Load the device memory from <file> when it exists; save it on exit and on "
         "SIGUSR1.",
         "file"},
        {"log",
         "Write one line per request to <file>: kind, command, address, length, data in "
         "hex.",
         "file"},
        {"edition",
         "Play the Czech unit (cz, the default) or the English one (en): its memory "
         "contents when no memory file is loaded, its texts and their code page.",
         "cz|en"},
        {"pace", "Pace both directions at the 19200 baud of the real line: a request byte is "
                 "taken when it would have crossed the line, a reply starts once its request has "
                 "and each reply byte leaves when it would have. For 2 ms after a reply the "
                 "device watches the line without sleeping, so a request is heard as it comes."},
        {"pace-replies-only", "Pace the replies only; requests are taken as soon as read."},
        {"delay", "Send every reply <ms> milliseconds late.", "ms"},
        {"adapter-latency",
         "Hold the replies as a USB serial adapter does with its latency timer: bytes "
         "reach the program when <ms> milliseconds pass without a new one, or when 62 are "
         "held (16 is the common default, 1 the low-latency setting).",
         "ms"},
        {"late",
         "Answer the <n>-th to the (<n>+<m>-1)-th request received (counted from 1) <d> "
         "milliseconds late. Replies keep their order, so a reply due while a late one "
         "is held leaves right after it.",
         "n,m,d"},
        {"drop", "Never send every <n>-th reply.", "n"},
        {"corrupt", "Give every <n>-th reply a wrong header sum.", "n"},
        {"wrl", "Send the line \"WRL: <text>\" before every reply.", "text"},
        {"hangup", "Hang up the line after the <n>-th reply.", "n"},
        {"refuse",
         "Answer 'h' to the requests the rule picks, and do nothing for them. A rule is "
         "kind=K,cmd=r|w,at=A[-B],first=N, every field optional: K a kind number or "
         "memory, clock, signal, firmware, credit, imei, password, outputs; A to B the "
         "range of the request's address, decimal or 0x hex, each may be a sum "
         "(0x800+2560); first=N picks only the first N requests that match. May be "
         "repeated.",
         "rule"},
        {"store-other",
         "Acknowledge the memory writes the rule picks as usual, but store their data "
         "changed: every byte inverted, or with byte=OFFSET:VALUE the byte at OFFSET into "
         "the data replaced by VALUE. May be repeated.",
         "rule[,byte=OFFSET:VALUE]"},
        {"late-to",
         "Answer the requests the rule picks <d> milliseconds late (ms=d). Replies keep "
         "their order. May be repeated.",
         "rule,ms=d"},
        {"hangup-after", "Hang up the line after the reply to a request the rule picks.", "rule"},
        {"stop-at",
         "Stop this process (SIGSTOP) on receiving a request the rule picks, before answering "
         "it; the reply goes once the process is continued (SIGCONT).",
         "rule"},
        {"silent", "Receive requests but answer none."},
        {"password-refuse", "Answer every request as if the password were wrong."},
        {"firmware", "Firmware version text.", "text"},
        {"imei", "IMEI text.", "text"},
        {"signal", "Signal strength text.", "text"},
        {"credit", "Answer text to credit enquiries.", "text"},
    });
    // parse, unlike process, neither prints nor exits, so errors and --help come back to the
    // caller. It fails on an unknown option or a missing value, even with --help beside it.
    if (!parser.parse(arguments)) {
        text = parser.errorText();
        return false;
    }
    // Asked before the checks below, so that --help works alone, without the required --link.
    if (parser.isSet(help)) {
        text = parser.helpText();
        exitCode = 0;
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        text = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments()[0]);
        return false;
    }
    if (!parser.isSet("link")) {
        text = QStringLiteral("--link is required; see --help");
        return false;
    }
    Faults& faults = options.faults;
    // The first check to fail ends the chain, so text holds one message, about that option. The
    // edition has to pass here, as the lines below look up its code page and texts.
    if (!number(parser, "delay", 0, faults.delayMs, text) ||
        !number(parser, "adapter-latency", 0, faults.adapterLatencyMs, text) ||
        !number(parser, "drop", 1, faults.dropEvery, text) ||
        !number(parser, "corrupt", 1, faults.corruptEvery, text) ||
        !number(parser, "hangup", 1, faults.hangUpAfter, text) ||
        !late(parser, faults.late, text) || !keyed(parser, options.keyed, text) ||
        !edition(parser, options.edition, text)) {
        return false;
    }
    // PtyDevice is given faults and not keyed, so these rules are copied over; main applies keyed
    // itself to the model.
    faults.lateTo = options.keyed.lateTo;
    faults.hangUpAfterReplyTo = options.keyed.hangUpAfterReplyTo;
    faults.stopAt = options.keyed.stopAt;
    const CodePage page = DeviceEditions::codePage(options.edition);
    // The edition's texts come first and the single options at the end replace them one by one.
    // Assigned after those, they would wipe what the user gave.
    options.texts = DeviceEditions::texts(options.edition);
    faults.paceRepliesOnly = parser.isSet("pace-replies-only");
    // --pace-replies-only turns pacing on by itself: given alone, it makes both flags true.
    faults.pace = parser.isSet("pace") || faults.paceRepliesOnly;
    faults.silent = parser.isSet("silent");
    faults.refuseAll = parser.isSet("password-refuse");
    if (parser.isSet("wrl")) {
        faults.wrl = Codec::toCodePage(parser.value("wrl"), page);
    }
    path(parser, "link", options.link);
    path(parser, "memory", options.memory);
    path(parser, "log", options.log);
    // With --edition en --imei 123, imei becomes "123" and the other three keep the English texts.
    deviceText(parser, "firmware", page, options.texts.firmware);
    deviceText(parser, "imei", page, options.texts.imei);
    deviceText(parser, "signal", page, options.texts.signal);
    deviceText(parser, "credit", page, options.texts.creditAnswer);
    return true;
}
