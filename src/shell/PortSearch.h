// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/PortProblem.h"
#include "texts/PortEntryText.h"

#include <QList>
#include <QObject>
#include <QString>

class DeviceLink;
class PageHost;

// The port controls of the main window that the search moves.
class PortControls {
  public:
    virtual ~PortControls() = default;
    // Check box 1004: a port found or chosen is open.
    virtual void setPortIndicator(bool open) = 0;
    // List 1005 shows entry index (0 to 255 the ports, 256 "not open").
    virtual void showPortEntry(int index) = 0;
    // Where port index + 1 leads in the port map; empty when nowhere.
    virtual QString portPath(int index) const = 0;
};

constexpr int portEntryCount = portEntryTotal;
constexpr int notOpenEntry = notOpenEntryIndex;

// Finds the port the device is attached to: from the first tick, and again on
// "?", it opens one port after another and asks each for its firmware
// version; the first port that answers stays open. A port it may not open,
// or one that another process holds, is passed by and named, with its
// remedy, when the search ends. A port whose device appears while none is
// open is asked once, the same way; when the open port's device goes away,
// the port closes.
class PortSearch : public QObject {
  public:
    enum State { searching = 0, givenUp = 1, found = 10, probingArrival = 20, idle = 100 };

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
    // The device of port index has just appeared: while no port is open, it
    // is asked once (now, or when the search or transfer of the moment ends).
    void deviceAppeared(int index);
    // The device of port index has gone: the port closes if it is the open one.
    void deviceGone(int index);

    State state() const { return state_; }
    int portIndex() const { return portIndex_; }
    int searchTicks() const { return searchTicks_; }
    bool probeRunning() const { return probeRunning_; }
    int pendingArrival() const { return pendingArrival_; }

  private:
    // A port the search could not open for a reason the user can mend.
    struct Refusal {
        int index;
        PortProblem problem;
    };

    bool searchStep();
    void giveUp();
    void announce();
    void startProbe();
    void runProbe(int probedIndex);
    void probeArrival(int index);
    void arrivalUnanswered(int index);
    void notePendingArrival();
    PortProblem openProblem(int index) const;
    // What the end of the search tells the user, in full: no port found, or
    // the port found; with why ports were passed over and how to mend it.
    // Empty when a port was found and nothing was passed over that matters.
    QString closingMessage() const;
    // Shows message (none when empty) once the tick is over, and forgets the
    // refusals it tells of.
    void tellLater(const QString& message);
    // The refusals, one text for each remedy; busyOnly: only ports that
    // another process holds.
    QString refusalsText(bool busyOnly) const;

    DeviceLink& link_;
    PageHost& host_;
    PortControls& controls_;
    State state_ = searching;
    int searchTicks_ = startTicks;
    int portIndex_ = -1;
    bool probeRunning_ = false;
    // The state the search was in before a port that appeared was asked.
    State stateBeforeArrival_ = idle;
    // A port that appeared while it could not be asked; -1 none.
    int pendingArrival_ = -1;
    QList<Refusal> refusals_;
};
