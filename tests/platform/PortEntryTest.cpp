// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigFolder.h"
#include "QStringPrinting.h"
#include "Terminal.h"
#include "platform/PortSurvey.h"
#include "platform/Settings.h"
#include "support/SimPort.h"
#include "texts/PortEntryText.h"

#include <QFile>
#include <QTemporaryDir>

using PortEntries = ConfigFolder;

// A pseudo-terminal mapped straight or through a link (as the simulator
// publishes itself) shows the terminal; a path with nothing behind it stays in
// the list as absent.
TEST_F(PortEntries, MappedTerminalShowsItselfAndMissingPathsAreAbsent) {
    Terminal terminal;
    ASSERT_TRUE(terminal.isOpen());
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("com4"));
    ASSERT_TRUE(QFile::link(terminal.path(), link));
    const QString missing = links.filePath(QStringLiteral("missing"));
    const QString dangling = links.filePath(QStringLiteral("dangling"));
    // The link itself exists but its target does not. The entry must count as absent and show the
    // link's own path, not the path it points to.
    ASSERT_TRUE(QFile::link(missing, dangling));
    // mapPort() counts ports from 1 while the list is indexed from 0, so port 3 is checked as
    // entry 2.
    mapPort(3, terminal.path().toStdString());
    mapPort(4, link.toStdString());
    mapPort(5, missing.toStdString());
    mapPort(6, dangling.toStdString());

    struct Case {
        int index;
        QString czech;
        QString english;
        bool present;
    };
    const QString pty = terminal.path();
    // Entry 100 has no path in its text because com101 is not mapped to anything here. Entry 256
    // follows the numbered ports and reads "not open" in both editions.
    const Case cases[] = {
        {2, "com3 — " + pty + " — pseudoterminál", "com3 — " + pty + " — pseudo-terminal", true},
        {3, "com4 — " + pty + " — pseudoterminál", "com4 — " + pty + " — pseudo-terminal", true},
        {4, "com5 — " + missing + " — chybí", "com5 — " + missing + " — absent", false},
        {5, "com6 — " + dangling + " — chybí", "com6 — " + dangling + " — absent", false},
        {100, "com101 — chybí", "com101 — absent", false},
        {256, "not open", "not open", false},
    };
    // Taken after the links are in place and used for both lists, so the two editions describe the
    // same state and may differ only in wording.
    const PortSurvey survey = PortSurvey::now();
    const QList<PortEntry> czech = portEntries(Edition::czech(), AppSettings::load(), survey, {});
    const QList<PortEntry> english =
        portEntries(Edition::english(), AppSettings::load(), survey, {});
    ASSERT_EQ(czech.size(), portEntryTotal);
    ASSERT_EQ(english.size(), portEntryTotal);
    for (const Case& c : cases) {
        EXPECT_EQ(czech[c.index].text, c.czech);
        EXPECT_EQ(english[c.index].text, c.english);
        EXPECT_EQ(english[c.index].identity.present(), c.present) << c.index;
    }
    EXPECT_EQ(english[3].path, link); // the map's own path stays at hand for opening
    // Every numbered entry keeps its "comN" start, mapped or not, so that a position in the list
    // always stands for the same port: index 0 is com1.
    for (int index = 0; index < notOpenEntryIndex; ++index)
        EXPECT_TRUE(english[index].text.startsWith(QStringLiteral("com%1 — ").arg(index + 1)))
            << index;
}

// A USB adapter is named by what it reports: its product and serial number,
// falling back to its maker and then its USB ids.
TEST(AdapterIdentity, NamedByProductSerialMakerOrIds) {
    QTemporaryDir nodes;
    struct Case {
        const char* product;
        const char* maker;
        const char* serial;
        const char* entryText;
        const char* details;      // English
        const char* czechDetails; // the same in the Czech edition
    };
    // Each row leaves out more of what the adapter reports. The serial number appears in brackets
    // only when there is one, the maker replaces a missing product name, and the ids serve as the
    // name when nothing else is left.
    const Case cases[] = {
        {"FT232R USB UART", "FTDI", "A50285BI", "FT232R USB UART (A50285BI)",
         "FT232R USB UART, FTDI, serial number A50285BI, USB 0403:6001",
         "FT232R USB UART, FTDI, sériové číslo A50285BI, USB 0403:6001"},
        {"FT232R USB UART", "FTDI", "", "FT232R USB UART", "FT232R USB UART, FTDI, USB 0403:6001",
         "FT232R USB UART, FTDI, USB 0403:6001"},
        {"", "FTDI", "A50285BI", "FTDI (A50285BI)", "FTDI, serial number A50285BI, USB 0403:6001",
         "FTDI, sériové číslo A50285BI, USB 0403:6001"},
        {"", "", "", "USB 0403:6001", "USB 0403:6001", "USB 0403:6001"},
    };
    const QString path = nodes.filePath(QStringLiteral("ttyUSB0"));
    QFile node(path);
    // An ordinary file is enough as the node: it only has to exist, since everything said about
    // the adapter comes from the reported entry built below.
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    for (const Case& c : cases) {
        PortSurvey::ReportedPort reported;
        // The expected entry text uses this resolved path too, so the check also holds where the
        // temporary folder is itself reached through a link.
        reported.location = QFileInfo(path).canonicalFilePath();
        reported.description = QString::fromUtf8(c.product);
        reported.manufacturer = QString::fromUtf8(c.maker);
        reported.serialNumber = QString::fromUtf8(c.serial);
        reported.hasUsbIds = true;
        // The ids are printed as four hexadecimal digits with leading zeros, so 0x0403 and 0x6001
        // appear as "0403:6001".
        reported.vendorId = 0x0403;
        reported.productId = 0x6001;
        // The survey is built from this one entry instead of from the system, so the result does
        // not depend on what is plugged in.
        const PortIdentity identity = PortSurvey({reported}).identify(path);
        EXPECT_EQ(identity.kind, PortIdentity::Kind::usbAdapter) << c.entryText;
        // The entry text holds only reported names and numbers, so it is the same in both
        // editions. The details contain the words "serial number" and are therefore compared for
        // each language.
        for (const Edition* chosen : {&Edition::czech(), &Edition::english()})
            EXPECT_EQ(portEntryText(*chosen, 0, path, identity),
                      "com1 — " + reported.location + " — " + c.entryText);
        EXPECT_EQ(identityDetails(Edition::english(), identity), c.details);
        EXPECT_EQ(identityDetails(Edition::czech(), identity), QString::fromUtf8(c.czechDetails));
    }
}

// Something at the path that the system does not report as a serial port is
// not passed off as one; a reported port without USB ids keeps its own name.
TEST(AdapterIdentity, UnreportedOrPlainPortsSaySo) {
    QTemporaryDir nodes;
    const QString plain = nodes.filePath(QStringLiteral("plain"));
    const QString rfcomm = nodes.filePath(QStringLiteral("rfcomm0"));
    // Both files exist, so neither path can count as absent. They differ only in that the survey
    // lists one of them and not the other.
    for (const QString& path : {plain, rfcomm}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    PortSurvey::ReportedPort bluetooth;
    bluetooth.location = QFileInfo(rfcomm).canonicalFilePath();
    bluetooth.description = QStringLiteral("Bluetooth serial link");
    // Keeps the location but loses the description, so the port is still found in the survey yet
    // has no name to show. It then gets the general wording for a serial device, not the one for
    // an unknown device.
    PortSurvey::ReportedPort unnamed = bluetooth;
    unnamed.description.clear();

    // The survey does hold a port, but at another location; its name must not be lent to this
    // path.
    EXPECT_EQ(identityText(Edition::english(), PortSurvey({bluetooth}).identify(plain)),
              "unknown device");
    EXPECT_EQ(identityText(Edition::czech(), PortSurvey({bluetooth}).identify(plain)),
              "neznámé zařízení");
    EXPECT_EQ(identityText(Edition::english(), PortSurvey({bluetooth}).identify(rfcomm)),
              "Bluetooth serial link");
    EXPECT_EQ(identityText(Edition::czech(), PortSurvey({unnamed}).identify(rfcomm)),
              "sériové zařízení");
}
