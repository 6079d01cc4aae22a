// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigFolder.h"
#include "QStringPrinting.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {
// A device folder and an adapters folder of the test's own: plugging an
// adapter makes its node and the link udev would make for it.
class AdapterMap : public ConfigFolder {
  protected:
    void SetUp() override {
        ConfigFolder::SetUp();
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("dev")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("serial/by-id")));
        folders.devices = root.filePath(QStringLiteral("dev"));
        folders.adapters = root.filePath(QStringLiteral("serial/by-id"));
    }
    QString link(const char* adapter) const {
        return folders.adapters + QLatin1Char('/') + QLatin1String(adapter);
    }
    QString node(const char* name) const {
        return folders.devices + QLatin1Char('/') + QLatin1String(name);
    }
    void plug(const char* adapter, const char* nodeName) {
        QFile file(node(nodeName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link(node(nodeName), link(adapter)));
    }
    void unplug(const char* adapter) {
        const QString target = QFileInfo(link(adapter)).canonicalFilePath();
        ASSERT_TRUE(QFile::remove(link(adapter)));
        ASSERT_TRUE(QFile::remove(target));
    }
    QString path(int n) const { return AppSettings::load().portPath(n, folders); }
    int remember() const {
        AppSettings settings = AppSettings::load();
        return rememberNewAdapters(settings, folders);
    }
    QString storedLink(int n) const {
        const QSettings file(AppSettings::filePath(), QSettings::IniFormat);
        return file.value(QStringLiteral("ports/byId/com%1").arg(n)).toString();
    }

    QTemporaryDir root;
    DeviceFolders folders;
};

const char* const ftdi = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
const char* const prolific = "usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0";
} // namespace

// An adapter seen once keeps its port number when it comes back on another
// node; the node it holds is not offered a second time under its plain number.
TEST_F(AdapterMap, AdapterKeepsItsNumberAcrossReplugging) {
    plug(ftdi, "ttyUSB0");
    EXPECT_EQ(path(1), node("ttyUSB0")); // not remembered yet: the plain default map
    ASSERT_EQ(remember(), 1);
    EXPECT_EQ(storedLink(1), link(ftdi));
    EXPECT_EQ(path(1), link(ftdi));

    unplug(ftdi);
    EXPECT_EQ(path(1), link(ftdi)); // the port stays the adapter's while it is away
    plug(prolific, "ttyUSB0");
    plug(ftdi, "ttyUSB1");
    EXPECT_EQ(remember(), 1); // only the new one
    EXPECT_EQ(remember(), 0);
    EXPECT_EQ(path(1), link(ftdi));
    EXPECT_EQ(QFileInfo(path(1)).canonicalFilePath(),
              QFileInfo(node("ttyUSB1")).canonicalFilePath());
    // com1 belongs to the first adapter, so the newcomer takes the next free number.
    EXPECT_EQ(path(2), link(prolific));
    EXPECT_EQ(storedLink(2), link(prolific));

    // A node that a remembered adapter holds is not listed under its own number too.
    unplug(prolific);
    EXPECT_EQ(path(2), link(prolific));
    plug("usb-unknown-if00", "ttyUSB2"); // not remembered (yet)
    EXPECT_EQ(path(3), node("ttyUSB2"));
    QFile::remove(link(ftdi));
    ASSERT_TRUE(QFile::link(node("ttyUSB2"), link(ftdi))); // the first adapter moves again
    EXPECT_EQ(path(3), QString());
    EXPECT_EQ(path(4), node("ttyUSB3"));
}

// ports/comN is the user's own choice and wins over everything remembered;
// an adapter the user has mapped by its link is not remembered elsewhere.
TEST_F(AdapterMap, ExplicitPortSettingWins) {
    plug(ftdi, "ttyUSB0");
    ASSERT_EQ(remember(), 1);
    writeSettings(("[ports]\ncom1=/dev/pts/9\nbyId\\com1=" + link(ftdi).toStdString() +
                   "\ncom7=" + link(prolific).toStdString() + "\n")
                      .c_str());
    EXPECT_EQ(path(1), "/dev/pts/9");

    plug(prolific, "ttyUSB1");
    EXPECT_EQ(remember(), 0);
    EXPECT_EQ(path(7), link(prolific));
    EXPECT_TRUE(storedLink(2).isEmpty());

    // A new adapter whose plain number the user has taken gets the next free one.
    writeSettings("[ports]\ncom1=/dev/pts/9\n");
    EXPECT_EQ(remember(), 2);
    EXPECT_EQ(path(1), "/dev/pts/9");
    EXPECT_EQ(storedLink(2), link(ftdi)); // by name: FTDI before Prolific
    EXPECT_EQ(storedLink(3), link(prolific));
}

// An adapter whose node lies outside the default map, or that finds every
// number of its range held by other adapters, is left to the user's own
// mapping.
TEST_F(AdapterMap, AdaptersBeyondTheirRangeAreNotRemembered) {
    plug("usb-seventeenth-if00", "ttyUSB16");
    EXPECT_EQ(remember(), 0);
    unplug("usb-seventeenth-if00");

    std::vector<std::string> names;
    for (int i = 0; i < 17; ++i)
        names.push_back("usb-adapter-" + std::to_string(100 + i));
    for (int i = 0; i < 16; ++i)
        plug(names[i].c_str(), ("ttyUSB" + std::to_string(i)).c_str());
    EXPECT_EQ(remember(), 16);
    unplug(names[0].c_str());
    plug(names[16].c_str(), "ttyUSB0");
    EXPECT_EQ(remember(), 0);
    EXPECT_TRUE(storedLink(17).isEmpty());
    EXPECT_EQ(path(1), link(names[0].c_str()));
}

TEST(DefaultPortNumber, NodeNamesOfTheMapOnly) {
    struct Case {
        const char* name;
        int number;
    };
    const Case cases[] = {
        {"ttyUSB0", 1}, {"ttyUSB15", 16}, {"ttyUSB16", 0}, {"ttyACM0", 17}, {"ttyACM15", 32},
        {"ttyS0", 33},  {"ttyS31", 64},   {"ttyS32", 0},   {"ttyUSB01", 0}, {"ttyUSB+1", 0},
        {"ttyUSB", 0},  {"ttyUSB-1", 0},  {"ttyAMA0", 0},  {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultPortNumber(QString::fromLatin1(c.name)), c.number) << c.name;
}
