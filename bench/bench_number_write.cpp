// SPDX-License-Identifier: GPL-3.0-or-later
// A changed telephone number written and verified through the real window
// over a line paced at 19200 baud: the page reads the list first (so the
// unit's contents are known), one number changes, and "ulož čísla" sends the
// one chunk that holds it, after checking the unit still holds what was read,
// and reads it back. Row: elapsed over the wire time of those three exchanges,
// and the elapsed time itself against the 2 s a technician may wait. For
// comparison, the whole list written and read back (changes only off).
#include "BenchRow.h"
#include "BenchWindow.h"
#include "ChildRuns.h"
#include "EventLoopSpan.h"
#include "SimDevice.h"
#include "device/NumberListBlock.h"
#include "pages/ConfigurationPage.h"
#include "texts/Texts.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

namespace {

constexpr double wireBytesPerSecond = 1920.0; // 19200 baud, 10 bits a byte
constexpr uint32_t chunk = 128;
constexpr uint32_t header = 17; // a frame's header, with its sum and end
constexpr uint32_t dataEnd = 2; // a data part's sum and end

// The two-way bytes of the exchanges: a read of n bytes asks with a header
// and gets the header and the data; a write sends them and gets a header.
double readBytes(uint32_t n) {
    return header + header + n + dataEnd;
}
double writeBytes(uint32_t n) {
    return header + n + dataEnd + header;
}
// One chunk: checked, written, read back.
double oneNumberWire() {
    return (readBytes(chunk) + writeBytes(chunk) + readBytes(chunk)) / wireBytesPerSecond;
}
// The whole list: written in chunks of 128, read back in chunks of 256.
double wholeListWire() {
    const uint32_t writes = NumberListBlock::size / chunk, reads = NumberListBlock::size / 256;
    return (writes * writeBytes(chunk) + reads * readBytes(256)) / wireBytesPerSecond;
}

int writeChild(bool whole) {
    QTemporaryDir simFolder;
    SimDevice sim(simFolder.path(), {QStringLiteral("--pace")});
    if (!sim.started()) return ChildRuns::fail(QStringLiteral("dornak-sim did not start"));
    BenchWindow bench(sim.linkPath(), {{QStringLiteral("backup/askBeforeWrite"), false}});
    MainWindow* window = bench.open();
    if (window == nullptr) return ChildRuns::fail(QStringLiteral("the window was not shown"));
    if (!bench.pickCom1()) return ChildRuns::fail(QStringLiteral("com1 did not open"));
    QWidget* page = window->configurationPage();
    window->propertySheet()->setCurrentWidget(page);
    EventLoopSpan::idle(1000);
    bench.button(page, 1036)->click(); // the list as the unit holds it
    if (whole) window->findChild<QAction*>(QStringLiteral("writeChangesOnly"))->setChecked(false);

    // One number changes: slot 100, through the controls.
    auto* list = page->findChild<QListView*>(QStringLiteral("1027"));
    list->setCurrentIndex(list->model()->index(100, 0));
    page->findChild<QLineEdit*>(QStringLiteral("1031"))->setText(QStringLiteral("+420603555111"));
    bench.button(page, 1029)->click();
    EventLoopSpan::idle(300);

    QPushButton* save = bench.button(page, 1037);
    const EventLoopSpan span = EventLoopSpan::around([save] { save->click(); });
    const QString status =
        window->findChild<QLineEdit*>(QStringLiteral("1001"), Qt::FindDirectChildrenOnly)->text();
    const SimReport line = sim.stop();
    if (status != loadText(Edition::czech(), 7))
        return ChildRuns::fail(QStringLiteral("the write ended with \"%1\"").arg(status));
    const double wire = whole ? wholeListWire() : oneNumberWire();
    ChildRuns::note(QStringLiteral("elapsed %1 s, wire of the exchanges %2 s, ratio %3; "
                                   "dornak-sim: %4 requests in all (the read included)")
                        .arg(span.elapsed, 0, 'f', 3)
                        .arg(wire, 0, 'f', 3)
                        .arg(span.elapsed / wire, 0, 'f', 3)
                        .arg(line.requests));
    ChildRuns::figure("elapsed", span.elapsed);
    ChildRuns::figure("ratio", span.elapsed / wire);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const QString mode = ChildRuns::childMode(argc, argv);
    if (!mode.isEmpty()) {
        QApplication app(argc, argv);
        if (mode == QLatin1String("one")) return writeChild(false);
        if (mode == QLatin1String("whole")) return writeChild(true);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const int runs = ChildRuns::runCount(argc, argv, 3);
    std::printf("A changed number written and verified through the real window, dornak-sim "
                "--pace in its own process, %d runs\n",
                runs);
    std::printf("one number (3 exchanges: check, write, read back; %.3f s of wire):\n",
                oneNumberWire());
    const QList<RunFigures> one = ChildRuns::run("one", runs, 180000);
    std::printf("the whole list for comparison (272 writes, 136 reads back; %.1f s of wire), "
                "1 run:\n",
                wholeListWire());
    const QList<RunFigures> whole = ChildRuns::run("whole", 1, 300000);

    BenchRow{"one-number write, verified", "elapsed/wire", 1.5, 3,
             ChildRuns::values(one, QStringLiteral("ratio"))}
        .print();
    BenchRow{"one-number write, verified", "seconds", 2.0, 3,
             ChildRuns::values(one, QStringLiteral("elapsed"))}
        .print();
    BenchRow{"whole-list write, verified", "seconds", 60.0, 1,
             ChildRuns::values(whole, QStringLiteral("elapsed"))}
        .print();
    return 0;
}
