#include "texts/Edition.h"

namespace {
// Null until main chooses; then the Czech edition stands, whatever the order
// in which static objects are built.
const Edition* chosenEdition = nullptr;
} // namespace

const Edition& Edition::czech() {
    static const Edition czech{Language::czech, CodePage::windows1250, 200, true, false, true};
    return czech;
}

const Edition& Edition::english() {
    static const Edition english{Language::english, CodePage::windows1252, 198, false, true, false};
    return english;
}

const Edition& edition() {
    return chosenEdition != nullptr ? *chosenEdition : Edition::czech();
}

void setEdition(const Edition& chosen) {
    chosenEdition = &chosen;
}
