// SPDX-License-Identifier: GPL-3.0-or-later
// The number list to and from CSV through the menu: a round trip of every
// slot and flag, the used slots only, the choice between replacing the whole
// list and changing only the listed slots, and bad files that change nothing.
#include "DataToolsFixture.h"

#include "device/DeviceLink.h"
#include "device/NumberListBlock.h"
#include "device/NumberListCsv.h"
#include "pages/ConfigurationPage.h"
#include "shell/WindowPrompts.h"
#include "support/gui/ListEntries.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

namespace {

// Moves number lists between the configuration page and CSV files through the menu actions and
// compares what comes back slot by slot or byte by byte. A test usually builds a NumberListBlock,
// puts it on the page with show(), exports or imports with the file path and reply queued in
// answers, and collects the result with shown(). Files written by hand test the choice between
// replacing and merging, the refusal of bad rows and the detection of the encoding. One test runs
// the real choice dialog instead of the queued replies. Slots count from 0 in a block but from 1
// in a file.
const QByteArray header =
    "slot,number,out1,out2,info_sms,master,progA_out1,progA_out2,progB_out1,progB_out2\r\n";

// ADD_FAILURE records the failure and goes on, which a function returning a value needs, as ASSERT
// works only in void ones. Returning the first button instead lets the caller click something and
// the dialog end; with no buttons at all the result is null.
QAbstractButton* buttonNamed(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text) return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return box->buttons().value(0);
}

class NumberCsv : public DataToolsFixture {
  protected:
    ConfigurationPage& page() const { return *window->configurationPage(); }
    QListView* list() const { return control<QListView>(configurationPage(), 1027); }
    // csvPath("all.csv") gives config/all.csv under the program folder. Tests that write the file
    // themselves create that folder first. The name must be Latin-1.
    QString csvPath(const char* name) const {
        return programFolder + QStringLiteral("config/") + QLatin1String(name);
    }
    // The page shows the block, as after a read from the unit.
    void show(const NumberListBlock& numbers) {
        // The page takes the list from the link's transfer buffer, so the block has to be copied
        // there before takeNumberList() is called. This replaces the whole list and does not mark
        // the page as modified.
        numbers.copyTo(window->link().transferBuffer());
        page().takeNumberList();
    }
    // What the page would write to the unit now.
    NumberListBlock shown() {
        // The calls go through the page's own collecting code, so the result includes what its
        // controls hold. It is returned as a value, and a later show() does not alter it.
        page().numberSelectionChanged();
        page().collectNumberList();
        return page().numberListBlock();
    }
    void exportTo(const QString& path, bool usedSlotsOnly) {
        // The action is checkable and keeps its state between exports, so it is set each time
        // rather than assumed.
        action("usedSlotsOnly")->setChecked(usedSlotsOnly);
        // The path is queued first because trigger() runs the action that asks for it.
        answers.fileAnswers.push_back(path);
        trigger("exportNumbers");
    }
    // answer: what the user picks when asked what becomes of the slots the
    // file does not list (0 replace the whole list, 1 only the listed
    // slots, -1 cancel).
    void importFrom(const QString& path, int answer = 0) {
        answers.fileAnswers.push_back(path);
        answers.offerAnswers.push_back(answer);
        trigger("importNumbers");
        // A file refused before the choice is offered leaves its reply unused; it must not answer
        // a question of the next import.
        answers.offerAnswers.clear();
    }
};

// Every slot holds a number (Czech letters, a comma, a quote) and a flag
// byte; the edition's own letters and flags come back.
struct EditionCase {
    const char* name;
    // A function rather than an edition: it is called when the test runs, not when the table is
    // built.
    const Edition& (*edition)();
    // The limit follows from the prefix added in the test: "2047 " takes five of the 15 characters
    // a slot can hold.
    QStringList names; // up to 10 characters each, in the edition's code page
};
void PrintTo(const EditionCase& c, std::ostream* out) {
    *out << c.name;
}

class NumberCsvRoundTrip : public NumberCsv, public ::testing::WithParamInterface<EditionCase> {};

TEST_P(NumberCsvRoundTrip, EverySlotAndFlagComesBack) {
    const Edition& chosen = GetParam().edition();
    const QStringList& names = GetParam().names;
    openWindow(chosen);
    auto original = std::make_unique<NumberListBlock>();
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        // With six names slot 7 gets names[1], so in Czech it holds "7 Řečany". The slot number in
        // the text makes each entry distinct, so a row landing in the wrong slot is noticed.
        original->setNumber(slot, QStringLiteral("%1 %2").arg(slot).arg(names[slot % names.size()]),
                            chosen.codePage);
        // 37 is odd, so slots 0 to 255 run through all 256 flag bytes once, and the pattern then
        // repeats. Slot 7 gets 259 % 256 = 3.
        const auto flags = static_cast<uint8_t>(slot * 37 % 256);
        // An edition without master numbers has no column for that flag, so the bit could not come
        // back from the file and is left out of the original.
        original->setFlags(slot, chosen.hasMasterNumber ? flags : flags & ~NumberFlag::master);
    }
    show(*original);
    const QString file = csvPath("all.csv");
    exportTo(file, false);
    EXPECT_EQ(status(), QStringLiteral("%1: %2").arg(chosen.language == Edition::Language::czech
                                                         ? QStringLiteral("Seznam čísel uložen")
                                                         : QStringLiteral("Number list saved"),
                                                     file));
    // One header and one row per slot. None of the names holds a line break, so counting the
    // breaks counts the rows.
    EXPECT_EQ(fileBytes(file).count("\r\n"), 1 + 2048);
    // Neither show() nor an export is an edit, so the modified state checked at the end comes from
    // the import.
    ASSERT_FALSE(page().isModified());

    // Clears the page so that what is compared below can have come only from the file.
    show(*std::make_unique<NumberListBlock>()); // every slot empty
    importFrom(file, 0);
    ASSERT_EQ(answers.offers.size(), 1u);
    const NumberListBlock back = shown();
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        // ASSERT stops at the first wrong slot instead of reporting up to 2048 of them.
        ASSERT_EQ(back.number(slot, chosen.codePage), original->number(slot, chosen.codePage))
            << slot;
        ASSERT_EQ(back.flags(slot), original->flags(slot)) << slot;
    }
    // Checks the visible list as well as the block: 2047 % 6 is 1, so the last entry in Czech
    // reads "2047 Řečany".
    EXPECT_EQ(entryText(list(), 2047), QStringLiteral("2047 %1").arg(names[2047 % names.size()]));
    EXPECT_TRUE(page().isModified());
    EXPECT_TRUE(answers.lists.empty());
}

// Besides accented letters the names hold a comma and quotes, which a CSV field can carry only
// when quoted. Each edition's letters must exist in its own code page, or the original block would
// already have lost them.
INSTANTIATE_TEST_SUITE_P(
    Editions, NumberCsvRoundTrip,
    ::testing::Values(
        EditionCase{"czech",
                    &Edition::czech,
                    {QStringLiteral("Žďár"), QStringLiteral("Řečany"), QStringLiteral("a,b"),
                     QStringLiteral("\"q\""), QStringLiteral("ůňťě"), QStringLiteral("+420")}},
        EditionCase{"english",
                    &Edition::english,
                    {QStringLiteral("Café"), QStringLiteral("Ñandú"), QStringLiteral("a,b"),
                     QStringLiteral("\"q\""), QStringLiteral("Øre"), QStringLiteral("+44")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the used slots go out; coming back with only the listed slots
// changed they replace their slots and leave the others, and "ulož čísla"
// writes the result.
TEST_F(NumberCsv, UsedSlotsReplaceTheirOwnAndSaveNumbersWritesThem) {
    // A unit is needed here, unlike in the other import tests, because the result is written to it
    // at the end.
    openOn(UnitPath::serial);
    const CodePage cz = Edition::czech().codePage;
    auto numbers = std::make_unique<NumberListBlock>();
    // A slot showing the mark counts as unused, so after this loop the two slots set below are the
    // ones the export should list.
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot)
        numbers->setNumber(slot, NumberListBlock::emptySlotMark, cz);
    numbers->setNumber(0, QStringLiteral("+420603123456"), cz);
    numbers->setFlags(0, NumberFlag::output1 | NumberFlag::master);
    numbers->setFlags(9, NumberFlag::infoSms); // a flag without a number is used too
    show(*numbers);
    // The name has no extension on purpose; the export adds ".csv", as the next check shows.
    const QString file = csvPath("used");
    exportTo(file, true);
    // Slot 0 becomes row 1, with 1 under out1 and master. Slot 9 becomes row 10 with an empty
    // number: the mark is what the page shows, and it is not written to the file.
    EXPECT_EQ(fileBytes(file + QStringLiteral(".csv")),
              header + "1,+420603123456,1,0,0,1,0,0,0,0\r\n10,,0,0,1,0,0,0,0,0\r\n");

    // The page now differs from the file in two ways: slot 0 has another number and no flags,
    // which the file must undo, and slot 4 is not in the file, so it must survive.
    numbers->setNumber(0, QStringLiteral("111"), cz);
    numbers->setFlags(0, 0);
    numbers->setNumber(4, QStringLiteral("Žďár 5"), cz);
    numbers->setFlags(4, NumberFlag::programBOutput2);
    show(*numbers);
    importFrom(file + QStringLiteral(".csv"), 1);
    // Of the two rows only the first counts as changed. Row 10 equals what the page already holds,
    // so it is in the row count but in none of the three totals.
    EXPECT_EQ(status(), QStringLiteral("Změněny jen pozice uvedené v souboru – nové: 0, změněné: "
                                       "1, vyprázdněné: 0 – %1.csv (řádků: 2), ostatní zůstaly; "
                                       "do jednotky seznam zapíše „ulož čísla“.")
                            .arg(file));
    const NumberListBlock back = shown();
    EXPECT_EQ(back.number(0, cz), QStringLiteral("+420603123456"));
    EXPECT_EQ(back.flags(0), NumberFlag::output1 | NumberFlag::master);
    EXPECT_EQ(back.number(4, cz), QStringLiteral("Žďár 5"));
    EXPECT_EQ(back.flags(4), NumberFlag::programBOutput2);
    // The empty number in row 10 comes back as the mark, so the slot is the same as before the
    // export.
    EXPECT_EQ(back.number(9, cz), NumberListBlock::emptySlotMark);
    EXPECT_EQ(back.flags(9), NumberFlag::infoSms);

    // This test leaves the offer of a backup before writes switched on, so the write asks and
    // needs a reply.
    answers.answers.push_back(false); // no backup first
    press(configurationPage(), 1037);
    ASSERT_TRUE(statusShows(QStringLiteral("data uložena"))) << status().toStdString();
    // Compares the whole block byte for byte, so a slot the test did not name cannot have changed
    // unnoticed.
    EXPECT_EQ(unit().peek(NumberListBlock::address, NumberListBlock::size),
              std::vector<uint8_t>(back.data(), back.data() + NumberListBlock::size));
    EXPECT_FALSE(page().isModified());
}

// ---- What becomes of the slots the file does not list --------------------------

// The page holds five numbers and a flag without a number; the file lists
// slot 1 as it is, changes slot 2, fills slot 3 and empties slot 6. Slots 4
// and 5 are not in it, nor are the 2040 slots that show the page's mark.
struct Choice {
    const char* name;
    const Edition& (*edition)();
    int answer;     // 0 replace the whole list, 1 only the listed slots, -1 cancel
    // The test puts the path in with arg(), because the program folder is not known when the table
    // is built.
    QString status; // "%1" the file
    // Slots 4, 5 and 6 afterwards.
    const char* fourth;
    // For the cancelled cases this and the fields after it are placeholders, as the test returns
    // before reading them.
    uint8_t fourthFlags;
    // Slot 5's number is empty whichever way is chosen, so its flag byte is what tells the two
    // ways apart.
    uint8_t fifthFlags;
    // The file lists slot 6 with an empty number, so both ways of importing must leave the mark
    // there.
    const char* sixth;
};
void PrintTo(const Choice& c, std::ostream* out) {
    *out << c.name;
}

class NumberCsvChoice : public NumberCsv, public ::testing::WithParamInterface<Choice> {};

TEST_P(NumberCsvChoice, ShowsWhatEachWayChangesAndDoesOnlyWhatIsChosen) {
    const Choice& c = GetParam();
    const Edition& chosen = c.edition();
    const CodePage codePage = chosen.codePage;
    const bool czech = chosen.language == Edition::Language::czech;
    openWindow(chosen);
    auto numbers = std::make_unique<NumberListBlock>();
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot)
        numbers->setNumber(slot, NumberListBlock::emptySlotMark, codePage);
    // Index 0 is slot 1 of the file, so the indices below are one less than the slots named in the
    // comments.
    numbers->setNumber(0, QStringLiteral("+420111"), codePage);
    numbers->setFlags(0, NumberFlag::output1);
    numbers->setNumber(1, QStringLiteral("+420222"), codePage);
    numbers->setNumber(3, QStringLiteral("+420444"), codePage);
    numbers->setFlags(3, NumberFlag::output2);
    // An empty text, not the mark. Together with the flag set next it makes slot 5 a used slot
    // that has no number.
    numbers->setNumber(4, QString(), codePage);
    numbers->setFlags(4, NumberFlag::infoSms);
    numbers->setNumber(5, QStringLiteral("+420666"), codePage);
    show(*numbers);
    const QString file = csvPath("choice.csv");
    ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("config")));
    // The zeros of one row with their leading commas, one fewer where the edition has no master
    // column. Row 1 needs out1 set, so it writes ",1" itself and takes the rest with mid(2), which
    // drops the first ",0".
    const QByteArray flags = chosen.hasMasterNumber ? ",0,0,0,0,0,0,0,0" : ",0,0,0,0,0,0,0";
    ASSERT_TRUE(writeFileBytes(file, NumberListCsv::columns(chosen).join(u',').toUtf8() +
                                         "\r\n1,+420111,1" + flags.mid(2) + "\r\n2,+420299" +
                                         flags + "\r\n3,+420333" + flags + "\r\n6," + flags +
                                         "\r\n"));
    // The state before the import, which a cancelled import has to leave untouched.
    const QStringList pages = pagesState();

    importFrom(file, c.answer);
    ASSERT_EQ(answers.offers.size(), 1u);
    const TestHost::Offer& offer = answers.offers[0];
    EXPECT_EQ(offer.question,
              (czech ? QStringLiteral("Soubor %1 (řádků: 4) mění seznam čísel. Co se má stát s "
                                      "pozicemi, které v souboru nejsou? Kódování souboru: UTF-8.")
                     : QStringLiteral("%1 (rows: 4) changes the number list. What becomes of "
                                      "the slots the file does not list? The file's encoding: "
                                      "UTF-8."))
                  .arg(file));
    // The third answer neither replaces nor merges: it reads the same file again in the other
    // encoding. Its index, 2, is what the encoding cases further down reply with.
    EXPECT_EQ(offer.answers, czech ? QStringList({QStringLiteral("Nahradit celý seznam"),
                                                  QStringLiteral("Změnit jen uvedené pozice"),
                                                  QStringLiteral("Číst jako Windows-1250")})
                                   : QStringList({QStringLiteral("Replace the whole list"),
                                                  QStringLiteral("Change only the listed slots"),
                                                  QStringLiteral("Read as Windows-1252")}));
    // Enter picks neither way.
    EXPECT_EQ(offer.defaultAnswer, -1);
    // Slot 3 is new and slot 2 changed either way; replacing empties slots
    // 4, 5 and 6, the other way slot 6 only.
    const QStringList plan = offer.details.split(u'\n').mid(0, 2);
    // Slot 1 is listed exactly as it stands and counts nowhere. Slot 5 counts as emptied through
    // its flag alone. Just the first two lines of the details are compared, so text after them
    // does not matter here.
    EXPECT_EQ(plan, czech ? QStringList({QStringLiteral("Nahradit celý seznam – nové: 1, změněné: "
                                                        "1, vyprázdněné: 3. Pozice, které v "
                                                        "souboru nejsou, se vyprázdní (číslo i "
                                                        "příznaky)."),
                                         QStringLiteral("Změnit jen uvedené pozice – nové: 1, "
                                                        "změněné: 1, vyprázdněné: 1. Ostatní "
                                                        "pozice zůstanou, jak jsou.")})
                          : QStringList({QStringLiteral("Replace the whole list – new: 1, "
                                                        "changed: 1, emptied: 3. Slots the file "
                                                        "does not list are emptied (number and "
                                                        "flags)."),
                                         QStringLiteral("Change only the listed slots – new: 1, "
                                                        "changed: 1, emptied: 1. The other slots "
                                                        "stay as they are.")}));
    EXPECT_EQ(status(), c.status.arg(file));

    // Cancelling must leave the page's data, its modified state and the visible list alone, and
    // nothing after this block applies to it.
    if (c.answer < 0) {
        EXPECT_EQ(changedLines(pages, pagesState()), "");
        EXPECT_FALSE(page().isModified());
        EXPECT_EQ(entryText(list(), 1), QStringLiteral("+420222"));
        return;
    }
    EXPECT_TRUE(page().isModified());
    const NumberListBlock after = shown();
    EXPECT_EQ(after.number(0, codePage), QStringLiteral("+420111"));
    EXPECT_EQ(after.flags(0), NumberFlag::output1);
    EXPECT_EQ(after.number(1, codePage), QStringLiteral("+420299"));
    EXPECT_EQ(after.number(2, codePage), QStringLiteral("+420333"));
    EXPECT_EQ(after.number(3, codePage), QLatin1String(c.fourth));
    EXPECT_EQ(after.flags(3), c.fourthFlags);
    // The slot held an empty text before, and it stays empty instead of turning into the mark even
    // when the whole list is replaced. Slots 4 and 6 do get the mark then.
    EXPECT_EQ(after.number(4, codePage), QString());
    EXPECT_EQ(after.flags(4), c.fifthFlags);
    EXPECT_EQ(after.number(5, codePage), QLatin1String(c.sixth));
    EXPECT_EQ(after.flags(5), 0);
    // What the list shows is what will be written.
    EXPECT_EQ(entryText(list(), 3), QLatin1String(c.fourth));
    // The slots that showed the mark and are not in the file keep it either way, so replacing does
    // not turn them into empty texts.
    for (std::size_t slot = 6; slot < NumberListBlock::slotCount; ++slot)
        ASSERT_EQ(after.number(slot, codePage), NumberListBlock::emptySlotMark) << slot;
}

// Both editions run all three answers, because the question, the buttons and the status are worded
// per edition. "x" is the mark expected in an emptied slot; a kept slot 4 still has its number and
// its out2 flag.
INSTANTIATE_TEST_SUITE_P(
    Ways, NumberCsvChoice,
    ::testing::Values(
        Choice{"replace", &Edition::czech, 0,
               QStringLiteral("Celý seznam čísel nahrazen – nové: 1, změněné: 1, vyprázdněné: 3 "
                              "– souborem %1 (řádků: 4); do jednotky ho zapíše „ulož čísla“."),
               "x", 0, 0, "x"},
        Choice{"listedOnly", &Edition::czech, 1,
               QStringLiteral("Změněny jen pozice uvedené v souboru – nové: 1, změněné: 1, "
                              "vyprázdněné: 1 – %1 (řádků: 4), ostatní zůstaly; do jednotky "
                              "seznam zapíše „ulož čísla“."),
               "+420444", NumberFlag::output2, NumberFlag::infoSms, "x"},
        Choice{"cancel", &Edition::czech, -1,
               QStringLiteral("Načtení souboru %1 zrušeno, seznam čísel se nezměnil."), "", 0, 0,
               ""},
        Choice{"replaceEnglish", &Edition::english, 0,
               QStringLiteral("Whole number list replaced – new: 1, changed: 1, emptied: 3 – by "
                              "%1 (rows: 4); \"save numbers\" writes it to the unit."),
               "x", 0, 0, "x"},
        Choice{"listedOnlyEnglish", &Edition::english, 1,
               QStringLiteral("Only the listed slots changed – new: 1, changed: 1, emptied: 1 – "
                              "from %1 (rows: 4), the others kept; \"save numbers\" writes the "
                              "list to the unit."),
               "+420444", NumberFlag::output2, NumberFlag::infoSms, "x"},
        Choice{"cancelEnglish", &Edition::english, -1,
               QStringLiteral("Import of %1 cancelled; the number list is unchanged."), "", 0, 0,
               ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The window's own dialog for the choice: an answer only by its button;
// Enter, Esc and the close button choose none.
TEST_F(NumberCsv, ChoiceDialogAnswersOnlyByItsOwnButtons) {
    openWindow();
    window->show();
    // The real prompts, not the recorded replies the other tests use, so an actual QMessageBox
    // opens and has to be operated.
    WindowPrompts prompts(window.get(), Edition::czech());
    const QStringList ways = {QStringLiteral("Nahradit celý seznam"),
                              QStringLiteral("Změnit jen uvedené pozice")};
    const struct {
        const char* name;
        std::function<void(QMessageBox*)> act;
        // The index of the chosen way, or -1 when the dialog ends without one.
        int answer;
    } cases[] = {
        {"first", [&](QMessageBox* box) { buttonNamed(box, ways[0])->click(); }, 0},
        {"second", [&](QMessageBox* box) { buttonNamed(box, ways[1])->click(); }, 1},
        {"cancel", [](QMessageBox* box) { buttonNamed(box, QStringLiteral("Zrušit"))->click(); },
         -1},
        {"escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, -1},
        {"enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, -1},
        {"closeButton", [](QMessageBox* box) { box->close(); }, -1},
    };
    for (const auto& c : cases) {
        // Adds the case name to each failure in this round, including one reported from
        // buttonNamed().
        SCOPED_TRACE(c.name);
        QString shownDetails;
        bool acted = false;
        QTimer watch;
        // choose() blocks in the dialog's own event loop, so the dialog has to be worked from a
        // timer that fires inside that loop. The timer must be running before choose() is called.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The dialog may not be on screen yet at this tick; the next one, 20 ms later, looks
            // again.
            if (!box || !box->isVisible()) return;
            if (acted) { // still open after the act: fail rather than hang
                box->reject();
                return;
            }
            acted = true;
            // Read before the act, since the act may close the box.
            shownDetails = box->informativeText();
            c.act(box);
        });
        watch.start(20);
        // The last argument is the default answer. With -1 no way is preselected, which is why the
        // "enter" case expects -1 and not the first way.
        const int answer =
            prompts.choose(QStringLiteral("Co se má stát?"), QStringLiteral("nové: 1"), ways, -1);
        watch.stop();
        // Proves that a dialog appeared; a choose() that returned -1 without showing one would
        // otherwise satisfy the cancelling cases.
        EXPECT_TRUE(acted);
        EXPECT_EQ(shownDetails, QStringLiteral("nové: 1"));
        EXPECT_EQ(answer, c.answer);
    }
}

// ---- Bad files ----------------------------------------------------------------

struct BadFile {
    const char* name;
    QByteArray content;
    // These follow the sentence that the file was rejected and one empty line in the shown list.
    QStringList listed; // the lines naming the bad rows
};
void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

QByteArray manyBadRows() {
    QByteArray rows = header;
    for (int slot = 1; slot <= 25; ++slot)
        rows += QByteArray::number(slot) + ",123,2,0,0,0,0,0,0,0\r\n";
    return rows;
}

QStringList manyBadRowsListed() {
    QStringList lines;
    for (int line = 2; line <= 21; ++line)
        lines << QStringLiteral("řádek %1: ve sloupci „out1“ je „2“, smí tam být jen 0 nebo 1")
                     .arg(line);
    return lines << QStringLiteral("a 5 dalších");
}

class NumberCsvBadFile : public NumberCsv, public ::testing::WithParamInterface<BadFile> {};

TEST_P(NumberCsvBadFile, ChangesNothingAndNamesTheLine) {
    const BadFile& c = GetParam();
    openWindow();
    auto numbers = std::make_unique<NumberListBlock>();
    // Gives the list some content, so that an import which cleared or replaced it would show in
    // the comparison.
    numbers->setNumber(0, QStringLiteral("before"), Edition::czech().codePage);
    show(*numbers);
    const QString file = csvPath("bad.csv");
    ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("config")));
    ASSERT_TRUE(writeFileBytes(file, c.content));
    const QStringList pages = pagesState();

    // The default reply is to replace the whole list, so a file wrongly accepted would wipe
    // "before" and fail the next check.
    importFrom(file);
    EXPECT_EQ(changedLines(pages, pagesState()), "");
    EXPECT_FALSE(page().isModified());
    const QString rejected =
        QStringLiteral("Soubor %1 nebyl načten, seznam čísel se nezměnil.").arg(file);
    EXPECT_EQ(status(), rejected);
    ASSERT_EQ(answers.lists.size(), 1u);
    EXPECT_EQ(answers.lists[0].title, QStringLiteral("Chyby v souboru CSV"));
    EXPECT_FALSE(answers.lists[0].saveOffered);
    // The list repeats the status sentence, leaves a line empty and then names the rows in file
    // order.
    EXPECT_EQ(answers.lists[0].text.split(u'\n'), QStringList({rejected, QString()}) + c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NumberCsvBadFile,
    ::testing::Values(
        BadFile{"badSlot",
                header + "1,+420603123456,1,0,0,0,0,0,0,0\r\n0,+420123,0,0,0,0,0,0,0,0\r\n",
                {QStringLiteral("řádek 3: pořadí „0“ není číslo od 1 do 2048")}},
        BadFile{"numberOf16Characters",
                header + "2,1234567890123456,0,0,0,0,0,0,0,0\r\n",
                {QStringLiteral("řádek 2: číslo „1234567890123456“ je delší než 15 znaků")}},
        BadFile{"letterCp1250CannotHold",
                header + "3,+420 \xE6\x97\xA5,0,0,0,0,0,0,0,0\r\n", // U+65E5
                {QStringLiteral("řádek 2: číslo „+420 日“ obsahuje znak „日“, který jednotka "
                                "neumí uložit")}},
        BadFile{"flag2",
                header + "4,123,2,0,0,0,0,0,0,0\r\n",
                {QStringLiteral("řádek 2: ve sloupci „out1“ je „2“, smí tam být jen 0 nebo 1")}},
        BadFile{"repeatedSlot",
                header + "5,111,0,0,0,0,0,0,0,0\r\n5,222,0,0,0,0,0,0,0,0\r\n",
                {QStringLiteral("řádek 3: pořadí 5 už je na řádku 2")}},
        BadFile{"brokenQuote",
                header + "1,+420603123456,1,0,0,0,0,0,0,0\r\n6,\"+420,0,0,0,0,0,0,0,0\r\n"
                         "7,123,0,0,0,0,0,0,0,0\r\n",
                {QStringLiteral("řádek 3: uvozovky otevřené na tomto řádku se už neuzavřou")}},
        BadFile{"empty", "", {QStringLiteral("řádek 1: soubor je prázdný")}},
        BadFile{"headerOnly",
                header,
                {QStringLiteral("řádek 1: soubor má jen záhlaví, žádné řádky s čísly")}},
        BadFile{"twentyFiveBadRows", manyBadRows(), manyBadRowsListed()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// How one import went: the file, what the user answers each question with,
// what each question asked, and what slot 3 shows after.
struct EncodingCase {
    const char* name;
    QByteArray content;
    // One reply per question, in the order they come. When the import is offered, 0 replaces the
    // list and 2 switches the encoding; when the file is refused, the number picks one of the
    // offered encodings.
    std::vector<int> answers;
    QStringList questions; // "import: <encoding>" or "refused: <answers>"
    // Looked up as index 2 of the block.
    QString third;         // slot 3's number after; empty: the list is unchanged
};
void PrintTo(const EncodingCase& c, std::ostream* out) {
    *out << c.name;
}

// The same columns as header but split by semicolons; the import has to recognise the separator
// from the file.
const QByteArray semicolonHeader =
    "slot;number;out1;out2;info_sms;master;progA_out1;progA_out2;progB_out1;progB_out2\r\n";

class NumberCsvEncoding : public NumberCsv, public ::testing::WithParamInterface<EncodingCase> {};

} // namespace

// The encoding found in the bytes is named in the question before the import,
// and the user can read the file in the other one; a file that mixes the
// two is refused until the user names the encoding.
TEST_P(NumberCsvEncoding, IsFoundNamedAndCanBeOverridden) {
    const EncodingCase& c = GetParam();
    openWindow();
    const QString file = csvPath("office.csv");
    ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("config")));
    ASSERT_TRUE(writeFileBytes(file, c.content));
    answers.fileAnswers.push_back(file);
    // One import can ask several times, so all the replies are queued before the action starts;
    // importFrom() would queue just one.
    for (const int answer : c.answers)
        answers.offerAnswers.push_back(answer);
    trigger("importNumbers");
    answers.offerAnswers.clear();

    QStringList asked;
    for (const TestHost::Offer& offer : answers.offers) {
        // section() gives the text after the phrase, or nothing if the question lacks it. "UTF-8."
        // therefore becomes "import: UTF-8" once its full stop is cut, and a question without the
        // phrase is recorded as a refusal with its answers.
        const QString found = offer.question.section(QStringLiteral("Kódování souboru: "), 1);
        asked << (found.isEmpty() ? QStringLiteral("refused: ") + offer.answers.join(u'|')
                                  : QStringLiteral("import: ") + found.chopped(1));
    }
    EXPECT_EQ(asked, c.questions);
    // A wrong encoding is settled by a question, so the list of bad rows must not appear even when
    // the file was refused.
    EXPECT_TRUE(answers.lists.empty());
    if (c.third.isEmpty()) {
        EXPECT_FALSE(page().isModified());
    } else {
        EXPECT_EQ(shown().number(2, CodePage::windows1250), c.third);
    }
}

// Literals are split after some hex escapes because an escape takes in every hex digit that
// follows: "\x8Ae" would be read as one character. In the mixed files row 2 holds valid UTF-8 and
// row 3 a lone byte that is not, so neither encoding is assumed. Reply 1 then picks Windows-1250,
// in which that byte is "č", and 0 replaces the list.
INSTANTIATE_TEST_SUITE_P(
    Files, NumberCsvEncoding,
    ::testing::Values(
        EncodingCase{"windows1250Semicolons",
                     semicolonHeader + "3;\x8A"
                                       "e\x9A"
                                       "k \xC8\xED\xF8;0;0;0;0;0;0;0;0\r\n",
                     {0},
                     {QStringLiteral("import: Windows-1250")},
                     QStringLiteral("Šešk Číř")},
        EncodingCase{"utf8WithItsMark",
                     "\xEF\xBB\xBF" + semicolonHeader + "3;\xC4\x8D\xC3\xAD;0;0;0;0;0;0;0;0\r\n",
                     {0},
                     {QStringLiteral("import: UTF-8")},
                     QStringLiteral("čí")},
        // Read as UTF-8 on the user's word, it is refused, and read again as found.
        EncodingCase{"windows1250ReadAsUtf8",
                     semicolonHeader + "3;\xE8\xED;0;0;0;0;0;0;0;0\r\n",
                     {2, 0, 0},
                     {QStringLiteral("import: Windows-1250"),
                      QStringLiteral("refused: Číst jako Windows-1250"),
                      QStringLiteral("import: Windows-1250")},
                     QStringLiteral("čí")},
        EncodingCase{"bothEncodingsReadAsWindows1250",
                     semicolonHeader + "2;\xC5\x99;0;0;0;0;0;0;0;0\r\n3;\xE8;0;0;0;0;0;0;0;0\r\n",
                     {1, 0},
                     {QStringLiteral("refused: Číst jako UTF-8|Číst jako Windows-1250"),
                      QStringLiteral("import: Windows-1250")},
                     QStringLiteral("č")},
        EncodingCase{"bothEncodingsCancelled",
                     semicolonHeader + "2;\xC5\x99;0;0;0;0;0;0;0;0\r\n3;\xE8;0;0;0;0;0;0;0;0\r\n",
                     {-1},
                     {QStringLiteral("refused: Číst jako UTF-8|Číst jako Windows-1250")},
                     QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// The export for a spreadsheet carries UTF-8's mark and the edition's
// separator, and the import reads it back as UTF-8.
TEST_F(NumberCsv, TheExportForExcelReadsBack) {
    // The pointers refer to the objects the edition functions return, so comparing addresses below
    // tells which edition is running.
    for (const Edition* chosen : {&Edition::czech(), &Edition::english()}) {
        openWindow(*chosen);
        auto numbers = std::make_unique<NumberListBlock>();
        numbers->setNumber(2, QStringLiteral("Café 3"), chosen->codePage);
        numbers->setFlags(2, NumberFlag::output2);
        show(*numbers);
        const QString file = csvPath("excel.csv");
        action("usedSlotsOnly")->setChecked(true);
        answers.fileAnswers.push_back(file);
        trigger("exportNumbersForExcel");
        const QByteArray bytes = fileBytes(file);
        // The Czech edition separates with semicolons and the English one with commas.
        const char separator = chosen == &Edition::czech() ? ';' : ',';
        // The three bytes are UTF-8's mark and must come before the first column name. The byte
        // after "slot" shows the separator.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFslot" + QByteArray(1, separator)))
            << bytes.left(20).toStdString();
        // Empties the page again, so the number and flag found at the end were read from the file.
        show(*std::make_unique<NumberListBlock>());
        // Offers stay recorded from one round to the next. Without this the English round would
        // count two and look at the Czech question.
        answers.offers.clear();
        importFrom(file, 1);
        ASSERT_EQ(answers.offers.size(), 1u);
        // Checks that the file was recognised as UTF-8 and not taken for the edition's own code
        // page.
        EXPECT_TRUE(answers.offers[0].question.endsWith(QStringLiteral(": UTF-8.")));
        const NumberListBlock back = shown();
        EXPECT_EQ(back.number(2, chosen->codePage), QStringLiteral("Café 3"));
        EXPECT_EQ(back.flags(2), NumberFlag::output2);
        // Closes this edition's window before the next round opens one for the other edition.
        window.reset();
    }
}
