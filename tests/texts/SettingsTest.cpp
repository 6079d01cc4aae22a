// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigFolder.h"

using Settings = ConfigFolder;

// Nothing is written to the fixture's folder first, so load() has to supply each of these values
// itself.
TEST_F(Settings, WithoutAFileTheBuiltInValuesHold) {
    const AppSettings settings = AppSettings::load();
    EXPECT_EQ(settings.devicePassword, "0958");
    EXPECT_EQ(settings.accessWord, "quilsendorap");
    EXPECT_EQ(settings.relayHost, "localhost");
    EXPECT_EQ(settings.relayPort, 80);
    EXPECT_TRUE(settings.relayUserId.isEmpty());
    EXPECT_TRUE(settings.askBackupBeforeWrite);
    // The expected path is computed, not spelled out; DefaultPortMap below pins the map's actual
    // values.
    EXPECT_EQ(settings.portPath(1), defaultPortPath(1));
    EXPECT_FALSE(settings.traceEnabled);
}

TEST_F(Settings, EveryKeyIsReadFromTheUsersFile) {
    // The values differ from the built-in ones checked above, so a key that load() ignored would
    // fail here. The one exception is com5, left empty to show that an empty path counts as no
    // path.
    writeSettings("[device]\npassword=1234\n"
                  "[service]\naccessWord=otevri\n"
                  "[relay]\nhost=relay.example.org\nport=8080\nuserId=KX1\n"
                  "[ports]\ncom3=/dev/pts/7\ncom100=/tmp/velaconf-port\ncom5=\n"
                  "[backup]\naskBeforeWrite=false\n"
                  "[trace]\nenabled=true\n");
    const AppSettings settings = AppSettings::load();
    EXPECT_EQ(settings.devicePassword, "1234");
    EXPECT_EQ(settings.accessWord, "otevri");
    EXPECT_EQ(settings.relayHost, "relay.example.org");
    EXPECT_EQ(settings.relayPort, 8080);
    EXPECT_EQ(settings.relayUserId, "KX1");
    EXPECT_FALSE(settings.askBackupBeforeWrite);
    EXPECT_EQ(settings.portPath(3), "/dev/pts/7");
    EXPECT_EQ(settings.portPath(100), "/tmp/velaconf-port");
    EXPECT_EQ(settings.portPath(5), defaultPortPath(5)); // empty: the default map
    // com4 is not in the file: having a [ports] section does not switch off the default map for
    // ports it leaves out.
    EXPECT_EQ(settings.portPath(4), defaultPortPath(4));
    EXPECT_TRUE(settings.traceEnabled);
}

TEST_F(Settings, TheTraceSwitchIsStoredBesideTheOtherKeys) {
    writeSettings("[relay]\nport=8080\n");
    // Storing must touch one key only. The port is 8080 because a file rewritten without its
    // [relay] section would read back as the default 80.
    ASSERT_TRUE(AppSettings::storeTraceEnabled(true));
    EXPECT_TRUE(AppSettings::load().traceEnabled);
    ASSERT_TRUE(AppSettings::storeTraceEnabled(false));
    const AppSettings settings = AppSettings::load();
    EXPECT_FALSE(settings.traceEnabled);
    EXPECT_EQ(settings.relayPort, 8080);
}

TEST_F(Settings, UnusableValuesKeepTheDefaults) {
    // 0 and 65536 are the nearest numbers outside 1 to 65535; the last check of this test shows
    // that 65535 itself is taken.
    const char* badPorts[] = {"0", "-1", "65536", "http", "", "80x"};
    for (const char* port : badPorts) {
        // writeSettings() truncates the file, so each round sees its own port only. The empty host
        // is there each time and must give "localhost".
        writeSettings((std::string("[relay]\nhost=\nport=") + port + "\n").c_str());
        EXPECT_EQ(AppSettings::load().relayPort, 80) << port;
        EXPECT_EQ(AppSettings::load().relayHost, "localhost") << port;
    }
    for (const char* ask : {"", "perhaps", "2"}) {
        // The default is true, so a value wrongly taken as "no" shows here.
        writeSettings((std::string("[backup]\naskBeforeWrite=") + ask + "\n").c_str());
        EXPECT_TRUE(AppSettings::load().askBackupBeforeWrite) << ask;
    }
    writeSettings("[relay]\nport=65535\n");
    EXPECT_EQ(AppSettings::load().relayPort, 65535);
}

TEST_F(Settings, PortsOutsideOneTo256HaveNoPath) {
    // com0 and com257 get paths on purpose: the range must win over what the file says.
    writeSettings("[ports]\ncom0=/dev/pts/1\ncom257=/dev/pts/2\ncom256=/dev/pts/3\n");
    for (int n : {0, -1, 257, 1000})
        EXPECT_TRUE(AppSettings::load().portPath(n).isEmpty()) << n;
    // The default map has nothing for 256, so this path can come only from the file.
    EXPECT_EQ(AppSettings::load().portPath(256), "/dev/pts/3");
}

TEST(DefaultPortMap, UsbThenAcmThenBuiltInSerialThenNone) {
    struct Case {
        int n;
        const char* path;
    };
    // The cases stand at the ends of each run, where an offset error shows: 16 gives ttyUSB15 (16
    // - 1), 32 gives ttyACM15 (32 - 17), 64 gives ttyS31 (64 - 33). 65 and 256 are valid ports
    // without a default; 0 and 257 are out of range.
    const Case cases[] = {
        {1, "/dev/ttyUSB0"},
        {16, "/dev/ttyUSB15"},
        {17, "/dev/ttyACM0"},
        {32, "/dev/ttyACM15"},
        {33, "/dev/ttyS0"},
        {64, "/dev/ttyS31"},
        {65, ""},
        {256, ""},
        {0, ""},
        {257, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultPortPath(c.n), c.path) << c.n;
}
