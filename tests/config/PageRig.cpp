// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageRig.h"

#include "device/DeviceLink.h"
#include "platform/Settings.h"
#include "support/SimPort.h"
#include "support/gui/ListEntries.h"
#include "texts/Texts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <algorithm>

std::time_t deviceTime() {
    std::tm fields{};
    fields.tm_year = 118;
    fields.tm_mon = 2;
    fields.tm_mday = 5;
    fields.tm_hour = 14;
    fields.tm_min = 5;
    fields.tm_sec = 9;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

std::string pathName(Path path) {
    return path == Path::serial ? "Serial" : "Server";
}

void PageRig::SetUp() {
    ConfigFolder::SetUp();
    const std::string link = ptyFolder_.filePath(QStringLiteral("com3")).toStdString();
    std::string error;
    ASSERT_TRUE(pty.start(link, error)) << error;
    ASSERT_TRUE(relayServer.start("127.0.0.1", 0, error)) << error;
    mapPort(portNumber, link);
    host.reloadSettings();
    DeviceLink& deviceLink = host.link();
    deviceLink.relay().setPort(relayServer.port());
    deviceLink.relay().setAddressee(QStringLiteral("127.0.0.1"), QStringLiteral("ID-uzivatele"));
    deviceLink.setImeiText(QStringLiteral("nenačteno"));
    // Bytes no transfer of this test put there.
    deviceLink.buffer().bytes.fill(0xEE);
    restartPage();
    use(Path::serial);
}

void PageRig::TearDown() {
    page.reset();
    host.link().port().closePort();
    relayServer.stop();
    pty.stop();
    ConfigFolder::TearDown();
}

void PageRig::use(Path chosen) {
    path = chosen;
    SerialLink& port = host.link().port();
    if (chosen == Path::server) {
        port.closePort();
        return;
    }
    if (!port.portOpen()) {
        ASSERT_EQ(port.openPort(portNumber - 1), 0);
    }
}

void PageRig::restartPage() {
    page.reset();
    page = std::make_unique<ConfigurationPage>(host);
    page->resize(page->sizeHint());
}

void PageRig::press(int control) {
    auto* button = page->findChild<QAbstractButton*>(QString::number(control));
    ASSERT_NE(button, nullptr) << control;
    button->click();
    // The texts the server path posted last are still queued.
    QCoreApplication::processEvents();
}

QLineEdit* PageRig::edit(int control) const {
    return page->findChild<QLineEdit*>(QString::number(control));
}

QCheckBox* PageRig::box(int control) const {
    return page->findChild<QCheckBox*>(QString::number(control));
}

QListView* PageRig::list() const {
    return page->findChild<QListView*>(QStringLiteral("1027"));
}

bool PageRig::statusShows(int textNumber) const {
    if (path == Path::server)
        return !poster.statusTexts.empty() && poster.statusTexts.back() == textNumber;
    return host.status == host.text(textNumber);
}

void PageRig::setMemory(uint32_t address, const std::vector<uint8_t>& bytes) {
    DeviceMemory memory = device.memory();
    memory.write(address, bytes.data(), bytes.size());
    device.setMemory(memory);
}
