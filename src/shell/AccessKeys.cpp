// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessKeys.h"

#include "texts/Edition.h"

#include <QAbstractButton>

namespace {

struct AccessKey {
    const char* page;    // the page's objectName; null for the window's own buttons
    const char* control; // its objectName: the control number, or a name
    char16_t czech;      // the letter in the Czech caption
    char16_t english;    // the letter in the English caption
};

// The window's keys are free on every page. Pages reuse control numbers, so a
// control is looked up within its page.
constexpr AccessKey keys[] = {
    {nullptr, "1014", 'v', 'e'},             // načti nastavení / read setting
    {nullptr, "1015", 'e', 't'},             // ulož nastavení / save setting
    {"ConfigurationPage", "1025", 'n', 'r'}, // načti data / read data
    {"ConfigurationPage", "1026", 'u', 's'}, // ulož data / save data
    {"ConfigurationPage", "1036", 's', 'n'}, // načti čísla / read numbers
    {"ConfigurationPage", "1037", 'l', 'u'}, // ulož čísla / save numbers
    {"WeekProgramPage", "1125", 'n', 'd'},   // načti program / download program
    {"WeekProgramPage", "1126", 'u', 's'},   // ulož program / save program
    {"InternetPage", "1042", 'n', 'r'},      // načti data / read data
    {"InternetPage", "1019", 'u', 's'},      // ulož data / save data
    {"HistoryPage", "1041", 'n', 'd'},       // načti historii / download history
    {"HistoryPage", "1043", 'u', 's'},       // ulož / save
    {"InfoPage", "1041", 'n', 'l'},          // načti info / load info
    {"InfoPage", "1042", 's', 'm'},          // sepni výstupy / make output
    {"ServicePage", "1042", 'n', 'n'},       // načti info (both editions)
    {"ServicePage", "1043", 'u', 'u'},       // ulož info (both editions)
    // The other buttons with a caption, with letters the ones above leave.
    {nullptr, "1013", 'h', 'p'},             // ulož heslo / save password
    {"ConfigurationPage", "1000", 'f', 'i'}, // ? firmware ?
    {"ConfigurationPage", "1002", 'i', 'm'}, // ? IMEI ?
    {"ConfigurationPage", "1004", 'g', 'g'}, // ? signál ? / ? signal ?
    {"ConfigurationPage", "1020", 't', 'a'}, // načti čas / read time
    {"ConfigurationPage", "1007", 'a', 'v'}, // ulož čas / save time
    {"ConfigurationPage", "1009", 'k', 'c'}, // načti kredit / read credit
    {"ConfigurationPage", "1029", '-', '-'}, // --->: no letter; Alt and the minus key
    {"ConfigurationPage", "1030", 'y', 'l'}, // vymaž / delete
    {"ConfigurationPage", "1041", 'd', 'd'}, // hledej / find
    {"WeekProgramPage", "1112", 'l', 'a'},   // nuluj vše / erase all
    {"InternetPage", "1017", 'l', 'l'},      // nuluj_log / reset_log
    {"InternetPage", "1020", 'i', 'i'},      // IMEI-->
    {"InternetPage", "1041", 'g', 'a'},      // ulož log / save log
    {"HistoryPage", "1020", 'a', 'o'},       // načti / download
    {"HistoryPage", "1042", 'l', 'w'},       // nuluj okno / window reset
    {"ServicePage", "1041", 'l', 'l'},       // Nuluj historii (both editions)
    // Every other letter of "sledovat signál" has a key on the page already.
    {"ConfigurationPage", "watchSignal", u'á', 'w'},    // sledovat signál / watch signal
    {"WeekProgramPage", "copyDayToWorkdays", 'd', 'm'}, // Den na po–pá / Day to Mon–Fri
    {"WeekProgramPage", "copyDayToAllDays", 'c', 'w'},  // Den na celý týden / Day to all week
    {"HistoryPage", "historyAllDays", 'd', 'a'},        // všechny dny / all days
    {"HistoryPage", "historyExportCsv", 's', 'c'},      // export CSV…
    {"HistoryPage", "historyExportJson", 'j', 'j'},     // export JSON…
    // The units window, a window of its own.
    {"UnitsWindow", "compareBackups", 'p', 'c'},        // Porovnat zálohy / Compare backups
    {"UnitsWindow", "compareBackupWithUnit", 'j', 'u'}, // … s jednotkou / … with the unit
    {"UnitsWindow", "restoreBackup", 'o', 'r'},         // Obnovit… / Restore…
    {"UnitsWindow", "connectUnit", 'i', 'n'},           // Připojit… / Connect…
    {"UnitsWindow", "exportBackup", 'u', 's'}, // Uložit jako soubor… / Save as a file…
};

QAbstractButton* buttonOf(QWidget& window, const AccessKey& key) {
    const QString name = QLatin1String(key.control);
    if (!key.page) return window.findChild<QAbstractButton*>(name, Qt::FindDirectChildrenOnly);
    auto* page = window.objectName() == QLatin1String(key.page)
                     ? &window
                     : window.findChild<QWidget*>(QLatin1String(key.page));
    return page ? page->findChild<QAbstractButton*>(name) : nullptr;
}

} // namespace

qsizetype accessKeyPosition(const QString& caption, QChar letter) {
    qsizetype first = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i].toLower() != letter) continue;
        if (i == 0 || !caption[i - 1].isLetterOrNumber()) return i;
        if (first < 0) first = i;
    }
    return first;
}

void applyAccessKeys(QWidget& window, const Edition& edition) {
    for (const AccessKey& key : keys) {
        QAbstractButton* button = buttonOf(window, key);
        if (!button) continue; // a control the edition lacks
        const QChar letter =
            QChar(edition.language == Edition::Language::czech ? key.czech : key.english);
        QString caption = button->text();
        if (caption.contains(QLatin1Char('&'))) continue; // marked already
        const qsizetype at = accessKeyPosition(caption, letter);
        if (at < 0) continue;
        caption.insert(at, QLatin1Char('&'));
        button->setText(caption);
    }
}
