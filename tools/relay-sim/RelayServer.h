// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "relay-sim/RelayService.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// The relay server on TCP: a thread of its own polls the listening socket
// and every connection, so it can run inside a test process beside the Qt
// event loop. One request per connection; the service decides the answer.
class RelayServer {
  public:
    explicit RelayServer(RelayService& service);
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Listens on address (dotted IPv4) and port; port 0 picks a free one,
    // which port() then tells. Starts the thread.
    bool start(const std::string& address, uint16_t port, std::string& error);
    // Stops the thread and closes every connection.
    void stop();
    uint16_t port() const { return port_; }
    // Connections accepted since start, and those still open.
    int connections() const { return connections_.load(); }
    int openConnections() const { return openCount_.load(); }

  private:
    using Clock = std::chrono::steady_clock;
    struct Connection {
        int fd = -1;
        std::string received;
        std::string answer;
        std::size_t sent = 0;
        bool thenRefuse = false; // close the listener once the answer has gone
        enum class Phase { reading, delaying, writing, held } phase = Phase::reading;
        Clock::time_point answerAt;
    };

    void run();
    void accept();
    // False when the connection is done with.
    bool serve(Connection& connection, short events);
    bool takeRequest(Connection& connection);
    bool writeAnswer(Connection& connection);
    int pollTimeout() const;

    RelayService& service_;
    int listener_ = -1;
    int stop_ = -1; // eventfd: readable once stop() is called
    uint16_t port_ = 0;
    std::vector<Connection> open_;
    std::thread thread_;
    std::atomic<int> connections_{0};
    std::atomic<int> openCount_{0};
};
