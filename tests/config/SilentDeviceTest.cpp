// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageRig.h"

#include "support/gui/ListEntries.h"
#include "texts/Texts.h"

#include <QLineEdit>
#include <QListView>

namespace {
struct Silent {
    int button;
    int control; // what must keep its contents
};
void PrintTo(const Silent& silent, std::ostream* out) {
    *out << "button " << silent.button;
}
} // namespace

// A device that hears but never answers: each chunk is sent eleven times,
// then text 6 and the page as it was. The waits are short: the count is the point.
class SilentDevice : public PageRig, public ::testing::WithParamInterface<Silent> {
  protected:
    SilentDevice() : PageRig(Edition::czech(), quickTiming()) {}
};

TEST_P(SilentDevice, GivesUpAfterElevenTriesAndKeepsThePage) {
    Faults faults;
    faults.silent = true;
    pty.setFaults(faults);
    const auto before = device.memory().bytes();
    const QString shown = edit(GetParam().control)->text();
    setEntryText(list(), 0, QStringLiteral("602 000 111"));

    press(GetParam().button);

    EXPECT_EQ(host.status, loadText(Edition::czech(), 6));
    EXPECT_EQ(requests().size(), 11u);
    EXPECT_EQ(edit(GetParam().control)->text(), shown);
    EXPECT_EQ(entryText(list(), 0), QStringLiteral("602 000 111"));
    EXPECT_TRUE(device.memory().bytes() == before);
}

INSTANTIATE_TEST_SUITE_P(Commands, SilentDevice,
                         ::testing::Values(Silent{1000, 1001}, Silent{1025, 1015},
                                           Silent{1026, 1015}, Silent{1036, 1031}),
                         [](const auto& info) { return std::to_string(info.param.button); });
