// SPDX-License-Identifier: GPL-3.0-or-later
#include "LateReplies.h"
#include <charconv>

namespace {
// The whole number before the next comma (or the end); none when the field
// is not one.
std::optional<int> field(std::string_view& text, bool last) {
    const std::size_t comma = text.find(',');
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    const std::string_view digits = text.substr(0, comma);
    int value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return std::nullopt;
    text.remove_prefix(last ? text.size() : comma + 1);
    return value;
}
} // namespace

std::optional<LateReplies> LateReplies::parse(std::string_view text) {
    const auto from = field(text, false);
    const auto count = from ? field(text, false) : std::nullopt;
    const auto ms = count ? field(text, true) : std::nullopt;
    if (!ms || *from < 1 || *count < 1 || *ms < 0) return std::nullopt;
    return LateReplies{*from, *count, *ms};
}
