// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressBar.h"

#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <algorithm>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Draws one line on standard error again and again from counters that running units update. draw()
// adds the counters up over the units, line() turns the sums into text without touching the
// terminal, and clear() wipes what was drawn. The flag shown_ ties them together: draw() sets it,
// and clear() writes nothing without it. Other messages for standard error should come after
// clear(), or they land on the drawn line.
constexpr int barWidth = 24;

int terminalWidth() {
    winsize size{};
    // A width of 20 columns or less is taken as unknown, and 80 is used, as when the call fails.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
    return 80;
}

QString kibibytes(uint64_t bytes) {
    return QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1);
}

// Rounds to whole seconds before splitting, so 59.6 gives 1:00 and not 0:60. Minutes run on past
// an hour: 3725 seconds are 62:05.
QString minutesAndSeconds(double seconds) {
    const auto whole = static_cast<long>(seconds + 0.5);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// The clock for the time left starts here, so time spent before the first byte counts into the
// rate. The edition is kept by reference and must outlive the bar.
ProgressBar::ProgressBar(bool enabled, const Edition& words, bool fleet)
    : enabled_(enabled), words_(words), fleet_(fleet) {
    elapsed_.start();
}

ProgressBar::~ProgressBar() {
    clear();
}

bool ProgressBar::stderrIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

QString ProgressBar::line(const Edition& words, uint64_t moved, uint64_t planned,
                          double elapsedSeconds, int unitsDone, int units, const QString& status,
                          int width) {
    QString text;
    if (planned > 0) {
        // The counters may run past the plan; without this limit the count of dots would turn
        // negative and planned - moved would wrap round.
        moved = std::min(moved, planned);
        // Multiplied before dividing, to keep the fraction: 12288 of 35226 bytes give 24 * 12288 /
        // 35226 = 8 marks and 16 dots.
        const auto filled = static_cast<int>(barWidth * moved / planned);
        text = u'[' + QString(filled, u'#') + QString(barWidth - filled, u'.') + u']';
        text += QStringLiteral(" %1/%2 KiB").arg(kibibytes(moved), kibibytes(planned));
        // The rate so far tells the time left; before the first bytes there is none.
        if (moved > 0 && moved < planned) {
            // With 1024 of 4096 bytes moved in 10 seconds, 10 * 3072 / 1024 leaves 30 seconds.
            const double left =
                elapsedSeconds * static_cast<double>(planned - moved) / static_cast<double>(moved);
            text += u' ' + toolText(words, ToolText::cliProgressLeft).arg(minutesAndSeconds(left));
        }
    }
    if (units > 1)
        text += u' ' + toolText(words, ToolText::cliProgressUnits).arg(unitsDone).arg(units);
    if (!status.isEmpty()) text += u' ' + status;
    text = text.trimmed();
    // One column stays free so that the line does not wrap; after a wrap, the carriage return in
    // draw() would reach only the last row.
    return text.size() > width - 1 ? text.left(width - 1) : text;
}

void ProgressBar::printLine(const Edition& words, const QString& name, const UnitProgress& unit) {
    // What a command plans is what it knows before it starts: the blocks a
    // write reads first, or the chunks it finds different, come on top.
    const uint64_t ended = unit.ended.load();
    const QString bytes = toolText(words, ToolText::cliProgressBlock)
                              .arg(ended)
                              .arg(std::max(ended, unit.planned.load()));
    const QString text = name.isEmpty() ? bytes : QStringLiteral("%1: %2").arg(name, bytes);
    // One call a line: lines of units in other threads never mix.
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

void ProgressBar::draw(const std::vector<std::unique_ptr<UnitProgress>>& units) {
    if (!enabled_) return;
    uint64_t moved = 0;
    uint64_t planned = 0;
    int done = 0;
    int status = 0;
    for (const auto& unit : units) {
        // Read once, so that both sums get the same value even if the plan changes meanwhile.
        const uint64_t unitPlanned = unit->planned.load();
        planned += unitPlanned;
        if (unit->done.load()) {
            ++done;
            moved += unitPlanned; // a unit that failed half-way is done with all the same
            continue;
        }
        moved += unit->moved();
        if (unit->started.load() && status == 0) status = unit->statusText.load();
    }
    // Units that have not started yet move as much as the others.
    if (fleet_ && !units.empty()) {
        uint64_t startedPlanned = 0;
        int started = 0;
        for (const auto& unit : units) {
            if (!unit->started.load()) continue;
            startedPlanned = std::max(startedPlanned, unit->planned.load());
            ++started;
        }
        // The largest plan among the started units stands in for each one not started: with 5
        // units, 2 of them started with 8192 and 4096 bytes, 3 * 8192 is added.
        planned += startedPlanned * static_cast<uint64_t>(static_cast<int>(units.size()) - started);
    }
    const QString statusText = status > 0 ? loadText(words_, status).trimmed() : QString();
    const double seconds = static_cast<double>(elapsed_.elapsed()) / 1000.0;
    const QString text = line(words_, moved, planned, seconds, done, static_cast<int>(units.size()),
                              statusText, terminalWidth());
    // The escape sequence erases to the end of the line, so a shorter text leaves no rest of a
    // longer one.
    std::fprintf(stderr, "\r%s\033[K", qUtf8Printable(text));
    std::fflush(stderr);
    shown_ = true;
}

void ProgressBar::clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}
