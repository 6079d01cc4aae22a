// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelayServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A request is at most 8190 characters; anything longer is not one of ours.
constexpr std::size_t requestLimit = 16384;
// The blank line that completes a request; takeRequest() passes the text on up to and including it
// and ignores what follows.
constexpr std::string_view requestEnd = "\r\n\r\n";

// Resetting fd to -1 makes a second call harmless: the listener may be closed by writeAnswer() and
// again by stop().
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}
} // namespace

RelayServer::RelayServer(RelayService& service) : service_(service) {}

RelayServer::~RelayServer() {
    stop();
}

bool RelayServer::start(const std::string& address, uint16_t port, std::string& error) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        return false;
    }
    // The longest queue of connects the system allows: a fleet of hundreds
    // connects at once, and a connect that finds the queue full is dropped
    // and tried again by TCP only a second later.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    // SO_REUSEADDR matters because this side closes first after an answer, which leaves
    // connections in TIME_WAIT that could otherwise block a restart on the same port.
    if (listener_ < 0 || ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        ::listen(listener_, SOMAXCONN) != 0) {
        // Taken before closeFd(), whose close() may overwrite errno.
        error = std::string("cannot listen: ") + std::strerror(errno);
        closeFd(listener_);
        return false;
    }
    // Reads the bound address back, since with port 0 the number is known only after bind().
    socklen_t length = sizeof where;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &length);
    port_ = ntohs(where.sin_port);
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    // Started last: run() uses listener_ and stop_ from its first pass.
    thread_ = std::thread([this] { run(); });
    return true;
}

void RelayServer::stop() {
    // Makes a second stop(), or one without a successful start(), do nothing; the destructor
    // relies on this.
    if (!thread_.joinable()) return;
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stop_, &one, sizeof one);
    // open_ has no lock and belongs to the thread while it runs, so it may be touched only after
    // the join.
    thread_.join();
    for (Connection& connection : open_)
        closeFd(connection.fd);
    open_.clear();
    openCount_ = 0;
    closeFd(listener_);
    closeFd(stop_);
}

// Each pass rebuilds the poll list as stop_, listener_, then open_ in order, so fds[i + 2] belongs
// to open_[i]. That pairing holds because open_ is replaced only after the serving loop and
// accept() appends after that.
void RelayServer::run() {
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({stop_, POLLIN, 0});
        // Once writeAnswer() has closed the listener this is -1; poll() skips negative descriptors
        // and reports no events for them.
        fds.push_back({listener_, POLLIN, 0});
        for (const Connection& connection : open_) {
            short events = POLLIN;
            // POLLOUT is asked for only while an answer is under way: an idle socket is nearly
            // always writable and would wake poll() without pause.
            if (connection.phase == Connection::Phase::writing) events |= POLLOUT;
            fds.push_back({connection.fd, events, 0});
        }
        if (::poll(fds.data(), fds.size(), pollTimeout()) < 0 && errno != EINTR) return;
        if (fds[0].revents) return;
        // Serve the connections polled above before new ones join the list.
        std::vector<Connection> still;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            if (serve(open_[i], fds[i + 2].revents))
                still.push_back(std::move(open_[i]));
            else
                closeFd(open_[i].fd);
        }
        open_ = std::move(still);
        if (fds[1].revents & POLLIN) accept();
        openCount_ = static_cast<int>(open_.size());
    }
}

void RelayServer::accept() {
    // Takes every waiting connect until the non-blocking accept4() fails, normally because the
    // queue is empty.
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        ++connections_;
        Connection connection;
        connection.fd = fd;
        open_.push_back(std::move(connection));
    }
}

// Milliseconds until the earliest delayed answer is due, 0 if one is overdue, or -1 to wait for
// events alone. Rounded up, so 2.3 ms left waits 3; rounding down would wake too early and spin
// until the time came.
int RelayServer::pollTimeout() const {
    int timeout = -1;
    const auto now = Clock::now();
    for (const Connection& connection : open_) {
        if (connection.phase != Connection::Phase::delaying) continue;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(connection.answerAt - now).count();
        const int wait = left > 0 ? static_cast<int>(left) : 0;
        if (timeout < 0 || wait < timeout) timeout = wait;
    }
    return timeout;
}

bool RelayServer::serve(Connection& connection, short events) {
    using Phase = Connection::Phase;
    // Read in every phase, since a read of 0 bytes is how a client that left is noticed, even on a
    // held connection. Bytes that come after the request was taken are dropped.
    if (events & POLLIN) {
        char bytes[4096];
        const ssize_t got = ::read(connection.fd, bytes, sizeof bytes);
        if (got == 0) return false; // the client gave up
        if (got < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (got > 0 && connection.phase == Phase::reading) {
            connection.received.append(bytes, static_cast<std::size_t>(got));
            if (!takeRequest(connection)) return false;
        }
    } else if (events & (POLLERR | POLLHUP)) {
        return false;
    }
    // The steps follow on from each other, so a request completed above with no delay set is
    // answered in the same pass.
    if (connection.phase == Phase::delaying && Clock::now() >= connection.answerAt)
        connection.phase = Phase::writing;
    if (connection.phase == Phase::writing) return writeAnswer(connection);
    return true;
}

bool RelayServer::takeRequest(Connection& connection) {
    const std::size_t end = connection.received.find(requestEnd);
    // Incomplete requests wait for more bytes until 16384 have gathered; then false closes the
    // connection.
    if (end == std::string::npos) return connection.received.size() < requestLimit;
    const std::string_view request(connection.received.data(), end + requestEnd.size());
    RelayService::Outcome outcome = service_.handle(request);
    using Action = RelayService::Outcome::Action;
    if (outcome.action == Action::close) return false;
    if (outcome.action == Action::hold) {
        connection.phase = Connection::Phase::held;
        return true;
    }
    connection.answer = std::move(outcome.text);
    connection.thenRefuse = outcome.thenRefuse;
    connection.phase = Connection::Phase::delaying;
    // The delay counts from the moment the service has decided, and is read anew for each request.
    connection.answerAt = Clock::now() + std::chrono::milliseconds(service_.faults().delayMs);
    return true;
}

// The answer ends when the server closes the connection.
bool RelayServer::writeAnswer(Connection& connection) {
    while (connection.sent < connection.answer.size()) {
        const ssize_t put = ::send(connection.fd, connection.answer.data() + connection.sent,
                                   connection.answer.size() - connection.sent, MSG_NOSIGNAL);
        // A full socket buffer keeps the connection, and sent remembers where to go on at the next
        // POLLOUT. MSG_NOSIGNAL turns a vanished client into an error here instead of a SIGPIPE
        // that would end the process.
        if (put < 0) return errno == EAGAIN || errno == EINTR;
        connection.sent += static_cast<std::size_t>(put);
    }
    // Without a listener the kernel refuses the next connect at once. Closed
    // before this connection is, so the client cannot get in between.
    if (connection.thenRefuse) closeFd(listener_);
    return false;
}
