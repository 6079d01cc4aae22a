// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryOutput.h"

#include "device/HistoryEvents.h"
#include "device/HistoryFile.h"
#include "device/HistoryFormat.h"

#include <memory>
#include <numeric>

// Turns one raw history block into the bytes of an output file, by either of two paths: text is
// rendered as a whole with the edition's event names and then encoded, while CSV and JSON decode
// the events first and export them through a list of indices.
QByteArray historyOutput(const uint8_t* block, Invocation::Format format, bool toStandardOutput,
                         const Edition& edition, int& count) {
    if (format == Invocation::Format::text) {
        // The event names of the edition, as in the window's history files.
        const HistoryView view = renderHistory(block, eventNames(edition));
        // Counted from the newlines of the rendered text, so it holds only while each event takes
        // one line.
        count = static_cast<int>(view.text.count(u'\n'));
        return toStandardOutput ? view.text.toUtf8() : HistoryFile::encode(view.text);
    }
    const auto events = std::make_unique<HistoryEvents>();
    events->decode(block);
    std::array<uint16_t, HistoryEvents::capacity> all{};
    // The exporters take a selection of events by index; here it is all of them in order, so three
    // events give 0, 1, 2 and the rest of the array stays unused.
    std::iota(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(events->count()), 0);
    count = static_cast<int>(events->count());
    return format == Invocation::Format::csv
               ? HistoryExport::csv(*events, all.data(), events->count())
               : HistoryExport::json(*events, all.data(), events->count());
}
