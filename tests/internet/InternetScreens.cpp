// SPDX-License-Identifier: GPL-3.0-or-later
// Grabs the internet page in both editions, at the normal font and at a
// large one, showing a device's server settings and a session's log:
// internet_screens <folder>.
#include "pages/InternetPage.h"
#include "device/ServerBlock.h"
#include "sim/DeviceMemory.h"
#include "support/gui/TestHost.h"
#include "texts/Texts.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPixmap>
#include <cstdio>

namespace {

// The pages' size in dialog units, in pixels of the font of the moment.
QSize pageSize(const QFont& font) {
    const QFontMetrics metrics(font);
    return {664 * metrics.averageCharWidth() / 4, 341 * metrics.height() / 8};
}

void fill(InternetPage& page, TestHost& host) {
    const DeviceMemory memory = DeviceMemory::initialContents();
    memory.read(ServerBlock::address, ServerBlock::size, host.link().transferBuffer());
    page.showServerBlock();
    page.appendLog(host.text(213) + QLatin1Char('\n'));
    for (const char* code : {"00000001\n", "00000001\n", "00000003\n"})
        page.appendLog(QString::fromLatin1(code));
    page.appendLog(host.text(222) + QLatin1Char('\n'));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    const QFont normal = QApplication::font();
    for (const Edition* chosen : {&Edition::czech(), &Edition::english()}) {
        const QString tag =
            chosen == &Edition::czech() ? QStringLiteral("cz") : QStringLiteral("en");
        for (bool large : {false, true}) {
            QFont font = normal;
            if (large) font.setPointSizeF(normal.pointSizeF() * 1.6);
            QApplication::setFont(font);
            TestHost host(*chosen);
            InternetPage page(host);
            fill(page, host);
            page.resize(pageSize(font));
            page.show();
            QApplication::processEvents();
            const QString path =
                QStringLiteral("%1/internet-%2%3.png")
                    .arg(folder, tag, large ? QStringLiteral("-large") : QString());
            if (!page.grab().save(path))
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        }
    }
    return 0;
}
