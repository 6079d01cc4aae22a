// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageRig.h"

#include "device/DeviceLink.h"

#include "support/gui/ListEntries.h"
#include "texts/Edition.h"
#include "texts/Texts.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {

constexpr uint32_t listAddress = 0x800;
constexpr std::size_t listSize = 34816;
constexpr uint32_t flagsAddress = listAddress + 32768;
// The check boxes of NumberFlags bits 0 to 7.
constexpr int flagBoxes[8] = {1033, 1034, 1035, 1223, 1187, 1188, 1189, 1190};

QString slotText(const std::vector<uint8_t>& block, std::size_t slot) {
    const auto* at = reinterpret_cast<const char*>(block.data() + 16 * slot);
    return QString::fromLatin1(at, static_cast<qsizetype>(strnlen(at, 16)));
}

// Counts the pieces of a server transfer and can break the relay for some of them.
class PieceWatch : public RecordingPoster {
  public:
    PieceWatch(DeviceLink& link, RelayService& relay, int failingPiece)
        : link_(link), previous_(link.poster()), relay_(relay), failingPiece_(failingPiece) {
        link_.setPoster(this);
    }
    ~PieceWatch() override { link_.setPoster(previous_); }
    void transferProgress(uint32_t done, uint32_t total) override {
        RecordingPoster::transferProgress(done, total);
        // The piece after this one gets no replies from the relay.
        RelayFaults faults;
        if (static_cast<int>(progress.size()) == failingPiece_)
            faults.closeOn = commandBit(RelayCommand::dr);
        relay_.setFaults(faults);
    }

  private:
    DeviceLink& link_;
    Poster* previous_;
    RelayService& relay_;
    int failingPiece_;
};

} // namespace

using NumberList = BothPaths;

TEST_P(NumberList, ReadNumbersAsksForTheWholeBlockAndShowsIt) {
    const bool serial = GetParam() == Path::serial;
    const auto stored = memory(listAddress, listSize);
    QSignalSpy changes(list()->model(), &QAbstractItemModel::dataChanged);
    press(1036);

    // Both paths ask the device for 256 bytes at a time (the server path in
    // sessions of 22 frames, the last of 4). Over the serial line the unit
    // is then asked for its IMEI, so that the list is known as its own.
    auto seen = requests();
    if (serial) {
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().header.kind, 6);
        seen.pop_back();
    }
    ASSERT_EQ(seen.size(), 136u);
    for (std::size_t k = 0; k < seen.size(); ++k) {
        ASSERT_EQ(seen[k].header.address, listAddress + 256 * k) << k;
        ASSERT_EQ(seen[k].header.length, 256u);
        ASSERT_EQ(seen[k].header.command, 'r');
    }
    // The progress bar runs to the end: chunk by chunk (and the IMEI), or
    // piece by piece at 2048, 7680, ... 35840.
    ASSERT_EQ(poster.progress.size(), serial ? 137u : 7u);
    if (!serial) {
        for (uint32_t k = 0; k < 7; ++k)
            EXPECT_EQ(poster.progress[k].first, std::min<uint32_t>(5632 * (k + 1), listSize));
        EXPECT_EQ(relay.requests(RelayCommand::sz), 7);
        EXPECT_EQ(std::count(poster.statusTexts.begin(), poster.statusTexts.end(), 222), 7);
    } else {
        EXPECT_EQ(host.status, loadText(Edition::czech(), 5));
    }
    EXPECT_EQ(poster.progress[serial ? 135 : 6],
              (std::pair<uint32_t, uint32_t>{listSize, listSize}));

    for (int slot = 0; slot < 2048; ++slot)
        ASSERT_EQ(entryText(list(), slot), slotText(stored, slot)) << slot;
    EXPECT_EQ(selectedEntry(list()), 0);
    // The view learns of the whole list at once, not entry by entry.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changes[0][1].value<QModelIndex>().row(), 2047);
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(box(flagBoxes[bit])->isChecked(), ((stored[32768] >> bit) & 1) != 0) << bit;
}

// Edits through the controls, then one save: what the device keeps.
TEST_P(NumberList, EditsThroughTheControlsReachTheDevice) {
    auto select = [this](int slot) { selectEntry(list(), slot); };
    // Flags of slot 2 are stored when slot 7 is selected.
    select(2);
    box(1033)->setChecked(true);
    select(7);
    EXPECT_EQ(page->numberListBlock().flags(2), 0x01);
    EXPECT_FALSE(box(1033)->isChecked());
    EXPECT_EQ(edit(1224)->text(), QStringLiteral("8"));

    // A 20-character number shows whole, and is saved as its first 15.
    select(5);
    edit(1031)->setText(QStringLiteral("12345678901234567890"));
    press(1029);
    EXPECT_EQ(entryText(list(), 5), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(selectedEntry(list()), 5);

    // Emptying slot 3 shows "x" and clears its boxes; its flags follow at the next store.
    select(3);
    for (int control : flagBoxes)
        box(control)->setChecked(true);
    select(4);
    EXPECT_EQ(page->numberListBlock().flags(3), 0xFF);
    select(3);
    edit(1031)->setText(QStringLiteral("777"));
    press(1029);
    press(1030);
    EXPECT_EQ(entryText(list(), 3), QStringLiteral("x"));
    for (int control : flagBoxes)
        EXPECT_FALSE(box(control)->isChecked()) << control;

    // Selecting entry 9 shows its position and flags; a tick is then saved
    // without another selection change.
    select(9);
    EXPECT_EQ(edit(1224)->text(), QStringLiteral("10"));
    box(1190)->setChecked(true);
    press(1037);

    // The page never read the list: all of it goes out, and is read back.
    const bool serial = GetParam() == Path::serial;
    const auto seen = requests();
    const auto writes = std::count_if(seen.begin(), seen.end(),
                                      [](const SeenRequest& r) { return r.header.command == 'w'; });
    EXPECT_EQ(writes, serial ? 272 : 136);
    EXPECT_EQ(seen.size() - static_cast<std::size_t>(writes), 136u);
    EXPECT_TRUE(statusShows(serial ? 7 : 222));
    const auto stored = memory(listAddress, listSize);
    EXPECT_EQ(stored[32770], 0x01);
    EXPECT_EQ(stored[32771], 0x00);
    EXPECT_EQ(stored[32768 + 9], 0x80);
    EXPECT_EQ((std::vector<uint8_t>(stored.begin() + 48, stored.begin() + 50)),
              (std::vector<uint8_t>{0x78, 0x00}));
    EXPECT_EQ(slotText(stored, 5), QStringLiteral("123456789012345"));
    EXPECT_EQ(stored[80 + 15], 0);
    const auto& block = page->numberListBlock();
    EXPECT_EQ(stored, std::vector<uint8_t>(block.data(), block.data() + listSize));
}

// Saved whole (changes only is off), so that every byte goes out.
TEST_P(NumberList, AnEmptyBlockShowsEmptyEntriesAndIsSavedEmpty) {
    setMemory(listAddress, std::vector<uint8_t>(listSize, 0));
    press(1036);
    for (int slot = 0; slot < 2048; ++slot)
        ASSERT_EQ(entryText(list(), slot), QString());
    setMemory(listAddress, std::vector<uint8_t>(listSize, 0x33));
    host.setWriteChangesOnly(false);
    press(1037);
    const auto stored = memory(listAddress, listSize);
    for (std::size_t slot = 0; slot < 2048; ++slot)
        ASSERT_EQ(stored[16 * slot], 0) << slot;
    for (std::size_t slot = 0; slot < 2048; ++slot)
        ASSERT_EQ(stored[32768 + slot], 0) << slot;
}

INSTANTIATE_TEST_SUITE_P(Paths, NumberList, ::testing::Values(Path::serial, Path::server),
                         [](const auto& info) { return pathName(info.param); });

TEST_F(PageRig, FindMatchesWholeEntriesIgnoringCaseAndWraps) {
    auto* entry = edit(1031);
    const struct {
        int selected;
        QString wanted;
        int found; // -1: not found
    } cases[] = {
        {0, QStringLiteral("x"), 1},    {0, QStringLiteral("X"), 1},
        {2047, QStringLiteral("x"), 0}, {4, QStringLiteral("ab"), 2},
        {2, QStringLiteral("AB"), 2},   {0, QStringLiteral("a"), -1},
        {9, QStringLiteral("nic"), -1},
    };
    setEntryText(list(), 2, QStringLiteral("aB"));
    for (const auto& c : cases) {
        // The user selects the entry (from another one, so that it changes).
        selectEntry(list(), c.selected == 0 ? 1 : 0);
        selectEntry(list(), c.selected);
        box(1034)->setChecked(true); // a tick for the slot shown
        host.statusHistory.clear();
        entry->setText(c.wanted);
        press(1041);
        EXPECT_EQ(host.statusHistory,
                  QStringList{loadText(Edition::czech(), c.found < 0 ? 143 : 144)});
        EXPECT_EQ(selectedEntry(list()), c.found < 0 ? 0 : c.found) << c.wanted.toStdString();
        // Find only selects: the boxes and the position stay with the slot shown.
        EXPECT_TRUE(box(1034)->isChecked());
        EXPECT_EQ(edit(1224)->text(), QString::number(c.selected + 1));
    }
}

// Through the server a list is taken only when every piece came back.
TEST_F(PageRig, ServerReadNumbersKeepsTheListWhenAPieceFails) {
    use(Path::server);
    setEntryText(list(), 5, QStringLiteral("601 234 567"));
    {
        PieceWatch watch(host.link(), relay, 3);
        press(1036);
        ASSERT_EQ(watch.progress.size(), 7u);
        EXPECT_EQ(std::count(watch.statusTexts.begin(), watch.statusTexts.end(), 6), 1);
        EXPECT_EQ(std::count(watch.statusTexts.begin(), watch.statusTexts.end(), 222), 6);
    }
    EXPECT_EQ(entryText(list(), 5), QStringLiteral("601 234 567"));
    EXPECT_EQ(entryText(list(), 0), QStringLiteral("x"));
}

TEST_F(EnglishPageRig, TheEnglishEditionHasNoMasterNumberFlag) {
    std::vector<uint8_t> flags(2, 0xFF);
    setMemory(flagsAddress, flags);
    press(1036);
    EXPECT_EQ(box(1223), nullptr);
    EXPECT_EQ(edit(1224), nullptr);
    for (int control : {1033, 1034, 1035, 1187, 1188, 1189, 1190})
        EXPECT_TRUE(box(control)->isChecked());
    selectEntry(list(), 1);
    EXPECT_EQ(page->numberListBlock().flags(0), 0xF7);
    press(1037);
    EXPECT_EQ(memory(flagsAddress, 2), (std::vector<uint8_t>{0xF7, 0xF7}));
}

TEST_F(PageRig, AClickOnTheEntryFindSelectedShowsItsFlags) {
    selectEntry(list(), 6);
    box(1035)->setChecked(true);
    selectEntry(list(), 0);
    setEntryText(list(), 6, QStringLiteral("606"));
    edit(1031)->setText(QStringLiteral("606"));
    press(1041);
    ASSERT_EQ(selectedEntry(list()), 6);
    EXPECT_FALSE(box(1035)->isChecked()); // still slot 0's boxes
    emit list()->clicked(list()->model()->index(6, 0));
    EXPECT_EQ(edit(1224)->text(), QStringLiteral("7"));
    EXPECT_TRUE(box(1035)->isChecked());
}

// However the user selects a row (mouse, keyboard, a screen reader through the
// list's table interface or the cell's own), that row is the slot: its
// position and flags are shown, the flags of the slot left are kept, and
// "--->" writes into it.
TEST_F(PageRig, TheSelectedRowIsTheSlotHoweverItWasSelected) {
    page->show();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QListView* view = list();
    const QModelIndex third = view->model()->index(2, 0);
    const struct {
        const char* how;
        std::function<void()> select; // selects row 2, starting from row 0
    } ways[] = {
        {"mouse",
         [&] {
             view->scrollTo(third);
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                               view->visualRect(third).center());
         }},
        {"keyboard",
         [&] {
             view->setFocus();
             QTest::keyClick(view, Qt::Key_Down);
             QTest::keyClick(view, Qt::Key_Down);
         }},
        {"table interface",
         [&] {
             QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
             ASSERT_NE(face, nullptr);
             ASSERT_NE(face->tableInterface(), nullptr);
             EXPECT_TRUE(face->tableInterface()->selectRow(2));
         }},
        {"cell",
         [&] {
             QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
             ASSERT_NE(face, nullptr);
             QAccessibleInterface* cell = face->tableInterface()->cellAt(2, 0);
             ASSERT_NE(cell, nullptr);
             ASSERT_NE(cell->tableCellInterface(), nullptr);
             // The cell's selection as AT-SPI's Selection.SelectChild asks for it.
             QAccessibleActionInterface* actions = cell->actionInterface();
             ASSERT_NE(actions, nullptr);
             actions->doAction(QAccessibleActionInterface::toggleAction());
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        selectEntry(view, 1);
        selectEntry(view, 0);
        for (int control : flagBoxes)
            if (box(control)) box(control)->setChecked(false);
        box(1035)->setChecked(true); // a flag of slot 0
        edit(1031)->setText(QStringLiteral("603"));
        way.select();
        ASSERT_EQ(selectedEntry(view), 2);
        EXPECT_EQ(edit(1224)->text(), QStringLiteral("3"));
        EXPECT_FALSE(box(1035)->isChecked()); // slot 2 has none
        EXPECT_EQ(page->numberListBlock().flags(0) & 0x04, 0x04);
        press(1029);
        EXPECT_EQ(entryText(view, 2), QStringLiteral("603"));
        EXPECT_NE(entryText(view, 0), QStringLiteral("603"));
        setEntryText(view, 2, QStringLiteral("x"));
    }
}
