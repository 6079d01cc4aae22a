// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildRuns.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

namespace ChildRuns {

QString childMode(int argc, char** argv) {
    // Stops one short of the end, so a trailing "--child" without a mode counts as no mode.
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--child") == 0) return QString::fromLocal8Bit(argv[i + 1]);
    return {};
}

int runCount(int argc, char** argv, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--runs") != 0) continue;
        bool number = false;
        const int runs = QByteArray(argv[i + 1]).toInt(&number);
        // Zero, a negative number or a text that is no number is passed over, and the search goes
        // on to a later "--runs" or the fallback.
        if (number && runs > 0) return runs;
    }
    return fallback;
}

namespace {
// Reads the child's report lines into figures.
void takeLine(const QString& line, RunFigures& run, int runNumber) {
    // "figure wire 1.25" splits into the kind "figure" and the rest "wire 1.25", then into the
    // name wire and the value 1.25. A name reported twice keeps its last value.
    const QString kind = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    if (kind == QLatin1String("figure")) {
        run.figures.insert(rest.section(QLatin1Char(' '), 0, 0),
                           rest.section(QLatin1Char(' '), 1).toDouble());
    } else if (kind == QLatin1String("note")) {
        run.notes << rest;
        std::printf("  run %d: %s\n", runNumber, qPrintable(rest));
    } else if (kind == QLatin1String("fail")) {
        run.failure = rest;
        std::printf("  run %d FAILED: %s\n", runNumber, qPrintable(rest));
    }
    std::fflush(stdout);
}
} // namespace

QList<RunFigures> run(const QString& mode, int runs, int timeoutMs,
                      const QProcessEnvironment& environment) {
    QList<RunFigures> results;
    for (int i = 1; i <= runs; ++i) {
        RunFigures figures;
        QProcess child;
        child.setProcessEnvironment(environment);
        // Standard output is kept for the report lines; what the child writes to standard error
        // goes straight through to the parent's.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--child"), mode});
        // One read can end in the middle of a line, so the unfinished part waits here for the next
        // read.
        QByteArray pending;
        const auto takeOutput = [&] {
            pending += child.readAllStandardOutput();
            for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                takeLine(QString::fromUtf8(pending.left(end)), figures, i);
                pending.remove(0, end + 1);
            }
        };
        // The signal also comes while waitForFinished() blocks below, so notes are printed during
        // the run and not only after it.
        QObject::connect(&child, &QProcess::readyReadStandardOutput, takeOutput);
        const bool finished = child.waitForStarted(5000) && child.waitForFinished(timeoutMs);
        // Takes what is left in the pipe before the outcome is judged, so that the child's own
        // "fail" line is known and is not replaced by the general messages below.
        takeOutput();
        if (!finished) {
            child.kill();
            // Waits for the killed child to be gone, so that it does not disturb the next run.
            child.waitForFinished(5000);
            if (figures.failure.isEmpty())
                takeLine(QStringLiteral("fail did not finish within %1 s").arg(timeoutMs / 1000),
                         figures, i);
        } else if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            if (figures.failure.isEmpty())
                takeLine(QStringLiteral("fail exited with %1").arg(child.exitCode()), figures, i);
        }
        // All three are needed: a child that reported "fail" but exited with 0 is not completed
        // either.
        figures.completed = finished && child.exitStatus() == QProcess::NormalExit &&
                            child.exitCode() == 0 && figures.failure.isEmpty();
        results << figures;
    }
    return results;
}

std::vector<double> values(const QList<RunFigures>& runs, const QString& name) {
    std::vector<double> out;
    // The result may be shorter than runs, or empty, as runs that failed or lack the figure are
    // left out; an empty BenchRow then reports no completed run.
    for (const RunFigures& run : runs)
        if (run.completed && run.figures.contains(name)) out.push_back(run.figures.value(name));
    return out;
}

// The name must not contain a space, because the parent ends it at the first one.
void figure(const char* name, double value) {
    std::printf("figure %s %.9g\n", name, value);
    // Standard output into a pipe is buffered in blocks; without the flush the parent would get
    // lines late, or lose them when it kills the child.
    std::fflush(stdout);
}

// The text has to stay on one line, since the parent would read what follows a line break as a new
// report.
void note(const QString& text) {
    std::printf("note %s\n", qPrintable(text));
    std::fflush(stdout);
}

int fail(const QString& text) {
    std::printf("fail %s\n", qPrintable(text));
    std::fflush(stdout);
    return 1;
}

} // namespace ChildRuns
