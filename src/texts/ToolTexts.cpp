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
constexpr ToolTextEntry toolEntries[] = {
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
    {ToolText::portNoAnswer, "Na portu com%1 (%2) jednotka neodpověděla.",
     "The unit did not answer on port com%1 (%2)."},
    {ToolText::portUnplugged, "Port com%1 (%2) byl odpojen; příkazy teď jdou přes server.",
     "Port com%1 (%2) was unplugged; commands now go through the server."},
    {ToolText::portSameFor, "Totéž platí pro %1.", "The same holds for %1."},
    {ToolText::routeSerial, "com%1 · %2 · 19200 8N1", "com%1 · %2 · 19200 8N1"},
    {ToolText::routeServer, "server %1:%2 · %3", "server %1:%2 · %3"},
    {ToolText::routeSerialTip, "Další příkaz půjde do jednotky sériovým portem: %1",
     "The next command goes to the unit through the serial port: %1"},
    {ToolText::routeServerTip, "Žádný port není otevřen; další příkaz půjde přes server: %1",
     "No port is open; the next command goes through the server: %1"},

    // -- Backups, compare, CSV, closing --
    {ToolText::dataToolsSection, "", ""},
    {ToolText::csvLine, "řádek %1: %2", "line %1: %2"},
    {ToolText::csvMoreRows, "a %1 dalších", "and %1 more"},
    {ToolText::csvEmptyFile, "soubor je prázdný", "the file is empty"},
    {ToolText::csvHeaderOnly, "soubor má jen záhlaví, žádné řádky s čísly",
     "the file has a header and no rows"},
    {ToolText::csvNotUtf8, "text není v kódování UTF-8", "the text is not in UTF-8"},
    {ToolText::csvUnclosedQuote, "uvozovky otevřené na tomto řádku se už neuzavřou",
     "a quote opened on this line is never closed"},
    {ToolText::csvQuoteInField, "uvozovka uprostřed pole, které v uvozovkách není",
     "a quote inside a field that is not quoted"},
    {ToolText::csvTextAfterQuote, "za uzavírací uvozovkou pokračuje text",
     "text follows a closing quote"},
    {ToolText::csvUnknownColumn, "neznámý sloupec „%1“", "unknown column \"%1\""},
    {ToolText::csvMissingColumn, "chybí sloupec „%1“", "column \"%1\" is missing"},
    {ToolText::csvRepeatedColumn, "sloupec „%1“ je v záhlaví dvakrát",
     "column \"%1\" appears twice in the header"},
    {ToolText::csvFieldCount, "počet polí: %1, záhlaví jich má %2",
     "number of fields: %1, the header has %2"},
    {ToolText::csvBadSlot, "pořadí „%1“ není číslo od 1 do 2048",
     "slot \"%1\" is not a number from 1 to 2048"},
    {ToolText::csvRepeatedSlot, "pořadí %1 už je na řádku %2",
     "slot %1 already appears on line %2"},
    {ToolText::csvNumberTooLong, "číslo „%1“ je delší než 15 znaků",
     "number \"%1\" is longer than 15 characters"},
    {ToolText::csvNumberCharacter, "číslo „%1“ obsahuje znak „%2“, který jednotka neumí uložit",
     "number \"%1\" holds the character \"%2\", which the unit cannot store"},
    {ToolText::csvNumberControl, "číslo obsahuje řídicí znak %1",
     "the number holds the control character %1"},
    {ToolText::csvBadFlag, "ve sloupci „%1“ je „%2“, smí tam být jen 0 nebo 1",
     "column \"%1\" holds \"%2\"; only 0 or 1 may stand there"},
    {ToolText::csvCannotRead, "soubor %1 nelze přečíst", "the file %1 cannot be read"},
    {ToolText::csvTooLarge, "soubor je větší než %1 kB, tak velký seznam čísel být nemůže",
     "the file is larger than %1 kB, larger than any number list"},
    {ToolText::compareValues, "%1: jednotka %2, stránka %3", "%1: unit %2, page %3"},
    {ToolText::compareTimes, "%1: %2 / %3", "%1: %2 / %3"},
    {ToolText::compareEmpty, "(prázdné)", "(empty)"},
    {ToolText::compareNoDifferences, "jednotka a stránka se shodují",
     "the unit and the page agree"},
    {ToolText::compareNumber, "číslo %1", "number %1"},
    {ToolText::compareUserName, "název uživatele", "user name"},
    {ToolText::compareOutput, "výstup %1", "output %1"},
    {ToolText::compareOutputName, "název", "name"},
    {ToolText::compareMonday, "pondělí", "Monday"},
    {ToolText::compareTuesday, "úterý", "Tuesday"},
    {ToolText::compareWednesday, "středa", "Wednesday"},
    {ToolText::compareThursday, "čtvrtek", "Thursday"},
    {ToolText::compareFriday, "pátek", "Friday"},
    {ToolText::compareSaturday, "sobota", "Saturday"},
    {ToolText::compareSunday, "neděle", "Sunday"},
    {ToolText::compareProgramAStart, "A začátek", "A start"},
    {ToolText::compareProgramAEnd, "A konec", "A end"},
    {ToolText::compareProgramBStart, "B začátek", "B start"},
    {ToolText::compareProgramBEnd, "B konec", "B end"},
    {ToolText::backupUnit, "jednotka (IMEI)", "unit (IMEI)"},
    {ToolText::backupDate, "datum a čas", "date and time"},
    {ToolText::backupSize, "velikost [B]", "size [B]"},
    {ToolText::backupUnknownUnit, "neznámá", "unknown"},
    {ToolText::backupNone, "žádné zálohy", "no backups"},
    {ToolText::blockNumberList, "seznam čísel", "number list"},
    {ToolText::menuFile, "Soubor", "File"},
    {ToolText::menuHelp, "Nápověda", "Help"},
    {ToolText::menuBackUp, "Zálohovat jednotku", "Back up unit"},
    {ToolText::menuRestore, "Obnovit ze zálohy", "Restore from backup"},
    {ToolText::menuCompare, "Porovnat s jednotkou", "Compare with unit"},
    {ToolText::menuExportCsv, "Exportovat čísla do CSV", "Export numbers to CSV"},
    {ToolText::menuImportCsv, "Importovat čísla z CSV", "Import numbers from CSV"},
    {ToolText::menuCsvUsedOnly, "Exportovat jen obsazené pozice", "Export used slots only"},
    {ToolText::menuAbout, "O programu", "About"},
    {ToolText::aboutText,
     "%1, verze %2\nNastavení GSM relé Dornak po sériové lince nebo přes internetový server.",
     "%1, version %2\nSettings of Dornak GSM relay units over a serial line or through an "
     "internet relay server."},
    {ToolText::answerYes, "Ano", "Yes"},
    {ToolText::answerNo, "Ne", "No"},
    {ToolText::answerClose, "Zavřít", "Close"},
    {ToolText::answerLoad, "Načíst", "Load"},
    {ToolText::answerCancel, "Zrušit", "Cancel"},
    {ToolText::saveAsText, "Uložit jako text", "Save as text"},
    {ToolText::filesCsv, "Soubory CSV", "CSV files"},
    {ToolText::filesText, "Textové soubory", "Text files"},
    {ToolText::filesAll, "Všechny soubory", "All files"},
    {ToolText::blockReadFailed, "blok „%1“ se nepodařilo přečíst",
     "block \"%1\" could not be read"},
    {ToolText::blockReadRefused, "jednotka odmítla čtení bloku „%1“ (nesprávné heslo)",
     "the unit refused to read block \"%1\" (wrong password)"},
    {ToolText::backupSaved, "Záloha uložena: %1", "Backup saved: %1"},
    {ToolText::backupFailed, "Záloha nevznikla: %1", "No backup made: %1"},
    {ToolText::backupCannotWrite, "Záloha nevznikla: do složky %1 nelze zapisovat",
     "No backup made: cannot write to the folder %1"},
    {ToolText::backupBeforeWrite,
     "Jednotka %1 nemá zálohu z poslední hodiny. Zálohovat ji před zápisem?",
     "Unit %1 has no backup from the last hour. Back it up before writing?"},
    {ToolText::backupBeforeWriteUnknownUnit,
     "IMEI jednotky se nepodařilo přečíst. Zálohovat jednotku před zápisem?",
     "The unit's IMEI could not be read. Back up the unit before writing?"},
    {ToolText::backupStopsWrite, "%1. Do jednotky se nic nezapsalo.",
     "%1. Nothing was written to the unit."},
    {ToolText::restoreLoaded, "Načteno ze zálohy %1", "Loaded from backup %1"},
    {ToolText::compareTitle, "Porovnání jednotky se stránkami", "The unit compared with the pages"},
    {ToolText::compareCount, "Rozdílů mezi jednotkou a stránkami: %1",
     "Differences between the unit and the pages: %1"},
    {ToolText::compareFailed, "Porovnání neproběhlo: %1", "No comparison: %1"},
    {ToolText::compareSaved, "Porovnání uloženo: %1", "Comparison saved: %1"},
    {ToolText::csvExported, "Seznam čísel uložen: %1", "Number list saved: %1"},
    {ToolText::csvImported, "Seznam čísel načten z %2 (řádků: %1); do jednotky ho zapíše „%3“.",
     "Number list read from %2 (rows: %1); \"%3\" writes it to the unit."},
    {ToolText::csvRejectedTitle, "Chyby v souboru CSV", "Errors in the CSV file"},
    {ToolText::csvRejected, "Soubor %1 nebyl načten, seznam čísel se nezměnil.",
     "%1 was not imported; the number list is unchanged."},
    {ToolText::closeQuestion, "Zavřít bez uložení?", "Close without saving?"},
    {ToolText::closeDetails, "Změny, které nejsou zapsané v jednotce ani uložené v souboru: %1",
     "Edits neither written to the unit nor saved to a file: %1"},

    // -- Progress, cancel, trace, keyboard --
    {ToolText::progressSection, "", ""},
    {ToolText::progressBytes, "%1 / %2 B", "%1 / %2 B"},
    {ToolText::progressPieces, "%1 / %2", "%1 / %2"},
    {ToolText::progressTimeLeft, "%1 · %2 s", "%1 · %2 s"},
    {ToolText::cancelTransfer, "zrušit", "cancel"},
    {ToolText::writeCancelled,
     "zápis zrušen: jednotka teď obsahuje jen zčásti zapsaný blok, zápis opakujte",
     "write cancelled: the unit now holds a partly written block, repeat the write"},
    {ToolText::traceOn, "záznam pro technickou podporu se ukládá do %1",
     "the support trace goes to %1"},
    {ToolText::traceOff, "záznam pro technickou podporu vypnut", "support trace off"},
    {ToolText::menuTrace, "Záznam pro technickou podporu", "Support trace"},

    // -- Command line --
    {ToolText::commandLineSection, "", ""},
};

constexpr bool inEnumerationOrder() {
    if (std::size(toolEntries) != static_cast<std::size_t>(ToolText::count)) return false;
    for (std::size_t i = 0; i < std::size(toolEntries); ++i)
        if (static_cast<std::size_t>(toolEntries[i].name) != i) return false;
    return true;
}
static_assert(inEnumerationOrder(), "one entry for every name, in the order of the names");
} // namespace

QString toolText(const Edition& chosen, ToolText text) {
    const auto index = static_cast<std::size_t>(text);
    if (index >= std::size(toolEntries)) return {};
    const ToolTextEntry& entry = toolEntries[index];
    return QString::fromUtf8(chosen.language == Edition::Language::czech ? entry.czech
                                                                         : entry.english);
}
