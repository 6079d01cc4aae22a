// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the window's data tools in both editions, to look at: the
// window with its menu bar (also at its least size), the File menu open, the comparison with the
// unit, the bad rows of a CSV file, the choice of what a good one replaces,
// the list of backups and the question on closing, each over the window:
// datatools_screens <folder>.
#include "device/DeviceLink.h"
#include "pages/ConfigurationPage.h"
#include "pages/InternetPage.h"
#include "pages/WeekProgramPage.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "shell/MainWindow.h"
#include "shell/WindowPrompts.h"
#include "support/SimPort.h"
#include "texts/Texts.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>

namespace {

// The window's own prompts, except that file dialogs take the next path.
class ScreenPrompts : public WindowPrompts {
  public:
    using WindowPrompts::WindowPrompts;
    QString openFileName(const QString&, const QString&, const QString&, const QString&) override {
        return next();
    }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override {
        return next();
    }
    std::deque<QString> paths;

  private:
    QString next() {
        if (paths.empty()) return {};
        QString path = paths.front();
        paths.pop_front();
        return path;
    }
};

QString folder;

void save(const QPixmap& picture, const QString& name) {
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    if (!picture.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// The window with a top-level widget of its own (a menu, a dialog) drawn
// where it stands over the window.
QPixmap over(QWidget& window, QWidget* top) {
    QPixmap canvas = window.grab();
    if (!top) return canvas;
    QPixmap above = top->grab();
    const QPoint at = top->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0));
    // A dialog larger than the window's corner widens the picture.
    const QRect whole = QRect(QPoint(0, 0), canvas.size()).united(QRect(at, above.size()));
    QPixmap picture(whole.size());
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    painter.drawPixmap(-whole.topLeft(), canvas);
    painter.drawPixmap(at - whole.topLeft(), above);
    return picture;
}

// Runs the command; the modal dialog it opens (once its transfers are done)
// is drawn over the window, then closed as cancel or no would close it.
void grabModal(QWidget& window, const QString& name, const std::function<void()>& command) {
    auto* watch = new QTimer(&window);
    QObject::connect(watch, &QTimer::timeout, [&window, name, watch] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        watch->stop();
        watch->deleteLater();
        QApplication::processEvents();
        save(over(window, modal), name);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    watch->start(200);
    command();
    if (watch->isActive()) {
        std::fprintf(stderr, "no dialog for %s\n", qPrintable(name));
        watch->deleteLater();
    }
}

bool waitForStatus(MainWindow& window, const QString& text) {
    auto* status = window.findChild<QLineEdit*>(QStringLiteral("1001"));
    return Wait::forMs([&] { return status->text().startsWith(text); }, 20000);
}

void press(QWidget* page, int number) {
    page->findChild<QPushButton*>(QString::number(number))->click();
}

void poke(SimPort& unit, uint32_t address, const std::vector<uint8_t>& bytes) {
    DeviceMemory memory = unit.model.memory();
    memory.write(address, bytes.data(), bytes.size());
    unit.model.setMemory(memory);
}

void picturesOf(const Edition& chosen, const QString& tag, const QString& programFolder) {
    SimPort unit(3);
    ScreenPrompts prompts(nullptr, chosen);
    WindowSetup setup;
    setup.edition = &chosen;
    setup.settings = AppSettings::load();
    setup.programFolder = programFolder;
    setup.prompts = &prompts;
    MainWindow window(setup);
    window.show();
    Wait::forMs(
        [&] { return window.link().portOpen() && window.portSearch().state() == PortSearch::idle; },
        10000);
    const QString read = loadText(chosen, 5);
    for (auto [page, button] : {std::pair<QWidget*, int>{window.configurationPage(), 1025},
                                {window.configurationPage(), 1036},
                                {window.internetPage(), 1042},
                                {window.weekProgramPage(), 1125}}) {
        press(page, button);
        waitForStatus(window, read);
    }
    window.propertySheet()->setCurrentIndex(0);
    QApplication::processEvents();
    save(window.grab(), QStringLiteral("window-") + tag);
    // As small as it goes, as on a 1024×600 screen under a title bar.
    const QSize normal = window.size();
    window.resize(window.minimumSizeHint());
    QApplication::processEvents();
    save(window.grab(), QStringLiteral("window-least-") + tag);
    window.resize(normal);
    QApplication::processEvents();

    auto* bar = window.findChild<QMenuBar*>(QStringLiteral("menuBar"));
    auto* file = window.findChild<QMenu*>(QStringLiteral("fileMenu"));
    bar->setActiveAction(file->menuAction());
    Wait::forMs([&] { return file->isVisible(); }, 2000);
    QApplication::processEvents();
    save(over(window, file), QStringLiteral("menu-") + tag);
    file->hide();

    // The unit changed behind the pages' back: a number, a time, an option.
    poke(unit, 0x800 + 16 * 16, {'+', '4', '2', '0', '7', '7', '7', '0', '0', '0', '1', 0});
    poke(unit, 0xE100 + 38, {5});
    poke(unit, 0x400 + 197, {static_cast<uint8_t>(unit.model.peek(0x400 + 197, 1)[0] ^ 1)});
    poke(unit, 0x800 + 32768 + 2, {0xFF});
    grabModal(window, QStringLiteral("compare-") + tag,
              [&] { window.findChild<QAction*>(QStringLiteral("compareWithUnit"))->trigger(); });

    const QString csv = programFolder + QStringLiteral("bad.csv");
    QFile bad(csv);
    bad.open(QIODevice::WriteOnly);
    bad.write(QByteArray("slot,number,out1,out2,info_sms,") +
              (chosen.hasMasterNumber ? "master," : "") +
              "progA_out1,progA_out2,progB_out1,progB_out2\n");
    const QByteArray flags = chosen.hasMasterNumber ? "0,0,0,0,0,0,0,0" : "0,0,0,0,0,0,0";
    for (const char* row : {"1,+420603123456,", "0,+420123,", "3,12345678901234567,",
                            "4,+420 \xE6\x97\xA5,", "1,112,", "6,603,2,"}) {
        bad.write(row);
        bad.write(QByteArray(row).endsWith(",2,") ? flags.mid(2) : flags);
        bad.write("\n");
    }
    bad.close();
    prompts.paths.push_back(csv);
    grabModal(window, QStringLiteral("csv-errors-") + tag,
              [&] { window.findChild<QAction*>(QStringLiteral("importNumbers"))->trigger(); });

    // A good file: the question what becomes of the slots it does not list.
    const QString good = programFolder + QStringLiteral("good.csv");
    QFile goodFile(good);
    goodFile.open(QIODevice::WriteOnly);
    goodFile.write(QByteArray("slot,number,out1,out2,info_sms,") +
                   (chosen.hasMasterNumber ? "master," : "") +
                   "progA_out1,progA_out2,progB_out1,progB_out2\n" + "1,+420603123456," + flags +
                   "\n3,+420777000111," + flags + "\n");
    goodFile.close();
    prompts.paths.push_back(good);
    grabModal(window, QStringLiteral("csv-choice-") + tag,
              [&] { window.findChild<QAction*>(QStringLiteral("importNumbers"))->trigger(); });

    window.findChild<QAction*>(QStringLiteral("backUpUnit"))->trigger();
    waitForStatus(window, QString());
    unit.model.setTexts(DeviceTexts{.imei = "490154203237518"});
    window.findChild<QAction*>(QStringLiteral("backUpUnit"))->trigger();
    grabModal(window, QStringLiteral("restore-") + tag,
              [&] { window.findChild<QAction*>(QStringLiteral("restoreFromBackup"))->trigger(); });

    window.findChild<QLineEdit*>(QStringLiteral("1015"))->setText(QStringLiteral("Čerpadlo"));
    emit window.findChild<QLineEdit*>(QStringLiteral("1015"))->textEdited(QString());
    grabModal(window, QStringLiteral("close-") + tag, [&] { window.close(); });
    window.hide();
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral("0.1"));
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    {
        // Every port but the simulated unit's leads nowhere.
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        for (int n = 1; n <= AppSettings::portCount; ++n)
            settings.setValue(QStringLiteral("ports/com%1").arg(n),
                              config.filePath(QStringLiteral("missing%1").arg(n)));
    }
    for (const Edition* chosen : {&Edition::czech(), &Edition::english()}) {
        QTemporaryDir programFolder;
        QApplication::setApplicationName(chosen == &Edition::czech()
                                             ? QStringLiteral("velaconf")
                                             : QStringLiteral("velaconf-en"));
        picturesOf(*chosen,
                   chosen == &Edition::czech() ? QStringLiteral("cz") : QStringLiteral("en"),
                   programFolder.path() + u'/');
    }
    return 0;
}
