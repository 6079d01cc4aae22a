// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/ControlText.h"
#include "texts/Texts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

const Edition& czech = Edition::czech();

// Each control carries its number as its object name, and setControlText finds it by that number.
// The nested label is a child of the group box, not of the window, so the lookup has to go below
// the first level.
class ControlTexts : public ::testing::Test {
  protected:
    ControlTexts() {
        auto* layout = new QVBoxLayout(&window);
        label->setObjectName(QStringLiteral("1025"));
        button->setObjectName(QStringLiteral("1026"));
        group->setObjectName(QStringLiteral("1027"));
        check->setObjectName(QStringLiteral("1028"));
        edit->setObjectName(QStringLiteral("1001"));
        nested->setObjectName(QStringLiteral("1029"));
        (new QVBoxLayout(group))->addWidget(nested);
        // Adding a control to the layout makes the window its parent, so the window deletes these
        // raw pointers with itself.
        for (QWidget* control : std::initializer_list<QWidget*>{label, button, group, check, edit})
            layout->addWidget(control);
    }

    QWidget window;
    QLabel* label = new QLabel(QStringLiteral("tx_heslo"));
    QPushButton* button = new QPushButton(QStringLiteral("tx_uloz_heslo"));
    QGroupBox* group = new QGroupBox(QStringLiteral("tx_nacti_kredit"));
    QCheckBox* check = new QCheckBox(QStringLiteral("tx_povolit"));
    QLineEdit* edit = new QLineEdit(QStringLiteral("old status"));
    QLabel* nested = new QLabel(QStringLiteral("tx_vnoreny"));
};

TEST_F(ControlTexts, CaptionsTakeTheTextOfTheirNumber) {
    struct Case {
        int control;
        int text;
        std::function<QString()> caption;
    };
    // The last row gives 1025 a second text, so a caption already replaced must be replaceable
    // again.
    const Case cases[] = {
        {1025, 38, [&] { return label->text(); }},  {1026, 41, [&] { return button->text(); }},
        {1027, 59, [&] { return group->title(); }}, {1028, 79, [&] { return check->text(); }},
        {1001, 3, [&] { return edit->text(); }},    {1029, 140, [&] { return nested->text(); }},
        {1025, 14, [&] { return label->text(); }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(setControlText(&window, czech, c.control, c.text)) << c.control;
        EXPECT_EQ(c.caption(), loadText(czech, c.text)) << c.control;
        // Without this, an empty result on both sides would pass the comparison above.
        EXPECT_FALSE(c.caption().isEmpty()) << c.control;
    }
    ASSERT_TRUE(setControlText(&window, Edition::english(), 1026, 41));
    EXPECT_EQ(button->text(), "save password");
}

// Neither 0 nor 230 has a text. The control exists, so the call still returns true and empties the
// caption. Both captions are put back after each round, or the second round would start from empty
// ones.
TEST_F(ControlTexts, ANumberWithoutTextClearsTheCaption) {
    for (int missing : {0, 230}) {
        EXPECT_TRUE(setControlText(&window, czech, 1025, missing));
        EXPECT_TRUE(label->text().isEmpty());
        EXPECT_TRUE(setControlText(&window, czech, 1027, missing));
        EXPECT_TRUE(group->title().isEmpty());
        label->setText(QStringLiteral("tx_heslo"));
        group->setTitle(QStringLiteral("tx_nacti_kredit"));
    }
}

// False means that there was no control to change: no child is numbered 1099, and a null window
// has none.
TEST_F(ControlTexts, AMissingControlChangesNothing) {
    EXPECT_FALSE(setControlText(&window, czech, 1099, 38));
    EXPECT_FALSE(setControlText(nullptr, czech, 1025, 38));
    EXPECT_EQ(label->text(), "tx_heslo");
}

} // namespace
