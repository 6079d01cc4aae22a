// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/Texts.h"

#include "texts/TextTable.h"

namespace {
// Looks up a numbered text in TextTable and returns it in the edition's language. loadText() is
// the one way in: hasText() asks it whether there is anything to show, and defaultUserId() takes
// the built-in user id from it when the setting is empty. Number 202 is answered here, without the
// table.
constexpr int relayHostNumber = 202;
// Both editions have their own text under this number, so the default user id follows the edition
// passed in.
constexpr int userIdNumber = 203;
} // namespace

QString loadText(const Edition& chosen, int number) {
    // Must precede the lookup, since the table holds no fixed text for this number. The answer is
    // the same in both editions.
    if (number == relayHostNumber) return QStringLiteral("localhost");
    const TextEntry* found = TextTable::entry(number);
    // A number the table does not know gives an empty string and is not treated as an error;
    // hasText() relies on that.
    if (found == nullptr) return {};
    const bool czech = chosen.language == Edition::Language::czech;
    // Each call decodes the UTF-8 bytes into a new string, so the caller may change the result
    // freely.
    return QString::fromUtf8(czech ? found->czech : found->english);
}

bool hasText(const Edition& chosen, int number) {
    // False both for a number without an entry and for an entry whose text is empty in this
    // edition, so the answer can differ between editions. For 202 it is true, as "localhost" is
    // returned for it.
    return !loadText(chosen, number).isEmpty();
}

QString defaultUserId(const Edition& chosen, const QString& userIdSetting) {
    // Only an empty setting counts as unset. One that holds just spaces is returned as it is,
    // since nothing is trimmed here.
    return userIdSetting.isEmpty() ? loadText(chosen, userIdNumber) : userIdSetting;
}
