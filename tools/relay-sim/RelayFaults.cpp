// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelayFaults.h"

#include <array>

namespace {
// Translates relay commands to and from their two-letter names through one table indexed by the
// enum value, so its order must stay that of RelayCommand.
constexpr std::array<std::string_view, relayCommandCount> names = {"rd", "cl", "sz", "st", "dr"};
}

std::string_view commandName(RelayCommand command) {
    return names[static_cast<int>(command)];
}

std::optional<RelayCommand> commandNamed(std::string_view name) {
    for (int i = 0; i < relayCommandCount; ++i)
        if (names[i] == name) return static_cast<RelayCommand>(i);
    return std::nullopt;
}

// "rd,st" gives 1, then 1 | 8 = 9. An empty list gives 0; an empty name before a comma gives
// nothing.
std::optional<uint32_t> commandSet(std::string_view list) {
    uint32_t bits = 0;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const auto command = commandNamed(list.substr(0, comma));
        if (!command) return std::nullopt;
        bits |= commandBit(*command);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return bits;
}
