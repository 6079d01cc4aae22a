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
    progress_.currentTotal.store(total);
    progress_.current.store(done);
}

// A transfer that ends adds its bytes to those of the transfers before it.
// A request that moves no block (firmware, IMEI, clock) ends no block.
void CliHost::transferActive(bool active) {
    if (active) return;
    const uint64_t bytes = progress_.currentTotal.exchange(0);
    progress_.ended.fetch_add(bytes);
    progress_.current.store(0);
    if (bytes > 0 && progress_.blockEnded) progress_.blockEnded(progress_);
}
