// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "pages/ConfigurationPage.h"
#include "relay-sim/RelayServer.h"
#include "relay-sim/RelayService.h"
#include "sim/DeviceModel.h"
#include "sim/PtyDevice.h"
#include "support/gui/TestHost.h"
#include "texts/ConfigFolder.h"

#include <QTemporaryDir>
#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QListView;

enum class Path { serial, server };
std::string pathName(Path path);
// Test names and messages show the path by name.
inline void PrintTo(Path path, std::ostream* out) {
    *out << pathName(path);
}

// 5.3.2018 14:05:09 local time, standing still.
std::time_t deviceTime();

// The configuration page with a TestHost in place of the main window, and one
// simulated device reached both ways: on a pseudo-terminal mapped as com3, and
// behind relay-sim on loopback. The device's clock stands at 5.3.2018 14:05:09.
class PageRig : public ConfigFolder {
  protected:
    static constexpr int portNumber = 3;

    explicit PageRig(const Edition& edition = Edition::czech(),
                     const Timing& timing = fastPollTiming())
        : host(edition, timing) {}

    void SetUp() override;
    void TearDown() override;

    // Which way the page's commands go: an open port or none.
    void use(Path path);
    // A new page, as after a program start (the device keeps its memory).
    void restartPage();

    // Presses the button with that control number and lets the posted texts in.
    void press(int control);
    QLineEdit* edit(int control) const;
    QCheckBox* box(int control) const;
    QListView* list() const;

    // The texts the server path posted, or shown directly on the serial path.
    bool statusShows(int textNumber) const;
    std::vector<SeenRequest> requests() const { return device.requests(); }
    std::vector<uint8_t> memory(uint32_t address, std::size_t count) const {
        return device.peek(address, count);
    }
    void setMemory(uint32_t address, const std::vector<uint8_t>& bytes);

    DeviceModel device{DeviceMemory::initialContents(), DeviceClock(deviceTime)};
    PtyDevice pty{device};
    RelayService relay{device};
    RelayServer relayServer{relay};
    TestHost host;
    RecordingPoster& poster = host.poster();
    std::unique_ptr<ConfigurationPage> page;
    Path path = Path::serial;

  private:
    QTemporaryDir ptyFolder_;
};

// The rig in the English edition.
class EnglishPageRig : public PageRig {
  protected:
    EnglishPageRig() : PageRig(Edition::english()) {}
};

// The same rig, run once per path.
class BothPaths : public PageRig, public ::testing::WithParamInterface<Path> {
  protected:
    void SetUp() override {
        PageRig::SetUp();
        use(GetParam());
    }
};
