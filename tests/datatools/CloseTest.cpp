// SPDX-License-Identifier: GPL-3.0-or-later
// No edit lost on close: closing asks only while the pages hold edits that
// neither the unit nor a settings file has.
#include "DataToolsFixture.h"

#include "pages/ConfigurationPage.h"
#include "pages/InternetPage.h"
#include "pages/WeekProgramPage.h"
#include "platform/Wait.h"
#include "support/gui/ListEntries.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <ostream>

namespace {

// Drives the window through its controls the way a user would, closes it, and checks whether it
// asked first and what became of the window and its port. Questions are recorded in
// answers.questions and replied to from the queue answers.answers, so a reply has to be queued
// before the key press or click that asks. One table pairs an action with the block the question
// must name; the tests after it cover the ways of closing, the commands that leave the pages
// unmodified, and an edit made while a write runs. Both lists stay filled until a test clears or
// replaces them.
const QString closeQuestion = QStringLiteral("Zavřít bez uložení?");

class Closing : public DataToolsFixture {
  protected:
    // The window on the unit, shown, with backups not offered before writes.
    void openShown() {
        // Set before the window opens. A write that first offered a backup would put a question of
        // its own, and command() queues no reply for one.
        setSetting(QStringLiteral("backup/askBeforeWrite"), false);
        openOn(UnitPath::serial);
        window->show();
        ASSERT_TRUE(window->isVisible());
    }
    // The page is part of the lookup because numbers repeat: 1015 is an edit on the configuration
    // page here and also a button fetched with button(1015) below.
    QLineEdit* edit(QWidget* page, int number) const { return control<QLineEdit>(page, number); }
    void click(QWidget* page, int number) const {
        auto* box = control<QAbstractButton>(page, number);
        // ASSERT leaves this helper, not the test that called it; it keeps a missing control from
        // being dereferenced.
        ASSERT_NE(box, nullptr) << number;
        box->click();
    }
    // Esc, with the user's answer should the window ask.
    void pressEscape(bool answer = false) {
        // The reply is queued whether or not a question is expected. If none comes, the clear()
        // below removes it so that a later question cannot pick it up.
        answers.answers.push_back(answer);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        answers.answers.clear();
    }
    bool pagesModified() const {
        return window->configurationPage()->isModified() ||
               window->weekProgramPage()->isModified() || window->internetPage()->isModified();
    }
    // May be called more than once in a test: EditsTheWriteDidNotCarryStay types again during a
    // write, and that second call must count as a new edit.
    void typeUserName() { typeInto(edit(configurationPage(), 1015), QStringLiteral("ř")); }
    // Presses a button and waits for the result it shows.
    void command(QWidget* page, int button, const char* result) {
        // The expected text may also be a refusal, as with the wrong password in the last test.
        // The helper proves that the command ended that way, not that it succeeded.
        press(page, button);
        ASSERT_TRUE(statusShows(QString::fromUtf8(result))) << button << status().toStdString();
    }
};

// Each value stands for one action in ClosingAfter::make(), which runs after the window is open
// and before Esc.
enum class Edit {
    nothing,
    typedUserName,
    ringTimeChosen,
    gprsTicked,
    flagTicked,
    numberPut,
    numberEmptied,
    weekProgramTimeSet,
    weekProgramDayTicked,
    weekProgramCleared,
    userIdTyped,
    imeiPutIntoTheUserId,
    twoPages,
    passwordsAndAccessWordTyped,
    entriesOfNoBlockTyped,
    readFromTheUnit,
};

struct EditCase {
    const char* name;
    Edit edit;
    const char* block; // the block named in the question; none: no question
};
// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes, so
// it has to stay in the namespace of EditCase.
void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

class ClosingAfter : public Closing, public ::testing::WithParamInterface<EditCase> {
  protected:
    // What the user does before closing.
    void make(Edit what) {
        QWidget* configuration = configurationPage();
        QWidget* program = weekProgramPage();
        switch (what) {
        case Edit::nothing:
            break;
        case Edit::typedUserName:
            typeUserName();
            break;
        case Edit::ringTimeChosen:
            // A key press moves the box as a user would and emits activated(), which a call to
            // setCurrentIndex() does not. It changes something only while an entry follows the
            // current one.
            QTest::keyClick(control<QComboBox>(configuration, 1038), Qt::Key_Down);
            break;
        case Edit::gprsTicked:
            click(configuration, 1040);
            break;
        case Edit::flagTicked:
            click(configuration, 1033);
            break;
        case Edit::numberPut:
            typeInto(edit(configuration, 1031), QStringLiteral("112"));
            // Typing the number is not yet an edit of the list; this button puts it there.
            // entriesOfNoBlockTyped types into the same field 1031 without the press and expects
            // no question.
            press(configuration, 1029);
            break;
        case Edit::numberEmptied:
            press(configuration, 1030);
            break;
        case Edit::weekProgramTimeSet:
            press(program, 1041);
            break;
        case Edit::weekProgramDayTicked:
            click(program, 1127);
            break;
        case Edit::weekProgramCleared:
            press(program, 1112);
            break;
        case Edit::userIdTyped:
            typeInto(edit(&internetPage(), 1022), QStringLiteral("7"));
            break;
        case Edit::imeiPutIntoTheUserId:
            press(&internetPage(), 1020);
            break;
        case Edit::twoPages:
            typeUserName();
            press(program, 1112);
            break;
        case Edit::passwordsAndAccessWordTyped:
            typeInto(field(1007), QStringLiteral("1234"));
            typeInto(field(1008), QStringLiteral("4321"));
            typeInto(field(1009), QStringLiteral("quilsendorap"));
            break;
        case Edit::entriesOfNoBlockTyped:
            // These fields feed commands or lookups until a button is pressed, and the list
            // selection is just a position. None of them may count as an edit of a block.
            typeInto(edit(configuration, 1008), QStringLiteral("*101#"));
            typeInto(edit(configuration, 1031), QStringLiteral("603"));
            typeInto(edit(program, 1113), QStringLiteral("7"));
            selectEntry(control<QListView>(configuration, 1027), 9);
            break;
        case Edit::readFromTheUnit:
            // Reading changes what the page shows, but the shown data then equals the unit's, so
            // closing has nothing to ask about.
            command(configuration, 1025, "data načtena ");
            command(configuration, 1036, "data načtena ");
            break;
        }
    }
};

TEST_P(ClosingAfter, AsksOnlyForEditsOfThePagesData) {
    const EditCase& c = GetParam();
    openShown();
    make(c.edit);
    pressEscape(false);
    // Without a block the window must close at once and release the port, even though
    // pressEscape() had a "no" ready.
    if (!c.block) {
        EXPECT_TRUE(answers.questions.empty());
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->link().portOpen());
        return;
    }
    // ASSERT rather than EXPECT, because the lines below index the first question.
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0].question, closeQuestion);
    EXPECT_EQ(answers.questions[0].details,
              QStringLiteral("Změny, které nejsou zapsané v jednotce ani uložené v souboru: ") +
                  QString::fromUtf8(c.block));
    // The default has to be "no", so that confirming the question without reading it does not
    // discard the edits.
    EXPECT_FALSE(answers.questions[0].defaultYes);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->link().portOpen());
}

// The expected text names the block, not the page: ticking 1033 on the configuration page must
// give "seznam čísel", while ticking 1040 on the same page gives "konfigurace". Two edited blocks
// are joined by a comma in one question. The case names become part of the test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Edits, ClosingAfter,
    ::testing::Values(
        EditCase{"nothing", Edit::nothing, nullptr},
        EditCase{"typedUserName", Edit::typedUserName, "konfigurace"},
        EditCase{"ringTimeChosen", Edit::ringTimeChosen, "konfigurace"},
        EditCase{"gprsTicked", Edit::gprsTicked, "konfigurace"},
        EditCase{"flagTicked", Edit::flagTicked, "seznam čísel"},
        EditCase{"numberPut", Edit::numberPut, "seznam čísel"},
        EditCase{"numberEmptied", Edit::numberEmptied, "seznam čísel"},
        EditCase{"weekProgramTimeSet", Edit::weekProgramTimeSet, "týdenní program"},
        EditCase{"weekProgramDayTicked", Edit::weekProgramDayTicked, "týdenní program"},
        EditCase{"weekProgramCleared", Edit::weekProgramCleared, "týdenní program"},
        EditCase{"userIdTyped", Edit::userIdTyped, "internet"},
        EditCase{"imeiPutIntoTheUserId", Edit::imeiPutIntoTheUserId, "internet"},
        EditCase{"twoPages", Edit::twoPages, "konfigurace, týdenní program"},
        EditCase{"passwordsAndAccessWordTyped", Edit::passwordsAndAccessWordTyped, nullptr},
        EditCase{"entriesOfNoBlockTyped", Edit::entriesOfNoBlockTyped, nullptr},
        EditCase{"readFromTheUnit", Edit::readFromTheUnit, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Esc, the close button, the window manager and the OK command all ask; no
// keeps the window and its port, yes closes it.
TEST_F(Closing, EveryWayOfClosingAsksAndYesCloses) {
    const struct {
        const char* name;
        std::function<void()> close;
        // accept() hides the window but leaves its port open; the other three ways close the port
        // too.
        bool closesPort;
    } ways[] = {
        {"escape", [this] { QTest::keyClick(window.get(), Qt::Key_Escape); }, true},
        {"closeButton", [this] { window->close(); }, true},
        {"windowManager",
         [this] {
             QCloseEvent event;
             // A QEvent starts out accepted. Clearing the flag first means that isAccepted()
             // afterwards reports the window's own decision.
             event.setAccepted(false);
             QApplication::sendEvent(window.get(), &event);
             // sendEvent() only delivers the event, so the hiding that follows an accepted close
             // is done here.
             if (event.isAccepted()) window->hide();
         },
         true},
        {"okCommand", [this] { window->accept(); }, false},
    };
    for (const auto& way : ways) {
        openShown();
        typeUserName();
        // The counts below are per round: the refused close makes one question, and the second
        // close makes it two because the edit is still there.
        answers.questions.clear();
        answers.answers = {false};
        way.close();
        EXPECT_EQ(answers.questions.size(), 1u) << way.name;
        EXPECT_TRUE(window->isVisible()) << way.name;
        EXPECT_TRUE(window->link().portOpen()) << way.name;

        answers.answers = {true};
        way.close();
        EXPECT_EQ(answers.questions.size(), 2u) << way.name;
        EXPECT_FALSE(window->isVisible()) << way.name;
        EXPECT_EQ(window->link().portOpen(), !way.closesPort) << way.name;
        // The window goes before sim, since after okCommand its link still has the port open.
        window.reset();
        sim.reset();
    }
}

// A page is clean again once its block was written to the unit or read from
// it, or the pages were saved to or loaded from a file or a backup.
TEST_F(Closing, WritesReadsAndFilesMakeThePagesClean) {
    openShown();
    const QString file = programFolder + QStringLiteral("config/clean.cfg");
    // The cases share one window and run in order. Each starts from the clean pages the previous
    // one left, and settingsFileRead loads the file that settingsFileSaved wrote.
    const struct {
        const char* name;
        std::function<void()> edit;
        std::function<void()> clean;
    } cases[] = {
        {"saveData", [&] { typeUserName(); },
         [&] { command(configurationPage(), 1026, "data uložena"); }},
        {"saveNumbers", [&] { click(configurationPage(), 1034); },
         [&] { command(configurationPage(), 1037, "data uložena"); }},
        {"readData", [&] { typeUserName(); },
         [&] { command(configurationPage(), 1025, "data načtena "); }},
        {"readNumbers", [&] { press(configurationPage(), 1030); },
         [&] { command(configurationPage(), 1036, "data načtena "); }},
        {"saveProgram", [&] { press(weekProgramPage(), 1112); },
         [&] { command(weekProgramPage(), 1126, "data uložena"); }},
        {"readProgram", [&] { press(weekProgramPage(), 1041); },
         [&] { command(weekProgramPage(), 1125, "data načtena "); }},
        {"saveServerBlock", [&] { typeInto(edit(&internetPage(), 1021), QStringLiteral("x")); },
         [&] { command(&internetPage(), 1019, "data uložena"); }},
        {"readServerBlock", [&] { press(&internetPage(), 1020); },
         [&] { command(&internetPage(), 1042, "data načtena "); }},
        {"settingsFileSaved",
         [&] {
             // Three edits in three blocks: configuration, week program and number list. One save
             // of the file must clear them all.
             typeUserName();
             press(weekProgramPage(), 1112);
             click(configurationPage(), 1033);
         },
         [&] {
             answers.fileAnswers.push_back(file);
             button(1015)->click();
         }},
        {"settingsFileRead",
         [&] {
             typeUserName();
             press(&internetPage(), 1020);
         },
         [&] {
             answers.fileAnswers.push_back(file);
             button(1014)->click();
         }},
        {"backupRestored", [&] { typeUserName(); },
         [&] {
             trigger("backUpUnit");
             // The restore picks row 0 of the backups, so the backup must have been stored before
             // it starts.
             ASSERT_TRUE(statusStartsWith(QStringLiteral("Záloha uložena")));
             answers.rowAnswers.push_back(0);
             trigger("restoreFromBackup");
         }},
    };
    for (const auto& c : cases) {
        c.edit();
        // Without this check a case whose edit did nothing would pass, as there would be nothing
        // to clean.
        ASSERT_TRUE(pagesModified()) << c.name;
        c.clean();
        EXPECT_FALSE(pagesModified()) << c.name;
    }
}

// A write clears only the edits it carried: one made while it ran stays, and
// a refused write clears none.
TEST_F(Closing, EditsTheWriteDidNotCarryStay) {
    openShown();
    typeUserName();
    bool typed = false;
    QObject::connect(field(1001), &QLineEdit::textChanged, [&](const QString& text) {
        // The connection outlives the first write, and the second write shows the same text.
        // Without the flag it would type again and leave the page modified after that write too.
        if (typed || text != QStringLiteral("přenos ")) return;
        typed = true; // the block is collected; the transfer starts now
        typeUserName();
    });
    command(configurationPage(), 1026, "data uložena");
    // Guards against the status text never matching, in which case no edit would have been made
    // during the transfer.
    ASSERT_TRUE(typed);
    // The second letter came after the block was collected, so the unit lacks it until the next
    // write.
    EXPECT_TRUE(window->configurationPage()->isModified());
    command(configurationPage(), 1026, "data uložena");
    EXPECT_FALSE(window->configurationPage()->isModified());

    // A wrong password makes the unit refuse the write below; the flag ticked in between must
    // therefore still count as unsaved.
    field(1007)->setText(QStringLiteral("1111"));
    click(configurationPage(), 1033);
    command(configurationPage(), 1037, "nesprávné heslo");
    EXPECT_TRUE(window->configurationPage()->isModified());
}

} // namespace
