#include "texts/ToolTexts.h"

#include <array>
#include <cstddef>

namespace {
struct ToolTextEntry {
    ToolText name;
    const char* czech;
    const char* english;
};

// UTF-8, in the order of the enumeration. Czech with its diacritics.
constexpr ToolTextEntry entries[] = {
    // -- Ports and the route of the data --
    {ToolText::portsSection, "", ""},
    {ToolText::portAbsent, "chybí", "absent"},
    {ToolText::portPseudoTerminal, "pseudoterminál", "pseudo-terminal"},
    {ToolText::portOnBoard, "na základní desce", "on-board"},
    {ToolText::portOnBoardNoUart, "na základní desce, bez obvodu UART", "on-board, no UART fitted"},
    {ToolText::portSerialDevice, "sériové zařízení", "serial device"},
    {ToolText::portUnknownDevice, "neznámé zařízení", "unknown device"},
    {ToolText::portSerialNumber, "sériové číslo %1", "serial number %1"},
    {ToolText::portAccessDenied,
     "Nemáte oprávnění otevřít %1 (skupina %2). Náprava: přidejte svého uživatele do skupiny %2: "
     "`sudo usermod -aG %2 $USER`, pak se znovu přihlaste.",
     "No permission to open %1 (group %2). To mend it, add your user to group %2: "
     "`sudo usermod -aG %2 $USER`, then log in again."},
    {ToolText::portAccessDeniedRoot,
     "Nemáte oprávnění otevřít %1: zařízení smí používat jen root. Požádejte správce, aby "
     "portu pravidlem udev dal skupinu (obvykle dialout).",
     "No permission to open %1: only root may use the device. Ask the administrator to give "
     "the port a group with a udev rule (usually dialout)."},
    {ToolText::portInUse, "%1 používá jiný program. Ukončete ho a zkuste to znovu.",
     "%1 is in use by another program. Close it, then try again."},
    {ToolText::portInUseBy, "%1 používá jiný program: %2. Ukončete ho a zkuste to znovu.",
     "%1 is in use by another program: %2. Close it, then try again."},
    {ToolText::portInUseProbably,
     "%1 používá jiný program, nejspíš %2. Ukončete ho a zkuste to znovu.",
     "%1 is in use by another program, probably %2. Close it, then try again."},
    {ToolText::portModemManagerHint,
     "ModemManager zkouší nová sériová zařízení jako modemy; "
     "`sudo systemctl stop ModemManager` port uvolní.",
     "ModemManager tries new serial devices as modems; "
     "`sudo systemctl stop ModemManager` frees the port."},
    {ToolText::portBrlttyHint,
     "brltty zabírá USB převodníky pro braillské řádky; `sudo apt remove brltty` port uvolní.",
     "brltty takes USB adapters for braille displays; `sudo apt remove brltty` frees the port."},
    {ToolText::portOpenFailed, "%1 nelze otevřít: %2", "Cannot open %1: %2"},

    // -- Backups, compare, CSV, closing --
    {ToolText::dataToolsSection, "", ""},

    // -- Progress, cancel, trace, keyboard --
    {ToolText::progressSection, "", ""},

    // -- Command line --
    {ToolText::commandLineSection, "", ""},
};

constexpr bool inEnumerationOrder() {
    if (std::size(entries) != static_cast<std::size_t>(ToolText::count)) return false;
    for (std::size_t i = 0; i < std::size(entries); ++i)
        if (static_cast<std::size_t>(entries[i].name) != i) return false;
    return true;
}
static_assert(inEnumerationOrder(), "one entry for every name, in the order of the names");
} // namespace

QString toolText(const Edition& chosen, ToolText text) {
    const auto index = static_cast<std::size_t>(text);
    if (index >= std::size(entries)) return {};
    const ToolTextEntry& entry = entries[index];
    return QString::fromUtf8(chosen.language == Edition::Language::czech ? entry.czech
                                                                         : entry.english);
}
