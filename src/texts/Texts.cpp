#include "texts/Texts.h"

#include "platform/Settings.h"
#include "texts/TextTable.h"


namespace {
constexpr int relayHostNumber = 202;
constexpr int userIdNumber = 203;
} // namespace

QString loadText(const Edition& chosen, int number) {
    if (number == relayHostNumber) return appSettings().relayHost;
    const TextEntry* found = TextTable::entry(number);
    if (found == nullptr) return {};
    const bool czech = chosen.language == Edition::Language::czech;
    return QString::fromUtf8(czech ? found->czech : found->english);
}

QString loadText(int number) {
    return loadText(edition(), number);
}

bool hasText(int number) {
    return !loadText(number).isEmpty();
}

QString defaultUserId() {
    const QString& stored = appSettings().relayUserId;
    return stored.isEmpty() ? loadText(userIdNumber) : stored;
}
