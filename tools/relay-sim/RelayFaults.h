// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/Faults.h"
#include "sim/LateReplies.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// The five commands of the relay protocol.
enum class RelayCommand { rd, cl, sz, st, dr };
constexpr int relayCommandCount = 5;

// "rd" for RelayCommand::rd; also the text before the '?' of a request.
std::string_view commandName(RelayCommand command);
std::optional<RelayCommand> commandNamed(std::string_view name);

// A set of commands, one bit per command.
constexpr uint32_t commandBit(RelayCommand command) {
    return 1u << static_cast<int>(command);
}
// "rd,st" -> the bits of rd and st; nothing for an unknown name.
std::optional<uint32_t> commandSet(std::string_view names);

// The named faults a test or the demo can give the relay server.
struct RelayFaults {
    bool refuseLogin = false;          // rd? answers 0x7C00000C
    bool unregistered = false;         // st? and dr? answer 0x7E00000A
    bool statusNeverCompletes = false; // st? keeps saying the device is still at work
    int statusPollsUntilReady = 1;     // st? polls of a session before the answers show as ready
    int delayMs = 0;                   // every answer leaves this much later
    uint32_t closeOn = 0;              // commands whose connection is closed without an answer
    uint32_t holdOn = 0;               // commands whose connection is held open, never answered
    uint32_t countTopByte = 0;         // top 8 bits of the sz? code, which clients must ignore
    int refuseAfterAnswers = 0;        // n > 0: once the n-th dr? is answered, connects are refused
    // The units of these user ids never answer: st? keeps saying they are at work.
    std::set<std::string, std::less<>> silentIds;
    LateReplies late; // the device's replies to these frames (counted as posted) come late
    // Answers past the frames of a session, available at once: first this
    // many that carry the device's reply to the session's last frame once
    // more (answers to frames never sent), then this many that carry nothing
    // (answers only announced). sz? and st? count them all.
    int answerUnsent = 0;
    int announceExtra = 0;
    std::vector<LateRule> lateTo; // the device's replies to the frames these pick come late
};
