// SPDX-License-Identifier: GPL-3.0-or-later
#include "InternetFixture.h"

#include "device/DeviceLink.h"
#include "pages/ConfigurationPage.h"
#include "pages/InternetPage.h"
#include "pages/WeekProgramPage.h"
#include "support/gui/ListEntries.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <string>
#include <vector>

namespace {

// The four blocks end to end: 200 bytes of configuration, 34816 of numbers, 128 of server settings
// and 60 of week program make 35204. The English configuration block is two bytes shorter, which
// moves the later blocks down by two.
constexpr qsizetype czechSize = 35204;
constexpr qsizetype englishSize = 35202;

// What a technician types into the four pages.
struct PageValues {
    // Numbers are kept as text because they are typed into line edits; only the list slot is used
    // as an index.
    QString userName, output1, output2, closure1, closure2;
    bool gprs;
    int slot;
    QString number;
    bool output1Flag;
    QString serverName, userId;
    QString hours, minutes;
    bool mondayA1;
};

// The accented letters, also in the server name, make the round trip depend on the code page
// conversion.
const PageValues valuesA{QStringLiteral("Žluťoučký kůň"),
                         QStringLiteral("Čerpadlo"),
                         QStringLiteral("Topení"),
                         QStringLiteral("90"),
                         QStringLiteral("3600"),
                         true,
                         4,
                         QStringLiteral("+420777123456"),
                         true,
                         QStringLiteral("relé.example.cz"),
                         QStringLiteral("Dornák-01"),
                         QStringLiteral("7"),
                         QStringLiteral("30"),
                         true};

// Differs from valuesA in everything but output1Flag. The slots differ too, so after both edits
// slots 4 and 9 are filled, and a read of the first file must also undo slot 9.
const PageValues valuesB{QStringLiteral("other"),
                         QStringLiteral("one"),
                         QStringLiteral("two"),
                         QStringLiteral("5"),
                         QStringLiteral("6"),
                         false,
                         9,
                         QStringLiteral("603000111"),
                         true,
                         QStringLiteral("elsewhere"),
                         QStringLiteral("nobody"),
                         QStringLiteral("22"),
                         QStringLiteral("15"),
                         false};

// Control numbers count per dialog: 1015 is the window's save button here, but the user name field
// on the configuration page.
class SettingsFile : public InternetFixture {
  protected:
    QString path(const QString& name) const {
        return programFolder + QStringLiteral("config/") + name;
    }
    void save(const QString& path) {
        // The answer must be queued before the click, because the file dialog is answered while
        // the click is being handled.
        answers.fileAnswers.push_back(path);
        button(1015)->click();
    }
    void read(const QString& path) {
        answers.fileAnswers.push_back(path);
        button(1014)->click();
    }
    QTabWidget& sheet() const { return *window->propertySheet(); }

    void editPages(const PageValues& v) const {
        QWidget* config = configurationPage();
        control<QLineEdit>(config, 1015)->setText(v.userName);
        control<QLineEdit>(config, 1017)->setText(v.output1);
        control<QLineEdit>(config, 1018)->setText(v.output2);
        control<QLineEdit>(config, 1021)->setText(v.closure1);
        control<QLineEdit>(config, 1022)->setText(v.closure2);
        control<QCheckBox>(config, 1040)->setChecked(v.gprs);
        // The slot is selected first, so that the number and the tick that follow belong to it;
        // moving to entry 0 at the end makes the list store the tick.
        auto* list = control<QListView>(config, 1027);
        selectEntry(list, v.slot);
        control<QLineEdit>(config, 1031)->setText(v.number);
        press(config, 1029);
        control<QCheckBox>(config, 1033)->setChecked(v.output1Flag);
        selectEntry(list, 0); // stores the boxes of the slot

        control<QLineEdit>(&internetPage(), 1021)->setText(v.serverName);
        control<QLineEdit>(&internetPage(), 1022)->setText(v.userId);

        QWidget* program = weekProgramPage();
        control<QLineEdit>(program, 1113)->setText(v.hours);
        control<QLineEdit>(program, 1114)->setText(v.minutes);
        press(program, 1041); // ">>" of programme A's start on Monday
        control<QCheckBox>(program, 1127)->setChecked(v.mondayA1);
        // The entry boxes are not part of the file.
        control<QLineEdit>(config, 1031)->clear();
        // Both value sets leave the same text in the entry boxes. Otherwise the 22 and 15 of
        // valuesB would stay after a read, which cannot bring back 7 and 30.
        control<QLineEdit>(program, 1113)->setText(QStringLiteral("0"));
        control<QLineEdit>(program, 1114)->setText(QStringLiteral("0"));
    }

    // The sheet's page changes while action runs.
    std::vector<int> pageSwitches(const std::function<void()>& action) {
        // The signal comes only when the index really changes, so a switch to the page already in
        // front is not recorded.
        std::vector<int> switches;
        auto connection = QObject::connect(&sheet(), &QTabWidget::currentChanged,
                                           [&](int index) { switches.push_back(index); });
        action();
        // The lambda refers to the local vector, so the connection must end before this method
        // returns.
        QObject::disconnect(connection);
        return switches;
    }
};

TEST_F(SettingsFile, SaveThenReadRestoresEveryPage) {
    openWindow();
    editPages(valuesA);
    save(path(QStringLiteral("a.cfg")));
    EXPECT_EQ(status().toStdString(), "nastavení uloženo");
    // Saving collected the controls into the pages' block copies.
    const QStringList before = pagesState();

    editPages(valuesB);
    // Proves that the second edit shows in the pages' state; without it the empty difference after
    // the read would mean nothing.
    ASSERT_NE(changedLines(before, pagesState()), "");
    read(path(QStringLiteral("a.cfg")));

    EXPECT_EQ(status().toStdString(), "nastavení načteno");
    EXPECT_EQ(changedLines(before, pagesState()), "");
    EXPECT_EQ(control<QLineEdit>(configurationPage(), 1015)->text(), valuesA.userName);
    EXPECT_EQ(control<QLineEdit>(&internetPage(), 1022)->text(), valuesA.userId);
    EXPECT_EQ(sheet().currentIndex(), 0);
}

TEST_F(SettingsFile, PagesSwitchInTurnAndEndOnTheConfigurationPage) {
    openWindow();
    const QString file = path(QStringLiteral("turns.cfg"));
    // Starts away from page 0, or the first switch to it would give no signal and the expected
    // list would lack its leading 0. The read below starts from page 4 for the same reason.
    sheet().setCurrentIndex(3);
    EXPECT_EQ(pageSwitches([&] { save(file); }), (std::vector<int>{0, 2, 1, 0}));
    sheet().setCurrentIndex(4);
    EXPECT_EQ(pageSwitches([&] { read(file); }), (std::vector<int>{0, 2, 1, 0}));
}

// The file is the four blocks as the pages write them to the device.
TEST_F(SettingsFile, FileHoldsTheBlocksThePagesWriteAndReadingSendsNothing) {
    // The simulated device must be there before the window opens, so that the port search can find
    // it.
    simulateDevice(3);
    openWindow();
    ASSERT_TRUE(portFound());
    editPages(valuesA);
    // Ticked but not yet in the page's block: the save collects it.
    control<QCheckBox>(weekProgramPage(), 1162)->setChecked(true);
    const QString file = path(QStringLiteral("layout.cfg"));
    save(file);
    const QByteArray bytes = fileBytes(file);
    // Guards the fixed offsets below: section() does not check that its range lies inside the
    // file.
    ASSERT_EQ(bytes.size(), czechSize);

    // The save buttons of the configuration, internet and week program pages, in that order. Each
    // writes its block to the simulated device, whose memory then serves as the reference for the
    // file.
    for (int button : {1026, 1019, 1126}) {
        QWidget* page = button == 1026   ? configurationPage()
                        : button == 1019 ? static_cast<QWidget*>(&internetPage())
                                         : weekProgramPage();
        press(page, button);
        ASSERT_EQ(status().toStdString(), "data uložena") << button;
    }
    const auto section = [&](qsizetype offset, qsizetype size) {
        return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + size);
    };
    // Offsets follow from the sizes: 200 + 34816 = 35016 for the server block, and 35016 + 128 =
    // 35144 for the week program.
    EXPECT_EQ(section(0, 200), sim->model.peek(0x400, 200));
    EXPECT_EQ(section(35016, 128), sim->model.peek(0xA000, 128));
    EXPECT_EQ(section(35144, 60), sim->model.peek(0xE100, 60));
    // The number list is not written to the device in this test, so its section is compared with
    // the page's own block.
    const NumberListBlock& numbers = window->configurationPage()->numberListBlock();
    EXPECT_EQ(section(200, NumberListBlock::size),
              std::vector<uint8_t>(numbers.data(), numbers.data() + NumberListBlock::size));

    // Forgets the requests of the page writes above, so the count after the read belongs to the
    // read alone.
    sim->model.clearRequests();
    read(file);
    EXPECT_EQ(status().toStdString(), "nastavení načteno");
    EXPECT_EQ(sim->model.requestCount(), 0u);
}

TEST_F(SettingsFile, SaveCreatesTheConfigFolderAndAddsCfg) {
    openWindow();
    const QString folder = programFolder + QStringLiteral("config/");
    // The folder must be absent at first, or the test would not show that saving creates it.
    ASSERT_FALSE(QDir(folder).exists());
    save(folder + QStringLiteral("mine"));
    // One folder is recorded for each dialog opened: entry 0 comes from the save, entry 1 from the
    // read below.
    EXPECT_EQ(answers.fileDialogFolders.value(0), folder);
    // An exact list also shows that no "mine" without its ending and no temporary file stays
    // behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("mine.cfg")});
    EXPECT_EQ(fileBytes(folder + QStringLiteral("mine.cfg")).size(), czechSize);

    read(folder + QStringLiteral("mine.cfg"));
    EXPECT_EQ(answers.fileDialogFolders.value(1), folder);
    EXPECT_EQ(status().toStdString(), "nastavení načteno");
}

// The selected number's check boxes are in the file even before the list
// has stored them, as the page's own save numbers would write them.
TEST_F(SettingsFile, TicksOfTheSelectedNumberAreSaved) {
    openWindow();
    auto* list = control<QListView>(configurationPage(), 1027);
    selectEntry(list, 6);
    control<QCheckBox>(configurationPage(), 1033)->setChecked(true);
    const QString file = path(QStringLiteral("ticks.cfg"));
    save(file);
    const NumberListBlock& numbers = window->configurationPage()->numberListBlock();
    // Without this, two zero bytes would compare equal and a lost tick would go unnoticed.
    ASSERT_NE(numbers.flags(6), 0);
    // The flags hold one byte per slot, and the number list starts at byte 200 of a Czech file.
    // The cast is needed because at() returns char, which may be signed.
    EXPECT_EQ(static_cast<uint8_t>(fileBytes(file).at(200 + NumberListBlock::flagsOffset + 6)),
              numbers.flags(6));
    EXPECT_TRUE(control<QCheckBox>(configurationPage(), 1033)->isChecked());
}

struct RefusedCase {
    // Called after a good file was saved and before the pages are edited again; it may return a
    // path where no file exists.
    const char* name;
    // Makes the file from a good one of the edition's size; returns its path.
    std::function<QString(const QString& good)> make;
};
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsFileRefused : public SettingsFile,
                            public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SettingsFileRefused, WithText29AndEveryPageAsItWas) {
    openWindow();
    editPages(valuesA);
    const QString good = path(QStringLiteral("good.cfg"));
    save(good);
    ASSERT_EQ(fileBytes(good).size(), czechSize);
    const QString refused = GetParam().make(good);
    // The pages now differ from the good file, so even a partly loaded file would show as a
    // change.
    editPages(valuesB);
    sheet().setCurrentIndex(3);
    const QStringList before = pagesState();
    // A deep copy of the link's buffer, taken before the read. Comparing it afterwards shows that
    // a refused file does not leave its bytes there either.
    const QByteArray buffer(reinterpret_cast<const char*>(window->link().transferBuffer()),
                            czechSize);

    const auto switches = pageSwitches([&] { read(refused); });

    EXPECT_EQ(status().toStdString(), "chyba načtení nastavení");
    EXPECT_EQ(changedLines(before, pagesState()), "");
    // Page 3 was in front, so a switch to page 0 at the start of a load would be recorded here.
    EXPECT_TRUE(switches.empty());
    EXPECT_EQ(sheet().currentIndex(), 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(window->link().transferBuffer()), czechSize),
              buffer);
}

QString resized(const QString& good, qsizetype size, const QString& name) {
    QByteArray bytes = fileBytes(good);
    // Shortening cuts bytes off the end, lengthening adds 0x5A; the good file stays as it was
    // because the result is written beside it.
    bytes.resize(size, '\x5A');
    const QString path = QFileInfo(good).dir().filePath(name);
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and so fits only
    // void functions.
    EXPECT_TRUE(writeFileBytes(path, bytes));
    return path;
}

// The sizes tried are 35203, 35205, 0 and 35202 bytes, followed by a path with no file and a path
// that is a folder.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileRefused,
    ::testing::Values(
        RefusedCase{"short",
                    [](const QString& good) {
                        return resized(good, czechSize - 1, QStringLiteral("short.cfg"));
                    }},
        RefusedCase{"long",
                    [](const QString& good) {
                        return resized(good, czechSize + 1, QStringLiteral("long.cfg"));
                    }},
        RefusedCase{
            "empty",
            [](const QString& good) { return resized(good, 0, QStringLiteral("empty.cfg")); }},
        RefusedCase{"englishEdition",
                    [](const QString& good) {
                        return resized(good, englishSize, QStringLiteral("english.cfg"));
                    }},
        RefusedCase{"missing",
                    [](const QString& good) {
                        return QFileInfo(good).dir().filePath(QStringLiteral("missing.cfg"));
                    }},
        RefusedCase{"unreadable",
                    [](const QString& good) {
                        // A folder of that name opens but cannot be read.
                        const QString path =
                            QFileInfo(good).dir().filePath(QStringLiteral("folder.cfg"));
                        EXPECT_TRUE(QDir().mkpath(path));
                        return path;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, EnglishEditionFilesAre35202BytesAndCzechOnesAreRefused) {
    openWindow(Edition::english());
    const QString english = path(QStringLiteral("english.cfg"));
    save(english);
    EXPECT_EQ(status().toStdString(), "setting saved");
    const QByteArray bytes = fileBytes(english);
    ASSERT_EQ(bytes.size(), englishSize);
    // No device is simulated here, so the pages' blocks are the reference. The list starts at 198
    // and the server block at 198 + 34816 = 35014.
    const NumberListBlock& numbers = window->configurationPage()->numberListBlock();
    EXPECT_EQ(bytes.mid(198, NumberListBlock::size),
              QByteArray(reinterpret_cast<const char*>(numbers.data()), NumberListBlock::size));
    EXPECT_EQ(
        bytes.mid(35014, 128),
        QByteArray(reinterpret_cast<const char*>(internetPage().serverBlock().bytes.data()), 128));

    read(english);
    EXPECT_EQ(status().toStdString(), "setting downloaded");
    // The same file with two bytes added has the Czech size, so its length alone is enough for the
    // refusal.
    read(resized(english, czechSize, QStringLiteral("czech.cfg")));
    EXPECT_EQ(status().toStdString(), "setting downloaded failure");
}

TEST_F(SettingsFile, FailedSaveKeepsTheEarlierFileAndSaysSo) {
    openWindow();
    editPages(valuesA);
    const QString file = path(QStringLiteral("kept.cfg"));
    save(file);
    const QByteArray earlier = fileBytes(file);
    ASSERT_EQ(earlier.size(), czechSize);
    editPages(valuesB);
    {
        // The file needs 35204 bytes, so writing fails partway. The limit lasts for this block
        // only and is gone before the results are checked.
        FileSizeLimit limit(1000);
        save(file);
    }
    EXPECT_EQ(status().toStdString(), "chyba uložení dat");
    EXPECT_EQ(fileBytes(file), earlier);
    // The one entry shows that the failed attempt left no partial file next to the earlier one.
    EXPECT_EQ(QDir(programFolder + QStringLiteral("config")).entryList(QDir::Files),
              QStringList{QStringLiteral("kept.cfg")});
}

TEST_F(SettingsFile, CancelChangesNothing) {
    openWindow();
    editPages(valuesA);
    field(1001)->setText(QStringLiteral("before"));
    const QStringList before = pagesState();
    // An empty path stands for a cancelled dialog. A cancelled save leaves the status text alone,
    // while the cancelled read further down empties it.
    answers.fileAnswers.push_back(QString());
    button(1015)->click();
    EXPECT_EQ(status().toStdString(), "before");
    EXPECT_TRUE(QDir(programFolder + QStringLiteral("config")).isEmpty());

    answers.fileAnswers.push_back(QString());
    button(1014)->click();
    EXPECT_EQ(status(), QString());
    EXPECT_EQ(changedLines(before, pagesState()), "");
}

TEST_F(SettingsFile, NothingStartsWhileATransferHoldsTheLink) {
    openWindow();
    {
        // The window's methods are called directly, so the refusal has to come from them and not
        // from the buttons. The hold lasts to the end of the block and covers both calls.
        TransferHold hold(window->link().holds());
        window->saveSettingsFile();
        window->readSettingsFile();
    }
    // No answer was queued and no dialog was opened: the hold is noticed before the user is asked
    // for a file and before the folder is created.
    EXPECT_TRUE(answers.fileDialogFolders.isEmpty());
    EXPECT_FALSE(QDir(programFolder + QStringLiteral("config")).exists());
}

} // namespace
