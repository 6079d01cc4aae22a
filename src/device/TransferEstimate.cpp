// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransferEstimate.h"

#include "DeviceCommand.h"
#include "texts/ToolTexts.h"

// Keeps the byte counts and elapsed time of one transfer and derives the progress text from them.
// start resets the measurement and update stores the latest state; label then combines the counted
// units with secondsLeft. The counts stay in bytes throughout, and units converts them only for
// display.
void TransferEstimate::start(Unit unit, Clock::time_point now) {
    unit_ = unit;
    started_ = now;
    elapsed_ = {};
    done_ = 0;
    total_ = 0;
}

void TransferEstimate::update(uint32_t done, uint32_t total, Clock::time_point now) {
    done_ = done;
    total_ = total;
    elapsed_ = now - started_;
}

uint32_t TransferEstimate::units(uint32_t bytes) const {
    if (unit_ == Unit::bytes) return bytes;
    // Rounds up by the remainder, since adding to bytes before dividing could overflow.
    return bytes / serverPieceSize + (bytes % serverPieceSize != 0 ? 1 : 0);
}

std::optional<int64_t> TransferEstimate::secondsLeft() const {
    // Rules out a division by zero, and the wrap-around of total_ - done_ when more is done than
    // expected.
    if (done_ == 0 || done_ > total_) return std::nullopt;
    using std::chrono::milliseconds;
    const int64_t elapsedMs = std::chrono::duration_cast<milliseconds>(elapsed_).count();
    // The rate so far, applied to what is left.
    const int64_t leftMs = elapsedMs * static_cast<int64_t>(total_ - done_) / done_;
    // 12288 of 34816 bytes in 5000 ms leave 9166 ms, shown as 10 s.
    return (leftMs + 999) / 1000;
}

QString TransferEstimate::label(const Edition& edition) const {
    const QString amount =
        toolText(edition, unit_ == Unit::bytes ? ToolText::progressBytes : ToolText::progressPieces)
            .arg(grouped(doneUnits()), grouped(totalUnits()));
    const std::optional<int64_t> left = secondsLeft();
    if (!left) return amount;
    return toolText(edition, ToolText::progressTimeLeft).arg(amount, QString::number(*left));
}

QString TransferEstimate::grouped(uint32_t count) {
    QString digits = QString::number(count);
    // Working from the right keeps the remaining positions valid: 1234567 is split at 4, then at
    // 1. Stopping above 0 avoids a leading space.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits;
}
