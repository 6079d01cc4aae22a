// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "KnownContents.h"
#include "link/ReplyParser.h"
#include "link/SerialExchange.h"
#include "link/SerialLink.h"
#include "link/TransferBuffer.h"
#include "link/TransferHold.h"
#include "net/RelaySession.h"
#include "platform/Timing.h"
#include "texts/Edition.h"

#include "platform/TickClock.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class LinkTrace;
class Poster;

// The one link to the device: the serial port with its receive path and
// parser, the serial exchange, the relay session, the transfer buffer they
// share and the hold that lets one transfer run at a time. The main window
// owns one and hands it to the pages, the settings files, the port search
// and the password change; the command line and the tests own their own.
class DeviceLink {
  public:
    using PortPath = std::function<std::string(int portNumber)>;

    DeviceLink(const Edition& edition, PortPath portPath,
               const Timing& timing = Timing::standard());
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    const Edition& edition() const { return edition_; }
    const Timing& timing() const { return timing_; }
    SerialLink& port() { return port_; }
    ReplyParser& parser() { return parser_; }
    SerialExchange& exchange() { return exchange_; }
    RelaySession& relay() { return relay_; }
    TransferBuffer& buffer() { return buffer_; }
    uint8_t* transferBuffer() { return buffer_.data(); }

    // A port is open: commands take the serial path, else the relay path.
    bool portOpen() const { return port_.portOpen(); }
    // A transfer holds the link; no other may start.
    bool busy() const { return holds_.held(); }
    TransferHolds& holds() { return holds_; }

    // Who hears of progress, posted texts and log lines (null: nobody).
    void setPoster(Poster* poster);
    Poster* poster() const { return poster_; }
    // Who records what goes over the line and to the relay (null: nobody).
    void setTrace(LinkTrace* trace);
    LinkTrace* trace() const { return trace_; }
    // The user asks the running transfer to stop after the chunk or piece in flight.
    void cancelTransfer() { holds_.requestCancel(); }

    // The link's share of every tick: an idle tick for the parser, the
    // receiver started when a port is open and none runs, the ring drained.
    void tick();
    // The link counts ticks now: a frame or line is in progress (30 idle
    // ticks abandon it), or an open port's receiver has to be started again.
    bool countsTicks() const;
    // Called when the link starts to count ticks, so that a tick that sleeps
    // while nothing counts wakes up.
    void setTickWake(std::function<void()> wake) { tickWake_ = std::move(wake); }
    // For owners without a window tick of their own (command line, tests).
    void startTicking();
    void stopTicking();

    // The IMEI last read from the unit (first 15 characters; the page puts it
    // into the user id, backups are named by it).
    static constexpr int imeiLength = 15; // an IMEI names the unit by these characters
    const QString& imeiText() const { return imeiText_; }
    void setImeiText(const QString& text) { imeiText_ = text; }
    // The unit answered its IMEI now: on the serial line it names the unit
    // for as long as the port stays open.
    void noteImeiRead(const QString& imei);

    // Which unit the next command reaches: its IMEI on the serial line once
    // it was read on the open port, the relay route (server, port, user id)
    // through the server. Empty when it is not known.
    QString unitKey() const;
    // The IMEI of the unit the next command reaches, when it was read on the
    // open port; empty through the server or before it was read.
    QString lineImei() const;
    // As lineImei, and through the server the IMEI read earlier in this run
    // from the unit of the same route (server, port, user id).
    QString unitImei() const;
    // What that unit held when last read or written and checked in this run.
    KnownContents& knownContents() { return knownContents_; }

  private:
    void drain();

    const Edition& edition_;
    Timing timing_;
    TransferBuffer buffer_;
    TransferHolds holds_;
    SerialLink port_;
    ReplyParser parser_;
    SerialExchange exchange_;
    RelaySession relay_;
    Poster* poster_ = nullptr;
    LinkTrace* trace_ = nullptr;
    QString imeiText_;
    QString lineImei_;                   // the IMEI read on the open port…
    uint64_t lineImeiOpens_ = 0;         // …that was opened as the port'th
    QHash<QString, QString> relayImeis_; // by unitKey(): the IMEIs read through the server
    KnownContents knownContents_;
    std::function<void()> tickWake_;
    // The receive thread wakes the link through queued calls on this object's thread.
    QObject wakeTarget_;
    TickClock ownTick_;
};
