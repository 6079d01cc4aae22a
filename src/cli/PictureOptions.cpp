// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureOptions.h"

#include "texts/ToolTexts.h"

#include <cmath>

// Checks the values of --watch, --interval and --format and puts them into the invocation, in that
// order. The first bad one ends the check with its message, and what was set before it stays set,
// so the invocation is complete only when the returned text is empty.
QString readPictureOptions(bool watch, bool hasInterval, const QString& interval, bool hasFormat,
                           const QString& format, const Edition& texts, Invocation& invocation) {
    invocation.watch = watch;
    if (hasInterval) {
        if (!watch)
            return toolText(texts, ToolText::cliOnlyWith)
                .arg(QStringLiteral("--interval"), QStringLiteral("--watch"));
        bool ok = false;
        const double seconds = interval.toDouble(&ok);
        // A day at most: beyond it a watch is no watch.
        if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > 86400)
            return toolText(texts, ToolText::cliIntervalWanted).arg(interval);
        // Whole milliseconds, one at least: 1.5 becomes 1500, while 0.0004 would round to 0 and is
        // raised to 1.
        invocation.intervalMs = std::max(1, static_cast<int>(std::lround(seconds * 1000)));
    }
    if (hasFormat) {
        if (format == QLatin1String("text"))
            invocation.format = Invocation::Format::text;
        else if (format == QLatin1String("csv"))
            invocation.format = Invocation::Format::csv;
        else if (format == QLatin1String("json"))
            invocation.format = Invocation::Format::json;
        else
            return toolText(texts, ToolText::cliFormatWanted).arg(format);
    }
    return {};
}
