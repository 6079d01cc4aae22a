// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageRig.h"
#include "support/gui/ListEntries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>

namespace {
constexpr int roundTripFlagBoxes[8] = {1033, 1034, 1035, 1223, 1187, 1188, 1189, 1190};
constexpr int optionBoxes[3] = {1040, 1222, 1221};
const QString czechNumber = QStringLiteral("Štěpán Žďár");
} // namespace

using RoundTrip = BothPaths;

// Everything saved to the device comes back the same on a fresh page, Czech
// letters included.
TEST_P(RoundTrip, SaveDataAndNumbersThenReadThemBackOnANewPage) {
    const QString texts[3][2] = {
        {QStringLiteral("1015"), QStringLiteral("Chata Řečany – čerpadlo")},
        {QStringLiteral("1017"), QStringLiteral("Čerpadlo ÚV")},
        {QStringLiteral("1018"), QStringLiteral("Světlo ve sklepě")}};
    for (const auto& t : texts)
        edit(t[0].toInt())->setText(t[1]);
    edit(1021)->setText(QStringLiteral("120"));
    edit(1022)->setText(QStringLiteral("65000"));
    page->findChild<QComboBox*>(QStringLiteral("1038"))->setCurrentIndex(4);
    for (int i = 0; i < 3; ++i)
        box(optionBoxes[i])->setChecked(i != 1);

    // Slot s of the first ten gets flags s * 25 and a number of its own.
    for (int slot = 0; slot < 10; ++slot) {
        selectEntry(list(), slot);
        edit(1031)->setText(slot == 4 ? czechNumber : QStringLiteral("+42060000000%1").arg(slot));
        press(1029);
        for (int bit = 0; bit < 8; ++bit)
            box(roundTripFlagBoxes[bit])->setChecked(((slot * 25) >> bit) & 1);
    }
    press(1026);
    press(1037);

    restartPage();
    press(1025);
    press(1036);
    for (const auto& t : texts)
        EXPECT_EQ(edit(t[0].toInt())->text(), t[1]);
    EXPECT_EQ(edit(1021)->text(), QStringLiteral("120"));
    EXPECT_EQ(edit(1022)->text(), QStringLiteral("65000"));
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("1038"))->currentIndex(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(box(optionBoxes[i])->isChecked(), i != 1) << i;
    for (int slot = 0; slot < 10; ++slot) {
        EXPECT_EQ(entryText(list(), slot),
                  slot == 4 ? czechNumber : QStringLiteral("+42060000000%1").arg(slot));
        selectEntry(list(), slot);
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ(box(roundTripFlagBoxes[bit])->isChecked(), (((slot * 25) >> bit) & 1) != 0)
                << "slot " << slot << " bit " << bit;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, RoundTrip, ::testing::Values(Path::serial, Path::server),
                         [](const auto& info) { return pathName(info.param); });
