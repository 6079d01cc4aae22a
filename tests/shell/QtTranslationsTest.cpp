// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own dialogs speak the edition's language.
#include "shell/QtTranslations.h"
#include "texts/Edition.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
struct QtWording {
    const Edition& chosen;
    const char* save;   // a message box's or dialog's Save button
    const char* lookIn; // the file dialog's folder label
};

// Leaves the English edition (Qt's built-in texts) to the tests that follow.
class QtTranslationsTest : public ::testing::Test {
  protected:
    void TearDown() override { QtTranslations::apply(Edition::english()); }
};
} // namespace

TEST_F(QtTranslationsTest, CzechEditionLoadsQtsCzechTextsAndTheEnglishOneDropsThem) {
    // Czech, English, and Czech again after English: each edition's wording
    // holds whatever was installed before.
    const QtWording cases[] = {{Edition::czech(), "Uložit", "Hledat v:"},
                               {Edition::english(), "Save", "Look in:"},
                               {Edition::czech(), "Uložit", "Hledat v:"}};
    for (const QtWording& c : cases) {
        SCOPED_TRACE(c.save);
        ASSERT_TRUE(QtTranslations::apply(c.chosen))
            << QtTranslations::czechCatalogue().toStdString();
        QDialogButtonBox buttons(QDialogButtonBox::Save);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text().remove(u'&'),
                  QString::fromUtf8(c.save));
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        ASSERT_NE(lookIn, nullptr);
        EXPECT_EQ(lookIn->text(), QString::fromUtf8(c.lookIn));
    }
}
