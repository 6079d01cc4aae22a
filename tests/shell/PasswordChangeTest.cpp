// SPDX-License-Identifier: GPL-3.0-or-later
// The device password change through the window's three password fields.
#include "ShellFixture.h"

#include "platform/Wait.h"
#include "shell/PortSearch.h"
#include "texts/Texts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <ostream>

namespace {

// Drives the password change by typing into fields 1007, 1008 and 1009 and clicking button 1013,
// then checks the status text and the frames a simulated device recorded. One parameterized test
// covers the replies to a single exchange, another covers new passwords refused before anything is
// sent, and a plain test runs several changes in a row against one device. Each test first calls
// openOnDevice(), which waits for the port search to settle and empties the request log, so the
// later counts cover password frames alone.
class PasswordChange : public ShellFixture {
  protected:
    // The window with the simulated device found on port 1, nothing seen yet.
    void openOnDevice() {
        simulateDevice(1);
        MainWindow& w = openWindow();
        ASSERT_TRUE(Wait::forMs([&] { return w.portSearch().state() == PortSearch::idle; },
                                conditionBound));
        // Drops what the search itself sent; otherwise the checks for exactly one request would
        // count those frames too.
        sim->model.clearRequests();
    }
    void type(const QString& current, const QString& next, const QString& confirmation) {
        field(1007)->setText(current);
        field(1008)->setText(next);
        field(1009)->setText(confirmation);
    }
};

struct ExchangeCase {
    const char* name;
    const char* current; // field 1007
    bool silent;         // the device does not answer
    int text;            // what the status field shows afterwards
};
// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const ExchangeCase& c, std::ostream* out) {
    *out << c.name;
}

class PasswordExchange : public PasswordChange,
                         public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(PasswordExchange, SendsOneKindSevenFrame) {
    openOnDevice();
    Faults faults;
    faults.silent = GetParam().silent;
    sim->device.setFaults(faults);
    type(GetParam().current, "wxyz", "wxyz");

    // While the exchange waits, the commands are unavailable; afterwards they are back.
    QList<bool> availableDuring;
    // click() does not return until the exchange is over, so the controls are sampled from a zero
    // timer that fires when the event loop runs inside the click. If it never ran there, the list
    // would stay empty and the comparison below would fail.
    QTimer::singleShot(0, window.get(), [&] {
        // The casts give the braced list one element type; buttons and the combo box would not
        // deduce to a common pointer type.
        for (QWidget* control :
             {static_cast<QWidget*>(button(1013)), static_cast<QWidget*>(button(1003)),
              static_cast<QWidget*>(button(1014)), static_cast<QWidget*>(button(1015)),
              static_cast<QWidget*>(portList())})
            availableDuring << control->isEnabled();
    });
    button(1013)->click();
    EXPECT_EQ(availableDuring, QList<bool>({false, false, false, false, false}));
    EXPECT_TRUE(button(1013)->isEnabled());
    EXPECT_TRUE(portList()->isEnabled());

    EXPECT_EQ(status(), loadText(Edition::czech(), GetParam().text));
    const auto seen = sim->model.requests();
    // Holds for the silent case as well: the model logs the request even when no reply is sent.
    ASSERT_EQ(seen.size(), 1u); // one frame, no retry
    const DeviceRequest& header = seen[0].header;
    EXPECT_EQ(header.start, 0xAA);
    EXPECT_EQ(header.kind, RequestKind::newPassword);
    EXPECT_EQ(header.command, 'w');
    EXPECT_EQ(header.address, 0x80u);
    // Four password characters plus the closing zero byte checked in the data below.
    EXPECT_EQ(header.length, 5u);
    // Indexing 0 to 3 requires each case to supply at least four characters; "0958" becomes the
    // bytes '0', '9', '5', '8'.
    const QByteArray current(GetParam().current);
    EXPECT_EQ(header.password, (std::array<uint8_t, 4>{uint8_t(current[0]), uint8_t(current[1]),
                                                       uint8_t(current[2]), uint8_t(current[3])}));
    EXPECT_EQ(seen[0].data, (std::vector<uint8_t>{'w', 'x', 'y', 'z', 0}));
    // The fields stay as typed.
    EXPECT_EQ(field(1007)->text(), GetParam().current);
    EXPECT_EQ(field(1008)->text(), "wxyz");
}

// The simulated device starts with the password "0958", so "1111" is refused with text 9, while
// the silent device leads to text 6 although the password is right.
INSTANTIATE_TEST_SUITE_P(Replies, PasswordExchange,
                         ::testing::Values(ExchangeCase{"accepted", "0958", false, 7},
                                           ExchangeCase{"wrongPassword", "1111", false, 9},
                                           ExchangeCase{"noReply", "0958", true, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordChange, AcceptedPasswordIsTheDevicesFromThenOn) {
    openOnDevice();
    type("0958", "wxyz", "wxyz");
    button(1013)->click();
    ASSERT_EQ(status(), loadText(Edition::czech(), 7));
    // The old password is refused now, the new one accepted.
    type("0958", "abcd", "abcd");
    button(1013)->click();
    EXPECT_EQ(status(), loadText(Edition::czech(), 9));
    // Succeeds only if the refused attempt left "wxyz" in force and did not store "abcd".
    type("wxyz", "0958", "0958");
    button(1013)->click();
    EXPECT_EQ(status(), loadText(Edition::czech(), 7));
}

struct TypingCase {
    const char* name;
    const char* next;
    const char* confirmation;
};
void PrintTo(const TypingCase& c, std::ostream* out) {
    *out << c.name;
}

class PasswordTyping : public PasswordChange, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(PasswordTyping, WrongNewPasswordShowsTextThirtyFourAndSendsNothing) {
    openOnDevice();
    const QString before = status();
    type("0958", GetParam().next, GetParam().confirmation);
    button(1013)->click();
    // Comparing the whole list also proves that the message appeared just once.
    EXPECT_EQ(answers.messages, QStringList{loadText(Edition::czech(), 34)});
    EXPECT_EQ(status(), before);
    // The device takes frames in order: after a valid change it has seen that one only.
    type("0958", "0958", "0958");
    button(1013)->click();
    ASSERT_EQ(status(), loadText(Edition::czech(), 7));
    const auto seen = sim->model.requests();
    ASSERT_EQ(seen.size(), 1u);
    // The data identifies the frame as the valid change, not a late one from the rejected input.
    EXPECT_EQ(seen[0].data, (std::vector<uint8_t>{'0', '9', '5', '8', 0}));
}

// The first three cases break the four-character length with matching confirmations; the last two
// have the right length but differ in digit order or only in the case of the final letter, so the
// comparison must be exact.
INSTANTIATE_TEST_SUITE_P(Typing, PasswordTyping,
                         ::testing::Values(TypingCase{"fiveCharacters", "12345", "12345"},
                                           TypingCase{"threeCharacters", "123", "123"},
                                           TypingCase{"empty", "", ""},
                                           TypingCase{"mismatch", "1234", "1243"},
                                           TypingCase{"otherCase", "abcd", "abcD"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
