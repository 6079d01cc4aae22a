// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "SimTestSupport.h"
#include "net/RequestFormat.h"
#include <cstdint>
#include <string>
#include <string_view>

namespace simtest {

// Request texts of the relay protocol for the user id "demo", as the
// program's session writes them.
class RelayTexts {
  public:
    std::string plain(std::string_view command);
    // cl?: the frame of request (with data when data is not empty) as c<index>.
    std::string post(int index, const DeviceRequest& request, const Bytes& data = {});
    // dr?: the answer r<index>.
    std::string fetch(int index);

    // The device reply that the answer to fetch(index) carries, decoded; empty
    // when it carries none.
    static Bytes replyIn(const std::string& answer, int index);
};

// The code after "0x" in an answer; 0 when there is none.
uint32_t codeOf(const std::string& answer);

// One request on a new connection to 127.0.0.1:port; the whole answer, empty
// when the connection failed.
std::string exchangeOnLoopback(uint16_t port, const std::string& request);

} // namespace simtest
