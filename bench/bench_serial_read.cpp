// SPDX-License-Identifier: GPL-3.0-or-later
// Paced reads through the real window: the number list (34816 bytes, 136
// exchanges, button 1036) and the history (12290 bytes, 49 exchanges, button
// 1041), each run a fresh process with a fresh dornak-sim that paces both
// directions at 19200 baud. Rows: elapsed over the two-way wire time of the
// bytes the simulator moved, the program's CPU over elapsed, and the resident
// memory after the full number list against before the read.
//
// With --adapter, the number list alone, through a simulated USB adapter that
// holds the replies back (dornak-sim --adapter-latency): at the common 16 ms
// of its timer, and at the 1 ms a granted low-latency request leaves.
#include "BenchRow.h"
#include "BenchWindow.h"
#include "ChildRuns.h"
#include "EventLoopSpan.h"
#include "ProcessFigures.h"
#include "SimDevice.h"
#include "device/HistoryFormat.h"
#include "device/NumberListBlock.h"
#include "pages/ConfigurationPage.h"
#include "pages/HistoryPage.h"
#include "sim/ContentsWriter.h"
#include "texts/Texts.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct ReadCase {
    const char* mode;
    const char* row;
    uint32_t length; // bytes read in chunks of 256
    int button;
    int adapterMs = 0; // the adapter's hold-back timer; 0: a line without one
};
constexpr ReadCase numbersCase{"numbers", "number list", NumberListBlock::size, 1036};
constexpr ReadCase historyCase{"history", "history", HistoryBlock::size, 1041};
constexpr ReadCase adapterCases[] = {
    {"numbers", "no adapter (a pseudo-terminal)", NumberListBlock::size, 1036, 0},
    {"numbers-adapter16", "adapter timer 16 ms", NumberListBlock::size, 1036, 16},
    {"numbers-adapter1", "adapter timer 1 ms", NumberListBlock::size, 1036, 1},
};

constexpr double wireBytesPerSecond = 1920.0; // 19200 baud, 10 bits a byte

// The frames of a read without retries: a 17-byte request per chunk, and a
// reply of its 17-byte header, the chunk and 2 bytes of sum and end.
struct ReadFrames {
    uint32_t exchanges;
    uint64_t requestBytes;
    uint64_t replyBytes;
};
ReadFrames framesOf(uint32_t length) {
    const uint32_t exchanges = (length + 255) / 256;
    return {exchanges, 17ull * exchanges, 19ull * exchanges + length};
}

// The unit's memory with every one of the 2048 number slots taken, so the
// page fills its whole list; the history ring is full and wrapped as it is.
bool writeFullMemory(const QString& path) {
    DeviceMemory memory = DeviceMemory::initialContents();
    static constexpr uint8_t flags[] = {0x0F, 0x33, 0x01, 0x46, 0x04};
    std::vector<std::string> numbers;
    numbers.reserve(NumberListBlock::slotCount);
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot)
        numbers.push_back("+4206" + std::to_string(10000000 + slot * 37));
    std::vector<ContentsWriter::NumberEntry> entries;
    for (std::size_t slot = 0; slot < numbers.size(); ++slot)
        entries.push_back({numbers[slot].c_str(), flags[slot % std::size(flags)]});
    ContentsWriter::putNumbers(memory, entries);
    std::string error;
    return memory.save(path.toStdString(), error);
}

QString describeSpan(const EventLoopSpan& span, double wireSeconds) {
    return QStringLiteral("elapsed %1 s, wire %2 s, ratio %3; cpu %4 s = %5 of elapsed")
        .arg(span.elapsed, 0, 'f', 3)
        .arg(wireSeconds, 0, 'f', 3)
        .arg(span.elapsed / wireSeconds, 0, 'f', 4)
        .arg(span.cpu, 0, 'f', 3)
        .arg(span.cpuShare(), 0, 'f', 4);
}

int readChild(const ReadCase& read) {
    QTemporaryDir simFolder;
    const QString memoryPath = QDir(simFolder.path()).filePath(QStringLiteral("memory.bin"));
    if (!writeFullMemory(memoryPath)) return ChildRuns::fail(QStringLiteral("no memory file"));
    QStringList simOptions{QStringLiteral("--pace"), QStringLiteral("--memory"), memoryPath};
    if (read.adapterMs > 0)
        simOptions << QStringLiteral("--adapter-latency") << QString::number(read.adapterMs);
    SimDevice sim(simFolder.path(), simOptions);
    if (!sim.started()) return ChildRuns::fail(QStringLiteral("dornak-sim did not start"));
    BenchWindow bench(sim.linkPath());
    MainWindow* window = bench.open();
    if (window == nullptr) return ChildRuns::fail(QStringLiteral("the window was not shown"));
    if (!bench.pickCom1()) return ChildRuns::fail(QStringLiteral("com1 did not open"));
    QWidget* page = read.button == numbersCase.button
                        ? static_cast<QWidget*>(window->configurationPage())
                        : static_cast<QWidget*>(window->historyPage());
    window->propertySheet()->setCurrentWidget(page);
    EventLoopSpan::idle(1000); // the page painted, the tick steady
    const double residentBefore = ProcessFigures::residentMb();

    // When the progress bar shows the last chunk done: the rest of the
    // elapsed time is the page taking what was read.
    auto* progress = window->findChild<QProgressBar*>(QStringLiteral("transferProgress"));
    std::chrono::steady_clock::time_point lastChunk{};
    QObject::connect(progress, &QProgressBar::valueChanged, progress, [&](int value) {
        if (value == progress->maximum() && value > 0) lastChunk = std::chrono::steady_clock::now();
    });
    QPushButton* button = bench.button(page, read.button);
    const EventLoopSpan span = EventLoopSpan::around([button] { button->click(); });
    const double afterLastChunk =
        lastChunk == std::chrono::steady_clock::time_point{}
            ? 0
            : std::chrono::duration<double>(std::chrono::steady_clock::now() - lastChunk).count();
    EventLoopSpan::idle(300); // what the read filled in is painted
    const double residentAfter = ProcessFigures::residentMb();
    const double residentPeak = ProcessFigures::peakResidentMb();
    const QString status =
        window->findChild<QLineEdit*>(QStringLiteral("1001"), Qt::FindDirectChildrenOnly)->text();
    const SimReport line = sim.stop();

    if (status != loadText(Edition::czech(), 5))
        return ChildRuns::fail(QStringLiteral("the read ended with \"%1\"").arg(status));
    if (!line.paced) return ChildRuns::fail(QStringLiteral("dornak-sim reported no wire bytes"));
    const ReadFrames frames = framesOf(read.length);
    ChildRuns::note(describeSpan(span, line.wireSeconds()) +
                    QStringLiteral("; the page took %1 ms after the last chunk")
                        .arg(afterLastChunk * 1000, 0, 'f', 1));
    ChildRuns::note(QStringLiteral("dornak-sim: %1; %2; %3 requests")
                        .arg(line.latenessLine, line.wireLine)
                        .arg(line.requests));
    if (static_cast<uint64_t>(line.bytesReceived) != frames.requestBytes ||
        static_cast<uint64_t>(line.bytesSent) != frames.replyBytes)
        ChildRuns::note(QStringLiteral("the line carried more than the %1 exchanges of the read "
                                       "(%2 + %3 bytes): retries")
                            .arg(frames.exchanges)
                            .arg(frames.requestBytes)
                            .arg(frames.replyBytes));
    ChildRuns::figure("elapsed", span.elapsed);
    ChildRuns::figure("wire", line.wireSeconds());
    ChildRuns::figure("ratio", span.elapsed / line.wireSeconds());
    ChildRuns::figure("cpuShare", span.cpuShare());
    ChildRuns::figure("residentBefore", residentBefore);
    ChildRuns::figure("residentAfter", residentAfter);
    ChildRuns::figure("residentPeak", residentPeak);
    ChildRuns::figure("residentRatio", residentAfter / residentBefore);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const QString mode = ChildRuns::childMode(argc, argv);
    if (!mode.isEmpty()) {
        QApplication app(argc, argv);
        for (const ReadCase& read : {numbersCase, historyCase, adapterCases[1], adapterCases[2]})
            if (mode == QLatin1String(read.mode)) return readChild(read);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const int runs = ChildRuns::runCount(argc, argv, 3);
    if (app.arguments().contains(QStringLiteral("--adapter"))) {
        std::printf("Paced number-list reads through a USB adapter's hold-back timer "
                    "(dornak-sim --pace --adapter-latency), %d runs each\n",
                    runs);
        // 136 replies each end with a part packet that waits out the timer:
        // about 136 × 16 ms on top of 20.7 s of wire time at 16 ms.
        const double targets[] = {1.003, 1.15, 1.02};
        for (std::size_t i = 0; i < std::size(adapterCases); ++i) {
            std::printf("%s:\n", adapterCases[i].row);
            const QList<RunFigures> figures = ChildRuns::run(adapterCases[i].mode, runs, 120000);
            BenchRow{std::string("number-list read, ") + adapterCases[i].row, "elapsed/wire",
                     targets[i], 4, ChildRuns::values(figures, QStringLiteral("ratio"))}
                .print();
        }
        return 0;
    }
    std::printf("Paced serial reads through the real window (platform %s), dornak-sim --pace "
                "in its own process, %d runs each\n",
                qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
                    ? qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM"))
                    : (qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "default"),
                runs);
    std::printf("number list, button 1036 (136 exchanges):\n");
    const QList<RunFigures> numbers = ChildRuns::run(numbersCase.mode, runs, 120000);
    std::printf("history, button 1041 (49 exchanges):\n");
    const QList<RunFigures> history = ChildRuns::run(historyCase.mode, runs, 60000);

    BenchRow{"number-list read", "elapsed/wire", 1.003, 4,
             ChildRuns::values(numbers, QStringLiteral("ratio"))}
        .print();
    BenchRow{"history read", "elapsed/wire", 1.003, 4,
             ChildRuns::values(history, QStringLiteral("ratio"))}
        .print();
    BenchRow{"paced read, number list", "program cpu/elapsed", 0.01, 4,
             ChildRuns::values(numbers, QStringLiteral("cpuShare"))}
        .print();
    BenchRow{"paced read, history", "program cpu/elapsed", 0.01, 4,
             ChildRuns::values(history, QStringLiteral("cpuShare"))}
        .print();
    const BenchRow resident{"resident memory after a full number list", "MB", 40, 1,
                            ChildRuns::values(numbers, QStringLiteral("residentAfter"))};
    resident.print();
    const BenchRow before{"", "", 0, 1,
                          ChildRuns::values(numbers, QStringLiteral("residentBefore"))};
    const BenchRow growth{"", "", 0, 3,
                          ChildRuns::values(numbers, QStringLiteral("residentRatio"))};
    const BenchRow peak{"", "", 0, 1, ChildRuns::values(numbers, QStringLiteral("residentPeak"))};
    if (!growth.values.empty())
        std::printf("  after/before the read: min %.3f median %.3f (before: median %.1f MB; "
                    "peak: median %.1f MB)\n",
                    growth.min(), growth.median(), before.median(), peak.median());
    return 0;
}
