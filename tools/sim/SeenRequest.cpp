// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeenRequest.h"
#include <cstdio>

// Formats a request as one log line: a head with decimal numbers, then two lowercase hex digits
// for each data byte. A command outside printable ASCII shows as '?'.
std::string SeenRequest::describe() const {
    char head[96];
    std::snprintf(head, sizeof head, "kind %u %c address %u length %u data ", unsigned(header.kind),
                  header.command >= 0x20 && header.command < 0x7F ? char(header.command) : '?',
                  unsigned(header.address), unsigned(header.length));
    std::string line = head;
    static const char hex[] = "0123456789abcdef";
    for (uint8_t byte : data) {
        line += hex[byte >> 4];
        line += hex[byte & 0x0F];
    }
    return line;
}
