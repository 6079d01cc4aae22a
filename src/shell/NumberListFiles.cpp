// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberListFiles.h"

#include "device/DeviceLink.h"
#include "device/NumberListCsv.h"
#include "device/NumberListImport.h"
#include "pages/ConfigurationPage.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "platform/PrivateFiles.h"
#include "texts/ToolTexts.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {
// Writes the number list of the configuration page to a CSV file and reads one back into it. Both
// commands give up while the device link is busy, and both have the page collect its list before
// its block is used. An import goes round a loop of reading, checking and asking until the user
// picks a mode or cancels, or a refused file ends it. Only then does the changed list travel
// through the link's transfer buffer to the page.
const QString csvSuffix = QStringLiteral("csv");
constexpr int saveFailedText = 8;
constexpr int saveNumbersText = 111;
} // namespace

NumberListFiles::NumberListFiles(PageHost& host, ConfigurationPage& page)
    : host_(host), page_(page) {}

// Joined without a separator, so programFolder() has to end in a slash. The result ends in one
// too.
QString NumberListFiles::folder() const {
    return host_.programFolder() + QStringLiteral("config/");
}

// Two filters in Qt's notation, parted by ";;", with the CSV files first.
QString NumberListFiles::filter() const {
    const Edition& chosen = host_.edition();
    return QStringLiteral("%1 (*.csv);;%2 (*)")
        .arg(toolText(chosen, ToolText::filesCsv), toolText(chosen, ToolText::filesAll));
}

void NumberListFiles::exportNumbers(bool usedOnly, bool forSpreadsheet) {
    // One command at a time, as with the settings files.
    if (host_.link().busy()) return;
    const Edition& chosen = host_.edition();
    makePrivateFolder(folder(), true);
    QString path = host_.prompts().saveFileName(toolText(chosen, ToolText::menuExportCsv), folder(),
                                                filter(), csvSuffix);
    if (path.isEmpty()) return;
    // A name typed without a suffix gets one: "numbers" becomes "numbers.csv", while "numbers.txt"
    // stays as it is.
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + csvSuffix;

    // The file holds what the list shows, the ticks of the selected number too.
    page_.numberSelectionChanged();
    page_.collectNumberList();
    // The && keeps the order: keepPrivateIn runs only once the file is written, and a failure of
    // either step is reported as a failed save.
    const bool saved =
        NumberListCsv::writeFile(
            path, page_.numberListBlock(), chosen,
            usedOnly ? NumberListCsv::Rows::used : NumberListCsv::Rows::all,
            forSpreadsheet ? NumberListCsv::spreadsheetSeparator(chosen) : u',', forSpreadsheet) &&
        keepPrivateIn(path, folder());
    if (saved)
        host_.showStatusLine(toolText(chosen, ToolText::csvExported).arg(path));
    else
        host_.showStatusText(saveFailedText);
}

void NumberListFiles::importNumbers() {
    // The list reaches the page through the transfer buffer.
    if (host_.link().busy()) return;
    const Edition& chosen = host_.edition();
    const QString path = host_.prompts().openFileName(toolText(chosen, ToolText::menuImportCsv),
                                                      folder(), filter(), csvSuffix);
    if (path.isEmpty()) return;

    // The encoding found in the bytes, until the user names another.
    CsvEncoding::Encoding encoding = CsvEncoding::Encoding::automatic;
    std::optional<NumberListImport::Mode> mode;
    // Filled anew in each round that reads without a bad row, since another encoding may give
    // other rows. It outlives the loop because the import is applied and its counts are reported
    // afterwards.
    std::optional<NumberListImport> import;
    // A new round starts only with another encoding, named after a refusal or in the question.
    // Each round collects the page's list again, so the counts shown belong to the rows just read.
    for (;;) {
        // Every row is checked before the page is touched at all.
        const NumberListCsv::Reading reading = NumberListCsv::readFile(path, chosen, encoding);
        if (!reading.ok()) {
            const std::optional<CsvEncoding::Encoding> other = rejectFile(reading, path, encoding);
            if (!other) return;
            encoding = *other;
            continue;
        }
        page_.numberSelectionChanged();
        page_.collectNumberList();
        import.emplace(page_.numberListBlock(), reading.rows, chosen);
        const Choice choice = chooseMode(*import, path, reading.encoding);
        if (choice.readAs) {
            encoding = *choice.readAs;
            continue;
        }
        mode = choice.mode;
        break;
    }
    // Empty only when the question was cancelled; a refused file has returned from inside the
    // loop.
    if (!mode) {
        host_.showStatusLine(toolText(chosen, ToolText::csvImportCancelled).arg(path));
        return;
    }
    // The question was modal: the page's list is still the one counted.
    const auto numbers = std::make_unique<NumberListBlock>(page_.numberListBlock());
    import->apply(*mode, *numbers);
    // The import was applied to a copy, so the page has its old list until takeNumberList()
    // fetches the new one from this buffer. The copy into the buffer must therefore come first.
    numbers->copyTo(host_.link().transferBuffer());
    page_.takeNumberList();
    page_.numberListEdits().markModified();
    // One arg() call fills all four markers in a single pass, so a path that contains "%1" is not
    // mistaken for a marker.
    host_.showStatusLine(toolText(chosen, *mode == NumberListImport::Mode::replaceList
                                              ? ToolText::csvImportedReplace
                                              : ToolText::csvImportedListedOnly)
                             .arg(countsText(import->counts(*mode)), path,
                                  QString::number(import->rows().size()), saveNumbers()));
}

// Returns a value only when the encoding was the reason and the user picked another one;
// importNumbers() then reads the file again. Bad rows are merely listed, as no other encoding is
// offered for them.
std::optional<CsvEncoding::Encoding>
NumberListFiles::rejectFile(const NumberListCsv::Reading& reading, const QString& path,
                            CsvEncoding::Encoding asked) {
    const Edition& chosen = host_.edition();
    const QString rejected = toolText(chosen, ToolText::csvRejected).arg(path);
    host_.showStatusLine(rejected);
    const QString problems = rejected + QStringLiteral("\n\n") + reading.problemText(chosen);
    if (!reading.encodingRefused) {
        host_.prompts().showList(toolText(chosen, ToolText::csvRejectedTitle), problems, {});
        return std::nullopt;
    }
    // A file refused for its encoding may read in the other one; a file that
    // mixes them, in either.
    QList<CsvEncoding::Encoding> ways;
    // The encoding just tried is left out. After "automatic" both UTF-8 and the edition's code
    // page are offered; after UTF-8 only the code page is.
    for (const CsvEncoding::Encoding way :
         {CsvEncoding::Encoding::utf8, CsvEncoding::of(chosen.codePage)})
        if (way != asked) ways << way;
    QStringList answers;
    for (const CsvEncoding::Encoding way : ways)
        answers << toolText(chosen, ToolText::csvReadAs).arg(CsvEncoding::name(way));
    const int answer =
        host_.prompts().choose(toolText(chosen, ToolText::csvRejectedTitle), problems, answers, -1);
    // The answers were built from ways in the same order, so the answer's number is also the index
    // here. A number outside the list counts as cancelled.
    if (answer < 0 || answer >= ways.size()) return std::nullopt;
    return ways[answer];
}

// Works out the counts of both modes before asking, so the user compares them without anything
// being applied. At most one field of the result is set: a mode ends the loop in importNumbers(),
// an encoding repeats it, and neither means cancelled.
NumberListFiles::Choice NumberListFiles::chooseMode(const NumberListImport& import,
                                                    const QString& path,
                                                    CsvEncoding::Encoding encoding) {
    const Edition& chosen = host_.edition();
    const QString replace = toolText(chosen, ToolText::csvImportReplace);
    const QString listedOnly = toolText(chosen, ToolText::csvImportListedOnly);
    const QString details =
        toolText(chosen, ToolText::csvImportPlan)
            .arg(replace, countsText(import.counts(NumberListImport::Mode::replaceList)),
                 listedOnly, countsText(import.counts(NumberListImport::Mode::listedOnly)),
                 saveNumbers());
    // The encoding the bytes were read in, and the other way to read them.
    const CsvEncoding::Encoding other = encoding == CsvEncoding::Encoding::utf8
                                            ? CsvEncoding::of(chosen.codePage)
                                            : CsvEncoding::Encoding::utf8;
    const QString question =
        toolText(chosen, ToolText::csvImportQuestion)
            .arg(path, QString::number(import.rows().size())) +
        QLatin1Char(' ') +
        toolText(chosen, ToolText::csvEncodingFound).arg(CsvEncoding::name(encoding));
    // Enter cancels too: neither way is taken unless the user picks it.
    const int answer = host_.prompts().choose(
        question, details,
        {replace, listedOnly, toolText(chosen, ToolText::csvReadAs).arg(CsvEncoding::name(other))},
        -1);
    // The numbers follow the order of the answers passed to choose(): replace, listed only, read
    // again. A change to that order has to be made here as well.
    switch (answer) {
    case 0:
        return {NumberListImport::Mode::replaceList, std::nullopt};
    case 1:
        return {NumberListImport::Mode::listedOnly, std::nullopt};
    case 2:
        return {std::nullopt, other};
    default:
        return {};
    }
}

// Each chained arg() fills the lowest marker left, so the text must number them in the order
// added, changed, emptied.
QString NumberListFiles::countsText(const NumberListImport::Counts& counts) const {
    return toolText(host_.edition(), ToolText::csvImportCounts)
        .arg(counts.added)
        .arg(counts.changed)
        .arg(counts.emptied);
}

QString NumberListFiles::saveNumbers() const {
    return host_.text(saveNumbersText).trimmed();
}
