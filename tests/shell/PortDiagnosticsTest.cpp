// SPDX-License-Identifier: GPL-3.0-or-later
// List 1005 with the device behind each port, why a port did not open, the
// route beside the status field, and ports whose devices come and go while
// the window runs: the real window on the offscreen platform.
#include "ShellFixture.h"

#include "device/DeviceLink.h"
#include "pages/InternetPage.h"
#include "platform/PortSurvey.h"
#include "platform/QStringPrinting.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "shell/MessageArea.h"
#include "shell/PortList.h"
#include "shell/PortSearch.h"
#include "shell/RouteIndicator.h"
#include "support/HeldPort.h"
#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <memory>
#include <optional>
#include <ostream>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
constexpr int bound = conditionBound;

// The tests run as root, which opens any file whatever its mode and may open
// a terminal that another process holds for exclusive use: the refusal a user
// would meet comes from here, for the paths named; every other path opens as
// usual.
QList<QByteArray> refusedPaths;
int refusal = 0;
int openRefusingSomePaths(const char* path, int flags) {
    if (refusedPaths.contains(QByteArray(path))) {
        errno = refusal;
        return -1;
    }
    return ::open(path, flags);
}

// The window's port refuses to open these paths while it lives.
class RefusedOpen {
  public:
    RefusedOpen(MainWindow& window, const QStringList& paths, int error) : window_(window) {
        for (const QString& path : paths)
            refusedPaths.append(QFile::encodeName(path));
        refusal = error;
        window_.link().port().setSystemOpen(openRefusingSomePaths);
    }
    ~RefusedOpen() {
        window_.link().port().setSystemOpen(nullptr);
        refusedPaths.clear();
    }

  private:
    MainWindow& window_;
};

// A file that stands for a device node, owned by group groupName.
QString nodeOfGroup(const QTemporaryDir& folder, const QString& name, const char* groupName) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    const group* owner = getgrnam(groupName);
    EXPECT_NE(owner, nullptr) << groupName;
    const gid_t gid = owner ? owner->gr_gid : 0;
    EXPECT_EQ(chown(QFile::encodeName(path).constData(), static_cast<uid_t>(-1), gid), 0);
    return QFileInfo(path).canonicalFilePath();
}

bool makeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

QString canonical(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).canonicalFilePath();
}

// A USB adapter as the system would report it.
PortSurvey::ReportedPort adapterAt(const QString& node, const char* serialNumber) {
    PortSurvey::ReportedPort adapter;
    adapter.location = QFileInfo(node).canonicalFilePath();
    adapter.description = QStringLiteral("FT232R USB UART");
    adapter.manufacturer = QStringLiteral("FTDI");
    adapter.serialNumber = QString::fromLatin1(serialNumber);
    adapter.hasUsbIds = true;
    adapter.vendorId = 0x0403;
    adapter.productId = 0x6001;
    return adapter;
}

// The entry of port index (opening the other ports when it is one of them).
bool isGreyed(PortList* list, int index) {
    if (list->rowOf(index) < 0) list->setOthersShown(true);
    return list->itemData(list->rowOf(index), Qt::ForegroundRole).value<QColor>() ==
           list->palette().color(QPalette::Disabled, QPalette::Text);
}
QString entryText(PortList* list, int index) {
    if (list->rowOf(index) < 0) list->setOthersShown(true);
    return list->itemText(list->rowOf(index));
}

struct PortEditionCase {
    const char* name;
    const Edition& (*edition)();
};
void PrintTo(const PortEditionCase& c, std::ostream* out) {
    *out << c.name;
}
const auto editions = ::testing::Values(PortEditionCase{"czech", &Edition::czech},
                                        PortEditionCase{"english", &Edition::english});
const auto editionName = [](const auto& info) { return std::string(info.param.name); };

class PortListEntries : public ShellFixture,
                        public ::testing::WithParamInterface<PortEditionCase> {};

// Each entry shows the device its port leads to and what it is; an entry
// without a device stays in its place, marked absent and greyed.
TEST_P(PortListEntries, ShowTheDeviceOrAbsentAndKeepTheirOrder) {
    const Edition& chosen = GetParam().edition();
    simulateDevice(1);
    QTemporaryDir nodes;
    const QString adapterNode = nodes.filePath(QStringLiteral("ttyUSB0"));
    ASSERT_TRUE(makeFile(adapterNode));
    mapPort(3, adapterNode.toStdString());
    const PortSurvey::ReportedPort adapter = adapterAt(adapterNode, "A50285BI");
    survey = [adapter] { return PortSurvey({adapter}); };
    MainWindow& w = openWindow(chosen);
    w.stopTicking();

    PortList* ports = portList();
    // The ports that are there, the entry of the others, "not open".
    ASSERT_EQ(ports->count(), 4);
    ports->setOthersShown(true);
    ASSERT_EQ(ports->count(), portEntryCount + 1);
    const QString absent = toolText(chosen, ToolText::portAbsent);
    const struct {
        int index;
        QString text;
        bool greyed;
    } rows[] = {
        {0,
         "com1 — " + canonical(sim->linkPath()) + " — " +
             toolText(chosen, ToolText::portPseudoTerminal),
         false},
        {1, "com2 — " + w.portPath(1) + " — " + absent, true},
        {2, "com3 — " + adapter.location + " — FT232R USB UART (A50285BI)", false},
        {255, "com256 — " + w.portPath(255) + " — " + absent, true},
        {notOpenEntry, "not open", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(entryText(ports, row.index), row.text) << row.index;
        EXPECT_EQ(isGreyed(ports, row.index), row.greyed) << row.index;
    }
    for (int index = 0; index < notOpenEntry; ++index)
        ASSERT_TRUE(entryText(ports, index).startsWith(QStringLiteral("com%1 — ").arg(index + 1)))
            << index;
    // A closer look at the adapter: everything the system reports of it.
    const QString tip = ports->itemData(ports->rowOf(2), Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains(QLatin1String("FTDI"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QLatin1String("USB 0403:6001"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(toolText(chosen, ToolText::portSerialNumber).arg("A50285BI")))
        << tip.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editions, PortListEntries, editions, editionName);

struct RefusalCase {
    const char* name;
    const Edition& (*edition)();
    int error;
    // The path to refuse; a sim or a file is made as the case needs. A
    // locked terminal is refused by the lock of another process of ours,
    // not here (error 0).
    enum Device { dialoutNode, heldTerminal, lockedTerminal } device;
    // The status line, with %1 for the device and %2 for the holder's pid.
    const char* expected;
};
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class PickedPortRefused : public ShellFixture, public ::testing::WithParamInterface<RefusalCase> {};

// A port picked by hand that does not open says why in the status field,
// with the remedy: the group to join, the program to close, or the system's
// own message.
TEST_P(PickedPortRefused, StatusSaysWhyAndHowToMendIt) {
    const RefusalCase& c = GetParam();
    QTemporaryDir nodes;
    QString path;
    QString device;
    QProcess holder;
    std::optional<HeldPort> locker;
    qint64 holderPid = 0;
    if (c.device == RefusalCase::dialoutNode) {
        path = device = nodeOfGroup(nodes, QStringLiteral("ttyUSB4"), "dialout");
        mapPort(4, path.toStdString());
    } else if (c.device == RefusalCase::lockedTerminal) {
        simulateDevice(4);
        path = QString::fromStdString(sim->linkPath());
        device = canonical(sim->linkPath());
        locker.emplace(path);
        ASSERT_TRUE(locker->holds()) << locker->opened().toStdString();
        holderPid = locker->pid();
    } else {
        simulateDevice(4);
        path = QString::fromStdString(sim->linkPath());
        device = canonical(sim->linkPath());
        // Another program holds the terminal open, as a terminal program would.
        holder.start(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"), QStringLiteral("exec sleep 600 <\"$0\""), path});
        ASSERT_TRUE(holder.waitForStarted(bound));
        const QString fd0 = QStringLiteral("/proc/%1/fd/0").arg(holder.processId());
        const QString comm = QStringLiteral("/proc/%1/comm").arg(holder.processId());
        ASSERT_TRUE(Wait::forMs(
            [&] {
                QFile name(comm);
                return QFileInfo(fd0).symLinkTarget() == device && name.open(QIODevice::ReadOnly) &&
                       name.readAll().trimmed() == "sleep";
            },
            bound));
        holderPid = holder.processId();
    }
    openWindow(c.edition());
    window->stopTicking();
    std::optional<RefusedOpen> refused;
    if (c.error != 0) refused.emplace(*window, QStringList{path}, c.error);
    const QString expected = QString::fromUtf8(c.expected)
                                 .replace(QLatin1String("%1"), device)
                                 .replace(QLatin1String("%2"), QString::number(holderPid));

    choosePort(3);
    EXPECT_EQ(status(), expected);
    // Longer than the field: shown from its start, whole in the tooltip.
    EXPECT_EQ(field(1001)->cursorPosition(), 0);
    EXPECT_EQ(field(1001)->toolTip(), status());
    // And in full, with its remedy, in the message area above it.
    EXPECT_EQ(window->messageArea()->text(), expected);
    EXPECT_FALSE(portIndicator()->isChecked());
    EXPECT_FALSE(window->link().portOpen());
    EXPECT_EQ(window->portSearch().state(), PortSearch::idle);
    tick();
    EXPECT_EQ(status(), expected); // no text 16 follows
    holder.kill();
    holder.waitForFinished(bound);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, PickedPortRefused,
    ::testing::Values(
        RefusalCase{"accessCzech", &Edition::czech, EACCES, RefusalCase::dialoutNode,
                    "Nemáte oprávnění otevřít %1 (skupina dialout). Náprava: přidejte svého "
                    "uživatele do skupiny dialout: `sudo usermod -aG dialout $USER`, pak se znovu "
                    "přihlaste."},
        RefusalCase{"accessEnglish", &Edition::english, EACCES, RefusalCase::dialoutNode,
                    "No permission to open %1 (group dialout). To mend it, add your user to group "
                    "dialout: `sudo usermod -aG dialout $USER`, then log in again."},
        RefusalCase{"busyEnglish", &Edition::english, EBUSY, RefusalCase::heldTerminal,
                    "%1 is in use by another program: sleep (pid %2). Close it, then try again."},
        RefusalCase{"busyCzech", &Edition::czech, EBUSY, RefusalCase::heldTerminal,
                    "%1 používá jiný program: sleep (PID %2). Ukončete ho a zkuste to znovu."},
        RefusalCase{"lockedEnglish", &Edition::english, 0, RefusalCase::lockedTerminal,
                    "%1 is in use by another program: port_holder (pid %2). Close it, then try "
                    "again."},
        RefusalCase{"otherReason", &Edition::english, ENXIO, RefusalCase::dialoutNode,
                    "Cannot open %1: No such device or address"}),
    [](const auto& info) { return std::string(info.param.name); });

// A search that finds no device names the ports it was not allowed to open,
// once for each remedy, and passes over the ports that have no device.
TEST_F(ShellFixture, SearchWithoutADeviceTellsWhichPortsItMayNotOpen) {
    QTemporaryDir nodes;
    QStringList denied;
    for (int number : {5, 7, 8, 9, 12}) {
        const char* owner = number == 12 ? "uucp" : "dialout";
        denied << nodeOfGroup(nodes, QStringLiteral("ttyUSB%1").arg(number), owner);
        mapPort(number, denied.last().toStdString());
    }
    MainWindow& w = openWindow();
    const RefusedOpen refused(w, denied, EACCES);
    // A refused port costs the three ticks of a missing one.
    tick(1 + 3 * PortSearch::searchedPorts);
    ASSERT_EQ(w.portSearch().state(), PortSearch::givenUp);
    ASSERT_TRUE(Wait::forMs([&] { return !answers.messages.isEmpty(); }, bound));

    const QString remedy = "). Náprava: přidejte svého uživatele do skupiny %1: `sudo usermod "
                           "-aG %1 $USER`, pak se znovu přihlaste.";
    EXPECT_EQ(answers.messages,
              QStringList{loadText(Edition::czech(), 17) + "\n\nNemáte oprávnění otevřít " +
                          denied[0] + " (skupina dialout" + remedy.arg("dialout") +
                          " Totéž platí pro com7–com9.\n\nNemáte oprávnění otevřít " + denied[4] +
                          " (skupina uucp" + remedy.arg("uucp")});
}

struct LockedSearchCase {
    const char* name;
    const Edition& (*edition)();
    bool unitElsewhere; // a second unit answers on a port after the locked one
};
void PrintTo(const LockedSearchCase& c, std::ostream* out) {
    *out << c.name;
}
class LockedPortInSearch : public ShellFixture,
                           public ::testing::WithParamInterface<LockedSearchCase> {};

// A port that another process of ours holds is passed by without a byte sent
// to it; the search's closing message names it and its holder with the
// remedy, whether the search ends with a unit on another port or with none.
// Once the holder has closed it, the next search opens it and finds its unit.
TEST_P(LockedPortInSearch, IsPassedByAndNamedWithItsHolderAtTheEnd) {
    const LockedSearchCase& c = GetParam();
    const Edition& chosen = c.edition();
    simulateDevice(2);
    const QString locked = canonical(sim->linkPath());
    std::optional<SimPort> elsewhere;
    if (c.unitElsewhere) {
        elsewhere.emplace(5);
        ASSERT_TRUE(elsewhere->started());
    }
    HeldPort holder(QString::fromStdString(sim->linkPath()));
    ASSERT_TRUE(holder.holds()) << holder.opened().toStdString();
    const QString pid = QString::number(holder.pid());

    MainWindow& w = openWindow(chosen);
    if (c.unitElsewhere) {
        ASSERT_TRUE(Wait::forMs([&] { return w.portSearch().state() == PortSearch::idle; }, bound));
        EXPECT_EQ(w.link().port().openIndex(), 4);
        EXPECT_EQ(elsewhere->model.requestCount(), 1u);
    } else {
        tick(1 + 3 * PortSearch::searchedPorts);
        ASSERT_EQ(w.portSearch().state(), PortSearch::givenUp);
    }
    ASSERT_TRUE(Wait::forMs([&] { return !answers.messages.isEmpty(); }, bound));
    EXPECT_EQ(sim->model.requestCount(), 0u);

    const QString busy = c.unitElsewhere
                             ? locked + " is in use by another program: port_holder (pid " + pid +
                                   "). Close it, then try again."
                             : locked + " používá jiný program: port_holder (PID " + pid +
                                   "). Ukončete ho a zkuste to znovu.";
    const QString opening =
        c.unitElsewhere
            ? QStringLiteral(
                  "The unit answered on port com5. The search passed over ports that did not open:")
            : loadText(chosen, 17);
    EXPECT_EQ(answers.messages, QStringList{opening + "\n\n" + busy});

    // Freed, the port opens at the next search and its unit is found.
    ASSERT_TRUE(holder.release());
    w.startPortSearch();
    w.startTicking();
    ASSERT_TRUE(Wait::forMs(
        [&] {
            return w.portSearch().state() == PortSearch::idle && w.link().port().openIndex() == 1;
        },
        bound));
    EXPECT_EQ(sim->model.requestCount(), 1u);
    tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.messages.size(), 1); // nothing more to tell
}

INSTANTIATE_TEST_SUITE_P(Ends, LockedPortInSearch,
                         ::testing::Values(LockedSearchCase{"unitElsewhere", &Edition::english,
                                                            true},
                                           LockedSearchCase{"noUnit", &Edition::czech, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The route shows the port while one is open and the server of the internet
// page while none is, the moment either changes.
TEST_F(ShellFixture, RouteShowsThePortThenTheServerAsThePortCloses) {
    {
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        settings.setValue("relay/port", 8080);
    }
    simulateDevice(3);
    MainWindow& w = openWindow(Edition::english());
    w.stopTicking();
    const QString serial = "com3 · " + canonical(sim->linkPath()) + " · 19200 8N1";

    choosePort(2);
    EXPECT_EQ(route()->route(), serial);
    EXPECT_EQ(route()->toolTip(),
              "The next command goes to the unit through the serial port: " + serial);

    choosePort(notOpenEntry);
    EXPECT_EQ(route()->route(), "server localhost:8080 · KW7096Q");
    EXPECT_EQ(route()->toolTip(), "No port is open; the next command goes through the server: "
                                  "server localhost:8080 · KW7096Q");

    auto* serverName = w.internetPage()->findChild<QLineEdit*>(QStringLiteral("1021"));
    auto* userId = w.internetPage()->findChild<QLineEdit*>(QStringLiteral("1022"));
    serverName->setText("relay.example.net");
    EXPECT_EQ(route()->route(), "server relay.example.net:8080 · KW7096Q");
    userId->setText("358240051111110");
    EXPECT_EQ(route()->route(), "server relay.example.net:8080 · 358240051111110");

    // A port the search opens shows from the next tick on.
    w.startPortSearch();
    tick(1 + 3 * 2);
    ASSERT_EQ(status(), "3");
    tick();
    EXPECT_EQ(route()->route(), serial);
}

// A driver that refuses low latency, as some USB adapters' drivers do; one
// that takes it.
int refusingLowLatency(int fd, unsigned long request, void* argument) {
    if (request == TIOCSSERIAL) {
        errno = EINVAL;
        return -1;
    }
    if (request == TIOCGSERIAL) {
        std::memset(argument, 0, sizeof(serial_struct));
        return 0;
    }
    return ::ioctl(fd, request, argument);
}
int grantingLowLatency(int fd, unsigned long request, void* argument) {
    if (request == TIOCSSERIAL) return 0;
    if (request == TIOCGSERIAL) {
        std::memset(argument, 0, sizeof(serial_struct));
        static_cast<serial_struct*>(argument)->flags = ASYNC_LOW_LATENCY;
        return 0;
    }
    return ::ioctl(fd, request, argument);
}

// Where an adapter's driver refuses low latency and its hold-back timer
// stands above 1 ms, the route says how long replies are held and its tip
// names the remedy; otherwise the route is the port's alone.
TEST_F(ShellFixture, RouteNamesTheRemedyForAnAdapterThatHoldsRepliesBack) {
    QTemporaryDir system;
    ASSERT_TRUE(system.isValid());
    folders.system = system.path();
    simulateDevice(3);
    MainWindow& w = openWindow(Edition::czech());
    w.stopTicking();
    const QString node = canonical(sim->linkPath());
    const QString timer =
        system.path() + "/class/tty/" + QFileInfo(node).fileName() + "/device/latency_timer";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(timer).path()));
    const QString plain = "com3 · " + node + " · 19200 8N1";
    const struct {
        SerialPort::SystemIoctl driver;
        const char* timerMs; // null: no timer file
        QString route;
    } cases[] = {
        {refusingLowLatency, "16", plain + " · adaptér zdržuje odpovědi o 16 ms"},
        {refusingLowLatency, "1", plain},
        {refusingLowLatency, nullptr, plain},
        {grantingLowLatency, "16", plain},
        {nullptr, "16", plain}, // a pseudo-terminal's own driver
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route.toStdString() + " " + (c.timerMs ? c.timerMs : "-"));
        QFile::remove(timer);
        if (c.timerMs) {
            QFile file(timer);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.timerMs);
        }
        w.link().port().setSystemIoctl(c.driver);
        choosePort(2);
        ASSERT_TRUE(w.link().port().portOpen());
        EXPECT_EQ(route()->route(), c.route);
        const bool hint = c.route != plain;
        EXPECT_EQ(route()->toolTip().contains("sudo tee " + timer), hint);
        EXPECT_EQ(route()->toolTip().contains("latency_timer}=\"1\""), hint);
        choosePort(notOpenEntry);
    }
    w.link().port().setSystemIoctl(nullptr);
}

// In a window 1024 pixels wide, a long entry in list 1005 leaves the route
// its room, and the route of a port is shown whole; a long server route is
// shortened, whole in its tooltip. Neither raises the window's least width.
TEST_F(ShellFixture, LongEntriesAndRouteFitAWindowOf1024Pixels) {
    QTemporaryDir nodes;
    const QString adapterNode = nodes.filePath(QStringLiteral("ttyUSB0"));
    ASSERT_TRUE(makeFile(adapterNode));
    mapPort(1, adapterNode.toStdString());
    PortSurvey::ReportedPort adapter = adapterAt(adapterNode, "A50285BI-0000-1111-2222-3333");
    adapter.description = QStringLiteral("USB to RS-485 isolated industrial converter, four ports");
    survey = [adapter] { return PortSurvey({adapter}); };
    simulateDevice(3);
    MainWindow& w = openWindow(Edition::english());
    w.stopTicking();
    w.resize(1024, w.height());
    w.show();
    // Measured shown: the controls' sizes are final once they are polished.
    const int leastWidth = w.minimumSizeHint().width();
    choosePort(2);
    const QString serial = "com3 · " + canonical(sim->linkPath()) + " · 19200 8N1";
    ASSERT_TRUE(Wait::forMs([&] { return w.isVisible() && route()->text() == serial; }, bound))
        << route()->text().toStdString();

    const QString longHost = QString(60, u'r') + QStringLiteral(".cz");
    w.internetPage()->findChild<QLineEdit*>(QStringLiteral("1021"))->setText(longHost);
    choosePort(notOpenEntry);
    const QString server = "server " + longHost + ":80 · KW7096Q";
    EXPECT_EQ(route()->route(), server);
    EXPECT_TRUE(route()->text().contains(QChar(0x2026))) << route()->text().toStdString();
    EXPECT_TRUE(route()->toolTip().endsWith(server));
    EXPECT_EQ(w.minimumSizeHint().width(), leastWidth);
    EXPECT_LE(leastWidth, 1024);
    // The open list shows the long entry whole.
    EXPECT_GE(portList()->view()->minimumWidth(),
              portList()->view()->fontMetrics().horizontalAdvance(entryText(portList(), 0)));
}

class PlugAndGo : public ShellFixture {
  protected:
    // The device of port n is published at a path of the test's own, which
    // the test makes and removes as an adapter is plugged in and pulled out.
    QString plugPath(int portNumber) {
        const QString path = plugs.filePath(QStringLiteral("com%1").arg(portNumber));
        mapPort(portNumber, path.toStdString());
        return path;
    }
    bool plugIn(const QString& path) {
        return QFile::link(QString::fromStdString(sim->linkPath()), path);
    }
    bool foundOn(int index) {
        return Wait::forMs(
            [&] {
                return window->portSearch().state() == PortSearch::idle &&
                       window->link().port().openIndex() == index &&
                       status() == loadText(Edition::czech(), 16);
            },
            bound);
    }

    QTemporaryDir plugs;
};

struct NothingOpenCase {
    const char* name;
    bool searchGivenUp; // else the user chose "not open"
};
void PrintTo(const NothingOpenCase& c, std::ostream* out) {
    *out << c.name;
}
class DeviceAppears : public PlugAndGo, public ::testing::WithParamInterface<NothingOpenCase> {};

// A device that appears while no port is open is asked once, as the search
// would ask it, and found without a restart.
TEST_P(DeviceAppears, WhileNothingIsOpenAndIsFound) {
    simulateDevice(6);
    const QString plug = plugPath(6);
    MainWindow& w = openWindow();
    if (GetParam().searchGivenUp) {
        tick(1 + 3 * PortSearch::searchedPorts);
        ASSERT_EQ(w.portSearch().state(), PortSearch::givenUp);
        w.startTicking();
    } else {
        choosePort(notOpenEntry);
    }
    ASSERT_FALSE(w.link().portOpen());
    ASSERT_TRUE(route()->route().startsWith("server "));
    ASSERT_TRUE(isGreyed(portList(), 5));
    statusHistory.clear();

    ASSERT_TRUE(plugIn(plug));
    ASSERT_TRUE(foundOn(5));
    EXPECT_EQ(statusHistory, QStringList({"6", loadText(Edition::czech(), 16)}));
    EXPECT_EQ(sim->model.requestCount(), 1u);
    EXPECT_EQ(portList()->currentPort(), 5);
    EXPECT_TRUE(portIndicator()->isChecked());
    EXPECT_EQ(route()->route(), "com6 · " + canonical(sim->linkPath()) + " · 19200 8N1");
    EXPECT_FALSE(isGreyed(portList(), 5));
    EXPECT_TRUE(entryText(portList(), 5).endsWith(QStringLiteral("pseudoterminál")));
}

INSTANTIATE_TEST_SUITE_P(NothingOpen, DeviceAppears,
                         ::testing::Values(NothingOpenCase{"chosenNotOpen", false},
                                           NothingOpenCase{"searchGivenUp", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A device that appears on a port the search has passed is asked once the
// search has ended without a port.
TEST_F(PlugAndGo, DeviceOnAPortTheSearchHasPassedIsAskedWhenTheSearchEnds) {
    simulateDevice(2);
    const QString plug = plugPath(2);
    MainWindow& w = openWindow();
    tick(1 + 3 * 2);
    ASSERT_EQ(status(), "3");
    ASSERT_TRUE(plugIn(plug));
    ASSERT_TRUE(Wait::forMs([&] { return w.portSearch().pendingArrival() == 1; }, bound));
    EXPECT_FALSE(w.link().portOpen());
    EXPECT_EQ(sim->model.requestCount(), 0u);

    tick(3 * (PortSearch::searchedPorts - 2));
    ASSERT_EQ(w.portSearch().state(), PortSearch::givenUp);
    w.startTicking();
    ASSERT_TRUE(foundOn(1));
    EXPECT_EQ(sim->model.requestCount(), 1u);
    EXPECT_EQ(answers.messages, QStringList{loadText(Edition::czech(), 17)});
}

// Pulling out the open port's device closes the port and says so; the route
// turns to the server. Plugged in again, it is found again.
TEST_F(PlugAndGo, UnpluggingTheOpenPortClosesItAndTheRouteChanges) {
    simulateDevice(2);
    const QString plug = plugPath(2);
    ASSERT_TRUE(plugIn(plug));
    MainWindow& w = openWindow();
    ASSERT_TRUE(foundOn(1));
    ASSERT_EQ(route()->route(), "com2 · " + canonical(sim->linkPath()) + " · 19200 8N1");

    ASSERT_TRUE(QFile::remove(plug));
    ASSERT_TRUE(Wait::forMs([&] { return !w.link().portOpen(); }, bound));
    EXPECT_EQ(status(), "Port com2 (" + plug + ") byl odpojen; příkazy teď jdou přes server.");
    EXPECT_FALSE(portIndicator()->isChecked());
    EXPECT_EQ(portList()->currentPort(), notOpenEntry);
    EXPECT_EQ(route()->route(), "server localhost:80 · ID-uzivatele");
    EXPECT_TRUE(Wait::forMs([&] { return isGreyed(portList(), 1); }, bound));
    EXPECT_TRUE(Wait::forMs([&] { return !w.link().port().receiverRunning(); }, bound));

    ASSERT_TRUE(plugIn(plug));
    ASSERT_TRUE(foundOn(1));
    EXPECT_EQ(sim->model.requestCount(), 2u);
}

// An adapter is remembered by its udev name at start and when it is plugged
// in, so its port number follows it to whatever node it gets next time.
TEST_F(ShellFixture, AdaptersAreRememberedAtStartAndWhenPluggedIn) {
    {
        // The default map's USB range, but for com2, which a setting keeps.
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        for (int n = 1; n <= 16; ++n)
            if (n != 2) settings.remove(QStringLiteral("ports/com%1").arg(n));
    }
    ASSERT_TRUE(QDir().mkpath(folders.devices));
    ASSERT_TRUE(QDir().mkpath(folders.adapters));
    const auto node = [this](int n) {
        return QDir(folders.devices).filePath(QStringLiteral("ttyUSB%1").arg(n));
    };
    const auto byId = [this](const char* serial) {
        return QDir(folders.adapters)
            .filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_%1-if00-port0").arg(serial));
    };
    auto reported = std::make_shared<QList<PortSurvey::ReportedPort>>();
    survey = [reported] { return PortSurvey(*reported); };
    const auto plug = [&](int n, const char* serial) {
        if (!makeFile(node(n))) return false;
        reported->append(adapterAt(node(n), serial));
        return QFile::link(node(n), byId(serial));
    };
    const auto remembered = [](int n) {
        return QSettings(AppSettings::filePath(), QSettings::IniFormat)
            .value(QStringLiteral("ports/byId/com%1").arg(n))
            .toString();
    };
    const auto entryIs = [this](int index, const QString& text) {
        return Wait::forMs([&] { return entryText(portList(), index) == text; }, bound);
    };
    ASSERT_TRUE(plug(0, "A50285BI"));

    openWindow(Edition::english());
    PortList* list = portList();
    EXPECT_EQ(remembered(1), byId("A50285BI"));
    EXPECT_EQ(list->entry(0).path, byId("A50285BI"));
    EXPECT_EQ(entryText(list, 0),
              "com1 — " + QFileInfo(node(0)).canonicalFilePath() + " — FT232R USB UART (A50285BI)");

    // ttyUSB1 belongs to com2, which the setting holds: nothing in the map
    // leads there, and only the adapters' folder tells of the new adapter.
    ASSERT_TRUE(plug(1, "B7742QX1"));
    const QString second = QFileInfo(node(1)).canonicalFilePath();
    EXPECT_TRUE(entryIs(2, "com3 — " + second + " — FT232R USB UART (B7742QX1)"));
    EXPECT_EQ(remembered(3), byId("B7742QX1"));
    EXPECT_EQ(list->entry(2).path, byId("B7742QX1"));
    EXPECT_EQ(remembered(2), QString());

    // The first adapter comes back on the node the default map gives com4;
    // it stays com1, and com4 does not list it a second time.
    ASSERT_TRUE(QFile::remove(byId("A50285BI")));
    ASSERT_TRUE(QFile::remove(node(0)));
    EXPECT_TRUE(entryIs(0, "com1 — " + byId("A50285BI") + " — absent"));
    ASSERT_TRUE(plug(3, "A50285BI"));
    const QString fourth = QFileInfo(node(3)).canonicalFilePath();
    EXPECT_TRUE(entryIs(0, "com1 — " + fourth + " — FT232R USB UART (A50285BI)"));
    EXPECT_TRUE(entryIs(3, "com4 — absent"));
    EXPECT_EQ(remembered(4), QString());
}

} // namespace

namespace {
// A pseudo-terminal of the test's own, present as long as it lives.
class SparePty {
  public:
    SparePty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[64] = {};
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0 &&
            ptsname_r(master_, name, sizeof name) == 0)
            path_ = name;
    }
    ~SparePty() {
        if (master_ >= 0) ::close(master_);
    }
    const std::string& path() const { return path_; }

  private:
    int master_ = -1;
    std::string path_;
};
} // namespace

// The ports that are there come first in port order, then the remembered
// adapter that is unplugged, then one entry for the other ports and "not
// open"; a row chosen opens its own port number, and the other ports open
// in place on request.
TEST_P(PortListEntries, PresentPortsFirstThenRememberedAdaptersThenTheOthers) {
    const Edition& chosen = GetParam().edition();
    simulateDevice(6);
    SparePty second;
    ASSERT_FALSE(second.path().empty());
    mapPort(2, second.path());
    {
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("ports/byId/com4"),
                          folders.adapters +
                              QStringLiteral("/usb-FTDI_FT232R_A50285BI-if00-port0"));
    }
    MainWindow& w = openWindow(chosen);
    w.stopTicking();
    PortList* ports = portList();
    QStringList shown;
    for (int row = 0; row < ports->count(); ++row)
        shown << ports->itemText(row).section(QStringLiteral(" — "), 0, 0);
    const QString others = "▸ " + toolText(chosen, ToolText::portOtherPorts);
    EXPECT_EQ(shown, QStringList({"com2", "com6", "com4", others, "not open"}));
    EXPECT_EQ(ports->portAt(2), 3);
    EXPECT_TRUE(isGreyed(ports, 3));
    ports->setOthersShown(false);

    // The user picks the second row: com6, where the unit is.
    ports->setCurrentIndex(1);
    emit ports->activated(1);
    ASSERT_TRUE(w.link().port().portOpen());
    EXPECT_EQ(w.link().port().openIndex(), 5);
    EXPECT_EQ(ports->currentPort(), 5);

    // The entry of the others opens them in place; the port chosen stays.
    ports->setCurrentIndex(3);
    emit ports->activated(3);
    EXPECT_TRUE(ports->othersShown());
    EXPECT_EQ(ports->count(), 5 + 253);
    EXPECT_EQ(ports->currentPort(), 5);
    EXPECT_EQ(ports->itemText(4).section(QStringLiteral(" — "), 0, 0), "com1");
    EXPECT_EQ(ports->itemText(ports->count() - 1), "not open");
    // Every entry can show its whole text.
    EXPECT_GE(ports->view()->minimumWidth(),
              ports->view()->fontMetrics().horizontalAdvance(ports->itemText(0)));
    ports->hidePopup();
}
