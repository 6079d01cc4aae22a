// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliHost.h"

#include "link/DeviceRequest.h"

CliHost::CliHost(const QString& password, UnitProgress& progress)
    : password_(::passwordBytes(reinterpret_cast<const char16_t*>(password.utf16()),
                                static_cast<std::size_t>(password.size()))),
      progress_(progress) {}

void CliHost::showStatusText(int textNumber) {
    progress_.statusText.store(textNumber);
}

void CliHost::postStatusText(int textNumber) {
    progress_.statusText.store(textNumber);
}

void CliHost::transferProgress(uint32_t done, uint32_t total) {
    // A write holds the link over all its transfers (the reads, the chunks,
    // the read-back), so the link goes idle once at its end: each transfer
    // counts when its last byte has moved, not only the last one.
    if (total > 0 && done >= total) {
        endTransfer(total);
        return;
    }
    progress_.currentTotal.store(total);
    progress_.current.store(done);
}

// A transfer that stopped part-way counts with its whole size, as the
// progress bar then has no more of it to wait for. A request that moves no
// block (firmware, IMEI, clock) ends no block.
void CliHost::transferActive(bool active) {
    if (active) return;
    endTransfer(progress_.currentTotal.load());
}

// The bytes of a transfer that ended join those of the transfers before it.
void CliHost::endTransfer(uint64_t bytes) {
    progress_.currentTotal.store(0);
    progress_.current.store(0);
    if (bytes == 0) return;
    progress_.ended.fetch_add(bytes);
    if (progress_.blockEnded) progress_.blockEnded(progress_);
}
