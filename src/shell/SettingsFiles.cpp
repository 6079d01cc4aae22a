#include "SettingsFiles.h"

#include "device/DeviceLink.h"
#include "device/ConfigurationBlock.h"
#include "pages/ConfigurationPage.h"
#include "pages/InternetPage.h"
#include "device/NumberListBlock.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "device/ServerBlock.h"
#include "device/WeekProgramBlock.h"
#include "pages/WeekProgramPage.h"
#include "platform/FileReplace.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <array>
#include <cstring>

namespace {
static_assert(SettingsFiles::largestFileSize == ConfigurationBlock::fullSize +
                                                   NumberListBlock::size + ServerBlock::size +
                                                   WeekProgramBlock::size);

// Keeps the running offset of the blocks in the file image.
class ImageCursor {
  public:
    ImageCursor(uint8_t* image, uint8_t* transferBuffer)
        : image_(image), transferBuffer_(transferBuffer) {}
    // A block on its way to the file, from the start of the transfer buffer.
    void putFromTransferBuffer(std::size_t size) { copy(transferBuffer_, image_ + next(size), size); }
    // A block on its way to a page, to the start of the transfer buffer.
    void takeToTransferBuffer(std::size_t size) { copy(image_ + next(size), transferBuffer_, size); }

  private:
    static void copy(const uint8_t* from, uint8_t* to, std::size_t size) {
        std::memcpy(to, from, size);
    }
    std::size_t next(std::size_t size) {
        const std::size_t at = offset_;
        offset_ += size;
        return at;
    }
    uint8_t* image_;
    uint8_t* transferBuffer_;
    std::size_t offset_ = 0;
};

const QString settingsFilter = QStringLiteral("MyType Files (*.cfg);;All Files (*)");
const QString settingsSuffix = QStringLiteral("cfg");
} // namespace

SettingsFiles::SettingsFiles(PageHost& host, QTabWidget& sheet, ConfigurationPage& configuration,
                             WeekProgramPage& weekProgram, InternetPage& internet)
    : host_(host), sheet_(sheet), configuration_(configuration), weekProgram_(weekProgram),
      internet_(internet) {}

QString SettingsFiles::folder() const {
    return host_.programFolder() + QStringLiteral("config/");
}

std::size_t SettingsFiles::fileSize() const {
    return static_cast<std::size_t>(host_.edition().settingsFileSize());
}

void SettingsFiles::showPage(QWidget* page) {
    sheet_.setCurrentWidget(page);
    // The user sees each page while its blocks move.
    sheet_.repaint();
}

void SettingsFiles::collectBlocks() {
    auto* buffer = host_.link().transferBuffer();
    ImageCursor cursor(image_.data(), buffer);
    showPage(&configuration_);
    configuration_.collectConfiguration();
    const ConfigurationBlock& configuration = configuration_.configurationBlock();
    std::memcpy(buffer, configuration.data(), configuration.size());
    cursor.putFromTransferBuffer(configuration.size());
    // The check boxes of the selected number are stored first, as the page's
    // own save numbers does, so the file holds the flags the user sees.
    configuration_.numberSelectionChanged();
    configuration_.collectNumberList();
    std::memcpy(buffer, configuration_.numberListBlock().data(), NumberListBlock::size);
    cursor.putFromTransferBuffer(NumberListBlock::size);

    showPage(&internet_);
    internet_.collectServerBlock();
    std::memcpy(buffer, internet_.serverBlock().bytes.data(), ServerBlock::size);
    cursor.putFromTransferBuffer(ServerBlock::size);

    showPage(&weekProgram_);
    weekProgram_.collectOutputDays();
    cursor.putFromTransferBuffer(WeekProgramBlock::size);
    showPage(&configuration_);
}

void SettingsFiles::takeBlocks() {
    ImageCursor cursor(image_.data(), host_.link().transferBuffer());
    showPage(&configuration_);
    cursor.takeToTransferBuffer(configuration_.configurationBlock().size());
    configuration_.takeConfiguration();
    configuration_.numberSelectionChanged();
    cursor.takeToTransferBuffer(NumberListBlock::size);
    configuration_.takeNumberList();

    showPage(&internet_);
    cursor.takeToTransferBuffer(ServerBlock::size);
    internet_.showServerBlock();

    showPage(&weekProgram_);
    cursor.takeToTransferBuffer(WeekProgramBlock::size);
    weekProgram_.takeProgram();
    showPage(&configuration_);
}

void SettingsFiles::saveSettingsFile() {
    // The blocks pass through the transfer buffer that a running transfer uses.
    if (host_.link().busy()) return;
    QDir().mkpath(folder());
    QString path =
        host_.prompts().saveFileName(host_.text(30), folder(), settingsFilter, settingsSuffix);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + settingsSuffix;

    collectBlocks();
    const bool saved = replaceFile(path, reinterpret_cast<const char*>(image_.data()),
                                   static_cast<qint64>(fileSize()));
    host_.showStatusText(saved ? 31 : 8);
}

void SettingsFiles::readSettingsFile() {
    if (host_.link().busy()) return;
    host_.showStatusLine(QString());
    const QString path =
        host_.prompts().openFileName(QString(), folder(), settingsFilter, settingsSuffix);
    if (path.isEmpty()) return;

    QFile file(path);
    const auto size = static_cast<qint64>(fileSize());
    const bool whole = file.open(QIODevice::ReadOnly) && file.size() == size &&
                       file.read(reinterpret_cast<char*>(image_.data()), size) == size;
    if (!whole) {
        host_.showStatusText(29);
        return;
    }
    takeBlocks();
    host_.showStatusText(32);
}
