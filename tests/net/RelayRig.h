// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "link/DeviceRequest.h"
#include "link/TransferHold.h"
#include "net/RelaySession.h"
#include "relay-sim/RelayServer.h"
#include "sim/DeviceModel.h"
#include "support/RecordingPoster.h"
#include "support/TestLink.h"
#include "texts/ConfigFolder.h"

#include <QStringList>
#include <array>
#include <optional>
#include <string>
#include <vector>

// A relay session against relay-sim on loopback: the relay on a free port,
// the session pointed at it, a poster standing in for the window.
class RelayRig : public ConfigFolder {
  protected:
    explicit RelayRig(const Timing& timing = Timing::standard()) : timing(timing) {}
    void SetUp() override;
    void TearDown() override;

    static DeviceRequest request(uint8_t kind, char command, uint32_t address, uint32_t length);

    int run(const DeviceRequest& request, uint32_t sendData,
            std::optional<std::size_t> dataPosition);
    // Requests the relay saw, per command: rd, cl, sz, st, dr.
    std::array<int, relayCommandCount> requests() const;
    bool logged(int textNumber) const;
    bool shown(int textNumber) const;
    void setFaults(const RelayFaults& faults) { service.setFaults(faults); }
    // Bytes of the transfer buffer.
    std::vector<uint8_t> bufferAt(std::size_t position, std::size_t count) const {
        return {buffer.bytes.begin() + static_cast<std::ptrdiff_t>(position),
                buffer.bytes.begin() + static_cast<std::ptrdiff_t>(position + count)};
    }
    // Waits (bounded) until the relay has no connection open.
    bool relayIdle();

    DeviceModel device;
    RelayService service{device};
    RelayServer server{service};
    RecordingPoster poster;
    TransferBuffer buffer;
    TransferHolds holds;
    Timing timing;
    RelaySession net{buffer, holds, timing, Edition::czech()};
    QStringList messages;
};

// The same, with waits short enough for sessions whose point is a count.
class QuickRelayRig : public RelayRig {
  protected:
    QuickRelayRig() : RelayRig(quickTiming()) {}
};
