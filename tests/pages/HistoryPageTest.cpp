// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/HistoryPage.h"
#include "PageBench.h"
#include "device/DeviceLink.h"
#include "support/FileMode.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

namespace {

// Builds the expected line from the simulator's own memory. Records are 16 bytes apart behind the
// two-byte write position, so record 37 starts at 0xAFFE + 2 + 592 = 0xB250.
QString recordLine(const DeviceModel& device, std::size_t record) {
    const auto bytes =
        device.peek(static_cast<uint32_t>(HistoryBlock::address + 2 + 16 * record), 16);
    return formatHistoryRecord(bytes.data(), eventNames(Edition::czech()));
}

// The simulator starts with a wrapped ring whose write position is record 37.
constexpr std::size_t writeRecord = 37;

// In a wrapped ring the record at the write position is the oldest, so the view runs 37 to 767 and
// then 0 to 36. The size is asserted first because first() and last() need a list that is not
// empty.
void expectWrappedRing(HistoryPage& page, const DeviceModel& device) {
    const QStringList lines = page.viewText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 768);
    EXPECT_EQ(lines.first() + '\n', recordLine(device, writeRecord));
    EXPECT_EQ(lines.last() + '\n', recordLine(device, writeRecord - 1));
    EXPECT_EQ(control<QLineEdit>(&page, 1204)->text(), QString::number(writeRecord));
}

// The block is 2 + 768 * 16 = 12290 bytes: 48 chunks of 256 and one of 2. A read sends no data, so
// each line ends after "data ".
std::vector<std::string> historyChunks() {
    std::vector<std::string> lines;
    for (uint32_t k = 0; k < 48; ++k)
        lines.push_back("kind 1 r address " + std::to_string(0xAFFE + 256 * k) +
                        " length 256 data ");
    lines.push_back("kind 1 r address " + std::to_string(0xAFFE + 12288) + " length 2 data ");
    return lines;
}

// A short history straight into the transfer buffer and onto the page.
void showShortHistory(HistoryPage& page, TestHost& host) {
    auto& buffer = host.link().buffer().bytes;
    // Slots left at 0xFF give no line, so the view holds just the two records written below.
    std::fill(buffer.begin(), buffer.begin() + HistoryBlock::renderSpan, 0xFF);
    const uint8_t records[2][8] = {{18, 10, 12, 14, 5, 33, 6, 0}, {19, 1, 2, 3, 4, 5, 8, 0}};
    // The write position is stored low byte first and counts bytes: 0x0020 is 32, two records of
    // 16, which field 1204 shows as 2.
    buffer[0] = 0x20;
    buffer[1] = 0x00;
    for (int k = 0; k < 2; ++k)
        std::copy(records[k], records[k] + 8, buffer.begin() + 2 + 16 * k);
    // The caller's number follows the record's first eight bytes, one digit in each half byte, and
    // F ends it: 0x12 0x3F reads 123. The second record keeps 0xFF here and so shows no number.
    buffer[2 + 8] = 0x12;
    buffer[2 + 9] = 0x3F;
    page.renderHistory();
}

// The page is built before SetUp sets the folder, so these tests rely on the page asking the host
// for it when it is needed. The bench is declared before the page because the page is constructed
// from its host.
class HistorySerial : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bench.ready());
        ASSERT_TRUE(folder.isValid());
        bench.host.folder = folder.path() + '/';
    }
    SerialBench bench;
    QTemporaryDir folder;
    HistoryPage page{bench.host};
};

TEST_F(HistorySerial, ReadAsksFortyNineChunksAndShowsTheRingOldestFirst) {
    click(&page, 1041);
    EXPECT_EQ(seenRequests(bench.device()), historyChunks());
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 5));
    expectWrappedRing(page, bench.device());
    // The window's progress bar ran chunk by chunk to the whole block.
    ASSERT_EQ(bench.poster.progress.size(), 49u);
    EXPECT_EQ(bench.poster.progress.back(), std::make_pair(12290u, 12290u));
}

TEST_F(HistorySerial, RefusedReadKeepsTheView) {
    showShortHistory(page, bench.host);
    const QString before = page.viewText();
    bench.host.link().buffer().bytes.fill(0); // what a refused read would show: an empty ring
    // With this password the simulator refuses the read, which ends with text 9 instead of 5.
    bench.host.password = QStringLiteral("1111");
    click(&page, 1041);
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 9));
    EXPECT_EQ(page.viewText(), before);
    EXPECT_EQ(control<QLineEdit>(&page, 1204)->text(), QStringLiteral("2"));
}

TEST_F(HistorySerial, SavedViewLoadsBackTheSame) {
    showShortHistory(page, bench.host);
    const QString shown = page.viewText();
    EXPECT_EQ(shown, QStringLiteral("2018 10.12.  14:05 :33  123   příchozí sms\n"
                                    "2019 01.02.  03:04 :05     neznámá událost\n"));
    const QString path = page.historyFolder() + QStringLiteral("/saved.txt");
    bench.host.fileAnswers = {path};
    click(&page, 1043);
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 31));
    EXPECT_EQ(bench.host.fileDialogFolders.value(0), folder.path() + QStringLiteral("/historie"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected bytes contain NULs, so both literals are given with their length. An octal
    // escape takes at most three digits, so "2\0000\000" is '2', NUL, '0', NUL.
    const QByteArray bytes = file.readAll();
    // UTF-16LE without a byte-order mark, CR LF line ends.
    EXPECT_EQ(bytes.left(4), QByteArray("2\0000\000", 4));
    EXPECT_EQ(bytes.right(4), QByteArray("\r\0\n\0", 4));
    // Every character takes two bytes, and each of the two line ends grows by one character when
    // LF becomes CR LF.
    EXPECT_EQ(bytes.size(), 2 * (shown.size() + 2));

    // Clearing empties the view but leaves the record count alone. It also makes sure that the
    // text compared after the load came from the file.
    click(&page, 1042);
    EXPECT_TRUE(page.viewText().isEmpty());
    EXPECT_EQ(control<QLineEdit>(&page, 1204)->text(), QStringLiteral("2"));
    bench.host.fileAnswers = {path};
    click(&page, 1020);
    EXPECT_EQ(page.viewText(), shown);
    EXPECT_TRUE(bench.host.status.isEmpty());
}

// The history names callers: saved in its folder, the file is the user's
// alone and so is the folder; saved where the user chose, the file keeps
// the mode the user's umask gives it.
TEST_F(HistorySerial, SavedHistoryIsPrivateInItsFolder) {
    // Stays alive to the end of the test, so both saves and the creation of the history folder
    // happen under it.
    const OpenUmask umask;
    showShortHistory(page, bench.host);
    const QString elsewhere = folder.path() + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const struct {
        QString path;
        mode_t mode;
    } cases[] = {
        {page.historyFolder() + QStringLiteral("/saved.txt"), 0600},
        {elsewhere + QStringLiteral("/saved.txt"), 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        bench.host.fileAnswers = {c.path};
        click(&page, 1043);
        EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 31));
        EXPECT_EQ(modeOf(c.path), c.mode);
    }
    EXPECT_EQ(modeOf(page.historyFolder()), 0700u);
}

TEST_F(HistorySerial, EmptyViewSavesAnEmptyFileThatEmptiesTheView) {
    const QString path = folder.filePath(QStringLiteral("empty.txt"));
    bench.host.fileAnswers = {path};
    click(&page, 1043);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // The view needs some text before the load, or finding it empty afterwards would prove
    // nothing.
    showShortHistory(page, bench.host);
    bench.host.fileAnswers = {path};
    click(&page, 1020);
    EXPECT_TRUE(page.viewText().isEmpty());
}

TEST_F(HistorySerial, LoadStopsAtNulAndReportsAFileThatCannotBeOpened) {
    const QString path = folder.filePath(QStringLiteral("odd.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // As UTF-16LE the 13 bytes are a, CR, LF, b, NUL, c and half a character. The view ends at the
    // NUL, so neither c nor the odd last byte appears, and CR LF becomes a single line feed.
    file.write(QByteArray("a\0\r\0\n\0b\0\0\0c\0d", 13));
    file.close();
    bench.host.fileAnswers = {path};
    click(&page, 1020);
    EXPECT_EQ(page.viewText(), QStringLiteral("a\nb"));

    bench.host.fileAnswers = {folder.filePath(QStringLiteral("missing.txt"))};
    click(&page, 1020);
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 29));
    EXPECT_EQ(page.viewText(), QStringLiteral("a\nb"));
}

// A save that cannot be written leaves the earlier file whole and says so.
TEST_F(HistorySerial, FailedSaveKeepsTheEarlierFile) {
    const QString path = folder.filePath(QStringLiteral("kept.txt"));
    showShortHistory(page, bench.host);
    bench.host.fileAnswers = {path};
    click(&page, 1043);
    const QByteArray earlier = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(earlier.isEmpty());

    click(&page, 1041); // 768 lines, far more than the file size limit below
    // The limit holds for the whole process. Writing past it raises SIGXFSZ, which ends the
    // process by default; with the signal ignored, the write fails with an error that the page can
    // report. Only the soft limit is lowered, so it can be raised again without privileges.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    bench.host.fileAnswers = {path};
    click(&page, 1043);
    // Limit and handler are restored before the checks, so that nothing after the save runs under
    // them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 8));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    // The earlier file must be the only one in the folder: a failed save leaves no partial or
    // temporary file beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.txt")});
}

class HistoryRelay : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(bench.ready()); }
    RelayBench bench;
    HistoryPage page{bench.host};
};

// Message 222 is posted once for each accepted piece, so waiting for three of them waits for the
// whole block.
TEST_F(HistoryRelay, ReadsTheBlockInThreeServerPieces) {
    click(&page, 1041);
    ASSERT_TRUE(bench.waitPosted(222, 3));
    EXPECT_EQ(bench.service.requests(RelayCommand::sz), 3);
    // Pieces of 5632, 5632 and 1026 bytes at 0xAFFE, 0xC5FE and 0xDBFE, posted
    // as frames of at most 256 bytes.
    const auto seen = bench.device.requests();
    ASSERT_EQ(seen.size(), 49u);
    for (std::size_t k = 0; k < seen.size(); ++k) {
        EXPECT_EQ(seen[k].header.address, HistoryBlock::address + 256 * k) << k;
        EXPECT_EQ(seen[k].header.length, k < 48 ? 256u : 2u) << k;
    }
    // A piece of 5632 bytes is 22 frames of 256, so the second piece starts at frame 22 and the
    // third at frame 44. The third takes the last five frames, four of 256 bytes and one of 2.
    EXPECT_EQ(seen[22].header.address, 0xC5FEu);
    EXPECT_EQ(seen[44].header.address, 0xDBFEu);
    expectWrappedRing(page, bench.device);
    EXPECT_EQ(bench.poster.progress.back(), std::make_pair(12290u, 12290u));
}

// Only a block whose every piece came back accepted replaces the view.
TEST_F(HistoryRelay, ARefusedLastPieceKeepsTheView) {
    showShortHistory(page, bench.host);
    const QString before = page.viewText();
    // The last piece (from 0xDBFE) is refused, the first two are read.
    RequestRule lastPiece;
    lastPiece.kind = RequestKind::memory;
    lastPiece.command = 'r';
    // The rule matches reads from this address on, so the first two pieces still pass and post 222
    // twice before the refusal posts 9.
    lastPiece.from = 0xDBFE;
    bench.device.refuse(lastPiece);
    click(&page, 1041);
    ASSERT_TRUE(bench.waitPosted(9, 1));
    EXPECT_EQ(bench.posted(222), 2);
    EXPECT_EQ(page.viewText(), before);
    EXPECT_EQ(control<QLineEdit>(&page, 1204)->text(), QStringLiteral("2"));
}

} // namespace
