// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "link/DeviceRequest.h"
#include <cstdint>
#include <string>
#include <vector>

// One request as the device received it: its header and its data bytes.
struct SeenRequest {
    DeviceRequest header;
    std::vector<uint8_t> data;

    // "kind 1 w address 1024 length 3 data 0a0b0c": one line of the request log.
    std::string describe() const;
};
