// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/ConfigurationPage.h"
#include "sim/DeviceMemory.h"
#include "support/gui/ListEntries.h"
#include "support/gui/TestHost.h"
#include "texts/ConfigFolder.h"
#include "texts/Edition.h"
#include "texts/Texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks the page as it stands after construction, once for each edition: which controls exist,
// what they say, what they contain, and whether every caption fits at two font sizes. The fixture
// builds the page on a test host of the edition given by the parameter, and finds controls by
// their number, which is their object name. The tables below pair control numbers with text
// numbers, and caption() reads the shown text whatever the kind of control. No request goes to a
// device here; where the page needs data, the test puts it into the link's transfer buffer and
// lets the page take it.
struct Caption {
    int control;
    int text;
};
// Every control that shows a text of the table from the start.
constexpr Caption captions[] = {
    {1000, 53},  {1010, 50},  {1002, 54},  {1011, 51},  {1004, 55},  {1012, 52},
    {1013, 56},  {1020, 57},  {1007, 58},  {1014, 59},  {1009, 60},  {1016, 78},
    {1024, 120}, {1019, 82},  {1017, 69},  {1018, 70},  {1023, 121}, {1039, 140},
    {1040, 133}, {1025, 128}, {1026, 129}, {1032, 102}, {1030, 103}, {1041, 142},
    {1028, 104}, {1185, 188}, {1186, 189}, {1036, 110}, {1037, 111},
};
// Only the Czech edition has these.
constexpr Caption czechCaptions[] = {{1015, 4}, {1222, 44}, {1221, 46}, {1225, 47}, {1223, 45}};
// Not the same set as the table above: 1224 shows a number rather than a table text, and 1015
// exists in both editions but starts with a table text only in the Czech one.
constexpr int czechOnly[] = {1221, 1222, 1223, 1224, 1225};

// Tries each kind in turn, as qobject_cast gives null for a wrong type and for a null control.
// Anything else, a missing control included, yields an empty text. Check boxes and push buttons
// both pass as QAbstractButton.
QString caption(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    return {};
}

bool czechEdition(const Edition& e) {
    return e.language == Edition::Language::czech;
}
} // namespace

// GoogleTest finds this overload through the namespace of Edition, so it must stay outside the
// unnamed one. Without it a failure would print only the pointer's address.
void PrintTo(const Edition* e, std::ostream* out) {
    *out << (czechEdition(*e) ? "Czech" : "English");
}

namespace {

// The page holds on to the host, so the host is declared first and is destroyed last. The page is
// made only after the base class has set up, and goes before the base class tears down.
class Page : public ConfigFolder, public ::testing::WithParamInterface<const Edition*> {
  protected:
    void SetUp() override {
        ConfigFolder::SetUp();
        page = std::make_unique<ConfigurationPage>(host);
    }
    void TearDown() override {
        page.reset();
        ConfigFolder::TearDown();
    }
    // Searches all levels below the page and returns null when no control has that number.
    QWidget* control(int number) const {
        return page->findChild<QWidget*>(QString::number(number));
    }

    // GetParam() already works here because GoogleTest sets the parameter before it constructs the
    // fixture.
    TestHost host{*GetParam()};
    std::unique_ptr<ConfigurationPage> page;
};

// Becomes part of the test's name, so it may hold only letters, digits and underscores and must
// differ for each edition.
std::string editionName(const ::testing::TestParamInfo<const Edition*>& info) {
    return czechEdition(*info.param) ? "Czech" : "English";
}

} // namespace

TEST_P(Page, HasEveryControlOfTheDialogWithItsCaption) {
    const bool czech = czechEdition(*GetParam());
    for (int number = 1000; number <= 1041; ++number)
        EXPECT_NE(control(number), nullptr) << number;
    for (int number = 1185; number <= 1190; ++number)
        EXPECT_NE(control(number), nullptr) << number;
    // Works in both directions: the Czech page must have these controls and the English page must
    // not.
    for (int number : czechOnly)
        EXPECT_EQ(control(number) != nullptr, czech) << number;

    for (const Caption& c : captions) {
        ASSERT_NE(control(c.control), nullptr) << c.control;
        EXPECT_EQ(caption(control(c.control)), loadText(*GetParam(), c.text)) << c.control;
        // Two empty texts would pass the comparison above, so an empty caption is ruled out
        // separately.
        EXPECT_FALSE(caption(control(c.control)).trimmed().isEmpty()) << c.control;
    }
    if (czech) {
        for (const Caption& c : czechCaptions)
            EXPECT_EQ(caption(control(c.control)), loadText(*GetParam(), c.text)) << c.control;
    }
    // These captions are not compared with the table; it is enough that they are not empty, apart
    // from the arrow below.
    for (int number : {1029, 1033, 1034, 1035, 1187, 1188, 1189, 1190})
        EXPECT_FALSE(caption(control(number)).isEmpty()) << number;
    EXPECT_EQ(caption(control(1029)), QStringLiteral("--->"));
    EXPECT_EQ(host.tabCaptions, QStringList{loadText(*GetParam(), 20)});
}

TEST_P(Page, StartsWithTheContentsOfItsEdition) {
    const bool czech = czechEdition(*GetParam());
    // The page has not been shown, so isVisible() would be false for every control. isVisibleTo()
    // tells whether the button would appear together with the page.
    EXPECT_EQ(control(1007)->isVisibleTo(page.get()), !czech);
    EXPECT_EQ(caption(control(1015)),
              czech ? loadText(*GetParam(), 4) : QStringLiteral("Vela-TOLMA-CZ"));
    for (int number : {1021, 1022})
        EXPECT_EQ(caption(control(number)), czech ? QStringLiteral("3") : QStringLiteral("0"));
    EXPECT_EQ(caption(control(1008)), QStringLiteral("*22#"));
    if (czech) {
        // The position counts from 1, so slot 0 shows as 1.
        EXPECT_EQ(caption(control(1224)), QStringLiteral("1"));
    }

    auto* ring = page->findChild<QComboBox*>(QStringLiteral("1038"));
    ASSERT_EQ(ring->count(), 10);
    EXPECT_EQ(ring->currentIndex(), 0);
    EXPECT_EQ(ring->itemText(9), QStringLiteral("9"));

    auto* list = page->findChild<QListView*>(QStringLiteral("1027"));
    ASSERT_EQ(entryCount(list), 2048);
    for (int i = 0; i < entryCount(list); ++i)
        ASSERT_EQ(entryText(list, i), QStringLiteral("x"));
    EXPECT_EQ(selectedEntry(list), 0);
    // The block copies stay zero until the first collect or take.
    const auto& block = page->configurationBlock();
    // The size depends on the edition: 200 bytes for the Czech one, 198 for the English one.
    EXPECT_EQ(block.size(), static_cast<std::size_t>(GetParam()->configurationBlockSize));
    for (std::size_t i = 0; i < block.size(); ++i)
        ASSERT_EQ(block.data()[i], 0);
}

// Every caption fits its control when the page has no more room than it asks
// for, at the normal font and at a large one. The pictures are saved when
// VELA_SCREENS names a folder.
TEST_P(Page, ShowsEveryCaptionWholeAtNormalAndLargeFonts) {
    const QFont normal = QApplication::font();
    const QString screens = qEnvironmentVariable("VELA_SCREENS");
    for (double scale : {1.0, 1.5}) {
        QFont font = normal;
        font.setPointSizeF(normal.pointSizeF() * scale);
        page->setFont(font);
        // The tightest size the layout accepts, where a caption that is too long would be cut
        // first.
        page->resize(page->minimumSizeHint());
        page->show();
        // The layout gives the controls their sizes while events are handled; measuring before
        // that would see old sizes.
        QApplication::processEvents();
        for (QWidget* w : page->findChildren<QWidget*>()) {
            // Hidden controls get no place from the layout, so their sizes mean nothing.
            if (!w->isVisible()) continue;
            // Only kinds with a fixed caption or items are measured; edit fields and the list can
            // scroll their contents.
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) &&
                !qobject_cast<QGroupBox*>(w) && !qobject_cast<QComboBox*>(w))
                continue;
            // A group box or a drop-down list may be narrower than it would
            // like, as long as its title or items still show whole.
            const bool shrinks = qobject_cast<QGroupBox*>(w) || qobject_cast<QComboBox*>(w);
            EXPECT_GE(w->width(), shrinks ? w->minimumSizeHint().width() : w->sizeHint().width())
                << w->objectName().toStdString() << " \"" << caption(w).toStdString()
                << "\" at scale " << scale;
            EXPECT_GE(w->height(), w->minimumSizeHint().height())
                << w->objectName().toStdString() << " at scale " << scale;
        }
        // The dialog's 664 x 341 dialog units hold the whole page.
        const QFontMetrics metrics(font);
        // A horizontal dialog unit is a quarter of the average character width, a vertical one an
        // eighth of the character height. With characters 8 wide and 16 high the dialog is 1328 x
        // 682 pixels. Multiplying before dividing keeps the rounding small.
        const QSize dialog(664 * metrics.averageCharWidth() / 4, 341 * metrics.height() / 8);
        EXPECT_LE(page->minimumSizeHint().width(), dialog.width()) << "at scale " << scale;
        EXPECT_LE(page->minimumSizeHint().height(), dialog.height()) << "at scale " << scale;
        if (!screens.isEmpty()) {
            // What a device in use holds, as a settings file would bring it.
            const DeviceMemory memory = DeviceMemory::initialContents();
            // Both blocks pass through this one buffer, so each must be taken by the page before
            // the next is read over it.
            uint8_t* buffer = host.link().transferBuffer();
            memory.read(ConfigurationBlock::address, ConfigurationBlock::fullSize, buffer);
            page->takeConfiguration();
            memory.read(NumberListBlock::address, NumberListBlock::size, buffer);
            page->takeNumberList();
            page->resize(dialog);
            QApplication::processEvents();
            // Creates missing parent folders too, and succeeds when the folder is already there.
            QDir().mkpath(screens);
            const QString name =
                QStringLiteral("%1/czaklad-%2-%3.png")
                    .arg(screens,
                         czechEdition(*GetParam()) ? QStringLiteral("czech")
                                                   : QStringLiteral("english"),
                         scale == 1.0 ? QStringLiteral("normal") : QStringLiteral("large"));
            EXPECT_TRUE(page->grab().save(name)) << name.toStdString();
        }
    }
    page->setFont(normal);
}

INSTANTIATE_TEST_SUITE_P(Editions, Page, ::testing::Values(&Edition::czech(), &Edition::english()),
                         editionName);
