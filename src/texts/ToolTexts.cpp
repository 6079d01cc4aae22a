// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/ToolTexts.h"

#include <array>
#include <cstddef>

namespace {
// Holds the program's named texts in Czech and English and hands them out by name. Each row pairs
// a ToolText name with its two strings, and toolText() uses the name's numeric value directly as
// the row index, without a search. That works only while the rows stand in the order of the
// enumeration, so inEnumerationOrder() compares the two at compile time and the static_assert
// stops the build when they differ. A new text therefore needs a name in the enumeration and a row
// at the same place here. The texts come back with their numbered places (%1, %2) still open, and
// the caller fills them.
struct ToolTextEntry {
    // Read only by inEnumerationOrder(). toolText() never looks at it while the program runs, so
    // it is this member that ties a row to its name and lets a misplaced row be noticed.
    ToolText name;
    // The bytes must be UTF-8, since toolText() decodes them as such. A place such as %1 has to
    // mean the same value here as in the English string, because callers fill the places without
    // asking which edition they have. The order within the sentence is free: writeInterrupted
    // names %1, %2, %3 in Czech but %2, %3, %1 in English.
    const char* czech;
    // Follows the same rules as the Czech string. When writeInterrupted is filled with "number
    // list", 120 and 400, this string reads "120 of the 400 bytes to write of the number list
    // reached the unit", while the Czech one names the block first. Changing what a number stands
    // for means changing both strings and every caller that fills them.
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
    {ToolText::portHolder, "%1 (PID %2)", "%1 (pid %2)"},
    {ToolText::portSearchPassedOver,
     "Jednotka odpověděla na portu com%1. Porty, které nešly otevřít, hledání vynechalo:",
     "The unit answered on port com%1. The search passed over ports that did not open:"},
    {ToolText::routeAdapterDelay, "adaptér zdržuje odpovědi o %1 ms",
     "the adapter holds replies back %1 ms"},
    {ToolText::routeAdapterRemedy,
     "Adaptér zdržuje přijatá data až o %1 ms a jeho ovladač odmítl nízkou latenci, takže "
     "každé čtení trvá déle. Náprava: `echo 1 | sudo tee %2`; natrvalo pravidlem udev: "
     "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", ATTR{latency_timer}=\"1\".",
     "The adapter holds received bytes back up to %1 ms and its driver refused low latency, so "
     "every read takes longer. To mend it: `echo 1 | sudo tee %2`; for good, with a udev rule: "
     "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", ATTR{latency_timer}=\"1\"."},
    {ToolText::portOtherPorts, "ostatní porty (com1–com256)", "other ports (com1–com256)"},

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
    {ToolText::csvRejectedTitle, "Chyby v souboru CSV", "Errors in the CSV file"},
    {ToolText::csvRejected, "Soubor %1 nebyl načten, seznam čísel se nezměnil.",
     "%1 was not imported; the number list is unchanged."},
    {ToolText::closeQuestion, "Zavřít bez uložení?", "Close without saving?"},
    {ToolText::closeDetails, "Změny, které nejsou zapsané v jednotce ani uložené v souboru: %1",
     "Edits neither written to the unit nor saved to a file: %1"},
    {ToolText::csvImportQuestion,
     "Soubor %1 (řádků: %2) mění seznam čísel. Co se má stát s pozicemi, které v souboru nejsou?",
     "%1 (rows: %2) changes the number list. What becomes of the slots the file does not list?"},
    {ToolText::csvImportReplace, "Nahradit celý seznam", "Replace the whole list"},
    {ToolText::csvImportListedOnly, "Změnit jen uvedené pozice", "Change only the listed slots"},
    {ToolText::csvImportCounts, "nové: %1, změněné: %2, vyprázdněné: %3",
     "new: %1, changed: %2, emptied: %3"},
    {ToolText::csvImportPlan,
     "%1 – %2. Pozice, které v souboru nejsou, se vyprázdní (číslo i příznaky).\n"
     "%3 – %4. Ostatní pozice zůstanou, jak jsou.\n"
     "\n"
     "Nové jsou prázdné pozice, které soubor zaplní, změněné obsazené pozice s jiným číslem "
     "nebo příznaky, vyprázdněné obsazené pozice, které zůstanou prázdné. Do jednotky seznam "
     "zapíše až „%5“.",
     "%1 – %2. Slots the file does not list are emptied (number and flags).\n"
     "%3 – %4. The other slots stay as they are.\n"
     "\n"
     "New are empty slots that the file fills, changed are slots in use that get another "
     "number or other flags, emptied are slots in use that end up empty. Only \"%5\" writes "
     "the list to the unit."},
    {ToolText::csvImportCancelled, "Načtení souboru %1 zrušeno, seznam čísel se nezměnil.",
     "Import of %1 cancelled; the number list is unchanged."},
    {ToolText::csvImportedReplace,
     "Celý seznam čísel nahrazen – %1 – souborem %2 (řádků: %3); do jednotky ho zapíše „%4“.",
     "Whole number list replaced – %1 – by %2 (rows: %3); \"%4\" writes it to the unit."},
    {ToolText::csvImportedListedOnly,
     "Změněny jen pozice uvedené v souboru – %1 – %2 (řádků: %3), ostatní zůstaly; do jednotky "
     "seznam zapíše „%4“.",
     "Only the listed slots changed – %1 – from %2 (rows: %3), the others kept; \"%4\" writes "
     "the list to the unit."},
    {ToolText::cliImportChoose,
     "%1 (řádků: %2): zvolte, co se má stát s pozicemi, které v souboru nejsou; nic nebylo "
     "odesláno\n"
     "  --replace      nahradit celý seznam: %3\n"
     "  --listed-only  změnit jen uvedené pozice: %4",
     "%1 (rows: %2): choose what becomes of the slots the file does not list; nothing was sent\n"
     "  --replace      replace the whole list: %3\n"
     "  --listed-only  change only the listed slots: %4"},
    {ToolText::cliImportedReplace, "celý seznam čísel nahrazen souborem %2 (řádků: %3) – %1",
     "whole number list replaced by %2 (rows: %3): %1"},
    {ToolText::cliImportedListedOnly,
     "změněny jen pozice uvedené v souboru %2 (řádků: %3), ostatní zůstaly – %1",
     "only the slots listed in %2 changed (rows: %3), the others kept: %1"},
    {ToolText::csvTryEncoding, "; soubor je nejspíš v kódování %1: zvolte ho při importu",
     "; the file is probably in %1: choose it for the import"},
    {ToolText::csvMixedEncodings,
     "soubor míchá kódování: tento řádek je v UTF-8, řádek %1 ne (nejspíš %2). Zvolte "
     "kódování, ve kterém soubor číst; písmena v tom druhém budou porušená",
     "the file mixes encodings: this line is in UTF-8, line %1 is not (probably %2). Choose "
     "the encoding to read it in; letters in the other one will come out wrong"},
    {ToolText::csvEncodingFound, "Kódování souboru: %1.", "The file's encoding: %1."},
    {ToolText::csvReadAs, "Číst jako %1", "Read as %1"},
    {ToolText::menuExportCsvExcel, "Exportovat čísla pro Excel", "Export numbers for Excel"},
    {ToolText::cliUnknownEncoding, "--encoding zná auto, utf-8, cp1250 a cp1252, ne „%1“",
     "--encoding knows auto, utf-8, cp1250 and cp1252, not \"%1\""},
    {ToolText::compareMasterNumber, "master číslo", "master number"},
    {ToolText::compareMasterOption, "povolit master číslo", "enable master number"},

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
    {ToolText::menuKeyboardShortcuts, "Klávesové zkratky", "Keyboard shortcuts"},
    {ToolText::keysWindow, "Okno", "Window"},

    // -- Command line --
    {ToolText::commandLineSection, "", ""},
    {ToolText::cliHelp,
     "Použití: velaconf-cli TRASA [VOLBY] PŘÍKAZ [ARGUMENTY]\n"
     "\n"
     "Čte a zapisuje GSM relé Dornak sériovým portem nebo přes server stejně jako\n"
     "velaconf: stejné rámce, bloky, opakování i požadavky na server a stejné\n"
     "soubory. Výsledky jdou na standardní výstup, zprávy na standardní chybový výstup.\n"
     "\n"
     "Příkazy (každý zná --help):\n"
     "  info                  firmware, IMEI, signál a hodiny jednotky\n"
     "  backup SOUBOR         nastavení jednotky do souboru nastavení\n"
     "  restore SOUBOR        soubor nastavení do jednotky\n"
     "  diff SOUBOR           pole, v nichž se jednotka a soubor nastavení liší\n"
     "  numbers export CSV    seznam telefonních čísel jednotky do souboru CSV\n"
     "  numbers import CSV    soubor CSV do seznamu telefonních čísel jednotky\n"
     "  history SOUBOR        historie událostí jednotky do souboru historie\n"
     "  clock set             nastaví hodiny jednotky\n"
     "  outputs               stav obou výstupů jednotky\n"
     "  signal [--watch]      síla signálu jednotky, jednou nebo znovu a znovu\n"
     "  outputs set N=on[,SEKUNDYs]|N=off…\n"
     "                        přepne výstupy jednotky\n"
     "  get POLE…             hodnoty polí konfigurace a serveru podle názvu\n"
     "  set POLE=HODNOTA…     zapíše pole konfigurace a serveru podle názvu\n"
     "  numbers set POZICE ČÍSLO\n"
     "                        zapíše číslo (a s --flags SEZNAM příznaky) do pozice\n"
     "  numbers clear POZICE  vyprázdní pozici seznamu čísel\n"
     "  production-info       výrobní informace jednotky\n"
     "  ports                 mapa portů: přítomné, chybějící, bez oprávnění, obsazené\n"
     "  password change       změní heslo jednotky (--new-password-file)\n"
     "  credit KÓD            zeptá se jednotky na kredit SIM\n"
     "  history clear         vyprázdní historii událostí jednotky\n"
     "  image read SOUBOR     celá paměť jednotky (64 KiB) do souboru\n"
     "  image write SOUBOR [--range A-B]\n"
     "                        bloky nastavení z obrazu paměti do jednotky\n"
     "\n"
     "Registr jednotek (bez trasy; --registry URL, výchozí nastavení registry/url,\n"
     "jinak registry.sqlite ve složce dat):\n"
     "  units list [FILTR]    jednotky registru s časem poslední zálohy a zápisu\n"
     "  units add NÁZEV       přidá jednotku (--place, --imei, --relay-id,\n"
     "                        --relay-server, --notes)\n"
     "  units import SOUBOR   přidá jednotky seznamu jednotek (formát --units)\n"
     "  units show NÁZEV      jednotka, její zálohy a poslední zápisy\n"
     "  units remove NÁZEV    vyřadí jednotku ze seznamů (zálohy a deník zůstávají)\n"
     "  units sync            zapíše zálohy ze složky záloh, které registr nemá\n"
     "  who-has ČÍSLO         jednotky, jejichž poslední záloha číslo povoluje\n"
     "  journal [NÁZEV]       deník zápisů, nejnovější první\n"
     "  drift                 jednotky, jejichž nastavení se liší od poslední zálohy\n"
     "                        (bez trasy jednotky registru)\n"
     "Zálohy a zápisy běhů se zapisují do registru, zná-li jednotku podle IMEI.\n"
     "\n"
     "Trasa (jedna z nich):\n"
     "  --port CESTA|comN     sériový port: cesta k zařízení, nebo port N mapy portů\n"
     "                        (nastavení ports/comN, jinak výchozí mapa)\n"
     "  --relay HOST[:PORT]   server (PORT: nastavení relay/port, jinak 80)\n"
     "  --user-id ID          s --relay: ID uživatele jednotky na serveru\n"
     "                        (výchozí: nastavení relay/userId)\n"
     "  --units SOUBOR        skupina jednotek: na řádku jedna, cesta k zařízení, comN\n"
     "                        nebo ID uživatele na serveru, pak volitelně název;\n"
     "                        jednotky na serveru potřebují --relay, nemají-li\n"
     "                        vlastní: relay://SERVER[:PORT]/ID\n"
     "  --units @registry[:FILTR]\n"
     "                        jednotky registru (FILTR jako units list): sériovým\n"
     "                        portem, je-li připojen, jinak přes server\n"
     "  --jobs N              s --units: kolik jednotek na serveru se obsluhuje naráz\n"
     "                        (1 až 512, výchozí 4); sériové jednotky jdou port po portu\n"
     "  --fail-fast           s --units: po prvním selhání žádnou další jednotku\n"
     "                        nezačínat (ve výsledcích „nespuštěno“)\n"
     "  --retry-failed N      s --units: jednotku, která neodpověděla, zkusit znovu až\n"
     "                        N krát (ne odmítnuté heslo ani neověřený zápis)\n"
     "  --summary SOUBOR      výsledek každé jednotky do SOUBORU JSON (trasa, název,\n"
     "                        výsledek, návratový kód, sekundy, pokusy, zpráva)\n"
     "\n"
     "Volby:\n"
     "  --password HESLO      heslo jednotky (výchozí: VELACONF_PASSWORD, jinak nastavení\n"
     "                        device/password); v příkazovém řádku ho vidí ps, raději:\n"
     "  --password -          heslo ze standardního vstupu (z terminálu bez ozvěny)\n"
     "  --password-file SOUBOR\n"
     "                        heslo z prvního řádku SOUBORU\n"
     "  --edition cz|en       jednotka české (výchozí) nebo anglické verze: velikosti\n"
     "                        bloků, velikost souboru nastavení a kódová stránka\n"
     "  --json                výsledky jako jeden dokument JSON; po zápisu zastaveném\n"
     "                        v půli wayBack: slova příkazu, který vrátí, co jednotka\n"
     "                        obsahovala\n"
     "  -t, --terse           info, outputs, skupina: hodnoty oddělené „:“, bez nadpisů\n"
     "  -f, --fields SEZNAM   info, outputs, skupina: jen tato pole, v tomto pořadí\n"
     "  --quiet               bez ukazatele průběhu (ukazuje se, jen když je\n"
     "                        standardní chybový výstup terminál)\n"
     "  --progress bar|lines|none\n"
     "                        průběh: ukazatel na terminálu (výchozí), řádek za každý\n"
     "                        blok (i do souboru nebo roury), nebo nic\n"
     "  --timeout SEKUNDY     nejdelší doba celého příkazu pro jednu jednotku\n"
     "  --retries N           kolikrát se úsek pošle znovu, když nepřijde odpověď\n"
     "                        (výchozí 10, tedy 11 odeslání jako v okně)\n"
     "  --dry-run             restore: vypíše, čím se liší od jednotky, nic nezapíše\n"
     "  --no-backup           restore: jednotka se před zápisem nezálohuje\n"
     "  --all-slots           numbers export: všechny pozice, ne jen obsazené\n"
     "  --replace             numbers import: vyprázdní pozice, které v souboru nejsou\n"
     "  --listed-only         numbers import: změní se jen pozice, které soubor uvádí\n"
     "  --encoding auto|utf-8|cp1250|cp1252\n"
     "                        numbers import: kódování souboru (výchozí: z bajtů)\n"
     "  --now                 clock set: místní čas počítače (výchozí)\n"
     "  --at \"YYYY-MM-DD HH:MM:SS\"\n"
     "                        clock set: tento místní čas\n"
     "  --watch               signal: číst znovu a znovu, do Ctrl+C\n"
     "  --interval S          signal --watch: sekund mezi čteními (výchozí 2)\n"
     "  --format text|csv|json\n"
     "                        history: řádky okna, CSV nebo JSON; SOUBOR - je výstup\n"
     "  --new-password-file SOUBOR|-\n"
     "                        password change: nové heslo z prvního řádku SOUBORU\n"
     "                        nebo ze standardního vstupu (výchozí: VELACONF_NEW_PASSWORD)\n"
     "  --range A-B           image write: jen bajty od adresy A do B včetně\n"
     "  --probe               ports: každému volnému portu pošle dotaz na firmware\n"
     "                        a vypíše odpověď (pole answer)\n"
     "  --help                tato nápověda, s příkazem nápověda k příkazu\n"
     "  --version             verze\n"
     "\n"
     "SOUBOR a CSV mohou pojmenovat soubor každé jednotky: {name} je název jednotky,\n"
     "{imei} její IMEI, {date} den (YYYY-MM-DD). Ve skupině musí jméno zapisovaného\n"
     "souboru jednotku určit. Každý soubor se nahradí, až když je celý zapsán.\n"
     "„-“ je standardní vstup u čteného souboru, standardní výstup u zapisovaného.\n"
     "\n"
     "Zprávy jsou česky, když je jazykem národního prostředí čeština (například\n"
     "LANG=cs_CZ.UTF-8), jinak anglicky.\n"
     "\n"
     "Návratový kód:\n"
     "  0   úspěch\n"
     "  1   jednotka odmítla heslo; u diff: jednotka a soubor se liší;\n"
     "      u who-has: číslo nemá žádná jednotka\n"
     "  2   žádná odpověď nebo selhalo spojení: jednotka mlčí, port nejde otevřít,\n"
     "      server neodpovídá, odmítne přihlášení nebo nezná ID uživatele\n"
     "  3   chybný vstup: soubor nastavení nesprávné velikosti, chybné řádky CSV,\n"
     "      chybný seznam jednotek, soubor, který nejde přečíst nebo zapsat,\n"
     "      numbers import bez --replace nebo --listed-only; nic se neodešle\n"
     "  4   jednotka po zápisu neobsahuje, co bylo odesláno, nebo se od přečtení\n"
     "      změnila (zápis se pak zastavil dřív, než ji přepsal)\n"
     "  5   diff: jednotka odmítla heslo\n"
     "  6   registr jednotek nejde otevřít nebo v něm operace selhala\n"
     "  64  chybný příkazový řádek\n"
     "  130 přerušeno (Ctrl-C, SIGTERM): rozepsaný úsek se dokončí a vypíše se, co se\n"
     "      zapsalo a jak vrátit zálohu; druhé Ctrl-C ukončí program hned\n"
     "Skupina jednotek končí kódem první jednotky ze seznamu, která selhala.\n"
     "\n"
     "Příklady:\n"
     "  velaconf-cli --port com3 backup jednotka.cfg\n"
     "  velaconf-cli --relay relay.example.net --units jednotky.txt --jobs 8 \\\n"
     "      backup 'zalohy/{name}-{date}.cfg'\n"
     "\n"
     "Viz velaconf-cli(1).\n",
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
     "  signal [--watch]      the unit's signal strength, once or again and again\n"
     "  outputs set N=on[,SECONDSs]|N=off…\n"
     "                        switch the unit's outputs\n"
     "  get FIELD…            fields of the configuration and server blocks, by name\n"
     "  set FIELD=VALUE…      write fields of the configuration and server blocks\n"
     "  numbers set SLOT NUMBER\n"
     "                        write a number (and with --flags LIST its flags) to a slot\n"
     "  numbers clear SLOT    empty a slot of the number list\n"
     "  production-info       the unit's production information\n"
     "  ports                 the port map: present, absent, denied, busy ports\n"
     "  password change       changes the unit's password (--new-password-file)\n"
     "  credit CODE           enquires the SIM's credit\n"
     "  history clear         empties the unit's event history\n"
     "  image read FILE       the unit's whole memory (64 KiB) into a file\n"
     "  image write FILE [--range A-B]\n"
     "                        the settings blocks of a memory image into the unit\n"
     "\n"
     "The unit registry (no route; --registry URL, default the setting registry/url,\n"
     "else registry.sqlite in the data folder):\n"
     "  units list [FILTER]   the registry's units with their last backup and write\n"
     "  units add NAME        adds a unit (--place, --imei, --relay-id,\n"
     "                        --relay-server, --notes)\n"
     "  units import FILE     adds the units of a units list (the format of --units)\n"
     "  units show NAME       a unit, its backups and its last writes\n"
     "  units remove NAME     takes a unit out of the lists (backups and journal stay)\n"
     "  units sync            records the backups of the backups folder it lacks\n"
     "  who-has NUMBER        the units whose latest backup authorises the number\n"
     "  journal [NAME]        the journal of writes, newest first\n"
     "  drift                 the units whose settings differ from their latest\n"
     "                        backup (without a route, the registry's units)\n"
     "Backups and writes of a run are recorded in the registry when it knows the\n"
     "unit by its IMEI.\n"
     "\n"
     "Route (one of):\n"
     "  --port PATH|comN      a serial port: a device path, or port N of the port map\n"
     "                        (the setting ports/comN, else the default map)\n"
     "  --relay HOST[:PORT]   a relay server (PORT: the setting relay/port, else 80)\n"
     "  --user-id ID          with --relay: the unit's user id on the server\n"
     "                        (default: the setting relay/userId)\n"
     "  --units FILE          a fleet: one unit a line, a device path, comN or a relay\n"
     "                        user id, then an optional name; relay units need --relay\n"
     "                        unless they name their own: relay://HOST[:PORT]/ID\n"
     "  --units @registry[:FILTER]\n"
     "                        the registry's units (FILTER as units list): on their\n"
     "                        serial port when it is present, else through the server\n"
     "  --jobs N              with --units: relay units served at once (1 to 512,\n"
     "                        default 4); serial units go one port after another\n"
     "  --fail-fast           with --units: start no further unit once one has failed\n"
     "                        (the results say \"not run\")\n"
     "  --retry-failed N      with --units: run a unit that did not answer again up to\n"
     "                        N times (not a refused password or an unverified write)\n"
     "  --summary FILE        each unit's result into the JSON FILE (route, name,\n"
     "                        result, exit code, seconds, attempts, message)\n"
     "\n"
     "Options:\n"
     "  --password PASSWORD   the unit's password (default: VELACONF_PASSWORD, else the\n"
     "                        setting device/password); ps shows it there, so rather:\n"
     "  --password -          the password from standard input (a terminal: no echo)\n"
     "  --password-file FILE  the password from the first line of FILE\n"
     "  --edition cz|en       a unit of the Czech (default) or English edition: block\n"
     "                        sizes, settings-file size and code page\n"
     "  --json                results as one JSON document; after a write that stopped\n"
     "                        half-way, wayBack: the words of the command that puts\n"
     "                        back what the unit held\n"
     "  -t, --terse           info, outputs, a fleet: values separated by ':', no headings\n"
     "  -f, --fields LIST     info, outputs, a fleet: only these fields, in this order\n"
     "  --quiet               no progress bar (shown only when standard error is a\n"
     "                        terminal)\n"
     "  --progress bar|lines|none\n"
     "                        progress: a bar on a terminal (the default), a line for\n"
     "                        each block (to a file or pipe too), or none\n"
     "  --timeout SECONDS     the longest the whole command may take for one unit\n"
     "  --retries N           how often a chunk is sent again when no reply comes\n"
     "                        (default 10: 11 sends, as in the window)\n"
     "  --dry-run             restore: print what differs from the unit, write nothing\n"
     "  --no-backup           restore: no backup of the unit before the write\n"
     "  --all-slots           numbers export: every slot, not only those in use\n"
     "  --replace             numbers import: slots the file does not list are emptied\n"
     "  --listed-only         numbers import: only the slots the file lists change\n"
     "  --encoding auto|utf-8|cp1250|cp1252\n"
     "                        numbers import: the file's encoding (default: from its bytes)\n"
     "  --now                 clock set: the computer's local time (the default)\n"
     "  --at \"YYYY-MM-DD HH:MM:SS\"\n"
     "                        clock set: this local time\n"
     "  --watch               signal: read again and again, until Ctrl+C\n"
     "  --interval S          signal --watch: seconds between readings (default 2)\n"
     "  --format text|csv|json\n"
     "                        history: window lines, CSV or JSON; FILE - is stdout\n"
     "  --new-password-file FILE|-\n"
     "                        password change: the new password from FILE's first line\n"
     "                        or standard input (default: VELACONF_NEW_PASSWORD)\n"
     "  --range A-B           image write: only the bytes from address A to B, both included\n"
     "  --probe               ports: sends the firmware request to each free port and\n"
     "                        prints the answer (field answer)\n"
     "  --help                this help, or with a command the command's help\n"
     "  --version             the version\n"
     "\n"
     "FILE and CSV may name each unit's file: {name} is the unit's name, {imei} its\n"
     "IMEI, {date} the day (YYYY-MM-DD). In a fleet, files written must name the unit.\n"
     "Every file is replaced only once all of it is written. \"-\" is standard input\n"
     "for a file that is read, standard output for a file that is written.\n"
     "\n"
     "Messages are in Czech when the locale's language is Czech (LANG=cs_CZ.UTF-8,\n"
     "say), else in English.\n"
     "\n"
     "Exit status:\n"
     "  0   success\n"
     "  1   the unit refused the password; for diff: the unit and the file differ;\n"
     "      for who-has: no unit has the number\n"
     "  2   no reply or the session failed: a silent unit, a port that does not open,\n"
     "      a relay server that does not answer, refuses the login or does not know\n"
     "      the user id\n"
     "  3   bad input: a settings file of the wrong size, bad CSV rows, a bad units\n"
     "      list, a file that cannot be read or written, numbers import without\n"
     "      --replace or --listed-only; nothing is sent\n"
     "  4   after a write the unit does not hold what was sent, or it changed since\n"
     "      it was read (the write then stopped before it overwrote anything)\n"
     "  5   diff: the unit refused the password\n"
     "  6   the unit registry cannot be opened, or an operation in it failed\n"
     "  64  the command line is wrong\n"
     "  130 interrupted (Ctrl-C, SIGTERM): the chunk in flight is finished, then what\n"
     "      was written and how to put the backup back are printed; a second Ctrl-C\n"
     "      ends the program at once\n"
     "A fleet exits with the status of the first unit in its list that failed.\n"
     "\n"
     "Examples:\n"
     "  velaconf-cli --port com3 backup unit.cfg\n"
     "  velaconf-cli --relay relay.example.net --units units.txt --jobs 8 \\\n"
     "      backup 'backups/{name}-{date}.cfg'\n"
     "\n"
     "See velaconf-cli(1).\n"},
    {ToolText::cliCommandHelp, "Použití: velaconf-cli TRASA [VOLBY] %1\n\n%2\n%3",
     "Usage: velaconf-cli ROUTE [OPTIONS] %1\n\n%2\n%3"},
    {ToolText::cliRouteLine,
     "Trasa: --port CESTA|comN, nebo --relay HOST[:PORT] --user-id ID, nebo pro skupinu\n"
     "--units SOUBOR [--jobs N]. Volby: --password, --password-file, --edition, --json,\n"
     "--quiet.\n",
     "Route: --port PATH|comN, or --relay HOST[:PORT] --user-id ID, or --units FILE\n"
     "[--jobs N] for a fleet. Options: --password, --password-file, --edition, --json,\n"
     "--quiet.\n"},
    {ToolText::cliUsageInfo, "info", "info"},
    {ToolText::cliUsageBackup, "backup SOUBOR", "backup FILE"},
    {ToolText::cliUsageRestore, "[--dry-run] [--no-backup] restore SOUBOR",
     "[--dry-run] [--no-backup] restore FILE"},
    {ToolText::cliUsageDiff, "diff SOUBOR", "diff FILE"},
    {ToolText::cliUsageNumbersExport, "[--all-slots] numbers export CSV",
     "[--all-slots] numbers export CSV"},
    {ToolText::cliUsageNumbersImport,
     "--replace|--listed-only [--encoding auto|utf-8|cp1250|cp1252] numbers import CSV",
     "--replace|--listed-only [--encoding auto|utf-8|cp1250|cp1252] numbers import CSV"},
    {ToolText::cliUsageHistory, "history SOUBOR", "history FILE"},
    {ToolText::cliUsageClockSet, "clock set [--now | --at \"YYYY-MM-DD HH:MM:SS\"]",
     "clock set [--now | --at \"YYYY-MM-DD HH:MM:SS\"]"},
    {ToolText::cliUsageOutputs, "outputs", "outputs"},
    {ToolText::cliHelpInfo,
     "Přečte z jednotky verzi firmwaru, IMEI, sílu signálu a hodiny a vypíše je,\n"
     "každé na řádek, nebo s --json jako JSON.\n",
     "Reads the unit's firmware version, IMEI, signal strength and clock and prints\n"
     "them, one a line, or as JSON with --json.\n"},
    {ToolText::cliHelpBackup,
     "Přečte z jednotky konfiguraci, seznam telefonních čísel, nastavení serveru\n"
     "a týdenní program do SOUBORU: souboru nastavení dané verze (35204 bajtů česká,\n"
     "35202 anglická), bajt po bajtu takového, jaký ukládá velaconf.\n",
     "Reads the configuration, the telephone-number list, the server settings and\n"
     "the week program of the unit into FILE: a settings file of the edition (35204\n"
     "bytes Czech, 35202 English), byte for byte as velaconf saves one.\n"},
    {ToolText::cliHelpRestore,
     "Zapíše čtyři bloky souboru nastavení SOUBOR do jednotky. Nejdřív se ověří\n"
     "velikost souboru: soubor druhé verze nebo jakékoli jiné velikosti se odmítne\n"
     "a nic se neodešle. S --dry-run se jednotka přečte a vypíšou se pole, která\n"
     "se liší; nic se nezapíše.\n"
     "Jinak se jednotka nejdřív zálohuje do složky backups/ (bez --no-backup);\n"
     "zapíše se jen to, čím se od zálohy liší, a zapsané se přečte zpět a porovná.\n"
     "Zápis zastavený v půli (kód 4 nebo 130) vypíše příkaz, který zálohu vrátí;\n"
     "s --json jsou jeho slova v seznamu wayBack.\n",
     "Writes the four blocks of the settings file FILE into the unit. The file's\n"
     "size is checked first: a file of the other edition or of any other size is\n"
     "refused and nothing is sent. With --dry-run the unit is read and the fields\n"
     "that differ are printed; nothing is written.\n"
     "Otherwise the unit is first backed up into the folder backups/ (unless\n"
     "--no-backup); only what differs from the backup is written, and what was\n"
     "written is read back and compared.\n"
     "A write that stops half-way (exit status 4 or 130) prints the command that\n"
     "writes the backup back; with --json its words are the list wayBack.\n"},
    {ToolText::cliHelpDiff,
     "Přečte jednotku a vypíše každé pole, v němž se liší od souboru nastavení\n"
     "SOUBOR, na řádek jedno, pojmenované jako na stránkách programu velaconf:\n"
     "hodnotu jednotky, pak hodnotu souboru. Končí jako diff(1): 0, když se\n"
     "shodují, 1, když se liší, víc než 1 při potížích (odmítnuté heslo 5).\n"
     "S --json je každý rozdíl objekt {block, field, slot, day, unit, file}.\n",
     "Reads the unit and prints each field in which it differs from the settings\n"
     "file FILE, one a line, named as velaconf's pages name it: the unit's value,\n"
     "then the file's. Exits as diff(1) does: 0 when they agree, 1 when they\n"
     "differ, above 1 on trouble (5 for a refused password). With --json each\n"
     "difference is an object {block, field, slot, day, unit, file}.\n"},
    {ToolText::cliHelpNumbersExport,
     "Přečte seznam telefonních čísel jednotky do souboru CSV: řádek záhlaví, pak\n"
     "jeden řádek na každou obsazenou pozici (s --all-slots na každou): slot, number,\n"
     "out1, out2, info_sms, master (česká verze), progA_out1, progA_out2, progB_out1,\n"
     "progB_out2.\n",
     "Reads the unit's telephone-number list into the CSV file: a header row, then\n"
     "one row per slot in use (every slot with --all-slots): slot, number, out1,\n"
     "out2, info_sms, master (Czech edition), progA_out1, progA_out2, progB_out1,\n"
     "progB_out2.\n"},
    {ToolText::cliHelpNumbersImport,
     "Přečte soubor CSV (jak ho zapisuje numbers export; s čárkami nebo středníky),\n"
     "pak seznam čísel jednotky, dá číslo a příznaky každého řádku na jeho pozici\n"
     "a seznam zapíše zpět. Než se cokoli odešle, ověří se každý řádek.\n"
     "\n"
     "S --replace je soubor celým seznamem: pozice, které v něm nejsou, se\n"
     "vyprázdní (číslo i příznaky). S --listed-only se změní jen pozice, které\n"
     "soubor uvádí, ostatní zůstanou. Bez jedné z nich vypíše, kolik pozic by každá\n"
     "zaplnila, změnila a vyprázdnila, nic nezapíše a skončí kódem 3.\n"
     "\n"
     "Kódování souboru se pozná z bajtů (--encoding auto): UTF-8 se značkou BOM\n"
     "i bez ní, jinak kódová stránka verze (česká Windows-1250, anglická\n"
     "Windows-1252). --encoding utf-8, cp1250 nebo cp1252 ho určí.\n"
     "\n"
     "Když se zápis zastaví v půli (kód 4 nebo 130), uloží se pozice, které import\n"
     "změnil, tak, jak je jednotka měla, do souboru CSV ve složce backups/ a vypíše\n"
     "se příkaz, který je vrátí: numbers import --listed-only SOUBOR; s --json jsou\n"
     "jeho slova v seznamu wayBack.\n",
     "Reads the CSV file (as numbers export writes it; comma or semicolon), then\n"
     "the unit's number list, puts each row's number and flags into its slot and\n"
     "writes the list back. Every row is checked before anything is sent.\n"
     "\n"
     "With --replace the file is the whole list: slots it does not list are emptied\n"
     "(number and flags). With --listed-only only the slots the file lists change;\n"
     "the others stay. Without one of them it prints how many slots each would fill,\n"
     "change and empty, writes nothing and exits with status 3.\n"
     "\n"
     "The file's encoding is found from its bytes (--encoding auto): UTF-8 with or\n"
     "without a byte-order mark, else the edition's code page (Windows-1250 Czech,\n"
     "Windows-1252 English). --encoding utf-8, cp1250 or cp1252 names it.\n"
     "\n"
     "When the write stops half-way (exit status 4 or 130), the slots the import\n"
     "changed are kept as the unit held them in a CSV file in the folder backups/,\n"
     "and the command that writes them back is printed: numbers import\n"
     "--listed-only FILE; with --json its words are the list wayBack.\n"},
    {ToolText::cliHelpHistory,
     "Přečte historii událostí jednotky do SOUBORU, souboru historie, jaký ukládá\n"
     "velaconf (UTF-16LE, řádky ukončené CR LF), od nejstarší události.\n",
     "Reads the unit's event history into FILE, a history file as velaconf saves\n"
     "one (UTF-16LE, lines ended by CR LF), oldest event first.\n"},
    {ToolText::cliHelpClockSet,
     "Nastaví hodiny jednotky na místní čas počítače, nebo na zadaný čas.\n",
     "Sets the unit's clock to the computer's local time, or to the time given.\n"},
    {ToolText::cliHelpOutputs,
     "Přečte stav obou výstupů jednotky: zapnuto nebo vypnuto a zbývající sekundy.\n",
     "Reads the state of the unit's two outputs: on or off, and the seconds left.\n"},
    {ToolText::cliFileArgument, "SOUBOR", "FILE"},
    {ToolText::cliCsvArgument, "CSV", "CSV"},
    {ToolText::cliSeeHelp, "%1 (viz velaconf-cli --help)", "%1 (see velaconf-cli --help)"},
    {ToolText::cliNoCommand, "chybí příkaz", "no command given"},
    {ToolText::cliUnknownCommand, "neznámý příkaz „%1“", "unknown command \"%1\""},
    {ToolText::cliNumbersWantsVerb, "za numbers patří export, import, set nebo clear",
     "numbers wants export, import, set or clear"},
    {ToolText::cliClockWantsSet, "za clock patří set", "clock wants set"},
    {ToolText::cliUnknownOption, "neznámá volba %1", "unknown option %1"},
    {ToolText::cliMissingValue, "volbě %1 chybí hodnota", "%1 wants a value"},
    {ToolText::cliUnexpectedValue, "volba %1 nemá hodnotu", "%1 takes no value"},
    {ToolText::cliWantsArgument, "příkazu %1 chybí %2", "%1 wants %2"},
    {ToolText::cliOneArgument, "příkaz %1 bere jen jeden %2, „%3“ je navíc",
     "%1 takes one %2, not also \"%3\""},
    {ToolText::cliNoArgument, "příkaz %1 nebere žádný argument, ne „%2“",
     "%1 takes no argument, not \"%2\""},
    {ToolText::cliOnlyWith, "%1 patří jen k %2", "%1 goes with %2 only"},
    {ToolText::cliExcludeEachOther, "%1 a %2 se navzájem vylučují", "%1 and %2 exclude each other"},
    {ToolText::cliUnitsNameUserIds,
     "--units a --user-id se navzájem vylučují: ID uživatelů jsou v seznamu",
     "--units and --user-id exclude each other: the list names the user ids"},
    {ToolText::cliUnitsWantsFile, "volbě --units chybí soubor", "--units wants a file"},
    {ToolText::cliNoUnit,
     "chybí jednotka: --port CESTA|comN, --relay HOST[:PORT] --user-id ID nebo --units "
     "SOUBOR",
     "no unit given: --port PATH|comN, --relay HOST[:PORT] --user-id ID, or --units FILE"},
    {ToolText::cliPortWantsPath, "volbě --port chybí CESTA nebo comN", "--port wants PATH or comN"},
    {ToolText::cliPortRange, "%1: porty jsou com1 až com%2", "%1: ports are com1 to com%2"},
    {ToolText::cliRelayWantsHost, "volbě --relay chybí HOST[:PORT]", "--relay wants HOST[:PORT]"},
    {ToolText::cliRelayPortRange, "--relay %1: port je číslo od 1 do 65535",
     "--relay %1: the port is a number from 1 to 65535"},
    {ToolText::cliRelayWantsUserId, "k --relay patří --user-id ID (nebo nastavení relay/userId)",
     "--relay wants --user-id ID (or the setting relay/userId)"},
    {ToolText::cliJobsRange, "--jobs chce číslo od 1 do %1, ne „%2“",
     "--jobs wants a number from 1 to %1, not \"%2\""},
    {ToolText::cliEditionWanted, "--edition chce cz nebo en, ne „%1“",
     "--edition wants cz or en, not \"%1\""},
    {ToolText::cliClockFormat, "--at chce \"YYYY-MM-DD HH:MM:SS\", ne „%1“",
     "--at wants \"YYYY-MM-DD HH:MM:SS\", not \"%1\""},
    {ToolText::cliClockYears, "--at %1: hodiny jednotky jdou od roku 2000 do 2099",
     "--at %1: the unit's clock runs from 2000 to 2099"},
    {ToolText::cliUnitWantsRelay, "%1: k ID uživatele %2 patří --relay HOST[:PORT]",
     "%1: user id %2 wants --relay HOST[:PORT]"},
    {ToolText::cliFleetFileName,
     "%1: ve skupině zapisuje každá jednotka vlastní soubor; pojmenujte ho pomocí {name} "
     "nebo {imei}",
     "%1: in a fleet each unit writes a file of its own; name it with {name} or {imei}"},
    {ToolText::cliEditionCzech, "české", "Czech"},
    {ToolText::cliEditionEnglish, "anglické", "English"},
    {ToolText::cliSettingsFileSize, "%1: %2 bajtů, ale soubor nastavení %3 verze má %4",
     "%1: %2 bytes, but a settings file of the %3 edition has %4"},
    {ToolText::cliCannotRead, "%1: nelze přečíst (%2)", "%1: cannot be read (%2)"},
    {ToolText::cliCannotWrite, "%1: nelze zapsat", "%1: cannot be written"},
    {ToolText::cliMoreBadRows, " (a další chybné řádky: %1)", " (and %1 more bad rows)"},
    {ToolText::cliIsFolder, "%1: je složka", "%1: is a folder"},
    {ToolText::cliNoFolder, "%1: složka %2 neexistuje", "%1: the folder %2 does not exist"},
    {ToolText::cliAlsoFileOf, "%1: je také souborem jednotky %2", "%1: also the file of unit %2"},
    {ToolText::cliUnitsUnreadable, "%1: seznam jednotek nelze přečíst: %2",
     "%1: cannot read the units list: %2"},
    {ToolText::cliUnitsTooLarge, "%1: větší, než smí seznam jednotek být (%2 bajtů)",
     "%1: larger than a units list can be (%2 bytes)"},
    {ToolText::cliUnitsNotUtf8, "%1: není text v UTF-8", "%1: not UTF-8 text"},
    {ToolText::cliUnitsEmpty, "%1: neuvádí žádnou jednotku", "%1: lists no unit"},
    {ToolText::cliRouteRepeated, "%1 už je na řádku %2", "%1 is already on line %2"},
    {ToolText::cliNameRepeated, "název „%1“ už je na řádku %2",
     "the name \"%1\" is already on line %2"},
    {ToolText::cliPortNotMapped,
     "%1: tomuto portu není přiřazeno žádné zařízení (nastavení ports/%1)",
     "%1: no device is mapped to this port (setting ports/%1)"},
    {ToolText::cliLineSettings, "%1: nastavení linky (19200 Bd, 8N1) nelze použít",
     "%1: the line settings (19200 baud, 8N1) could not be applied"},
    {ToolText::cliCannotOpen, "%1 nelze otevřít", "cannot open %1"},
    {ToolText::cliReadingFirmware, "čtení verze firmwaru", "reading the firmware"},
    {ToolText::cliReadingImei, "čtení IMEI", "reading the IMEI"},
    {ToolText::cliReadingSignal, "čtení signálu", "reading the signal"},
    {ToolText::cliReadingClock, "čtení hodin", "reading the clock"},
    {ToolText::cliSettingClock, "nastavení hodin", "setting the clock"},
    {ToolText::cliReadingOutputs, "čtení výstupů", "reading the outputs"},
    {ToolText::cliReadingBlock, "čtení bloku „%1“", "reading the %1"},
    {ToolText::cliWritingBlock, "zápis bloku „%1“", "writing the %1"},
    {ToolText::cliBlockHistory, "historie", "history"},
    {ToolText::cliRefused, "jednotka odmítla heslo (%1)", "the unit refused the password (%1)"},
    {ToolText::cliNoReplySerial, "jednotka na %1 neodpovídá (%2)",
     "no reply from the unit on %1 (%2)"},
    {ToolText::cliLoginRefused, "server %1 odmítl přihlášení ID uživatele %2",
     "the relay server %1 refused the login of user id %2"},
    {ToolText::cliUnknownUserId, "server %1 nezná ID uživatele %2",
     "the relay server %1 does not know user id %2"},
    {ToolText::cliNoServerAnswer, "server %1 neodpovídá (%2)",
     "no answer from the relay server %1 (%2)"},
    {ToolText::cliNoReplyRelay, "jednotka s ID uživatele %1 přes server %2 neodpovídá (%3)",
     "no reply from the unit of user id %1 through the relay server %2 (%3)"},
    {ToolText::cliInfoFirmware, "firmware", "firmware"},
    {ToolText::cliInfoImei, "IMEI", "IMEI"},
    {ToolText::cliInfoSignal, "signál", "signal"},
    {ToolText::cliInfoClock, "hodiny", "clock"},
    {ToolText::cliOutputLine, "výstup %1: %2, %3 s", "output %1: %2, %3 s"},
    {ToolText::cliOutputOn, "zapnuto", "on"},
    {ToolText::cliOutputOff, "vypnuto", "off"},
    {ToolText::cliWrote, "zapsáno: %1", "wrote %1"},
    {ToolText::cliWroteEvents, "zapsáno: %1 (událostí: %2)", "wrote %1 (%2 events)"},
    {ToolText::cliRestored, "nahráno do jednotky: %1", "restored %1"},
    {ToolText::cliClockSetTo, "hodiny nastaveny na %1", "clock set to %1"},
    {ToolText::cliColumnUnit, "jednotka", "unit"},
    {ToolText::cliColumnResult, "výsledek", "result"},
    {ToolText::cliColumnSeconds, "sekundy", "seconds"},
    {ToolText::cliColumnFile, "soubor", "file"},
    {ToolText::cliResultOk, "v pořádku", "ok"},
    {ToolText::cliResultRefused, "odmítnuto", "refused"},
    {ToolText::cliResultNoReply, "bez odpovědi", "no reply"},
    {ToolText::cliResultBadInput, "chybný vstup", "bad input"},
    {ToolText::cliResultFailed, "selhalo", "failed"},
    {ToolText::cliSucceededCount, "v pořádku %1 z %2 jednotek", "%1 of %2 units succeeded"},
    {ToolText::cliProgressLeft, "zbývá %1", "%1 left"},
    {ToolText::cliProgressUnits, "jednotky %1/%2", "units %1/%2"},
    {ToolText::versionLicence,
     "Licence GPL-3.0-or-later: GNU GPL verze 3 nebo pozdější "
     "<https://gnu.org/licenses/gpl.html>.\n"
     "Toto je svobodný software: smíte ho měnit a šířit dál.\n"
     "Není na něj žádná záruka, nakolik to zákon dovoluje.\n",
     "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
     "This is free software: you are free to change and redistribute it.\n"
     "There is NO WARRANTY, to the extent permitted by law.\n"},
    {ToolText::qtCatalogueMissing,
     "%1: chybí české překlady Qt (%2), dialogová okna Qt budou anglicky.\n",
     "%1: Qt's translations (%2) are missing; Qt's dialogs speak English.\n"},
    {ToolText::cliDiffValues, "%1: jednotka %2, soubor %3", "%1: unit %2, file %3"},
    {ToolText::cliDiffNone, "jednotka a soubor se shodují", "the unit and the file agree"},
    {ToolText::cliDiffNoTime, "%1 (není čas)", "%1 (no time)"},
    {ToolText::cliUnknownField, "pole %1 neexistuje (pole: %2)", "no field %1 (the fields: %2)"},
    {ToolText::cliPasswordPrompt, "heslo jednotky: ", "unit password: "},
    {ToolText::cliPasswordUnreadable, "%1: heslo nelze přečíst: %2",
     "%1: the password cannot be read: %2"},
    {ToolText::cliPasswordNoLine, "žádný řádek s heslem", "no line with a password"},
    {ToolText::cliCannotWriteWhy, "%1: nelze zapsat: %2", "%1: cannot be written: %2"},
    {ToolText::cliFolderNotWritable, "%1: ve složce %2 nelze vytvořit soubor: %3",
     "%1: no file can be made in %2: %3"},
    {ToolText::cliNoRoom, "%1: ve složce %3 není místo pro %2 bajtů: %4",
     "%1: no room for %2 bytes in %3: %4"},
    {ToolText::cliTimedOut, "%1 (vypršela lhůta --timeout %2 s)",
     "%1 (the --timeout of %2 s ran out)"},
    {ToolText::cliValueWanted, "%1 chce jednu z hodnot %2, ne „%3“",
     "%1 wants one of %2, not \"%3\""},
    {ToolText::cliNumberRange, "%1 chce celé číslo od %2 do %3, ne „%4“",
     "%1 wants a whole number from %2 to %3, not \"%4\""},
    {ToolText::cliProgressBlock, "%1 z %2 bajtů", "%1 of %2 bytes"},
    {ToolText::cliWeekdays, "Ne,Po,Út,St,Čt,Pá,So", "Sun,Mon,Tue,Wed,Thu,Fri,Sat"},
    {ToolText::cliControlCharacter, "v názvu nebo trase je řídicí znak U+%1",
     "a control character (U+%1) in the name or route"},
    {ToolText::cliFieldValue, "%1: „%2“ nelze nastavit, pole chce %3",
     "%1: \"%2\" cannot be set, the field takes %3"},
    {ToolText::cliFieldText, "text nanejvýš %1 znaků bez řídicích znaků",
     "a text of at most %1 characters without control characters"},
    {ToolText::cliFieldNumber, "celé číslo od 0 do %1", "a whole number from 0 to %1"},
    {ToolText::cliFieldTick, "0 nebo 1 (také off/on, no/yes, false/true)",
     "0 or 1 (or off/on, no/yes, false/true)"},
    {ToolText::cliUnknownSetting, "pole %1 neexistuje (pole: %2)", "no field %1 (the fields: %2)"},
    {ToolText::cliSetWantsValue, "%1: chybí =HODNOTA", "%1: wants =VALUE"},
    {ToolText::cliSetTo, "%1 = %2", "%1 = %2"},
    {ToolText::cliUsageGet, "get POLE…", "get FIELD…"},
    {ToolText::cliUsageSet, "set POLE=HODNOTA…", "set FIELD=VALUE…"},
    {ToolText::cliHelpGet,
     "Přečte z jednotky blok, v němž pole leží, a vypíše hodnotu každého POLE,\n"
     "na řádek jednu (s --json jako objekt fields). POLE je klíč pro skripty\n"
     "(userName, output1Name, output1ClosureTime, output2Name, output2ClosureTime,\n"
     "ringTime, gprs, unauthorisedRinging, masterNumber, userId, serverAddress),\n"
     "nebo název pole ze stránky v češtině či angličtině (\"název uživatele\").\n",
     "Reads the block the field lies in and prints the value of each FIELD, one a\n"
     "line (with --json as the object fields). FIELD is a key for scripts\n"
     "(userName, output1Name, output1ClosureTime, output2Name, output2ClosureTime,\n"
     "ringTime, gprs, unauthorisedRinging, masterNumber, userId, serverAddress), or\n"
     "the field's name on the page in Czech or English (\"user name\").\n"},
    {ToolText::cliHelpSet,
     "Přečte blok, v němž pole leží, změní v něm každé POLE na HODNOTU a zapíše\n"
     "jen to, co se změnilo, a přečte to zpět, jako každý zápis. Hodnoty se\n"
     "ověří dřív, než se cokoli odešle: text nanejvýš 63 znaků, číslo v rozsahu\n"
     "pole, zaškrtnutí 0 nebo 1 (off/on, no/yes, false/true). Zápis zastavený\n"
     "v půli (kód 4 nebo 130) vypíše příkaz, který vrátí, co pole obsahovala;\n"
     "s --json jsou jeho slova v seznamu wayBack.\n",
     "Reads the block the field lies in, sets each FIELD to VALUE in it, writes\n"
     "only what changed and reads it back, as every write does. The values are\n"
     "checked before anything is sent: a text of at most 63 characters, a number\n"
     "in the field's range, a check box 0 or 1 (off/on, no/yes, false/true). A write\n"
     "that stops half-way (exit status 4 or 130) prints the command that puts back\n"
     "what the fields held; with --json its words are the list wayBack.\n"},
    {ToolText::cliUnknownFlag, "příznak %1 neexistuje (příznaky: %2)",
     "no flag %1 (the flags: %2)"},
    {ToolText::cliUsageNumbersSet, "numbers set POZICE ČÍSLO [--flags SEZNAM]",
     "numbers set SLOT NUMBER [--flags LIST]"},
    {ToolText::cliUsageNumbersClear, "numbers clear POZICE", "numbers clear SLOT"},
    {ToolText::cliHelpNumbersSet,
     "Zapíše do POZICE (1 až 2048) seznamu telefonních čísel ČÍSLO a s --flags\n"
     "příznaky (sloupce CSV: out1, out2, info_sms, master, progA_out1, progA_out2,\n"
     "progB_out1, progB_out2, oddělené čárkami, nebo none); bez --flags zůstanou\n"
     "příznaky, jaké pozice má. Přečte a zapíše jen bajty této pozice a přečte\n"
     "je zpět. Číslo se ověří jako řádek CSV dřív, než se cokoli odešle.\n"
     "Zápis zastavený v půli (kód 4 nebo 130) vypíše příkaz, který pozici vrátí;\n"
     "s --json jsou jeho slova v seznamu wayBack.\n",
     "Writes NUMBER into SLOT (1 to 2048) of the telephone-number list and, with\n"
     "--flags, its flags (the CSV columns out1, out2, info_sms, master, progA_out1,\n"
     "progA_out2, progB_out1, progB_out2, comma-separated, or none); without\n"
     "--flags the slot keeps its flags. Reads and writes only the slot's bytes and\n"
     "reads them back. The number is checked as a CSV row is, before anything is sent.\n"
     "A write that stops half-way (exit status 4 or 130) prints the command that puts\n"
     "the slot back; with --json its words are the list wayBack.\n"},
    {ToolText::cliHelpNumbersClear,
     "Vyprázdní POZICI seznamu telefonních čísel (číslo i příznaky) jako tlačítko\n"
     "stránky; přečte a zapíše jen bajty této pozice a přečte je zpět. Zápis\n"
     "zastavený v půli vypíše příkaz, který pozici vrátí (s --json wayBack).\n",
     "Empties SLOT of the telephone-number list (number and flags) as the page's\n"
     "button does; reads and writes only the slot's bytes and reads them back. A\n"
     "write that stops half-way prints the command that puts the slot back (with\n"
     "--json, wayBack).\n"},
    {ToolText::cliSlotSet, "pozice %1: %2", "slot %1: %2"},
    {ToolText::cliBlockProductionInfo, "výrobní informace", "production information"},
    {ToolText::cliUsageProductionInfo, "production-info", "production-info"},
    {ToolText::cliHelpProductionInfo,
     "Přečte z jednotky výrobní informace (text nanejvýš 127 znaků z adresy 0x190)\n"
     "a vypíše je, nebo s --json jako productionInfo.\n",
     "Reads the unit's production information (a text of at most 127 characters\n"
     "at 0x190) and prints it, or with --json as productionInfo.\n"},
    {ToolText::cliUsagePorts, "ports", "ports"},
    {ToolText::cliHelpPorts,
     "Vypíše mapu portů tak, jak ji vidí hledání portu v okně: každý port\n"
     "nastavený ručně nebo se zařízením, jeho cestu, stav (free volný, absent chybí,\n"
     "denied bez oprávnění, busy drží ho jiný proces), co je to za zařízení a proč\n"
     "nejde otevřít. Bez --probe nic neotevře a nic neodešle; nepotřebuje trasu.\n"
     "S --probe pošle každému volnému portu jednou dotaz na firmware a v poli answer\n"
     "uvede firmware, odmítnuté heslo nebo že port neodpovídá.\n",
     "Lists the port map as the window's port search sees it: each port mapped by\n"
     "hand or with a device, its path, its state (free, absent, denied: no\n"
     "permission, busy: another process holds it), what the device is and why it\n"
     "cannot be opened. Without --probe it opens nothing and sends nothing; it takes\n"
     "no route. With --probe each free port gets the firmware request once, and the\n"
     "field answer names the firmware, a refused password or no answer.\n"},
    {ToolText::cliOutputChange,
     "„%1“: výstup se zadává 1=on[,SEKUNDYs] nebo 1=off (2 stejně), každý nanejvýš jednou",
     "\"%1\": an output is given as 1=on[,SECONDSs] or 1=off (2 alike), each once at most"},
    {ToolText::cliSwitchingOutputs, "přepínání výstupů", "switching the outputs"},
    {ToolText::cliOutputsNotAsAsked, "jednotka po přepnutí hlásí jiný stav výstupů, než se žádal:",
     "after the switch the unit reports other outputs than asked for:"},
    {ToolText::cliUsageOutputsSet, "outputs set N=on[,SEKUNDYs]|N=off…",
     "outputs set N=on[,SECONDSs]|N=off…"},
    {ToolText::cliHelpOutputsSet,
     "Přepne výstupy jako tlačítko stránky info: 1=on,30s sepne výstup 1 na 30 s,\n"
     "2=off ho vypne; výstup, který se neuvede, zůstane, jak je. Vypíše stav, který\n"
     "jednotka po přepnutí hlásí; když není takový, jaký se žádal, končí kódem 4.\n",
     "Switches the outputs as the info page's button does: 1=on,30s turns output 1\n"
     "on for 30 s, 2=off turns output 2 off; an output not named stays as it is.\n"
     "Prints the state the unit reports after the switch; when it is not the one\n"
     "asked for, the exit status is 4.\n"},
    {ToolText::cliPasswordWantsChange, "za password patří change", "password wants change"},
    {ToolText::cliNewPasswordWanted,
     "password change: nové heslo chybí (--new-password-file SOUBOR|- nebo "
     "VELACONF_NEW_PASSWORD)",
     "password change: no new password (--new-password-file FILE|- or VELACONF_NEW_PASSWORD)"},
    {ToolText::cliNewPasswordPrompt, "nové heslo jednotky: ", "new unit password: "},
    {ToolText::cliNewPasswordConfirm, "potvrzení nového hesla: ", "new password again: "},
    {ToolText::cliNewPasswordsDiffer, "nové heslo a jeho potvrzení se liší",
     "the new password and its confirmation differ"},
    {ToolText::cliNewPasswordLength, "nové heslo musí mít %1 znaky",
     "the new password must have %1 characters"},
    {ToolText::cliCreditCodeLength, "kód kreditu má nanejvýš %1 znaků, zadáno %2",
     "the credit code has at most %1 characters, %2 given"},
    {ToolText::cliChangingPassword, "změna hesla", "changing the password"},
    {ToolText::cliPasswordChanged, "heslo jednotky změněno", "the unit's password changed"},
    {ToolText::cliEnquiringCredit, "dotaz na kredit", "enquiring the credit"},
    {ToolText::cliClearingHistory, "nulování historie", "clearing the history"},
    {ToolText::cliHistoryCleared, "historie jednotky vynulována", "the unit's history cleared"},
    {ToolText::cliUsagePasswordChange, "password change [--new-password-file SOUBOR|-]",
     "password change [--new-password-file FILE|-]"},
    {ToolText::cliHelpPasswordChange,
     "Změní heslo jednotky jako tlačítko „ulož heslo“: nové heslo (4 znaky) se čte\n"
     "z prvního řádku SOUBORU, ze standardního vstupu (-; z terminálu dvakrát a bez\n"
     "ozvěny) nebo z VELACONF_NEW_PASSWORD, nikdy z příkazového řádku. Nové heslo\n"
     "se neobjeví ve stopě, v JSON ani ve zprávách. Odmítne-li jednotka dosavadní\n"
     "heslo, končí kódem 1 a heslo zůstává.\n",
     "Changes the unit's password as the \"save password\" button does: the new\n"
     "password (4 characters) is read from the first line of FILE, from standard\n"
     "input (-; from a terminal twice and without echo) or from\n"
     "VELACONF_NEW_PASSWORD, never from the command line. The new password appears\n"
     "in no trace, JSON or message. When the unit refuses the current password,\n"
     "the exit status is 1 and the password stays.\n"},
    {ToolText::cliUsageCredit, "credit KÓD", "credit CODE"},
    {ToolText::cliHelpCredit,
     "Zeptá se jednotky na kredit SIM kódem operátora (nanejvýš 15 znaků, např.\n"
     "*101#) jako tlačítko „načti kredit“ a vypíše její odpověď, s --json jako credit.\n",
     "Enquires the SIM's credit with the operator's code (at most 15 characters,\n"
     "e.g. *101#) as the \"enquire credit\" button does and prints the unit's answer,\n"
     "with --json as credit.\n"},
    {ToolText::cliUsageHistoryClear, "history clear", "history clear"},
    {ToolText::cliHelpHistoryClear,
     "Vyprázdní historii událostí jednotky jako tlačítko „Nuluj historii“ (hlavička\n"
     "historie na 0). Nic se neptá; kdo historii potřebuje, přečte ji předtím\n"
     "příkazem history.\n",
     "Empties the unit's event history as the \"clear history\" button does (the\n"
     "history header set to 0). It asks nothing; read the history first with the\n"
     "history command when you need it.\n"},
    {ToolText::cliImageWantsVerb, "za image patří read nebo write", "image wants read or write"},
    {ToolText::cliBlockImage, "obraz paměti", "the memory image"},
    {ToolText::cliUsageImageRead, "image read SOUBOR", "image read FILE"},
    {ToolText::cliHelpImageRead,
     "Přečte celou paměť jednotky (64 KiB od adresy 0) po úsecích protokolu a zapíše\n"
     "ji do SOUBORU tak, jak leží, bajt po bajtu; SOUBOR - je standardní výstup.\n",
     "Reads the unit's whole memory (64 KiB from address 0) in the protocol's chunks\n"
     "and writes it to FILE as it lies, byte for byte; FILE - is standard output.\n"},
    {ToolText::cliImageRange,
     "--range chce A-B, adresy od 0 do 0xffff (desítkově nebo 0x šestnáctkově), A ≤ B: %1",
     "--range wants A-B, addresses 0 to 0xffff (decimal or 0x hex), A <= B: %1"},
    {ToolText::cliImageRangeNotWritable,
     "--range %1: obraz se zapisuje jen do bloků nastavení (%2); zbytek paměti patří "
     "jednotce",
     "--range %1: an image is written only into the settings blocks (%2); the rest of the "
     "memory is the unit's"},
    {ToolText::cliImageSize, "%1: obraz paměti má %3 bajtů, tento soubor %2",
     "%1: a memory image has %3 bytes, this file %2"},
    {ToolText::cliUsageImageWrite, "image write SOUBOR [--range A-B]",
     "image write FILE [--range A-B]"},
    {ToolText::cliHelpImageWrite,
     "Zapíše z obrazu paměti (64 KiB, jako ho dává image read) bloky nastavení\n"
     "(konfigurace, seznam čísel, server, týdenní program), s --range A-B jen bajty\n"
     "od A do B včetně, které v nich musí ležet. Heslo, výrobní informace, historie\n"
     "a zbytek paměti se nezapisují. Bloky se nejdřív přečtou, zapíše se jen to, co\n"
     "se liší, a přečte se zpět: kód 4, když zpět přečtené nesouhlasí, 130 po Ctrl+C;\n"
     "oba vypíšou příkaz restore, který vrátí zálohu bloků, s --json v seznamu\n"
     "wayBack.\n",
     "Writes the settings blocks (configuration, number list, server, week program)\n"
     "of a memory image (64 KiB, as image read gives it), with --range A-B only the\n"
     "bytes from A to B, both included, which must lie in them. The password, the\n"
     "production information, the history and the rest of the memory are not\n"
     "written. The blocks are read first, only what differs is written and read\n"
     "back: exit status 4 when the read-back differs, 130 after Ctrl+C; both print\n"
     "the restore command that puts back the backup of the blocks, with --json as\n"
     "the list wayBack.\n"},
    {ToolText::cliProbeRefused, "odpovídá, odmítá heslo", "answers, refuses the password"},
    {ToolText::cliProbeSilent, "bez odpovědi", "no answer"},
    {ToolText::cliProbeOpen, "neotevřen: %1", "not opened: %1"},
    {ToolText::cliResultNotRun, "nespuštěno", "not run"},
    {ToolText::cliUnitsBadRelay,
     "„%1“ není server a ID uživatele v podobě relay://SERVER[:PORT]/ID",
     "“%1” is not a server and user id as relay://HOST[:PORT]/ID"},
    {ToolText::cliUnitsWantsVerb, "units chce list, add, import, show, remove nebo sync",
     "units wants list, add, import, show, remove or sync"},
    {ToolText::cliNameArgument, "NÁZEV", "NAME"},
    {ToolText::cliNumberArgument, "ČÍSLO", "NUMBER"},
    {ToolText::cliFilterArgument, "FILTR", "FILTER"},
    {ToolText::cliImeiWanted, "--imei chce 15 číslic, ne „%1“", "--imei wants 15 digits, not “%1”"},
    {ToolText::cliUnitAdded, "Jednotka „%1“ je v registru.", "The unit “%1” is in the registry."},
    {ToolText::cliUnitRemoved,
     "Jednotka „%1“ už v seznamech registru není; její zálohy a deník zůstávají.",
     "The unit “%1” has left the registry's lists; its backups and journal stay."},
    {ToolText::cliUnitsImported, "%1: přidané jednotky: %2, už v registru: %3",
     "%1: units added: %2, in the registry before: %3"},
    {ToolText::cliUnitShown,
     "Název: %1\n"
     "Zákazník nebo místo: %2\n"
     "IMEI: %3\n"
     "ID uživatele na serveru: %4\n"
     "Server: %5\n"
     "Odkaz sériového portu: %6\n"
     "Poznámky: %7\n"
     "V registru od: %8\n",
     "Name: %1\n"
     "Customer or place: %2\n"
     "IMEI: %3\n"
     "Relay user id: %4\n"
     "Relay server: %5\n"
     "Serial port link: %6\n"
     "Notes: %7\n"
     "In the registry since: %8\n"},
    {ToolText::cliUnitBackupsHeading, "Zálohy (%1):", "Backups (%1):"},
    {ToolText::cliUnitJournalHeading, "Poslední zápisy (%1):", "Last writes (%1):"},
    {ToolText::cliBackupUnreadable, "%1: není soubor nastavení ani jedné verze, nezapsán",
     "%1: no settings file of either edition, not recorded"},
    {ToolText::cliBackupWithoutImei, "%1: záloha jednotky bez známého IMEI, nezapsána",
     "%1: a backup of a unit whose IMEI was not known, not recorded"},
    {ToolText::cliBackupsSynced, "%1: zapsané zálohy: %2, už v registru: %3",
     "%1: backups recorded: %2, in the registry before: %3"},
    {ToolText::cliNobodyHas, "číslo %1 nemá žádná jednotka registru",
     "no unit of the registry has the number %1"},
    {ToolText::cliUsageUnitsList, "units list [FILTR]", "units list [FILTER]"},
    {ToolText::cliHelpUnitsList,
     "Jednotky registru podle názvu, s časem poslední zálohy a posledního zápisu.\n"
     "FILTR hledá jako okno Jednotky: v názvu, místě a IMEI, a od tří číslic\n"
     "i v telefonních číslech poslední zálohy. -t, -f a --json jako jinde.\n",
     "The registry's units by name, with the times of their last backup and last\n"
     "write. FILTER searches as the Units window does: in the name, place and IMEI,\n"
     "and from three digits on in the numbers of the latest backup. -t, -f and\n"
     "--json as elsewhere.\n"},
    {ToolText::cliUsageUnitsAdd,
     "units add NÁZEV [--place MÍSTO] [--imei IMEI] [--relay-id ID] [--relay-server HOST]\n"
     "          [--notes POZNÁMKY]",
     "units add NAME [--place PLACE] [--imei IMEI] [--relay-id ID] [--relay-server HOST]\n"
     "          [--notes NOTES]"},
    {ToolText::cliHelpUnitsAdd,
     "Přidá jednotku do registru (verze podle --edition). Název ani IMEI nesmí mít\n"
     "jiná jednotka. Zálohy a zápisy jednotky s tímto IMEI se od té chvíle zapisují\n"
     "do registru.\n",
     "Adds a unit to the registry (its edition as --edition says). No other unit\n"
     "may have its name or IMEI. Backups and writes of the unit with that IMEI are\n"
     "recorded in the registry from then on.\n"},
    {ToolText::cliUsageUnitsImport, "units import SOUBOR", "units import FILE"},
    {ToolText::cliHelpUnitsImport,
     "Přidá do registru jednotky ze seznamu jednotek (formát --units): jednotky na\n"
     "serveru s ID uživatele (a serverem, má-li řádek vlastní), sériové jednotky\n"
     "s cestou k zařízení. Jednotka, jejíž název registr zná, zůstává, jak je.\n"
     "Zálohy ze složky záloh zapíše units sync.\n",
     "Adds the units of a units list (the format of --units) to the registry: relay\n"
     "units with their user id (and server, when the line names one), serial units\n"
     "with their device path. A unit whose name the registry knows is left as it\n"
     "is. units sync records the backups of the backups folder.\n"},
    {ToolText::cliUsageUnitsShow, "units show NÁZEV", "units show NAME"},
    {ToolText::cliHelpUnitsShow,
     "Jednotka registru, všechny její zálohy (nejnovější první) a posledních deset\n"
     "zápisů do ní se změnami; --json jako jeden dokument.\n",
     "A unit of the registry, all its backups (newest first) and its last ten\n"
     "writes with their changes; --json as one document.\n"},
    {ToolText::cliUsageUnitsRemove, "units remove NÁZEV", "units remove NAME"},
    {ToolText::cliHelpUnitsRemove,
     "Vyřadí jednotku ze seznamů registru. Její zálohy a deník zůstávají.\n",
     "Takes the unit out of the registry's lists. Its backups and journal stay.\n"},
    {ToolText::cliUsageUnitsSync, "units sync", "units sync"},
    {ToolText::cliHelpUnitsSync,
     "Zapíše do registru soubory ze složky záloh, které v něm ještě nejsou: zálohy,\n"
     "které běh uložil, když registr (server PostgreSQL) nebyl k dispozici. Každý\n"
     "soubor se zapíše jen jednou, ať se sync spustí kolikrát chce. Stejně zapíše\n"
     "záznamy deníku, které zápisy uložily do složky journal-pending/. Kód 3, když\n"
     "některý soubor není souborem nastavení.\n",
     "Records in the registry the files of the backups folder that it does not hold\n"
     "yet: backups a run saved while the registry (a PostgreSQL server) was away.\n"
     "Each file is recorded once, however often sync runs. So are the journal\n"
     "entries that writes kept in the folder journal-pending/. Exit status 3 when a\n"
     "file is no settings file.\n"},
    {ToolText::cliUsageWhoHas, "who-has ČÍSLO", "who-has NUMBER"},
    {ToolText::cliHelpWhoHas,
     "Jednotky, jejichž poslední záloha povoluje ČÍSLO: pozice (jak ji počítá stránka)\n"
     "a příznaky. Číslo se najde s předvolbou země i bez ní. Kód 0, když ho některá\n"
     "jednotka má, 1, když žádná, víc než 1 při potížích; -t, -f a --json jako jinde.\n",
     "The units whose latest backup authorises NUMBER: the slot (as the page counts\n"
     "it) and the flags. The number is found with or without its country code. Exit\n"
     "status 0 when a unit has it, 1 when none does, above 1 on trouble; -t, -f and\n"
     "--json as elsewhere.\n"},
    {ToolText::cliUsageJournal, "journal [NÁZEV]", "journal [NAME]"},
    {ToolText::cliHelpJournal,
     "Deník zápisů registru, nejnovější první, všech jednotek nebo jednotky NÁZEV:\n"
     "kdo, kdy, které bloky, výsledek, ověřeno, přerušeno a pod tím změny pole po\n"
     "poli. -t a -f bez změn, --json se změnami.\n",
     "The registry's journal of writes, newest first, of every unit or of the unit\n"
     "NAME: who, when, which blocks, the result, verified, interrupted, and below\n"
     "that the changes field by field. -t and -f without the changes, --json with\n"
     "them.\n"},
    {ToolText::cliRegistryLine,
     "  --registry URL        registr jednotek: soubor SQLite nebo\n"
     "                        postgresql://uživatel@server/databáze (výchozí:\n"
     "                        nastavení registry/url, jinak registry.sqlite ve\n"
     "                        složce dat; vytvoří se při prvním použití)\n",
     "  --registry URL        the unit registry: an SQLite file or\n"
     "                        postgresql://user@host/database (default: the\n"
     "                        setting registry/url, else registry.sqlite in the\n"
     "                        data folder, made on first use)\n"},
    {ToolText::cliRegistryCommandHelp, "Použití: velaconf-cli [VOLBY] %1\n\n%2\n%3",
     "Usage: velaconf-cli [OPTIONS] %1\n\n%2\n%3"},
    {ToolText::cliSyncLater,
     "Záloha zůstává v souboru %1; velaconf-cli units sync ji do registru zapíše, až bude "
     "registr zase k dispozici.",
     "The backup stays in %1; velaconf-cli units sync records it once the registry is "
     "there again."},
    {ToolText::cliUnitWithoutRoute,
     "%1: registr u jednotky nemá odkaz na připojený sériový port ani ID uživatele na "
     "serveru; jednotka se nespustí",
     "%1: the registry has neither a link to a present serial port nor a relay user id for "
     "the unit; it is not run"},
    {ToolText::cliDriftUnknownImei, "jednotku s IMEI %1 registr nezná",
     "the registry knows no unit with the IMEI %1"},
    {ToolText::cliDriftNoBackup, "registr nemá žádnou zálohu jednotky „%1“",
     "the registry holds no backup of the unit “%1”"},
    {ToolText::cliDriftOtherEdition,
     "poslední záloha jednotky „%1“ je z druhé verze (zvolte ji volbou --edition)",
     "the latest backup of the unit “%1” is of the other edition (choose it with --edition)"},
    {ToolText::cliDriftAgainst, "%1: proti záloze z %2", "%1: against the backup of %2"},
    {ToolText::cliUsageDrift, "drift", "drift"},
    {ToolText::cliHelpDrift,
     "Přečte nastavení každé jednotky a porovná je s její poslední zálohou v registru\n"
     "(jednotka podle IMEI), jako to dělá diff. Bez trasy jsou to jednotky registru\n"
     "(--units @registry). Kód 0, když všechny odpovídají, 1, když se některá liší,\n"
     "víc než 1 při potížích; --json jako u diff.\n",
     "Reads each unit's settings and compares them with its latest backup in the\n"
     "registry (the unit by its IMEI), as diff does. Without a route, the units are\n"
     "the registry's (--units @registry). Exit status 0 when all match, 1 when some\n"
     "differ, above 1 on trouble; --json as diff's.\n"},
    {ToolText::cliJournalSyncLater,
     "Záznam zůstává v souboru %1; velaconf-cli units sync ho zapíše do deníku, až bude "
     "registr zase k dispozici.",
     "The entry stays in %1; velaconf-cli units sync enters it in the journal once the "
     "registry is there again."},
    {ToolText::cliJournalNotKept,
     "Záznam se nepodařilo uložit ani do datové složky; zápis v deníku chybět bude.",
     "The entry could not be kept in the data folder either; the journal will lack this "
     "write."},
    {ToolText::cliJournalSynced, "%1: zapsané záznamy deníku: %2",
     "%1: journal entries entered: %2"},
    {ToolText::cliJournalUnknownUnit,
     "%1: záznam deníku jednotky, kterou registr nezná; zůstává, dokud ji nepřidáte",
     "%1: a journal entry of a unit the registry does not know; it stays until the unit is "
     "added"},
    {ToolText::cliFieldCharacter, "%1: „%2“ obsahuje znak „%3“, který jednotka neumí uložit",
     "%1: \"%2\" holds the character \"%3\", which the unit cannot store"},
    {ToolText::cliColumnPort, "port", "port"},
    {ToolText::cliColumnPath, "cesta", "path"},
    {ToolText::cliColumnState, "stav", "state"},
    {ToolText::cliColumnDevice, "zařízení", "device"},
    {ToolText::cliColumnReason, "důvod", "reason"},
    {ToolText::cliColumnAnswer, "odpověď", "answer"},
    {ToolText::cliPortFree, "volný", "free"},
    {ToolText::cliPortAbsent, "chybí", "absent"},
    {ToolText::cliPortDenied, "odepřen", "denied"},
    {ToolText::cliPortFailed, "chyba", "failed"},
    {ToolText::cliPortBusy, "obsazený", "busy"},
    {ToolText::cliTakesNoRoute, "%1 nepracuje s jednotkou: %2 k němu nepatří",
     "%1 reaches no unit: %2 does not go with it"},

    {ToolText::writeSection, "", ""},
    {ToolText::answerBackUpAndWrite, "Zálohovat a zapsat", "Back up and write"},
    {ToolText::answerWriteWithoutBackup, "Zapsat bez zálohy", "Write without a backup"},
    {ToolText::writeTitle, "Zápis do jednotky", "Write to the unit"},
    {ToolText::writeVerified, "uloženo a ověřeno", "written and verified"},
    {ToolText::writeVerifiedBlocks, "%1: uloženo a ověřeno", "%1: written and verified"},
    {ToolText::writeUnchanged, "%1: jednotka už obsahuje totéž, nic nebylo třeba zapsat",
     "%1: the unit holds this already, nothing needed writing"},
    {ToolText::writeNotVerified,
     "Jednotka neobsahuje, co bylo odesláno: blok „%1“, %2. Zápis opakujte; pokud se to "
     "stane znovu, může být vadná paměť jednotky.",
     "The unit does not hold what was sent: %1, %2. Write again; if it happens again, the "
     "unit's memory may be faulty."},
    {ToolText::writeChanged,
     "Jednotka se od načtení změnila (blok „%1“, %2), nejspíš ji mezitím měnil někdo jiný. "
     "Zápis se zastavil dřív, než cokoli přepsal. Jednotku načtěte znovu a změny zopakujte.",
     "The unit has changed since it was read (%1, %2), probably by someone else meanwhile. "
     "The write stopped before it overwrote anything. Read the unit again and redo your "
     "changes."},
    {ToolText::writeInterrupted,
     "Zápis nebyl dokončen: z bloku „%1“ se do jednotky dostalo %2 z %3 B, které se měly "
     "zapsat. Jednotka teď obsahuje zčásti nový a zčásti starý obsah.",
     "The write did not finish: %2 of the %3 bytes to write of the %1 reached the unit. The "
     "unit now holds partly new and partly old contents."},
    {ToolText::writeInterruptedWhy, "Příčina: %1.", "Cause: %1."},
    {ToolText::writeStoppedByUser, "zápis byl zrušen", "the write was cancelled"},
    {ToolText::writeStoppedNoAnswer, "jednotka přestala odpovídat", "the unit stopped answering"},
    {ToolText::writeStoppedRefused, "jednotka odmítla heslo", "the unit refused the password"},
    {ToolText::writeDoneBefore, "Celé zapsáno a ověřeno: %1.", "Written in full and verified: %1."},
    {ToolText::writeNotReached, "Vůbec nezapsáno: %1.", "Not written at all: %1."},
    {ToolText::writeWayBack,
     "„Zapsat znovu“ dokončí zápis, „Vrátit původní“ zapíše zpět, co jednotka obsahovala "
     "před zápisem, a ověří to.",
     "“Write again” finishes the write; “Put back what was there” writes back what the unit "
     "held before the write, and verifies it."},
    {ToolText::writeWayBackNoBackup,
     "„Zapsat znovu“ dokončí zápis. Co jednotka obsahovala předtím, není známo (žádná "
     "záloha), takže to vrátit nelze.",
     "“Write again” finishes the write. What the unit held before is not known (no backup), "
     "so it cannot be put back."},
    {ToolText::writeNothingSent, "Zápis byl zrušen dřív, než se cokoli zapsalo.",
     "The write was cancelled before anything was written."},
    {ToolText::writeNoAnswer, "Jednotka neodpovídá, blok „%1“ nebyl zapsán.",
     "The unit does not answer; the %1 was not written."},
    {ToolText::writeByte, "bajt %1", "byte %1"},
    {ToolText::writeAgain, "Zapsat znovu", "Write again"},
    {ToolText::writePutBack, "Vrátit původní", "Put back what was there"},
    {ToolText::writePutBackDone, "%1: původní obsah vrácen a ověřen",
     "%1: what was there is back, and verified"},
    {ToolText::messageOpenFolder, "Otevřít složku", "Open folder"},
    {ToolText::messageClose, "Zavřít zprávu", "Close the message"},
    {ToolText::restoreToUnit, "Zapsat do jednotky", "Write to the unit"},
    {ToolText::restoreWhere, "Zálohu %1 načíst do stránek, nebo zapsat do jednotky?",
     "Load backup %1 into the pages, or write it to the unit?"},
    {ToolText::restoreIntoPages, "Načíst do stránek", "Load into the pages"},
    {ToolText::restoreCompareTitle, "Záloha %1 proti jednotce", "Backup %1 against the unit"},
    {ToolText::restoreWritten, "Záloha %1 zapsána do jednotky a ověřena",
     "Backup %1 written to the unit and verified"},
    {ToolText::cliInterrupted, "co v jednotce bylo, vrátíte příkazem:\n  %1",
     "to put back what was there:\n  %1"},
    {ToolText::cliBackupBeforeWrite, "záloha před zápisem: %1", "backup before the write: %1"},
    {ToolText::cliNoBackupBefore, "bez zálohy: co jednotka obsahovala, nepůjde vrátit",
     "no backup: what the unit held cannot be put back"},
    {ToolText::menuChangesOnly, "Zapisovat jen změny", "Write only what changed"},
    {ToolText::cliWayBackUnnamed,
     "co jednotka měla v %1, nelze zapsat zpět žádným příkazem: jsou to bajty, které nejsou "
     "platnou hodnotou",
     "what the unit held in %1 cannot be written back by any command: its bytes are no valid "
     "value"},
    {ToolText::cliWayBackNotKept, "co jednotka obsahovala, nelze uložit do %1: %2",
     "what the unit held cannot be kept in %1: %2"},
    {ToolText::spokenSection, "", ""},
    {ToolText::spokenPortOpen, "port otevřen", "port open"},
    {ToolText::spokenFirmware, "verze firmwaru", "firmware version"},
    {ToolText::spokenImei, "IMEI GSM modulu", "IMEI of the GSM module"},
    {ToolText::spokenSignal, "síla signálu, 0 až 33", "signal strength, 0 to 33"},
    {ToolText::spokenUserName, "název uživatele", "user name"},
    {ToolText::spokenOutputName, "název výstupu %1", "name of output %1"},
    {ToolText::spokenClosureTime, "doba sepnutí výstupu %1 v sekundách",
     "closure time of output %1 in seconds"},
    {ToolText::spokenNumberEntry, "zadej číslo", "number to enter"},
    {ToolText::spokenNumberList, "seznam telefonních čísel", "telephone number list"},
    {ToolText::spokenPosition, "pořadí vybraného čísla", "position of the selected number"},
    {ToolText::spokenPutNumber, "vložit číslo do vybraného řádku",
     "put the number into the selected row"},
    {ToolText::spokenNumberOutput, "vybrané číslo spíná výstup %1",
     "the selected number switches output %1"},
    {ToolText::spokenProgramOutput, "vybrané číslo, %1, výstup %2",
     "the selected number, %1, output %2"},
    {ToolText::spokenStart, "začátek", "start"},
    {ToolText::spokenEnd, "konec", "end"},
    {ToolText::spokenSetTime, "nastavit čas: %1", "set the time: %1"},
    {ToolText::spokenProgramDayOutput, "%1, výstup %2, %3", "%1, output %2, %3"},
    {ToolText::spokenHoursEntry, "hodiny nastavovaného času", "hours of the time to set"},
    {ToolText::spokenMinutesEntry, "minuty nastavovaného času", "minutes of the time to set"},
    {ToolText::spokenClearEntries, "vynulovat hodiny a minuty", "clear the hours and minutes"},
    {ToolText::spokenInternetLog, "záznam spojení se serverem", "log of the server sessions"},
    {ToolText::spokenHistoryView, "události historie", "history events"},
    {ToolText::spokenHistoryCount, "počet načtených událostí", "events read"},
    {ToolText::spokenOutputState, "výstup %1 sepnut", "output %1 on"},
    {ToolText::spokenSecondsLeft, "výstup %1, zbývající sekundy", "output %1, seconds left"},
    {ToolText::spokenSwitchOutput, "sepnout výstup %1", "switch output %1 on"},
    {ToolText::spokenSwitchSeconds, "výstup %1, sekundy sepnutí", "output %1, seconds on"},
    {ToolText::spokenHistoryFrom, "zobrazit události ode dne", "show events from the day"},
    {ToolText::spokenHistoryTo, "zobrazit události do dne", "show events up to the day"},
    {ToolText::spokenHistoryEvents, "zobrazené události", "events shown"},

    // -- Pictures: the week chart, the history timeline, the signal meter --
    {ToolText::picturesSection, "", ""},
    {ToolText::weekChartName, "Týdenní program v grafu", "Week program chart"},
    {ToolText::weekDayLine, "%1: A %2; B %3", "%1: A %2; B %3"},
    {ToolText::weekNothing, "nic", "nothing"},
    {ToolText::weekSpan, "%1–%2 %3", "%1–%2 %3"},
    {ToolText::weekPastMidnight, "%1–%2 přes půlnoc %3", "%1–%2 past midnight %3"},
    {ToolText::weekInvalid, "neplatný čas %1–%2", "invalid time %1–%2"},
    {ToolText::weekOverlap, "A a B současně %1–%2", "A and B at once %1–%2"},
    {ToolText::weekOutput1, "výstup 1", "output 1"},
    {ToolText::weekOutput2, "výstup 2", "output 2"},
    {ToolText::weekOutputsBoth, "výstupy 1 a 2", "outputs 1 and 2"},
    {ToolText::weekOutputsNone, "bez výstupu", "no output"},
    {ToolText::weekLegendPastMidnight, "přes půlnoc", "past midnight"},
    {ToolText::weekLegendInvalid, "neplatný čas", "invalid time"},
    {ToolText::weekLegendOverlap, "A a B současně", "A and B at once"},
    {ToolText::weekChartHelp,
     "Myš: táhněte konec pruhu (po 5 minutách, s Shift po minutě), v prázdném řádku táhněte "
     "nový pruh, klepnutím na 1 nebo 2 vpravo přepnete výstup. Klávesy: šipky nahoru a dolů "
     "vybírají řádek, Home a End začátek a konec, šipky vlevo a vpravo ho posouvají (s Shift "
     "po minutě), 1 a 2 přepnou výstupy, Delete řádek vyprázdní, Ctrl+C a Ctrl+V kopírují "
     "den. Nic se neodešle, dokud nestisknete „ulož program“.",
     "Mouse: drag a bar's end (5-minute steps, 1 minute with Shift), drag a new bar in an "
     "empty row, click 1 or 2 on the right to switch an output. Keys: Up and Down choose a "
     "row, Home and End its start or end, Left and Right move it (1 minute with Shift), 1 and "
     "2 switch the outputs, Delete empties the row, Ctrl+C and Ctrl+V copy a day. Nothing is "
     "sent until you press “save program”."},
    {ToolText::weekCopyWorkdays, "Den na po–pá", "Day to Mon–Fri"},
    {ToolText::weekCopyAllDays, "Den na celý týden", "Day to all week"},
    {ToolText::weekCopyDayTip, "Zkopíruje program dne %1 (vybraného v grafu)",
     "Copies the program of %1 (chosen on the chart)"},
    {ToolText::signalWatch, "sledovat signál", "watch signal"},
    {ToolText::signalWatchTip,
     "Čte sílu signálu znovu a znovu (po sériové lince každé %1 s, přes server tak často, jak "
     "server dovolí) a kreslí posledních 5 minut. Zastaví se dalším stiskem, jinou stránkou "
     "nebo jiným příkazem.",
     "Reads the signal strength again and again (every %1 s on the serial line, as often as "
     "the server allows through it) and draws the last 5 minutes. Stops when pressed again, "
     "on another page or with another command."},
    {ToolText::signalMeterName, "Síla signálu za posledních 5 minut",
     "Signal strength over the last 5 minutes"},
    {ToolText::signalBandNone, "žádný", "none"},
    {ToolText::signalBandPoor, "slabý", "poor"},
    {ToolText::signalBandFair, "střední", "fair"},
    {ToolText::signalBandGood, "dobrý", "good"},
    {ToolText::signalBandExcellent, "výborný", "excellent"},
    {ToolText::signalNoReading, "zatím žádné měření", "no reading yet"},
    {ToolText::signalNoAnswer, "bez odpovědi", "no answer"},
    {ToolText::signalUnknown, "neznámá hodnota „%1“", "unknown value “%1”"},
    {ToolText::signalDescription, "měření: %1, poslední %2 (%3), nejmenší %4, největší %5 ze 33",
     "readings: %1, last %2 (%3), lowest %4, highest %5 of 33"},
    {ToolText::historyKindAuthorised, "povolená volání", "authorised calls"},
    {ToolText::historyKindUnauthorised, "nepovolená volání", "unauthorised calls"},
    {ToolText::historyKindNumberList, "změny seznamu", "number list changes"},
    {ToolText::historyKindSmsIn, "příchozí SMS", "SMS in"},
    {ToolText::historyKindSmsOut, "odchozí SMS", "SMS out"},
    {ToolText::historyKindUnknown, "neznámé", "unknown"},
    {ToolText::historyNumberFilter, "číslo nebo jeho část", "number or part of one"},
    {ToolText::historyFrom, "od", "from"},
    {ToolText::historyTo, "do", "to"},
    {ToolText::historyAllDays, "všechny dny", "all days"},
    {ToolText::historyShownCount, "zobrazeno %1 z %2", "%1 of %2 shown"},
    {ToolText::historyExportCsv, "export CSV…", "export CSV…"},
    {ToolText::historyExportJson, "export JSON…", "export JSON…"},
    {ToolText::historyExportTitle, "Export zobrazených událostí", "Export the events shown"},
    {ToolText::historyExported, "%1: %2 událostí", "%1: %2 events"},
    {ToolText::historyTimelineName, "Události podle dnů", "Events by day"},
    {ToolText::historyTimelineDescription,
     "%1 dnů, %2 událostí, z toho %3 nepovolených volání; nejvíce %5 dne %4",
     "%1 days, %2 events, %3 of them unauthorised calls; most on %4: %5"},
    {ToolText::historyInvalidDates, "neplatné datum: %1", "invalid date: %1"},
    {ToolText::historyDayTip, "%1: %2 událostí, z toho %3 nepovolených volání",
     "%1: %2 events, %3 of them unauthorised calls"},
    {ToolText::historyColumnTime, "čas", "time"},
    {ToolText::historyColumnKind, "událost", "event"},
    {ToolText::historyColumnNumber, "číslo", "number"},
    {ToolText::historyInvalidTime, "neplatný čas %1", "invalid time %1"},
    {ToolText::cliUsageSignal, "signal [--watch [--interval S]]",
     "signal [--watch [--interval S]]"},
    {ToolText::cliHelpSignal,
     "Přečte sílu signálu jednotky (0 až 33). S --watch ji čte znovu a znovu, každé\n"
     "S sekund (výchozí 2; přes server tak často, jak server dovolí), a vypíše řádek\n"
     "na každé čtení s jeho časem, dokud ho nezastavíte klávesami Ctrl+C.\n",
     "Reads the unit's signal strength (0 to 33). With --watch it reads it again and\n"
     "again, every S seconds (2 by default; through the server as often as the server\n"
     "allows), and prints a line for each reading with its time, until Ctrl+C.\n"},
    {ToolText::cliHelpHistoryFormat,
     "S --format csv nebo json zapíše události jako CSV (UTF-8: čas ISO 8601, druh,\n"
     "číslo) nebo JSON, s --format text řádky jako okno; SOUBOR - je standardní\n"
     "výstup (text pak v UTF-8). Nemožné datum se zapíše jako neplatné.\n",
     "With --format csv or json it writes the events as CSV (UTF-8: ISO 8601 time,\n"
     "kind, number) or JSON, with --format text the lines of the window; FILE - is\n"
     "standard output (text then in UTF-8). An impossible date is written as invalid.\n"},
    {ToolText::cliSignalLine, "%1  %2  %3", "%1  %2  %3"},
    {ToolText::cliSignalNoAnswer, "%1  –  bez odpovědi", "%1  –  no answer"},
    {ToolText::cliIntervalWanted, "--interval chce počet sekund větší než 0, ne „%1“",
     "--interval wants a number of seconds above 0, not “%1”"},
    {ToolText::cliFormatWanted, "--format chce text, csv nebo json, ne „%1“",
     "--format wants text, csv or json, not “%1”"},

    // -- The unit registry --
    {ToolText::registrySection, "", ""},
    {ToolText::registryNoDataFolder,
     "Není kam uložit registr jednotek: složka pro data programu neexistuje.",
     "There is nowhere to keep the unit registry: the program's data folder does not exist."},
    {ToolText::registryCannotCreate, "Registr jednotek %1 nelze vytvořit.",
     "Cannot create the unit registry %1."},
    {ToolText::registryDriverMissing, "Chybí ovladač databáze %1; nainstalujte balík %2.",
     "The database driver %1 is missing; install the package %2."},
    {ToolText::registryBadUrl,
     "Adresa registru „%1“ není platná; očekává se postgresql://uživatel@server/databáze.",
     "The registry address “%1” is not valid; expected postgresql://user@host/database."},
    {ToolText::registryPasswordInUrl,
     "Adresa registru nesmí obsahovat heslo; heslo patří do souboru ~/.pgpass (nebo PGPASSFILE).",
     "The registry address must not contain a password; the password belongs in ~/.pgpass (or "
     "PGPASSFILE)."},
    {ToolText::registryCannotOpen, "Registr jednotek %1 nelze otevřít: %2",
     "Cannot open the unit registry %1: %2"},
    {ToolText::registryNewerSchema,
     "Registr jednotek %1 má verzi %2, tento program zná jen verze do %3. Použijte novější "
     "verzi programu; registr zůstal beze změny.",
     "The unit registry %1 has version %2; this program knows versions up to %3. Use a newer "
     "version of the program; the registry was left as it is."},
    {ToolText::registryFailed, "Registr jednotek %1: operace selhala: %2",
     "Unit registry %1: the operation failed: %2"},
    {ToolText::registryConnectionLost,
     "Spojení s registrem jednotek %1 se přerušilo: %2. Operaci se nepodařilo dokončit.",
     "The connection to the unit registry %1 was lost: %2. The operation could not be "
     "completed."},
    {ToolText::registryUnitExists, "Jednotka „%1“ už v registru je.",
     "The unit “%1” is already in the registry."},
    {ToolText::registryUnitUnknown, "Jednotka „%1“ v registru není.",
     "The unit “%1” is not in the registry."},
    {ToolText::registryImeiTaken, "IMEI %1 už patří jednotce „%2“.",
     "IMEI %1 already belongs to the unit “%2”."},
    {ToolText::registryBlockDamaged,
     "Záloha č. %1 je v registru poškozená: uložený blok neodpovídá svému otisku.",
     "Backup no. %1 is damaged in the registry: a stored block does not match its hash."},
    {ToolText::registryBackupUnknown, "Záloha č. %1 v registru není.",
     "Backup no. %1 is not in the registry."},
    {ToolText::menuUnits, "Jednotky…", "Units…"},
    {ToolText::unitsTitle, "Jednotky", "Units"},
    {ToolText::unitsSearch, "Hledat (název, místo, IMEI, telefonní číslo nebo jeho část):",
     "Search (name, place, IMEI, a telephone number or part of one):"},
    {ToolText::unitsList, "Jednotky v registru", "Units in the registry"},
    {ToolText::unitsColumnName, "Název", "Name"},
    {ToolText::unitsColumnPlace, "Zákazník nebo místo", "Customer or place"},
    {ToolText::unitsColumnImei, "IMEI", "IMEI"},
    {ToolText::unitsColumnLastBackup, "Poslední záloha", "Last backup"},
    {ToolText::unitsColumnLastWrite, "Poslední zápis", "Last write"},
    {ToolText::unitsBackups, "Zálohy vybrané jednotky", "Backups of the selected unit"},
    {ToolText::unitsJournal, "Zápisy do vybrané jednotky", "Writes to the selected unit"},
    {ToolText::unitsColumnTime, "Čas", "Time"},
    {ToolText::unitsColumnReason, "Důvod", "Reason"},
    {ToolText::unitsColumnWho, "Kdo", "Who"},
    {ToolText::unitsColumnBlocks, "Bloky", "Blocks"},
    {ToolText::unitsColumnVerified, "Ověřeno", "Verified"},
    {ToolText::unitsColumnInterrupted, "Přerušeno", "Interrupted"},
    {ToolText::unitsReasonByHand, "ručně", "by hand"},
    {ToolText::unitsReasonBeforeWrite, "před zápisem", "before a write"},
    {ToolText::unitsReasonFleetRun, "hromadný běh", "fleet run"},
    {ToolText::unitsReasonRestore, "obnova", "restore"},
    {ToolText::unitsReasonImported, "ze složky záloh", "from the backups folder"},
    {ToolText::unitsYes, "ano", "yes"},
    {ToolText::unitsNo, "ne", "no"},
    {ToolText::unitsBackupNotRecorded,
     "Záloha je uložena v souboru %1, ale do registru jednotek se nezapsala:\n%2",
     "The backup is saved in %1, but it was not recorded in the unit registry:\n%2"},
    {ToolText::unitsWriteNotRecorded,
     "Zápis do jednotky se nezapsal do deníku v registru jednotek:\n%1",
     "The write to the unit was not entered in the unit registry's journal:\n%1"},
    {ToolText::unitsMatchNotRecorded,
     "Registr jednotek si nezapsal, zda jednotka odpovídá své poslední záloze:\n%1",
     "The unit registry did not note whether the unit matches its latest backup:\n%1"},
    {ToolText::unitsColumnMatched, "Shoda se zálohou", "Matches backup"},
    {ToolText::unitsMatchedUnknown, "nezjištěno", "not known"},
    {ToolText::unitsMatchedTip, "Naposledy porovnáno s poslední zálohou %1",
     "Last compared with its latest backup on %1"},
    {ToolText::unitsCompareBackups, "Porovnat zálohy", "Compare backups"},
    {ToolText::unitsCompareWithUnit, "Porovnat s jednotkou", "Compare with the unit"},
    {ToolText::unitsRestoreToUnit, "Obnovit do jednotky…", "Restore to the unit…"},
    {ToolText::unitsBackupName, "%1, záloha z %2", "%1, backup of %2"},
    {ToolText::unitsBackupsCompared, "%1 a záloha z %2", "%1 and backup of %2"},
    {ToolText::unitsImported, "Zálohy převzaté ze složky záloh do registru: %1",
     "Backups taken into the registry from the backups folder: %1"},
    {ToolText::unitsImportUnreadable, "Tyto soubory nejsou soubory nastavení: %1",
     "These files are not settings files: %1"},
    {ToolText::unitsCompareBackupValues, "%1: starší %2, novější %3", "%1: older %2, newer %3"},
    {ToolText::unitsCompareBackupsAgree, "zálohy se shodují", "the backups agree"},
    {ToolText::unitsCompareUnitBackupValues, "%1: jednotka %2, záloha %3",
     "%1: unit %2, backup %3"},
    {ToolText::unitsCompareUnitBackupAgree, "jednotka a záloha se shodují",
     "the unit and the backup agree"},
    {ToolText::unitsCompareBackupsTitle, "Porovnání záloh: %1", "Backups compared: %1"},
    {ToolText::unitsCompareUnitTitle, "Porovnání jednotky se zálohou: %1",
     "The unit compared with a backup: %1"},
    {ToolText::unitsCompareCount, "Rozdílů: %1", "Differences: %1"},
    {ToolText::unitsOfferAdd, "Jednotka s IMEI %1 není v registru jednotek.",
     "The unit with IMEI %1 is not in the unit registry."},
    {ToolText::unitsOfferAddButton, "Přidat do registru", "Add to the registry"},
    {ToolText::unitsOfferNever, "U této jednotky nenabízet", "Not for this unit"},
    {ToolText::unitsOfferAdded,
     "Jednotka %1 je v registru jednotek; její zálohy a zápisy se odteď zapisují tam.",
     "The unit %1 is in the unit registry; its backups and writes are recorded there from now "
     "on."},
    {ToolText::unitsOfferDeclined, "Jednotka %1 už nebude nabízena k přidání do registru.",
     "The unit %1 will not be offered for the registry again."},
    {ToolText::unitsConnect, "Připojit k jednotce", "Connect to the unit"},
    {ToolText::unitsConnectNoRoute,
     "U jednotky „%1“ registr nezná port ani ID uživatele na serveru.",
     "The registry knows neither a port nor a relay user id of the unit “%1”."},
    {ToolText::unitsConnectPortAbsent, "Port jednotky „%1“ (%2) není připojen.",
     "The port of the unit “%1” (%2) is not plugged in."},
    {ToolText::unitsExportBackup, "Uložit jako soubor…", "Save as a file…"},
    {ToolText::unitsJournalChanges, "Co vybraný zápis změnil", "What the selected write changed"},
    {ToolText::unitsJournalNoFields,
     "Změny jednotlivých polí nejsou známy: co jednotka obsahovala před zápisem, nebylo načteno.",
     "The changes field by field are not known: what the unit held before the write was not "
     "read."},
    {ToolText::unitsJournalDiffersAt, "Jednotka se od zapsaného liší: %1",
     "The unit differs from what was written: %1"},
    {ToolText::unitsJournalValues, "%1: předtím %2, zapsáno %3", "%1: before %2, written %3"},
};

// Proves that the row at index i carries the name whose value is i, for the whole table. It is
// constexpr so that the static_assert below can run it during compilation; it costs nothing when
// the program runs.
constexpr bool inEnumerationOrder() {
    // The loop alone can't see rows missing at the end: the rows that are there would all match,
    // and toolText() would return an empty string for the last names. Comparing the number of rows
    // with ToolText::count catches that, and surplus rows too. It relies on count staying the last
    // name of the enumeration, with the values running from 0 without gaps.
    if (std::size(toolEntries) != static_cast<std::size_t>(ToolText::count)) return false;
    // Compares each row's own name with its position. If the rows of portAbsent (1) and
    // portPseudoTerminal (2) changed places, the loop would stop at i = 1, where it finds the
    // value 2. The number of rows would still be right, so the test above would not notice. A row
    // entered twice in place of another is found in the same way.
    for (std::size_t i = 0; i < std::size(toolEntries); ++i)
        if (static_cast<std::size_t>(toolEntries[i].name) != i) return false;
    // Reached only when the number of rows and every position agree, which is what toolText()
    // needs to index without a search.
    return true;
}
// Turns a misplaced, missing or surplus row into a compile error. Without it the table would still
// compile, and the program would show the wrong text for every name whose row had shifted. After
// adding, moving or removing a name, make the same change at the same place in toolEntries,
// section rows such as portsSection included, since they take up an index too.
static_assert(inEnumerationOrder(), "one entry for every name, in the order of the names");
} // namespace

// Returns the text for a name in the edition's language, found by direct indexing. Places such as
// %1 are left unfilled: portHolder comes back in English as "%1 (pid %2)" and becomes "brltty (pid
// 812)" once the caller has applied arg() with the name and the id.
QString toolText(const Edition& chosen, ToolText text) {
    // Turns the enumeration value into an unsigned index. A negative value cast to ToolText would
    // become a very large number, so the single comparison below covers both ends of the range.
    const auto index = static_cast<std::size_t>(text);
    // The static_assert vouches for the table, not for the argument. ToolText::count itself, or a
    // number cast to ToolText, could still point past the last row. Since count equals the number
    // of rows, it is the first value turned away here. The caller gets an empty string and no
    // error.
    if (index >= std::size(toolEntries)) return {};
    // A reference to the row, which is a compile-time constant and stays in place for as long as
    // the program runs. portAbsent has the value 1 and so reads toolEntries[1], the second row.
    const ToolTextEntry& entry = toolEntries[index];
    // Any language other than Czech gets the English string, so a third language would need a
    // member in ToolTextEntry and a choice here. fromUtf8() builds a new string on each call, so
    // callers can chain arg() on the result or append to it without touching the table.
    return QString::fromUtf8(chosen.language == Edition::Language::czech ? entry.czech
                                                                         : entry.english);
}
