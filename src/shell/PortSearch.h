#pragma once
#include <QObject>
#include <QString>

class DeviceLink;
class PageHost;
struct AppSettings;

// The port controls of the main window that the search moves.
class PortControls {
  public:
    virtual ~PortControls() = default;
    // Check box 1004: a port found or chosen is open.
    virtual void setPortIndicator(bool open) = 0;
    // List 1005 shows entry index (0 to 255 the ports, 256 "not open").
    virtual void showPortEntry(int index) = 0;
};

// The entry of list 1005 at index: "com1 — /dev/ttyUSB0" for the ports, so
// the user sees which device each number stands for, and "not open" last.
QString portEntryText(const AppSettings& settings, int index);
constexpr int portEntryCount = 257;
constexpr int notOpenEntry = 256;

// Finds the port the device is attached to: from the first tick, and again on
// "?", it opens one port after another and asks each for its firmware
// version; the first port that answers stays open.
class PortSearch : public QObject {
  public:
    enum State { searching = 0, givenUp = 1, found = 10, idle = 100 };

    static constexpr int ticksPerPort = 10;
    static constexpr int ticksAfterFailedOpen = 7; // a missing port costs 3 ticks
    static constexpr int searchedPorts = 255;
    static constexpr int startTicks = 5000; // the first step tries a port at once

    PortSearch(DeviceLink& link, PageHost& host, PortControls& controls);

    // State 0 from port 1 on; the open port stays open until the next try.
    void restart();
    // One step of the tick; false when the rest of the tick is skipped.
    bool step();
    // The user picked entry index of list 1005.
    void choosePort(int index);

    State state() const { return state_; }
    int portIndex() const { return portIndex_; }
    int searchTicks() const { return searchTicks_; }
    bool probeRunning() const { return probeRunning_; }

  private:
    bool searchStep();
    void giveUp();
    void announce();
    void startProbe();
    void runProbe(int probedIndex);

    DeviceLink& link_;
    PageHost& host_;
    PortControls& controls_;
    State state_ = searching;
    int searchTicks_ = startTicks;
    int portIndex_ = -1;
    bool probeRunning_ = false;
};
