#include "texts/ToolTexts.h"

#include <array>
#include <cstddef>

namespace {
struct ToolTextEntry {
    ToolText name;
    const char* czech;
    const char* english;
};

// UTF-8, in the order of the enumeration. Czech with its diacritics.
constexpr ToolTextEntry entries[] = {
    // -- Ports and the route of the data --
    {ToolText::portsSection, "", ""},

    // -- Backups, compare, CSV, closing --
    {ToolText::dataToolsSection, "", ""},

    // -- Progress, cancel, trace, keyboard --
    {ToolText::progressSection, "", ""},

    // -- Command line --
    {ToolText::commandLineSection, "", ""},
};

constexpr bool inEnumerationOrder() {
    if (std::size(entries) != static_cast<std::size_t>(ToolText::count)) return false;
    for (std::size_t i = 0; i < std::size(entries); ++i)
        if (static_cast<std::size_t>(entries[i].name) != i) return false;
    return true;
}
static_assert(inEnumerationOrder(), "one entry for every name, in the order of the names");
} // namespace

QString toolText(const Edition& chosen, ToolText text) {
    const auto index = static_cast<std::size_t>(text);
    if (index >= std::size(entries)) return {};
    const ToolTextEntry& entry = entries[index];
    return QString::fromUtf8(chosen.language == Edition::Language::czech ? entry.czech
                                                                         : entry.english);
}
