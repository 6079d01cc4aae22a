// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelaySession.h"

#include "link/LinkTrace.h"
#include "link/Poster.h"
#include "link/TransferHold.h"
#include "platform/Codec.h"
#include "platform/Wait.h"
#include "texts/Texts.h"

#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <optional>

using RequestFormat::Parameter;

namespace {

// The session hands the window thread back after every status text so that
// ticks, repaints and the posted texts themselves go on.
void dispatchMessages() {
    Wait::dispatch();
}

// Bits 0 to count all set: every answer is present.
uint32_t allAnswersMask(uint32_t count) {
    return count >= 31 ? 0xFFFFFFFFu : (uint32_t{1} << (count + 1)) - 1;
}

} // namespace

RelaySession::RelaySession(TransferBuffer& buffer, TransferHolds& holds, const Timing& timing,
                           const Edition& edition)
    : buffer_(buffer), holds_(holds), timing_(timing), edition_(edition) {}

RelaySession::~RelaySession() = default;

void RelaySession::setAddressee(const QString& serverName, const QString& userId) {
    serverName_ = serverName;
    userId_ = userId;
}

int RelaySession::remoteTransferBlock(DeviceRequest request, uint32_t sendData,
                                      std::optional<std::size_t> dataPosition) {
    answers_.start(request, dataPosition.value_or(0));
    const TransferHold hold(holds_);
    sessionKind_ = request.kind;
    if (trace_) trace_->transferStarted(request, false);
    const int result = runSession(request, sendData, dataPosition);
    // Also when the session broke off early: no connection outlives it.
    closeSocket();
    return result;
}

int RelaySession::runSession(const DeviceRequest& request, uint32_t sendData,
                             std::optional<std::size_t> dataPosition) {
    postStatus(205);
    dispatchMessages();
    if (!connectServer()) {
        logText(224);
        return unreachable;
    }

    logText(213);
    if (requestCommand("rd?") == 0) {
        postStatus(212);
        dispatchMessages();
        return unreachable;
    }
    if (lastAnswerCode_ == RequestFormat::loginRefused) {
        logText(225);
        return unreachable;
    }
    postStatus(217);
    dispatchMessages();

    if (!postFrames(request, sendData, dataPosition)) return brokenOff;

    logText(218);
    if (!reconnect()) return brokenOff;
    answerCount_ = requestCommand("sz?") & 0x00FFFFFF;
    if (answerCount_ == 0 || answerCount_ > maxAnswerCount) return brokenOff;
    answers_.announced(answerCount_);
    logText(220);

    waitForAnswers();
    downloadAnswers();

    if (!reconnect()) return brokenOff;
    if (requestCommand("rd?") == 0) return unreachable;
    closeSocket();
    postStatus(217);
    dispatchMessages();
    logText(222);
    return done;
}

bool RelaySession::postFrames(const DeviceRequest& request, uint32_t sendData,
                              std::optional<std::size_t> dataPosition) {
    uint32_t remaining = request.length;
    uint32_t chunk = std::min(remaining, chunkSize);
    uint32_t offset = 0;
    bool due = sendData == 0;
    int index = 0;
    while (remaining > 0 || due) {
        dispatchMessages();
        if (!reconnect()) return false;
        DeviceRequest piece = request;
        piece.address = request.address + offset;
        piece.length = chunk;
        const uint8_t* data = nullptr;
        if (dataPosition) {
            // A chunk reaching past the transfer buffer would send bytes that are not ours.
            if (*dataPosition + offset + chunk > TransferBuffer::size) return false;
            data = buffer_.at(*dataPosition + offset);
        }
        if (requestCommand("cl?", Parameter::data, index, piece, data) == 0) return false;
        answers_.framePosted();
        offset += chunk;
        remaining -= chunk;
        chunk = std::min(remaining, chunkSize);
        ++index;
        due = false;
        postStatus(218);
        dispatchMessages();
    }
    return true;
}

void RelaySession::waitForAnswers() {
    int polls = 0;
    uint32_t previousCode = 0;
    const uint32_t answerBit = uint32_t{1} << answerCount_;
    const uint32_t allAnswers = allAnswersMask(answerCount_);
    // A poll at each change of the local clock's second, the first at once:
    // the last second polled starts as none. (Starting it as second 0 held
    // a session that got here in second :00 back until :01.)
    std::optional<Wait::Clock::time_point> nextPoll;
    for (;;) {
        dispatchMessages();
        if (nextPoll)
            Wait::until([] { return false; }, std::min(*nextPoll, timing_.end),
                        Wait::Rechecks::eventsOnly);
        if (timing_.ended()) return;
        // Taken before the poll: a poll that lasts past the change is followed by the next at once.
        nextPoll = timing_.pollOnClockSecond ? Wait::afterSecondChanges(1)
                                             : Wait::Clock::now() + timing_.pollPeriod;
        if (++polls > timing_.maxStillPolls) {
            logText(226);
            return;
        }
        if (!reconnect()) return;
        const uint32_t code = requestCommand("st?");
        if ((code & answerBit) == 0 || code == RequestFormat::notRegistered) return;
        if (code != previousCode) polls = 0;
        previousCode = code;
        postStatus(220);
        dispatchMessages();
        if ((code & allAnswers) == allAnswers) return;
    }
}

// Every announced answer is fetched, so the server sees the session it always
// sees and the internet log shows the code of each answer, also of those
// the server announced beyond the frames. Which answers count is up to
// answers_: one for a frame never posted is dropped unread.
void RelaySession::downloadAnswers() {
    logText(227);
    for (uint32_t i = 0; i < answerCount_; ++i) {
        dispatchMessages();
        if (!reconnect()) {
            message(QStringLiteral("neotevren socket"));
            break;
        }
        const uint32_t code = requestCommand("dr?", Parameter::answer, static_cast<int>(i));
        if (code == RequestFormat::notRegistered) {
            message(QStringLiteral("SID_NOT_REGISTRED"));
            continue;
        }
        if (answerReceived_) answers_.take(i, answer_.data(), answerKey_);
        postStatus(221);
        dispatchMessages();
    }
}

bool RelaySession::connectServer() {
    // 8-bit text through the edition's code page, as every text to the device
    // and the server; a control byte would cut the request line short or add
    // lines of its own, so such a request is not sent at all.
    std::string serverBytes = Codec::toCodePage(serverName_, edition_.codePage);
    std::string userBytes = Codec::toCodePage(userId_, edition_.codePage);
    if (!RequestFormat::isPlainText(serverBytes) || !RequestFormat::isPlainText(userBytes))
        return false;
    serverBytes_ = std::move(serverBytes);
    userBytes_ = std::move(userBytes);

    if (!socket_) {
        socket_ = std::make_unique<QTcpSocket>();
        QObject::connect(socket_.get(), &QAbstractSocket::errorOccurred,
                         [this](QAbstractSocket::SocketError error) {
                             if (error != QAbstractSocket::RemoteHostClosedError)
                                 receiveError_ = true;
                         });
        QObject::connect(socket_.get(), &QIODevice::readyRead, [this] { readable_ = true; });
    }
    closeSocket();
    receiveError_ = false;
    readable_ = false;
    const std::size_t hostLength = std::min<std::size_t>(serverBytes_.size(), maxHostLength);
    const QString host =
        QString::fromLatin1(serverBytes_.data(), static_cast<qsizetype>(hostLength));
    const auto port = static_cast<quint16>(port_);
    // Unbuffered: the request goes straight to the system and the answer
    // straight into answer_, where Qt's buffers would keep a chunk of their
    // own for each of the hundreds of sessions a fleet holds open.
    socket_->connectToHost(host, port, QIODevice::ReadWrite | QIODevice::Unbuffered,
                           QAbstractSocket::IPv4Protocol);
    // Name lookup and connect end after 10 s, the window going on meanwhile.
    QTcpSocket& socket = *socket_;
    const bool settled = Wait::until(
        [&socket] {
            const auto state = socket.state();
            return state == QAbstractSocket::ConnectedState ||
                   state == QAbstractSocket::UnconnectedState;
        },
        std::min(timing_.end, Wait::Clock::now() + timing_.connectTimeout),
        Wait::Rechecks::eventsOnly);
    if (settled && socket.state() == QAbstractSocket::ConnectedState) return true;
    closeSocket();
    return false;
}

bool RelaySession::reconnect() {
    closeSocket();
    return connectServer();
}

void RelaySession::closeSocket() {
    if (socket_) socket_->abort();
}

uint32_t RelaySession::requestCommand(std::string_view command, Parameter parameter, int index,
                                      const DeviceRequest& request, const uint8_t* data) {
    RequestFormat::buildRequest(requestText_, {serverBytes_, userBytes_}, command,
                                RequestFormat::makeRnd(), parameter, index, request, data,
                                answerKey_);
    exchangeParameter_ = parameter;
    const uint32_t code = serverExchange(requestText_);
    exchangeParameter_ = Parameter::none;
    return code;
}

uint32_t RelaySession::serverExchange(const RequestFormat::RequestText& text) {
    answerSize_ = 0;
    answer_[0] = 0;
    answerReceived_ = false;
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return 0;
    if (trace_) traceRequest(text);
    socket_->write(text.bytes.data(), static_cast<qint64>(text.size));

    QTcpSocket& socket = *socket_;
    const bool closed = Wait::until(
        [this, &socket] {
            if (readable_) takeAnswerBytes();
            return receiveError_ || socket.state() == QAbstractSocket::UnconnectedState;
        },
        timing_.receiveDeadline(), Wait::Rechecks::eventsOnly);
    takeAnswerBytes();
    answer_[answerSize_] = 0;
    if (trace_ && answerSize_ > 0) traceAnswer();
    if (!closed || receiveError_) return 0;
    answerReceived_ = true;

    lastAnswerCode_ = RequestFormat::answerCode(answer_.data());
    char code[9];
    std::snprintf(code, sizeof code, "%08x", lastAnswerCode_);
    logLine(QString::fromLatin1(code));
    return lastAnswerCode_;
}

// Keeps what fits the answer buffer (one byte stays free for the closing
// zero) and skips the rest, so a long answer is cut, never overrun. An
// unbuffered socket learns that the server closed only from a read, so this
// reads until there is nothing more, also when the answer buffer is full.
void RelaySession::takeAnswerBytes() {
    readable_ = false;
    while (socket_->isOpen()) {
        const std::size_t room = answer_.size() - 1 - answerSize_;
        char skipped[256];
        char* const into = room > 0 ? answer_.data() + answerSize_ : skipped;
        const qint64 got =
            socket_->read(into, static_cast<qint64>(room > 0 ? room : sizeof skipped));
        if (got < 0) {
            // The end of the answer, or a connection that broke off.
            if (socket_->error() != QAbstractSocket::RemoteHostClosedError) receiveError_ = true;
            return;
        }
        if (got == 0) return;
        if (room > 0) answerSize_ += static_cast<std::size_t>(got);
    }
}

void RelaySession::traceRequest(const RequestFormat::RequestText& text) {
    std::fill_n(secret_.begin(), text.size, false);
    if (exchangeParameter_ == Parameter::data) {
        const std::size_t key = text.view().find(answerKey_.view());
        if (key != std::string_view::npos)
            RequestFormat::markEncodedSecrets(text.size, key + answerKey_.size, sessionKind_,
                                              secret_.data());
    }
    trace_->bytes(LinkTrace::Direction::toRelay,
                  reinterpret_cast<const uint8_t*>(text.bytes.data()), text.size, secret_.data());
}

void RelaySession::traceAnswer() {
    std::fill_n(secret_.begin(), answerSize_, false);
    if (exchangeParameter_ == Parameter::answer) {
        const std::size_t key = lastAnswer().find(answerKey_.view());
        if (key != std::string_view::npos)
            RequestFormat::markEncodedSecrets(answerSize_, key + answerKey_.size, sessionKind_,
                                              secret_.data());
    }
    trace_->bytes(LinkTrace::Direction::fromRelay, reinterpret_cast<const uint8_t*>(answer_.data()),
                  answerSize_, secret_.data());
}

void RelaySession::logLine(const QString& text) {
    if (poster_) poster_->postLogLine((text + u'\n').toStdString());
    // The line is appended before the next one is made.
    dispatchMessages();
}

void RelaySession::postStatus(int textNumber) {
    if (poster_) poster_->postStatusText(textNumber);
}

void RelaySession::logText(int textNumber) {
    logLine(loadText(edition_, textNumber));
}

void RelaySession::message(const QString& text) {
    if (showMessage) showMessage(text);
}
