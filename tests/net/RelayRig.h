#pragma once
#include "link/DeviceRequest.h"
#include "link/LinkShared.h"
#include "net/RelaySession.h"
#include "relay-sim/RelayServer.h"
#include "sim/DeviceModel.h"
#include "support/RecordingPoster.h"
#include "texts/ConfigFolder.h"

#include <QStringList>
#include <array>
#include <optional>
#include <string>

// A server session of a page against relay-sim on loopback: the relay on a
// free port, the settings pointing at it, a poster standing in for the window.
class RelayRig : public ConfigFolder {
  protected:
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
    // Waits (bounded) until the relay has no connection open.
    bool relayIdle();

    DeviceModel device;
    RelayService service{device};
    RelayServer server{service};
    RecordingPoster poster;
    RelaySession net;
    QStringList messages;
};
