// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the units window on a registry of 10,000 units (SQLite), from the
// main window's menu command to the window shown and painted with every unit
// listed: the registry's list with each unit's last backup and last write,
// the rows, the columns fitted to their contents. Aim: 100 ms.
//
// Each run opens the window anew (the registry is opened again, nothing is
// cached) and closes it; the row is printed as a ratio to the aim.
//
//   bench_units_window [--units N] [--runs N]
#include "BenchRow.h"
#include "BenchWindow.h"

#include "platform/Wait.h"
#include "registry/UnitRegistry.h"
#include "shell/UnitsWindow.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr double aimMs = 100;
const QDateTime firstNight = QDateTime(QDate(2026, 1, 1), QTime(2, 0), Qt::UTC);

bool check(const UnitRegistry& registry, const UnitRegistry::Status& status) {
    if (status.ok()) return true;
    std::fprintf(stderr, "%s\n", qPrintable(registry.text(status, Edition::english())));
    return false;
}

// Units with a place, an IMEI, one backup each and a write for every third;
// half of them compared with their backup.
bool fill(const QString& path, int count) {
    UnitRegistry registry;
    if (!check(registry, registry.open(path))) return false;
    const SettingsImage image(Edition::czech());
    for (int i = 0; i < count; ++i) {
        UnitRegistry::Unit unit;
        unit.name = QStringLiteral("Jednotka %1").arg(i, 5, 10, QChar(u'0'));
        unit.place = QStringLiteral("Zákazník %1, Lipno").arg(i / 7);
        unit.imei = QStringLiteral("35693803%1").arg(i, 7, 10, QChar(u'0'));
        if (!check(registry, registry.addUnit(unit))) return false;
        const QDateTime made = firstNight.addSecs(i);
        if (!check(registry, registry.recordBackup(unit.id, image, Edition::czech(),
                                                   UnitRegistry::BackupReason::fleetRun, made,
                                                   QStringLiteral("bench@host"))))
            return false;
        if (i % 3 == 0) {
            UnitWrite::Outcome outcome;
            outcome.result = UnitWrite::Result::verified;
            UnitRegistry::JournalEntry entry = UnitRegistry::journalEntryOf(
                unit.id, outcome, {}, {}, made.addSecs(60), QStringLiteral("bench@host"));
            if (!check(registry, registry.appendJournal(entry))) return false;
        }
        if (i % 2 == 0 && !check(registry, registry.setMatched(unit.id, i % 4 == 0, made)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int units = 10000;
    int runs = 9;
    const QStringList arguments = QCoreApplication::arguments();
    for (const auto& [flag, value] : {std::pair{"--units", &units}, std::pair{"--runs", &runs}}) {
        const qsizetype at = arguments.indexOf(QLatin1String(flag));
        if (at > 0 && at + 1 < arguments.size()) *value = arguments.at(at + 1).toInt();
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("units.sqlite"));
    if (!fill(path, units)) return 1;

    BenchWindow bench({}, {{QStringLiteral("registry/url"), path}});
    MainWindow* window = bench.open();
    if (!window) {
        std::fprintf(stderr, "bench_units_window: the main window was not shown\n");
        return 1;
    }
    auto* command = window->findChild<QAction*>(QStringLiteral("units"));
    BenchRow row;
    row.name = "units window opened, " + std::to_string(units) + " units (SQLite)";
    row.measure = "ms/100 ms";
    row.target = 1;
    if (!command) {
        row.printMissing("no Units… command");
        return 1;
    }
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        command->trigger();
        auto* opened = window->findChild<UnitsWindow*>();
        const bool shown =
            opened &&
            Wait::forMs(
                [opened] { return opened->windowHandle() && opened->windowHandle()->isExposed(); },
                10000);
        if (shown) opened->repaint();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (!shown || opened->unitList()->topLevelItemCount() != units ||
            !opened->failureText().isEmpty()) {
            row.printMissing("the units window did not list every unit");
            return 1;
        }
        row.values.push_back(ms / aimMs);
        opened->close();
        // Closed windows are deleted on the next turn of the loop.
        Wait::forMs([window] { return window->findChild<UnitsWindow*>() == nullptr; }, 10000);
    }
    row.print();
    return 0;
}
