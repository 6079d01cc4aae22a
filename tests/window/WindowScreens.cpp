// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the main window in both editions on the screen the offscreen
// platform is given (QT_QPA_PLATFORM=offscreen:configfile=screen-1024x600.json):
// idle, with the progress bar in the middle of a paced read, and after a
// write cancelled part-way: the dialog that names what went out, over the
// window with its message area; the port list open, closed and with the
// other ports opened; the question before a CSV import of an office file
// in the edition's code page; the units window on a registry of a few units,
// one of them selected with its backups and journal. Not a test:
// window_screens <folder>.
#include "device/WeekProgramBlock.h"
#include "pages/ConfigurationPage.h"
#include "pages/HistoryPage.h"
#include "pages/SignalMeterPanel.h"
#include "pages/WeekProgramPage.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "registry/UnitRegistry.h"
#include "shell/MainWindow.h"
#include "shell/PortList.h"
#include "shell/PortSearch.h"
#include "shell/TransferProgress.h"
#include "shell/UnitsWindow.h"
#include "shell/WindowPrompts.h"
#include "support/SimPort.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

namespace {

void save(QWidget& window, const QString& path) {
    if (!window.grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Once a modal dialog opens over the window: the window with its message
// area, then the dialog, are grabbed; the dialog is then closed.
void grabDialogWhenShown(MainWindow& w, const QString& name) {
    auto* poll = new QTimer(&w);
    QObject::connect(poll, &QTimer::timeout, &w, [&w, poll, name] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || dialog == &w) return;
        poll->deleteLater();
        save(w, name + QStringLiteral("-write-message.png"));
        save(*dialog, name + QStringLiteral("-write-dialog.png"));
        dialog->close();
    });
    poll->start(50);
}

// The window's own dialogs, with the file to import given.
class ScreenPrompts : public WindowPrompts {
  public:
    ScreenPrompts(const Edition& chosen, QString file)
        : WindowPrompts(nullptr, chosen), file_(std::move(file)) {}
    QString openFileName(const QString&, const QString&, const QString&, const QString&) override {
        return file_;
    }

  private:
    QString file_;
};

// The open list of ports, as the user sees it over the window.
void savePortList(MainWindow& w, const QString& path, bool others) {
    auto* list = w.findChild<PortList*>(QStringLiteral("1005"), Qt::FindDirectChildrenOnly);
    list->setOthersShown(others);
    list->showPopup();
    QApplication::processEvents();
    save(*list->view()->window(), path);
    list->hidePopup();
}

// The next modal dialog, grabbed once it shows, then closed.
void saveNextDialog(QObject* owner, const QString& path) {
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, path] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) return;
        poll->deleteLater();
        save(*dialog, path);
        dialog->close();
    });
    poll->start(50);
}

// The question before the import, grabbed once it shows, then cancelled.
void saveImportQuestion(MainWindow& w, const QString& path) {
    saveNextDialog(&w, path);
    w.findChild<QAction*>(QStringLiteral("importNumbers"))->trigger();
}

QAbstractButton* pageButton(QWidget* page, int number) {
    return page->findChild<QAbstractButton*>(QString::number(number));
}

// Presses a page button; once the bar has reached value, grabs the window
// (when path is not empty) and clicks Cancel.
void runAndCancel(MainWindow& w, int button, int value, const QString& path) {
    QProgressBar* bar = w.progress()->bar();
    bool acted = false;
    const QMetaObject::Connection watch =
        QObject::connect(bar, &QProgressBar::valueChanged, &w, [&](int now) {
            if (acted || now < value) return;
            acted = true;
            if (!path.isEmpty()) save(w, path);
            QTimer::singleShot(0, w.progress()->cancelButton(), &QPushButton::click);
        });
    pageButton(w.configurationPage(), button)->click();
    QObject::disconnect(watch);
}

// A week a technician meets: the gate on workdays, A and B at once on
// Thursday, a night programme past midnight, a slot with bytes that make no
// time, and a quiet Sunday.
void loadWeekProgram(DeviceModel& device) {
    WeekProgramBlock week;
    for (int day = 0; day < 5; ++day) {
        week.setTime(0, day, 6, 30);
        week.setTime(1, day, 7, 15);
        week.setTime(2, day, 16, 0);
        week.setTime(3, day, 18, 30);
    }
    week.setTime(1, 3, 8, 0);
    week.setTime(2, 3, 7, 45);
    week.setTime(3, 3, 9, 0);
    week.setTime(2, 4, 22, 0);
    week.setTime(3, 4, 2, 0);
    week.setTime(0, 5, 8, 0);
    week.setTime(1, 5, 12, 0);
    week.setTime(2, 5, 25, 60);
    week.setTime(3, 5, 7, 0);
    week.setDayMask(0, 0x3F);
    week.setDayMask(1, 0x08);
    week.setDayMask(2, 0x1F);
    week.setDayMask(3, 0x13);
    DeviceMemory memory = device.memory();
    memory.write(WeekProgramBlock::address, week.bytes().data(), week.bytes().size());
    device.setMemory(memory);
}

// The page with what it read from the unit, in front.
void showPage(MainWindow& w, QWidget* page, int readButton) {
    w.findChild<QTabWidget*>(QStringLiteral("propertySheet"))->setCurrentWidget(page);
    pageButton(page, readButton)->click();
}

} // namespace

// A registry of a few units, each backed up now and then, one written to.
bool fillRegistry(const QString& path) {
    UnitRegistry registry;
    if (!registry.open(path).ok()) return false;
    struct Fleet {
        const char* name;
        const char* place;
        const char* imei;
        const char* number;
    };
    const Fleet fleet[] = {
        {"Brána Horní 12", "Stavby Kraus s.r.o.", "356938035643809", "+420777100200"},
        {"Chata Novák", "Novákovi, Lipno nad Vltavou", "490154203237518", "+420603555111"},
        {"Kotelna ZŠ Husova", "Město Tábor", "353918057742410", "+420381486111"},
        {"Čerpadlo Vrt 3", "Zahradnictví Malá", "867530021845633", "+420724300900"},
    };
    const QDateTime start(QDate(2026, 4, 2), QTime(9, 30));
    int day = 0;
    for (const Fleet& f : fleet) {
        UnitRegistry::Unit unit;
        unit.name = QString::fromUtf8(f.name);
        unit.place = QString::fromUtf8(f.place);
        unit.imei = QString::fromLatin1(f.imei);
        if (!registry.addUnit(unit).ok()) return false;
        SettingsImage image(Edition::czech());
        image.numberList.setNumber(0, QString::fromLatin1(f.number), Edition::czech().codePage);
        const UnitRegistry::BackupReason reasons[] = {UnitRegistry::BackupReason::imported,
                                                      UnitRegistry::BackupReason::byHand,
                                                      UnitRegistry::BackupReason::beforeWrite};
        for (UnitRegistry::BackupReason reason : reasons) {
            // The backup before the write found a second number and a new name.
            if (reason == UnitRegistry::BackupReason::beforeWrite) {
                image.numberList.setNumber(1, QStringLiteral("+420608123987"),
                                           Edition::czech().codePage);
                image.configuration.setText(ConfigurationBlock::userName,
                                            QStringLiteral("Servis Malý"),
                                            Edition::czech().codePage);
            }
            if (!registry
                     .recordBackup(unit.id, image, Edition::czech(), reason,
                                   start.addDays(day += 9), QStringLiteral("jana@servis-pc"))
                     .ok())
                return false;
        }
        // Seen since: the first two as their backup, the third changed, the last never.
        const int seen = static_cast<int>(&f - fleet);
        if (seen < 3 &&
            !registry.setMatched(unit.id, seen < 2, start.addDays(day).addSecs(900)).ok())
            return false;
        for (const bool verified : {true, false}) {
            UnitRegistry::JournalEntry entry;
            entry.unitId = unit.id;
            entry.written = start.addDays(day).addSecs(verified ? 120 : 600);
            entry.writtenBy = QStringLiteral("petr@notebook");
            entry.blocks = {UnitRegistry::blockKey(UnitBlocks::Block::numberList)};
            if (verified) entry.blocks << UnitRegistry::blockKey(UnitBlocks::Block::configuration);
            entry.verified = verified;
            entry.interrupted = !verified;
            entry.changes = {QStringLiteral("číslo 2: předtím (prázdné), zapsáno +420608123987"),
                             QStringLiteral("jméno uživatele: předtím (prázdné), zapsáno "
                                            "Servis Malý")};
            if (!verified) entry.place = QStringLiteral("číslo 2");
            if (!registry.appendJournal(entry).ok()) return false;
        }
    }
    return true;
}

// The units window as the menu opens it, the unit of row selected; then its
// oldest and newest backup compared, the comparison grabbed over it.
void saveUnits(MainWindow& w, int row, const QString& path, const QString& comparePath) {
    w.findChild<QAction*>(QStringLiteral("units"))->trigger();
    auto* units = w.findChild<UnitsWindow*>();
    if (units == nullptr) return;
    if (row < units->unitList()->topLevelItemCount())
        units->unitList()->setCurrentItem(units->unitList()->topLevelItem(row));
    QTreeWidget* backups = units->backupList();
    const int count = backups->topLevelItemCount();
    if (count >= 2) {
        backups->topLevelItem(0)->setSelected(true);
        backups->topLevelItem(count - 1)->setSelected(true);
    }
    if (units->journalList()->topLevelItemCount() > 0)
        units->journalList()->setCurrentItem(units->journalList()->topLevelItem(0));
    QApplication::processEvents();
    save(*units, path);
    saveNextDialog(units, comparePath);
    units->compareBackupsButton()->click();
    units->close();
}

int main(int argc, char** argv) {
    QTemporaryDir config;
    QTemporaryDir nowhere;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    {
        // Only the simulated device answers; no port of this machine is tried.
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        for (int n = 1; n <= AppSettings::portCount; ++n)
            settings.setValue(QStringLiteral("ports/com%1").arg(n),
                              nowhere.filePath(QStringLiteral("missing%1").arg(n)));
        // The write goes without the backup question; the window's own
        // dialogs show what came of it.
        settings.setValue(QStringLiteral("backup/askBeforeWrite"), false);
        const QString registry = nowhere.filePath(QStringLiteral("units.sqlite"));
        if (!fillRegistry(registry)) return 1;
        settings.setValue(QStringLiteral("registry/url"), registry);
    }
    SimPort sim(1);
    if (!sim.started()) return 1;
    // A second device on com4, and an adapter remembered on com7 but unplugged.
    SimPort second(4);
    {
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        settings.setValue(
            QStringLiteral("ports/byId/com7"),
            nowhere.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")));
    }

    for (const Edition* chosen : {&Edition::czech(), &Edition::english()}) {
        const QString tag =
            chosen == &Edition::czech() ? QStringLiteral("cz") : QStringLiteral("en");
        sim.device.setFaults(Faults{});
        // A list as a spreadsheet on an office computer of the edition's
        // region saves it: the code page, and semicolons in Czech.
        const QString office = nowhere.filePath(QStringLiteral("office-%1.csv").arg(tag));
        {
            QFile file(office);
            if (!file.open(QIODevice::WriteOnly)) return 1;
            file.write(chosen == &Edition::czech()
                           ? "slot;number;out1;out2;info_sms;master;progA_out1;progA_out2;"
                             "progB_out1;progB_out2\r\n1;+420603123456;1;0;0;0;0;0;0;0\r\n"
                             "2;Ji\xF8\xED \x8Atastn\xFD;0;1;0;0;0;0;0;0\r\n"
                           : "slot,number,out1,out2,info_sms,progA_out1,progA_out2,progB_out1,"
                             "progB_out2\r\n1,+442079460000,1,0,0,0,0,0,0\r\n"
                             "2,Jos\xE9 M\xFCller,0,1,0,0,0,0,0\r\n");
        }
        ScreenPrompts prompts(*chosen, office);
        WindowSetup setup;
        setup.edition = chosen;
        setup.settings = AppSettings::load();
        setup.prompts = &prompts;
        MainWindow w(setup);
        w.show();
        if (!Wait::forMs(
                [&] { return w.link().portOpen() && w.portSearch().state() == PortSearch::idle; },
                10000))
            return 1;
        const QSize screen = w.screen()->geometry().size();
        const QString name = QStringLiteral("%1/window-%2-%3x%4")
                                 .arg(folder, tag)
                                 .arg(screen.width())
                                 .arg(screen.height());
        save(w, name + QStringLiteral(".png"));
        savePortList(w, name + QStringLiteral("-ports.png"), false);
        savePortList(w, name + QStringLiteral("-ports-others.png"), true);
        saveImportQuestion(w, name + QStringLiteral("-csv-import.png"));
        saveUnits(w, 1, name + QStringLiteral("-units.png"),
                  name + QStringLiteral("-units-compare.png"));

        // The signal meter after a few readings.
        {
            w.configurationPage()->signalMeter()->start();
            const SignalWatch& watch = w.configurationPage()->signalMeter()->watch();
            int level = 14;
            for (int reading = 0; reading < 6; ++reading) {
                DeviceTexts texts =
                    chosen == &Edition::czech() ? DeviceTexts{} : DeviceTexts::english();
                texts.signal = std::to_string(level += 3 * (reading % 3) - 2);
                sim.model.setTexts(texts);
                const std::size_t before = watch.sampleCount();
                Wait::forMs([&] { return watch.sampleCount() > before; }, 10000);
            }
            save(w, name + QStringLiteral("-signal.png"));
            w.configurationPage()->signalMeter()->stop();
        }

        // The history with its timeline, as the simulated unit keeps it.
        showPage(w, w.historyPage(), 1041);
        save(w, name + QStringLiteral("-history.png"));

        loadWeekProgram(sim.model);
        showPage(w, w.weekProgramPage(), 1125);
        save(w, name + QStringLiteral("-week.png"));
        w.findChild<QTabWidget*>(QStringLiteral("propertySheet"))
            ->setCurrentWidget(w.configurationPage());

        Faults paced;
        paced.pace = true;
        paced.paceRepliesOnly = true;
        sim.device.setFaults(paced);
        runAndCancel(w, 1036, 12288, name + QStringLiteral("-transfer.png")); // read numbers
        grabDialogWhenShown(w, name);
        runAndCancel(w, 1037, 2048, QString()); // save numbers
        save(w, name + QStringLiteral("-write-cancelled.png"));
        w.reject();
    }
    return 0;
}
