#include "PageBench.h"

#include "link/LinkShared.h"
#include "link/SerialLink.h"
#include "platform/ProgramTexts.h"
#include "platform/Settings.h"
#include "platform/Wait.h"

#include <QSettings>
#include <algorithm>

void poke(DeviceModel& device, uint32_t address, const std::vector<uint8_t>& bytes) {
    DeviceMemory memory = device.memory();
    memory.write(address, bytes.data(), bytes.size());
    device.setMemory(memory);
}

std::vector<std::string> seenRequests(const DeviceModel& device) {
    std::vector<std::string> lines;
    for (const SeenRequest& request : device.requests())
        lines.push_back(request.describe());
    return lines;
}

SerialBench::SerialBench() {
    opened = port.started() && port.open() == 0;
    device().clearRequests();
}

RelayBench::RelayBench() {
    cuart().closePort();
    std::string error;
    started = server.start("127.0.0.1", 0, error);
    EXPECT_TRUE(started) << error;
    {
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("relay/port"), server.port());
    }
    reloadAppSettings();
    programTexts().serverName = QStringLiteral("127.0.0.1");
    programTexts().userId = QStringLiteral("ID-uzivatele");
}

RelayBench::~RelayBench() {
    server.stop();
}

int RelayBench::posted(int textNumber) const {
    return static_cast<int>(
        std::count(poster.statusTexts.begin(), poster.statusTexts.end(), textNumber));
}

bool RelayBench::waitPosted(int textNumber, int count) {
    return Wait::forMs([&] { return posted(textNumber) >= count; }, 30000);
}
