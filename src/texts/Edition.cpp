// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/Edition.h"

// Holds the program's two editions as function-local statics, so the reference a caller keeps, as
// WindowPrompts does, stays valid until static objects are destroyed at exit.
const Edition& Edition::czech() {
    // The values are positional and follow the member order of Edition, so a member added in the
    // middle shifts them. With 200 here settingsFileSize() gives 200 + 34816 + 128 + 60 = 35204.
    static const Edition czech{Language::czech, CodePage::windows1250, 200, true, false, true};
    return czech;
}

const Edition& Edition::english() {
    // With 198, settingsFileSize() gives 198 + 34816 + 128 + 60 = 35202, two bytes less than the
    // Czech edition.
    static const Edition english{Language::english, CodePage::windows1252, 198, false, true, false};
    return english;
}
