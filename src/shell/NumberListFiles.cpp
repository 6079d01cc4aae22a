#include "NumberListFiles.h"

#include "device/DeviceLink.h"
#include "device/NumberListCsv.h"
#include "device/NumberListImport.h"
#include "pages/ConfigurationPage.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "texts/ToolTexts.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {
const QString csvSuffix = QStringLiteral("csv");
constexpr int saveFailedText = 8;
constexpr int saveNumbersText = 111;
} // namespace

NumberListFiles::NumberListFiles(PageHost& host, ConfigurationPage& page)
    : host_(host), page_(page) {}

QString NumberListFiles::folder() const {
    return host_.programFolder() + QStringLiteral("config/");
}

QString NumberListFiles::filter() const {
    const Edition& chosen = host_.edition();
    return QStringLiteral("%1 (*.csv);;%2 (*)")
        .arg(toolText(chosen, ToolText::filesCsv), toolText(chosen, ToolText::filesAll));
}

void NumberListFiles::exportNumbers(bool usedOnly) {
    // One command at a time, as with the settings files.
    if (host_.link().busy()) return;
    const Edition& chosen = host_.edition();
    QDir().mkpath(folder());
    QString path = host_.prompts().saveFileName(toolText(chosen, ToolText::menuExportCsv), folder(),
                                                filter(), csvSuffix);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + csvSuffix;

    // The file holds what the list shows, the ticks of the selected number too.
    page_.numberSelectionChanged();
    page_.collectNumberList();
    const bool saved =
        NumberListCsv::writeFile(path, page_.numberListBlock(), chosen,
                                 usedOnly ? NumberListCsv::Rows::used : NumberListCsv::Rows::all);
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

    // Every row is checked before the page is touched at all.
    const NumberListCsv::Reading reading = NumberListCsv::readFile(path, chosen);
    if (!reading.ok()) {
        const QString rejected = toolText(chosen, ToolText::csvRejected).arg(path);
        host_.showStatusLine(rejected);
        host_.prompts().showList(toolText(chosen, ToolText::csvRejectedTitle),
                                 rejected + QStringLiteral("\n\n") + reading.problemText(chosen),
                                 {});
        return;
    }
    page_.numberSelectionChanged();
    page_.collectNumberList();
    const NumberListImport import(page_.numberListBlock(), reading.rows, chosen);
    const std::optional<NumberListImport::Mode> mode = chooseMode(import, path);
    if (!mode) {
        host_.showStatusLine(toolText(chosen, ToolText::csvImportCancelled).arg(path));
        return;
    }
    // The question was modal: the page's list is still the one counted.
    const auto numbers = std::make_unique<NumberListBlock>(page_.numberListBlock());
    import.apply(*mode, *numbers);
    numbers->copyTo(host_.link().transferBuffer());
    page_.takeNumberList();
    page_.numberListEdits().markModified();
    host_.showStatusLine(toolText(chosen, *mode == NumberListImport::Mode::replaceList
                                              ? ToolText::csvImportedReplace
                                              : ToolText::csvImportedListedOnly)
                             .arg(countsText(import.counts(*mode)), path,
                                  QString::number(import.rows().size()), saveNumbers()));
}

std::optional<NumberListImport::Mode> NumberListFiles::chooseMode(const NumberListImport& import,
                                                                  const QString& path) {
    const Edition& chosen = host_.edition();
    const QString replace = toolText(chosen, ToolText::csvImportReplace);
    const QString listedOnly = toolText(chosen, ToolText::csvImportListedOnly);
    const QString details =
        toolText(chosen, ToolText::csvImportPlan)
            .arg(replace, countsText(import.counts(NumberListImport::Mode::replaceList)),
                 listedOnly, countsText(import.counts(NumberListImport::Mode::listedOnly)),
                 saveNumbers());
    // Enter cancels too: neither way is taken unless the user picks it.
    const int answer = host_.prompts().choose(toolText(chosen, ToolText::csvImportQuestion)
                                                  .arg(path, QString::number(import.rows().size())),
                                              details, {replace, listedOnly}, -1);
    switch (answer) {
    case 0:
        return NumberListImport::Mode::replaceList;
    case 1:
        return NumberListImport::Mode::listedOnly;
    default:
        return std::nullopt;
    }
}

QString NumberListFiles::countsText(const NumberListImport::Counts& counts) const {
    return toolText(host_.edition(), ToolText::csvImportCounts)
        .arg(counts.added)
        .arg(counts.changed)
        .arg(counts.emptied);
}

QString NumberListFiles::saveNumbers() const {
    return host_.text(saveNumbersText).trimmed();
}
