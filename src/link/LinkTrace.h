// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DeviceRequest.h"

#include <cstddef>
#include <cstdint>

// Where a support trace hears what goes over the line and to and from the
// relay server. Called on the window thread, in order; an implementation must
// not block (it hands the bytes to a writer of its own).
class LinkTrace {
  public:
    enum class Direction { toDevice, fromDevice, toRelay, fromRelay };

    virtual ~LinkTrace() = default;
    // A transfer starts: the request of its command, on the serial path or
    // through the relay server.
    virtual void transferStarted(const DeviceRequest& request, bool serial) = 0;
    // Bytes in one direction. secret, when not null, holds one flag per byte:
    // the bytes that carry a password, which the trace must not show.
    virtual void bytes(Direction direction, const uint8_t* data, std::size_t count,
                       const bool* secret) = 0;
};

// The bytes of a frame that carry a password: the four password bytes of
// its header, and the new password a password change carries as data.
void markFrameSecrets(const uint8_t* frame, std::size_t size, bool* secret);
