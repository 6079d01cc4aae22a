// SPDX-License-Identifier: GPL-3.0-or-later
#include "InternetFixture.h"

#include "platform/Wait.h"
#include "support/gui/ListEntries.h"
#include "texts/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <string>
#include <vector>

namespace {

// The boxes of a slot's flags, bit 0 first.
constexpr int windowFlagBoxes[8] = {1033, 1034, 1035, 1223, 1187, 1188, 1189, 1190};

struct TextField {
    int control;
    const char* typed; // UTF-8
    uint32_t address;
    const char* stored; // Windows-1250, as the device keeps it
};
const TextField textFields[] = {
    {1015, "Chata Řečany", 0x400,
     "Chata \xD8"
     "e\xE8"
     "any"},
    {1017, "čerpadlo Žďár", 0x400 + 64,
     "\xE8"
     "erpadlo \x8E\xEF\xE1r"},
    {1018, "Světlo ve sklepě", 0x400 + 128,
     "Sv\xEC"
     "tlo ve sklep\xEC"},
};

// The device's own contents differ in every field and option below.
struct Option {
    int control;
    bool ticked;
};
const Option options[] = {{1040, false}, {1222, true}, {1221, false}};

struct Slot {
    int slot;
    const char* number;
    uint8_t flags;
};
const Slot numberSlots[] = {{1, "Žďár 1", 0x09},
                            {4, "+420608111222", 0xFF},
                            {9, "603000111", 0xA6},
                            {1000, "+420777000", 0x54},
                            {2047, "112", 0x80}};
// Slot 1's number as the device keeps it, at 0x800 + 16.
const char storedSlot1[] = "\x8E\xEF\xE1r 1";

// A text's bytes with the zero that ends it.
std::vector<uint8_t> terminated(const char* text) {
    const std::string bytes(text);
    std::vector<uint8_t> withZero(bytes.begin(), bytes.end());
    withZero.push_back(0);
    return withZero;
}

class WindowRoundTrip : public InternetFixture {
  protected:
    template <class Widget> Widget* at(int number) const {
        return control<Widget>(configurationPage(), number);
    }
    QListView* list() const { return at<QListView>(1027); }

    // Presses the button and waits for the result text the command leaves.
    bool command(int number, int resultText) {
        field(1001)->clear();
        press(configurationPage(), number);
        const QString expected = loadText(Edition::czech(), resultText);
        return Wait::forMs([&] { return status() == expected; }, conditionBound);
    }
};

// A technician saves data and numbers, closes the program, starts it again and
// reads them back: every field, option and flag as it was, Czech letters too.
TEST_F(WindowRoundTrip, SavedDataAndNumbersReadBackAfterAProgramRestart) {
    SimPort& device = simulateDevice(3);
    openWindow();
    ASSERT_TRUE(portFound());

    for (const TextField& t : textFields)
        at<QLineEdit>(t.control)->setText(QString::fromUtf8(t.typed));
    at<QLineEdit>(1021)->setText(QStringLiteral("7200"));
    at<QLineEdit>(1022)->setText(QStringLiteral("65000"));
    at<QComboBox>(1038)->setCurrentIndex(4);
    for (const Option& o : options)
        at<QCheckBox>(o.control)->setChecked(o.ticked);
    // The last slot's ticks are stored by save numbers itself.
    for (const Slot& s : numberSlots) {
        selectEntry(list(), s.slot);
        at<QLineEdit>(1031)->setText(QString::fromUtf8(s.number));
        press(configurationPage(), 1029);
        for (int bit = 0; bit < 8; ++bit)
            at<QCheckBox>(windowFlagBoxes[bit])->setChecked((s.flags >> bit) & 1);
    }
    ASSERT_TRUE(command(1026, 7)) << status().toStdString();
    ASSERT_TRUE(command(1037, 7)) << status().toStdString();

    for (const TextField& t : textFields)
        EXPECT_EQ(device.model.peek(t.address, terminated(t.stored).size()), terminated(t.stored))
            << t.control;
    EXPECT_EQ(device.model.peek(0x800 + 16, terminated(storedSlot1).size()),
              terminated(storedSlot1));

    window.reset();
    openWindow();
    ASSERT_TRUE(portFound());
    ASSERT_NE(at<QLineEdit>(1015)->text(), QString::fromUtf8(textFields[0].typed));
    ASSERT_TRUE(command(1025, 5)) << status().toStdString();
    ASSERT_TRUE(command(1036, 5)) << status().toStdString();

    for (const TextField& t : textFields)
        EXPECT_EQ(at<QLineEdit>(t.control)->text().toStdString(), t.typed) << t.control;
    EXPECT_EQ(at<QLineEdit>(1021)->text(), QStringLiteral("7200"));
    EXPECT_EQ(at<QLineEdit>(1022)->text(), QStringLiteral("65000"));
    EXPECT_EQ(at<QComboBox>(1038)->currentIndex(), 4);
    for (const Option& o : options)
        EXPECT_EQ(at<QCheckBox>(o.control)->isChecked(), o.ticked) << o.control;
    for (const Slot& s : numberSlots) {
        EXPECT_EQ(entryText(list(), s.slot).toStdString(), s.number) << s.slot;
        selectEntry(list(), s.slot);
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ(at<QCheckBox>(windowFlagBoxes[bit])->isChecked(), ((s.flags >> bit) & 1) != 0)
                << "slot " << s.slot << " bit " << bit;
    }
}

} // namespace
