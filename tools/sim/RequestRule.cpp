// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestRule.h"
#include <array>
#include <charconv>
#include <utility>

namespace {

// kindNamed() looks here first and falls back to a number, so kinds without a name can still be
// aimed at.
constexpr std::array<std::pair<std::string_view, uint8_t>, 8> kindNames = {{
    {"memory", RequestKind::memory},
    {"clock", RequestKind::clock},
    {"signal", RequestKind::signal},
    {"firmware", RequestKind::firmware},
    {"credit", RequestKind::credit},
    {"imei", RequestKind::imei},
    {"password", RequestKind::newPassword},
    {"outputs", RequestKind::outputs},
}};

// A whole number, decimal or 0x hex, with nothing after it.
std::optional<uint64_t> number(std::string_view text) {
    int base = 10;
    // A bare "0x" stays decimal, and the check for leftover characters then rejects it at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars stops at the first character that is no digit and reports overflow in ec, so the
    // end pointer must be checked as well: "12ab" would otherwise pass as 12.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Numbers joined by '+', within 32 bits.
std::optional<uint32_t> address(std::string_view text) {
    uint64_t sum = 0;
    for (;;) {
        const std::size_t plus = text.find('+');
        // With no plus left, substr takes the whole rest. An empty term, as after a trailing plus,
        // fails in number().
        const auto term = number(text.substr(0, plus));
        if (!term) return std::nullopt;
        sum += *term;
        if (sum > UINT32_MAX) return std::nullopt;
        // "0x800+2560" comes out here as 2048 + 2560 = 4608.
        if (plus == std::string_view::npos) return static_cast<uint32_t>(sum);
        text.remove_prefix(plus + 1);
    }
}

std::optional<uint8_t> kindNamed(std::string_view text) {
    for (const auto& [name, kind] : kindNames)
        if (name == text) return kind;
    const auto value = number(text);
    if (!value || *value > 0xFF) return std::nullopt;
    return static_cast<uint8_t>(*value);
}

std::optional<StoreChange> storeChange(std::string_view text) {
    if (text == "invert") return StoreChange{};
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    // "16:0xFF" gives offset 16 and value 255. Both parts must be there, since number() refuses
    // empty text.
    const auto offset = number(text.substr(0, colon));
    const auto value = number(text.substr(colon + 1));
    if (!offset || *offset > UINT32_MAX || !value || *value > 0xFF) return std::nullopt;
    return StoreChange{static_cast<uint32_t>(*offset), static_cast<uint8_t>(*value)};
}

// Sets one field of the rule or the extras; false for an unknown key or a
// bad value.
bool setField(std::string_view key, std::string_view value, RequestRule& rule,
              RequestRule::Extras& extras) {
    if (key == "kind") {
        rule.kind = kindNamed(value);
        return rule.kind.has_value();
    }
    if (key == "cmd") {
        if (value != "r" && value != "w") return false;
        rule.command = static_cast<uint8_t>(value[0]);
        return true;
    }
    if (key == "at") {
        // "0x800+2560-0x8FFF" gives 4608 to 36863. Without a dash, from and to are the same single
        // address.
        const std::size_t dash = value.find('-');
        const auto from = address(value.substr(0, dash));
        const auto to = dash == std::string_view::npos ? from : address(value.substr(dash + 1));
        if (!from || !to || *to < *from) return false;
        rule.from = *from;
        rule.to = *to;
        return true;
    }
    if (key == "first" || key == "ms") {
        const auto count = number(value);
        // 0 is refused for first because the rule reads it as no limit. The cap of 3600000 keeps
        // the cast to int in range.
        if (!count || *count > 3600000 || (key == "first" && *count == 0)) return false;
        (key == "first" ? rule.first : extras.ms.emplace()) = static_cast<int>(*count);
        return true;
    }
    if (key == "byte") {
        extras.store = storeChange(value);
        return extras.store.has_value();
    }
    return false;
}

} // namespace

void StoreChange::apply(uint8_t* data, std::size_t count) const {
    if (!offset) {
        for (std::size_t i = 0; i < count; ++i)
            data[i] = static_cast<uint8_t>(data[i] ^ 0xFF);
    } else if (*offset < count) {
        // An offset at or beyond count leaves the data as it was.
        data[*offset] = value;
    }
}

bool RequestRule::matches(const DeviceRequest& request) const {
    return (!kind || *kind == request.kind) && (!command || *command == request.command) &&
           request.address >= from && request.address <= to;
}

bool RequestRule::take(const DeviceRequest& request) {
    // Only a picked request is counted: with first=2 the third match returns false and taken_
    // stays at 2.
    if (!matches(request) || (first > 0 && taken_ >= first)) return false;
    ++taken_;
    return true;
}

std::optional<RequestRule> RequestRule::parse(std::string_view text, Extras& extras) {
    RequestRule rule;
    // Clears what an earlier parse left. After a failed parse, extras may hold the fields read
    // before the bad one.
    extras = {};
    // Empty text skips the loop and leaves the rule at its defaults, with no kind, command or
    // address limit. A key given twice keeps its later value.
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        const std::size_t equals = field.find('=');
        if (equals == std::string_view::npos ||
            !setField(field.substr(0, equals), field.substr(equals + 1), rule, extras))
            return std::nullopt;
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return rule;
}
