// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a CSV file of all 2048 slots through the window's import command
// and showing it in the configuration page's list, against showing a number
// list read from the unit in the same list. The import may take at most 50 ms.
#include "BenchRow.h"

#include "device/NumberListCsv.h"
#include "pages/ConfigurationPage.h"
#include "shell/NumberListFiles.h"
#include "support/gui/TestHost.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int rounds = 21;
constexpr double budgetMs = 50.0;

// Every slot used, with Czech letters; the two lists differ in every slot.
std::unique_ptr<NumberListBlock> fullList(int variant) {
    auto numbers = std::make_unique<NumberListBlock>();
    const CodePage cz = Edition::czech().codePage;
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        numbers->setNumber(
            slot, QStringLiteral("+4207%1 Žď%2").arg(slot, 5, 10, QChar(u'0')).arg(variant), cz);
        numbers->setFlags(slot, static_cast<uint8_t>((slot + variant) * 37 % 256));
    }
    return numbers;
}

// The median milliseconds of the step, the page repainted each time.
double medianMs(const std::function<void(int round)>& step) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        step(round);
        QApplication::processEvents();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
    return times[rounds / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());
    QApplication app(argc, argv);

    TestHost host;
    ConfigurationPage page(host);
    page.resize(900, 520);
    page.show();
    QApplication::processEvents();
    NumberListFiles files(host, page);

    std::array<std::unique_ptr<NumberListBlock>, 2> lists{fullList(0), fullList(1)};
    std::array<QString, 2> csv;
    for (int i = 0; i < 2; ++i) {
        csv[i] = dir.filePath(QStringLiteral("numbers%1.csv").arg(i));
        if (!NumberListCsv::writeFile(csv[i], *lists[i], Edition::czech(),
                                      NumberListCsv::Rows::all)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(csv[i]));
            return 1;
        }
    }

    const double showMs = medianMs([&](int round) {
        lists[round % 2]->copyTo(host.link().transferBuffer());
        page.takeNumberList();
    });
    const double importMs = medianMs([&](int round) {
        host.fileAnswers.push_back(csv[round % 2]);
        host.offerAnswers.push_back(0); // the file as the whole list
        files.importNumbers();
    });
    if (!host.lists.empty() || host.offers.size() != static_cast<std::size_t>(rounds)) {
        std::fprintf(stderr, "the import refused the file or was not asked its way\n");
        return 1;
    }
    std::printf(
        "2048-row CSV import and show: %.2f ms; a read list shown: %.2f ms (median of %d)\n",
        importMs, showMs, rounds);
    printRatio("csv import and show over showing a read list", importMs, showMs, budgetMs / showMs);
    printRatio("csv import and show over the 50 ms budget", importMs, budgetMs, 1.0);
    return importMs <= budgetMs ? 0 : 1;
}
