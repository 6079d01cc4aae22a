// SPDX-License-Identifier: GPL-3.0-or-later
// Grabs the main window and its open list 1005 in both editions: a USB
// adapter (a stand-in node that a made-up survey reports as one, since no
// adapter can be plugged in here), the simulated device on a pseudo-terminal,
// this machine's own device nodes, and absent entries; the route beside the
// status field with the port open and with none: port_screens <folder>.
#include "platform/PortSurvey.h"
#include "platform/SerialPort.h"
#include "platform/Wait.h"
#include "shell/MainWindow.h"
#include "shell/PortSearch.h"
#include "support/SimPort.h"
#include "support/gui/TestHost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

namespace {
// Root opens any device: the adapter's node refuses as it would refuse a user
// outside its group.
QByteArray deniedNode;
int openAsAUser(const char* path, int flags) {
    if (deniedNode == path) {
        errno = EACCES;
        return -1;
    }
    return ::open(path, flags);
}

void save(QWidget* widget, const QString& path) {
    if (!widget->grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// The open list scrolled so that entry first is at its top.
void saveOpenList(QComboBox* list, int first, const QString& path) {
    list->showPopup();
    list->view()->scrollTo(list->model()->index(first, 0), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    save(list->view()->window(), path);
    list->hidePopup();
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    QTemporaryDir nodes;
    const QString adapterNode = nodes.filePath(QStringLiteral("ttyUSB0"));
    QFile(adapterNode).open(QIODevice::WriteOnly);
    const group* dialout = getgrnam("dialout");
    if (dialout && chown(QFile::encodeName(adapterNode).constData(), static_cast<uid_t>(-1),
                         dialout->gr_gid) != 0)
        std::fprintf(stderr, "cannot give %s to group dialout\n", qPrintable(adapterNode));
    deniedNode = QFile::encodeName(adapterNode);
    mapPort(1, adapterNode.toStdString());
    SimPort sim(3);
    PortSurvey::ReportedPort adapter;
    adapter.location = QFileInfo(adapterNode).canonicalFilePath();
    adapter.description = QStringLiteral("FT232R USB UART");
    adapter.manufacturer = QStringLiteral("FTDI");
    adapter.serialNumber = QStringLiteral("A50285BI");
    adapter.hasUsbIds = true;
    adapter.vendorId = 0x0403;
    adapter.productId = 0x6001;

    for (const Edition* chosen : {&Edition::czech(), &Edition::english()}) {
        const QString tag =
            chosen == &Edition::czech() ? QStringLiteral("cz") : QStringLiteral("en");
        TestHost answers(*chosen);
        WindowSetup setup;
        setup.edition = chosen;
        setup.settings = AppSettings::load();
        setup.prompts = &answers;
        setup.survey = [adapter] {
            QList<PortSurvey::ReportedPort> reported = PortSurvey::now().reported();
            reported.append(adapter);
            return PortSurvey(reported);
        };
        MainWindow window(setup);
        window.show();
        Wait::forMs([&] { return window.portSearch().state() == PortSearch::idle; }, 20000);
        window.stopTicking();
        auto* list = window.findChild<QComboBox*>(QStringLiteral("1005"));

        // As on a screen 1024 pixels wide.
        window.resize(1024, window.height());
        QApplication::processEvents();
        save(&window, QStringLiteral("%1/ports-window-%2.png").arg(folder, tag));
        saveOpenList(list, 0, QStringLiteral("%1/ports-list-%2.png").arg(folder, tag));
        saveOpenList(list, 28, QStringLiteral("%1/ports-list-onboard-%2.png").arg(folder, tag));
        list->setCurrentIndex(notOpenEntry);
        emit list->activated(notOpenEntry);
        QApplication::processEvents();
        save(&window, QStringLiteral("%1/ports-window-server-%2.png").arg(folder, tag));
        // The adapter picked by a user who may not open it.
        window.link().port().setSystemOpen(openAsAUser);
        list->setCurrentIndex(0);
        emit list->activated(0);
        QApplication::processEvents();
        save(&window, QStringLiteral("%1/ports-window-denied-%2.png").arg(folder, tag));
        // At the window's least width.
        window.resize(window.minimumSizeHint().width(), window.height());
        QApplication::processEvents();
        save(&window, QStringLiteral("%1/ports-window-narrow-%2.png").arg(folder, tag));
        window.link().port().setSystemOpen(nullptr);
    }
    return 0;
}
