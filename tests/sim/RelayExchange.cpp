// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelayExchange.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace simtest {

namespace {

// Writes relay request texts, takes answers apart and carries one exchange over a loopback TCP
// connection. The three writers of RelayTexts differ only in command, parameter, index and data;
// build formats each into a RequestText and returns a string copy. The answer key that build
// receives is dropped, so replyIn makes its own from the index. replyIn and codeOf need only the
// answer text, whether it came from exchangeOnLoopback or from a service called in the same
// process.
std::string build(std::string_view command, RequestFormat::Parameter parameter, int index,
                  const DeviceRequest& request, const uint8_t* data) {
    RequestFormat::RequestText text;
    RequestFormat::AnswerKey key;
    RequestFormat::buildRequest(text, {"", "demo"}, command, RequestFormat::makeRnd(123), parameter,
                                index, request, data, key);
    return std::string(text.view());
}

} // namespace

std::string RelayTexts::plain(std::string_view command) {
    return build(command, RequestFormat::Parameter::none, 0, {}, nullptr);
}

std::string RelayTexts::post(int index, const DeviceRequest& request, const Bytes& data) {
    return build("cl?", RequestFormat::Parameter::data, index, request,
                 data.empty() ? nullptr : data.data());
}

std::string RelayTexts::fetch(int index) {
    return build("dr?", RequestFormat::Parameter::answer, index, {}, nullptr);
}

Bytes RelayTexts::replyIn(const std::string& answer, int index) {
    RequestFormat::AnswerKey key;
    // Index 12 gives the key "r12=" with size 4.
    const std::string name = "r" + std::to_string(index) + "=";
    std::copy(name.begin(), name.end(), key.text.begin());
    key.size = name.size();
    // The decoder gets only a pointer, so the buffer has its full capacity beforehand and is cut
    // to the decoded count afterwards. A negative count becomes an empty result.
    Bytes decoded(RequestFormat::decodedCapacity);
    const int count = RequestFormat::decodeAnswerData(answer.c_str(), key, decoded.data());
    decoded.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
    return decoded;
}

uint32_t codeOf(const std::string& answer) {
    return RequestFormat::answerCode(answer.c_str());
}

std::string exchangeOnLoopback(uint16_t port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bounded: a server that holds the connection ends the wait after 5 s.
    const timeval bound{5, 0};
    // The limit applies to each recv call, not to the exchange as a whole.
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    std::string answer;
    // A short send counts as failure and leaves the answer empty. MSG_NOSIGNAL keeps a closed peer
    // from ending the test process with SIGPIPE.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        char chunk[4096];
        // Ends when the peer closes, on an error or on the timeout; what arrived before that is
        // kept.
        for (ssize_t got; (got = ::recv(fd, chunk, sizeof chunk, 0)) > 0;)
            answer.append(chunk, static_cast<std::size_t>(got));
    }
    if (fd >= 0) ::close(fd);
    return answer;
}

} // namespace simtest
