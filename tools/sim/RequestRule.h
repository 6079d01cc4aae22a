// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "link/DeviceRequest.h"
#include <cstdint>
#include <optional>
#include <string_view>

// What a unit that acknowledges a write stores instead of the bytes it was
// sent: every byte inverted, or one byte at an offset into the write's data
// replaced.
struct StoreChange {
    std::optional<uint32_t> offset; // none: every byte XOR 0xFF
    uint8_t value = 0;

    // Applies the change to the data of a write, in place.
    void apply(uint8_t* data, std::size_t count) const;
};

// Which requests a fault is aimed at: by kind, command and start address,
// never by when they come, so that a request sent again after a slow reply
// meets the same fault. A rule may pick only the first n requests that
// match; it counts them itself.
class RequestRule {
  public:
    std::optional<uint8_t> kind;    // none: any kind
    std::optional<uint8_t> command; // 'r' or 'w'; none: either
    uint32_t from = 0;              // the request's address lies in [from, to]
    uint32_t to = UINT32_MAX;
    int first = 0; // only the first n matching requests; 0: every one

    bool matches(const DeviceRequest& request) const;
    // True when the rule picks this request; a picked request counts
    // towards first.
    bool take(const DeviceRequest& request);
    int taken() const { return taken_; }

    // The extra fields a fault may carry after its requests.
    struct Extras {
        std::optional<int> ms;
        std::optional<StoreChange> store;
    };
    // "kind=memory,cmd=r,at=0x800+2560-0x8FFF,first=1" and, for the faults
    // that take them, "ms=300" and "byte=OFFSET:VALUE" or "byte=invert".
    // Every field may be left out; numbers are decimal or 0x hex, an address
    // may be a sum (0x800+2560). None for anything else.
    static std::optional<RequestRule> parse(std::string_view text, Extras& extras);

  private:
    int taken_ = 0;
};
