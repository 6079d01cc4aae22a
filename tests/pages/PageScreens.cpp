// SPDX-License-Identifier: GPL-3.0-or-later
// Grabs the week program, history, info and service pages in both editions,
// at the normal font and at a large one, filled with the simulator's
// contents: page_screens <folder>.
#include "device/HistoryFormat.h"
#include "pages/HistoryPage.h"
#include "pages/InfoPage.h"
#include "pages/ServicePage.h"
#include "device/WeekProgramBlock.h"
#include "pages/WeekProgramPage.h"
#include "sim/DeviceMemory.h"
#include "support/gui/TestHost.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPixmap>
#include <cstdio>
#include <memory>

namespace {

// The pages' size in dialog units, in pixels of the font of the moment.
QSize pageSize(const QFont& font) {
    // A horizontal dialog unit is a quarter of the average character width, a vertical one an
    // eighth of the font height. Multiplying before dividing keeps the fraction: a width of 7
    // gives 664 * 7 / 4 = 1162, while 7 / 4 taken first would give 664.
    const QFontMetrics metrics(font);
    return {664 * metrics.averageCharWidth() / 4, 341 * metrics.height() / 8};
}

void fill(TestHost& host) {
    const DeviceMemory memory = DeviceMemory::initialContents();
    memory.read(HistoryBlock::address, HistoryBlock::size, host.link().transferBuffer());
}

void save(QWidget& page, const QString& folder, const QString& name) {
    page.resize(pageSize(page.font()));
    page.show();
    // Lets the pending show and layout events run, so the grab has the page at its new size.
    QApplication::processEvents();
    const QString path = folder + '/' + name + QStringLiteral(".png");
    if (!page.grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    page.hide();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Kept from before the loops, so the large font is always 1.6 times this one and does not grow
    // again in the second edition.
    const QFont normal = QApplication::font();
    for (const Edition* chosen : {&Edition::czech(), &Edition::english()}) {
        // Compares addresses, which works because czech() returns a reference to the same object
        // on each call.
        const QString tag =
            chosen == &Edition::czech() ? QStringLiteral("cz") : QStringLiteral("en");
        for (int large = 0; large < 2; ++large) {
            QFont font = normal;
            if (large) font.setPointSizeF(normal.pointSizeF() * 1.6);
            // Set before the pages are built, since save() sizes each page from the font it has
            // taken over.
            QApplication::setFont(font);
            const QString suffix = tag + (large ? QStringLiteral("-large") : QString());
            TestHost host(*chosen);

            WeekProgramPage program(host);
            const DeviceMemory memory = DeviceMemory::initialContents();
            // The program, the history and the output state pass through this one transfer buffer
            // in turn, so each must be shown by its page before the next is loaded.
            memory.read(WeekProgramBlock::address, WeekProgramBlock::size,
                        host.link().transferBuffer());
            program.takeProgram();
            save(program, folder, QStringLiteral("program-") + suffix);

            HistoryPage history(host);
            fill(host);
            history.renderHistory();
            save(history, folder, QStringLiteral("history-") + suffix);

            InfoPage info(host);
            const uint8_t state[6] = {0x2C, 0x01, 0x05, 0x00, 0x01, 0x00};
            std::copy(state, state + 6, host.link().transferBuffer());
            info.showOutputState();
            save(info, folder, QStringLiteral("info-") + suffix);

            ServicePage service(host);
            service.findChild<QLineEdit*>(QStringLiteral("1047"))
                ->setText(QStringLiteral("Dornak GSM relé 2x, výr. č. 21-0457, vyrobeno 03/2021"));
            save(service, folder, QStringLiteral("service-") + suffix);
        }
    }
    return 0;
}
