#include "NumberListFiles.h"

#include "device/DeviceLink.h"
#include "device/NumberListCsv.h"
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
    const auto numbers = std::make_unique<NumberListBlock>(page_.numberListBlock());
    NumberListCsv::apply(reading.rows, *numbers, chosen);
    numbers->copyTo(host_.link().transferBuffer());
    page_.takeNumberList();
    page_.numberListEdits().markModified();
    host_.showStatusLine(toolText(chosen, ToolText::csvImported)
                             .arg(reading.rows.size())
                             .arg(path, host_.text(saveNumbersText).trimmed()));
}
