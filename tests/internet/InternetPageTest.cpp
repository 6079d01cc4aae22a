// SPDX-License-Identifier: GPL-3.0-or-later
#include "InternetFixture.h"

#include "pages/InternetPage.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "relay-sim/RelayServer.h"
#include "relay-sim/RelayService.h"
#include "texts/Texts.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <string>
#include <vector>

namespace {

// Checks the internet page from its start state, through reading and writing the ServerBlock over
// the simulated serial link, to the log that relay sessions fill. InternetPageCase supplies the
// page's controls and a window connected to the device; InternetLog adds a relay server on
// loopback instead, with a device model of its own. A typical test prepares device memory,
// settings or a file dialog answer, presses a numbered button, then compares the status text, the
// boxes, the relay's values, the recorded requests or the saved file. The preparation has to come
// before the press, because the press carries out the action.
constexpr uint32_t serverBlockAddress = 0xA000;

// Zero bytes inside the text are kept, since the string's length counts and not its first zero.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

class InternetPageCase : public InternetFixture {
  protected:
    QLineEdit* serverNameBox() const { return control<QLineEdit>(&internetPage(), 1021); }
    QLineEdit* userIdBox() const { return control<QLineEdit>(&internetPage(), 1022); }
    QPlainTextEdit* logView() const { return control<QPlainTextEdit>(&internetPage(), 1016); }
    // Lays out the block as the page expects it: user ID from byte 0, server name from byte 64,
    // the rest zero. A field may have at most 64 characters, as the copies check no bounds; one of
    // exactly 64 leaves no ending zero. The bytes go straight into the model, so no request is
    // recorded.
    void putServerBlock(const std::string& userIdField, const std::string& serverNameField) {
        DeviceMemory memory = sim->model.memory();
        std::vector<uint8_t> block(128, 0);
        std::copy(userIdField.begin(), userIdField.end(), block.begin());
        std::copy(serverNameField.begin(), serverNameField.end(), block.begin() + 64);
        memory.write(serverBlockAddress, block.data(), block.size());
        sim->model.setMemory(memory);
    }
    // The device must exist before the window opens and searches for it. The requests of the
    // search are cleared at the end, so that a test counts from zero.
    void openWindowOnDevice() {
        simulateDevice(3);
        openWindow();
        ASSERT_TRUE(portFound());
        sim->model.clearRequests();
    }
};

// ---- Start state ----------------------------------------------------------

struct StartCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold just
    // letters, digits and underscores.
    const char* name;
    const Edition& (*edition)();
    QString userIdSetting; // relay/userId, none when empty
    QString userId;
    QString serverNameLabel;
    QString userIdLabel;
    QString readData;
    QString saveData;
    QString resetLog;
    QString saveLog;
};
// GoogleTest finds this by the argument's namespace and prints the case's name in place of its raw
// bytes.
void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class InternetStart : public InternetPageCase, public ::testing::WithParamInterface<StartCase> {};

TEST_P(InternetStart, ShowsTheDefaultServerAndUserIdAndHoldsThemInTheBlock) {
    const StartCase& c = GetParam();
    // Has to precede openWindow, which reads the file. Without the key the edition's own default
    // shows: ID-uzivatele in the Czech one, KW7096Q in the English one.
    if (!c.userIdSetting.isEmpty()) setSetting(QStringLiteral("relay/userId"), c.userIdSetting);
    openWindow(c.edition());
    InternetPage& page = internetPage();

    EXPECT_EQ(window->propertySheet()->tabText(2), QStringLiteral("internet"));
    EXPECT_EQ(window->propertySheet()->widget(2), &page);
    EXPECT_EQ(serverNameBox()->text(), QStringLiteral("localhost"));
    EXPECT_EQ(userIdBox()->text(), c.userId);
    EXPECT_EQ(window->link().relay().serverName(), QStringLiteral("localhost"));
    EXPECT_EQ(window->link().relay().userId(), c.userId);

    const struct {
        int control;
        QString caption;
    } captions[] = {{1023, c.serverNameLabel},
                    {1024, c.userIdLabel},
                    {1042, c.readData},
                    {1019, c.saveData},
                    {1017, c.resetLog},
                    {1041, c.saveLog},
                    {1020, QStringLiteral("IMEI-->")}};
    for (const auto& caption : captions) {
        // Labels and buttons are both looked up as plain widgets, and their caption is read
        // through the text property that both classes have.
        auto* widget = control<QWidget>(&page, caption.control);
        ASSERT_NE(widget, nullptr) << caption.control;
        // The window marks access keys with '&'; the text is the table's.
        EXPECT_EQ(widget->property("text").toString().remove(QLatin1Char('&')), caption.caption)
            << caption.control;
    }
    EXPECT_TRUE(logView()->toPlainText().isEmpty());
    EXPECT_TRUE(logView()->isReadOnly());
    EXPECT_TRUE(internetPage().log().isEmpty());

    const auto& block = page.serverBlock().bytes;
    const std::string userId = c.userId.toStdString();
    // The string is built up to the first zero, so this also proves that the field is ended:
    // KW7096Q takes bytes 0 to 6 and byte 7 must be zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data())), userId);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 64)), "localhost");
}

// The third case repeats the Czech captions but sets the user ID in the settings, which then
// replaces the edition's default in the box, the relay and the block.
INSTANTIATE_TEST_SUITE_P(
    Editions, InternetStart,
    ::testing::Values(StartCase{"czech",
                                Edition::czech,
                                {},
                                QStringLiteral("ID-uzivatele"),
                                QStringLiteral("internetová adresa obslužného serveru"),
                                QStringLiteral("ID uživatele"),
                                QStringLiteral("načti data"),
                                QStringLiteral("ulož data"),
                                QStringLiteral("nuluj_log"),
                                QStringLiteral("ulož log")},
                      StartCase{"english",
                                Edition::english,
                                {},
                                QStringLiteral("KW7096Q"),
                                QStringLiteral("server internet address"),
                                QStringLiteral("User ID"),
                                QStringLiteral("read data"),
                                QStringLiteral("save data"),
                                QStringLiteral("reset_log"),
                                QStringLiteral("save log")},
                      StartCase{"userIdSetting", Edition::czech, QStringLiteral("Dornak-7"),
                                QStringLiteral("Dornak-7"),
                                QStringLiteral("internetová adresa obslužného serveru"),
                                QStringLiteral("ID uživatele"), QStringLiteral("načti data"),
                                QStringLiteral("ulož data"), QStringLiteral("nuluj_log"),
                                QStringLiteral("ulož log")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The ServerBlock over the serial link -----------------------------------

TEST_F(InternetPageCase, LongServerNameStaysWholeButGoesToTheDeviceCutTo63) {
    openWindowOnDevice();
    QString name;
    // The digits 0 to 9 repeat seven times and give 70 characters, more than the 64-byte field can
    // take.
    for (int i = 0; name.size() < 70; ++i)
        name += QString::number(i % 10);
    serverNameBox()->clear();
    // Typed as key presses after clearing the default, so the text reaches the relay the way a
    // user's input does, with no button pressed.
    QTest::keyClicks(serverNameBox(), name);
    EXPECT_EQ(window->link().relay().serverName(), name);

    press(&internetPage(), 1019);

    EXPECT_EQ(status().toStdString(), "data uložena");
    // The block goes out, and is read back.
    const auto seen = sim->model.requests();
    // Must stop the test on a mismatch, since the lines below index both requests.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].header.command, 'r');
    EXPECT_EQ(seen[1].header.address, serverBlockAddress);
    EXPECT_EQ(seen[0].header.kind, 1);
    EXPECT_EQ(seen[0].header.command, 'w');
    EXPECT_EQ(seen[0].header.address, serverBlockAddress);
    EXPECT_EQ(seen[0].header.length, 128u);
    ASSERT_EQ(seen[0].data.size(), 128u);
    // Characters 0 to 62 stay, the last of them a 2, and a zero fills byte 63 of the field.
    const std::vector<uint8_t> cut = bytesOf(name.left(63).toStdString() + '\0');
    EXPECT_EQ(std::vector<uint8_t>(seen[0].data.begin() + 64, seen[0].data.begin() + 128), cut);
    EXPECT_EQ(sim->model.peek(serverBlockAddress + 64, 64), cut);
    // The page's own block holds the cut name too, so box and block differ on purpose for a long
    // name.
    EXPECT_TRUE(std::equal(seen[0].data.begin(), seen[0].data.end(),
                           internetPage().serverBlock().bytes.begin()));
    // The box and the next server request keep the whole name.
    EXPECT_EQ(serverNameBox()->text(), name);
    EXPECT_EQ(window->link().relay().serverName(), name);
}

struct ReadCase {
    const char* name;
    // The two fields are raw device bytes, not UTF-8; the two QStrings below are the text that the
    // page must make of them.
    std::string userIdField;
    std::string serverNameField;
    QString userId;
    QString serverName;
};
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class InternetRead : public InternetPageCase, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(InternetRead, ReadDataShowsTheDevicesServerBlock) {
    const ReadCase& c = GetParam();
    openWindowOnDevice();
    putServerBlock(c.userIdField, c.serverNameField);

    press(&internetPage(), 1042);

    EXPECT_EQ(status().toStdString(), "data načtena ");
    const auto seen = sim->model.requests();
    // One request and no more: a read does not write anything back, and putServerBlock went past
    // the link.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header.command, 'r');
    EXPECT_EQ(seen[0].header.address, serverBlockAddress);
    EXPECT_EQ(seen[0].header.length, 128u);
    EXPECT_TRUE(seen[0].data.empty());
    EXPECT_EQ(userIdBox()->text(), c.userId);
    EXPECT_EQ(serverNameBox()->text(), c.serverName);
    EXPECT_EQ(window->link().relay().userId(), c.userId);
    EXPECT_EQ(window->link().relay().serverName(), c.serverName);
    // Compares all 128 bytes, including those after the ending zeros, which the boxes cannot show.
    EXPECT_EQ(std::vector<uint8_t>(internetPage().serverBlock().bytes.begin(),
                                   internetPage().serverBlock().bytes.end()),
              sim->model.peek(serverBlockAddress, 128));
}

// Exactly 64 characters (10 digits, 26 small and 26 capital letters, 2 signs), so it fills a field
// and leaves no room for the zero.
const std::string digits64 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_";

// A user ID without a zero runs on into the server name: 64 characters plus the 16 of
// relay.example.cz, up to the zero at byte 80. A server name without one stops at the end of the
// block, after 64. In the last case \xE1 and \xE9 are single bytes for á and é.
INSTANTIATE_TEST_SUITE_P(
    Blocks, InternetRead,
    ::testing::Values(ReadCase{"ended", "ID-7", "relay.example.cz", QStringLiteral("ID-7"),
                               QStringLiteral("relay.example.cz")},
                      ReadCase{"userIdWithoutZero", digits64, "relay.example.cz",
                               QString::fromStdString(digits64) + "relay.example.cz",
                               QStringLiteral("relay.example.cz")},
                      ReadCase{"serverNameWithoutZero", "ID-7", digits64, QStringLiteral("ID-7"),
                               QString::fromStdString(digits64)},
                      ReadCase{"czech", "Dorn\xE1k", "rel\xE9.cz", QStringLiteral("Dornák"),
                               QStringLiteral("relé.cz")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InternetPageCase, WrongPasswordShowsText9AndChangesNothing) {
    openWindowOnDevice();
    // Differs from the defaults in the boxes, so a read that went through would show in them and a
    // write would change the device's memory.
    putServerBlock("ID-device", "device.example");
    field(1007)->setText(QStringLiteral("1111"));
    for (int button : {1042, 1019}) {
        press(&internetPage(), button);
        EXPECT_EQ(status().toStdString(), "nesprávné heslo") << button;
        EXPECT_EQ(serverNameBox()->text(), QStringLiteral("localhost")) << button;
        EXPECT_EQ(userIdBox()->text(), QStringLiteral("ID-uzivatele")) << button;
    }
    // The explicit length 10 keeps the ending zero in the comparison; without it the string would
    // stop after the nine letters.
    EXPECT_EQ(sim->model.peek(serverBlockAddress, 10), bytesOf(std::string("ID-device\0", 10)));
}

TEST_F(InternetPageCase, ImeiButtonPutsTheLastImeiReadIntoTheUserId) {
    openWindowOnDevice();
    // Nothing has been read from the device yet, so the button puts in the placeholder text, and
    // the relay takes it over as well.
    press(&internetPage(), 1020);
    EXPECT_EQ(userIdBox()->text(), QStringLiteral("nenačteno"));
    EXPECT_EQ(window->link().relay().userId(), QStringLiteral("nenačteno"));

    // This read brings the IMEI in; the status must confirm it before the button is pressed again.
    press(configurationPage(), 1002);
    ASSERT_EQ(status().toStdString(), "data načtena ");
    press(&internetPage(), 1020);
    const QString imei = QString::fromStdString(DeviceTexts{}.imei);
    EXPECT_EQ(userIdBox()->text(), imei);
    EXPECT_EQ(window->link().relay().userId(), imei);
}

// ---- The internet log -----------------------------------------------------

class InternetLog : public InternetPageCase {
  protected:
    void SetUp() override {
        InternetPageCase::SetUp();
        // The server writes its address and port to the settings, so it has to run before a test
        // opens the window.
        ASSERT_TRUE(serveRelayOnLoopback(relay));
    }
    void TearDown() override {
        relay.stop();
        InternetPageCase::TearDown();
    }
    // A firmware read through the server; true once the session's last line is in the log.
    bool runSession() {
        press(configurationPage(), 1000);
        // Looks at the end of the log, so a log left by an earlier session must be reset first;
        // its old last line could end the wait at once.
        const QString last = loadText(Edition::czech(), 222) + QLatin1Char('\n');
        return Wait::forMs([&] { return internetPage().log().endsWith(last); }, 30000);
    }
    // Lines as the window receives them from a session.
    bool postLines(const std::vector<std::string>& lines) {
        // Starts from what the log already holds and asks for an exact match, so no session may be
        // adding lines meanwhile. An empty list matches at once.
        QString expected = internetPage().log();
        for (const std::string& line : lines) {
            window->postLogLine(line);
            expected += QString::fromStdString(line);
        }
        return Wait::forMs([&] { return internetPage().log() == expected; }, 10000);
    }

    // The relay serves this model and not the simulated serial device. Each member is built from
    // the one before it, so their order must stay.
    DeviceModel device;
    RelayService service{device};
    RelayServer relay{service};
};

TEST_F(InternetLog, SessionLinesAppearResetEmptiesAndSaveWritesTheLog) {
    openWindow();
    ASSERT_FALSE(window->link().portOpen());
    const QString firstLine = loadText(Edition::czech(), 213) + QLatin1Char('\n');

    ASSERT_TRUE(runSession());
    EXPECT_TRUE(internetPage().log().startsWith(firstLine));
    EXPECT_EQ(logView()->toPlainText(), internetPage().log());

    press(&internetPage(), 1017);
    EXPECT_TRUE(internetPage().log().isEmpty());
    EXPECT_TRUE(logView()->toPlainText().isEmpty());

    ASSERT_TRUE(runSession());
    const QString log = internetPage().log();
    EXPECT_TRUE(log.startsWith(firstLine));
    // A single first line shows that the reset removed the first session for good and the second
    // did not bring it back.
    EXPECT_EQ(log.count(firstLine), 1);
    EXPECT_EQ(logView()->toPlainText(), log);

    // The dialog's answer is queued before the press, because the save asks for it during the
    // click.
    answers.fileAnswers.push_back(programFolder + QStringLiteral("internet_log/session.txt"));
    press(&internetPage(), 1041);
    EXPECT_EQ(status().toStdString(), "nastavení uloženo");
    const QByteArray saved = fileBytes(programFolder + QStringLiteral("internet_log/session.txt"));
    // "Připojeno k serveru": one byte per character, ř in the Czech code page.
    ASSERT_GE(saved.size(), 3);
    EXPECT_EQ(saved.left(3), QByteArray("P\xF8i"));
    EXPECT_FALSE(saved.contains('\r'));
    // Equal sizes mean one byte per character; in UTF-8 the ř alone would take two and make the
    // file longer.
    EXPECT_EQ(saved.size(), log.size());
    EXPECT_EQ(saved.count('\n'), log.count(QLatin1Char('\n')));
}

struct LogCase {
    const char* name;
    std::vector<std::string> lines; // UTF-8, as the window receives them
    QByteArray file;
};
void PrintTo(const LogCase& c, std::ostream* out) {
    *out << c.name;
}

class InternetLogSave : public InternetLog, public ::testing::WithParamInterface<LogCase> {};

TEST_P(InternetLogSave, WritesTheLogAsEightBitTextWithLineFeeds) {
    const LogCase& c = GetParam();
    openWindow();
    ASSERT_TRUE(postLines(c.lines));
    const QString path = programFolder + QStringLiteral("internet_log/log.txt");
    answers.fileAnswers.push_back(path);
    press(&internetPage(), 1041);
    EXPECT_EQ(status().toStdString(), "nastavení uloženo");
    // Needed for the empty log, where a file that was not written would also read as an empty
    // array.
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(fileBytes(path), c.file);
}

// Characters that the code page lacks become one question mark each: Ω and ≈ are five bytes in
// UTF-8 but two in the file.
INSTANTIATE_TEST_SUITE_P(
    Logs, InternetLogSave,
    ::testing::Values(LogCase{"empty", {}, QByteArray()},
                      LogCase{"czech",
                              {"Připojeno k serveru\n", "7c00000c\n"},
                              QByteArray("P\xF8ipojeno k serveru\n7c00000c\n")},
                      LogCase{"outsideTheCodePage", {"Ω≈\n"}, QByteArray("??\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InternetLog, SaveLogCreatesItsFolderAddsTxtAndCancelWritesNothing) {
    openWindow();
    ASSERT_TRUE(postLines({"line\n"}));
    const QString folder = programFolder + QStringLiteral("internet_log/");
    ASSERT_FALSE(QDir(folder).exists());

    answers.fileAnswers.push_back(QString()); // cancelled
    press(&internetPage(), 1041);
    // The folder is made before the dialog opens in it, so it is there even after a cancel, but
    // empty.
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(answers.fileDialogFolders.value(0), folder);

    answers.fileAnswers.push_back(folder + QStringLiteral("monday"));
    press(&internetPage(), 1041);
    EXPECT_EQ(fileBytes(folder + QStringLiteral("monday.txt")), QByteArray("line\n"));
}

TEST_F(InternetLog, FailedSaveKeepsTheEarlierFileAndSaysSo) {
    openWindow();
    const QString path = programFolder + QStringLiteral("internet_log/log.txt");
    ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("internet_log")));
    ASSERT_TRUE(writeFileBytes(path, QByteArray("earlier\n")));
    // 201 bytes against a limit of 64, so the save is bound to fail on its way.
    ASSERT_TRUE(postLines({std::string(200, 'x') + '\n'}));

    answers.fileAnswers.push_back(path);
    {
        // The limit holds for the whole process, so the block ends it right after the press and
        // before the checks.
        FileSizeLimit limit(64);
        press(&internetPage(), 1041);
    }
    EXPECT_EQ(status().toStdString(), "chyba uložení dat");
    EXPECT_EQ(fileBytes(path), QByteArray("earlier\n"));
    // The one file left must be the earlier one: a failed save leaves no partial or temporary file
    // beside it.
    EXPECT_EQ(QDir(programFolder + QStringLiteral("internet_log")).entryList(QDir::Files),
              QStringList{QStringLiteral("log.txt")});
}

} // namespace
