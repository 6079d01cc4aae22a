// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalWatch.h"

#include "DeviceLink.h"
#include "link/DeviceRequest.h"

#include <QRegularExpression>
#include <algorithm>

// Takes one signal reading at a time, turns the reply into a level and keeps the result in a ring
// of samples. readOnce runs the exchange, parses the text with levelOf and records the sample; the
// caller then asks delayAfter how long to pause.
int SignalWatch::levelOf(const QString& text) {
    static const QRegularExpression number(QStringLiteral("\\d+"));
    const QRegularExpressionMatch found = number.match(text);
    if (!found.hasMatch()) return -1;
    bool ok = false;
    const int level = found.captured().toInt(&ok);
    return ok && level <= maxLevel ? level : -1;
}

SignalWatch::Band SignalWatch::bandOf(int level) {
    // A level below all floors, such as -1, stays in band 0; 12 passes the floors 0, 2 and 10 and
    // ends as fair.
    int band = 0;
    for (std::size_t i = 0; i < bandFloors.size(); ++i)
        if (level >= bandFloors[i]) band = static_cast<int>(i);
    return static_cast<Band>(band);
}

SignalWatch::Reading SignalWatch::readOnce() {
    Reading reading;
    Transfer transfer;
    transfer.request = command_.request(RequestKind::signal, 'r', 0, 0);
    transfer.background = true;
    reading.outcome = command_.run(transfer, false);
    reading.time = Clock::now();
    // A reading that never ran leaves no sample, while one that ran without being accepted is
    // recorded with level -1.
    if (!reading.outcome.ran) return reading;
    if (reading.accepted()) {
        DeviceLink& link = command_.link();
        const std::size_t count =
            std::min<std::size_t>(reading.outcome.replyLength, TransferBuffer::size);
        reading.text = Codec::fromCodePage(link.transferBuffer(), count, link.edition().codePage);
        reading.level = levelOf(reading.text);
    }
    record({reading.time, reading.level});
    return reading;
}

std::chrono::milliseconds SignalWatch::delayAfter(const Reading& reading,
                                                  std::chrono::milliseconds took) const {
    if (!reading.outcome.serial && reading.outcome.ran) return command_.link().timing().pollPeriod;
    // With an interval of 2000 ms, a reading of 300 ms leaves 1700; one of 2500 ms leaves 0, not a
    // negative wait.
    return std::max(std::chrono::milliseconds(0), interval_ - took);
}

void SignalWatch::record(const Sample& sample) {
    // Dropping the oldest sample when the ring is full guarantees a free slot for the write below.
    while (count_ > 0 && (count_ == capacity || this->sample(0).time < sample.time - span)) {
        first_ = (first_ + 1) % capacity;
        --count_;
    }
    samples_[(first_ + count_) % capacity] = sample;
    ++count_;
}
