#include "RelaySession.h"

#include "link/LinkShared.h"
#include "link/Poster.h"
#include "platform/Codec.h"
#include "platform/ProgramTexts.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTime>
#include <algorithm>
#include <cstdio>

using RequestFormat::Parameter;

namespace {

// The session hands the window thread back after every status text so that
// ticks, repaints and the posted texts themselves go on.
void dispatchMessages() {
    QCoreApplication::processEvents();
}

int localSecond() {
    return QTime::currentTime().second();
}

// Bits 0 to count all set: every answer is present.
uint32_t allAnswersMask(uint32_t count) {
    return count >= 31 ? 0xFFFFFFFFu : (uint32_t{1} << (count + 1)) - 1;
}

} // namespace

RelaySession::RelaySession() = default;
RelaySession::~RelaySession() = default;

int RelaySession::remoteTransferBlock(DeviceRequest request, uint32_t sendData,
                                      std::optional<std::size_t> dataPosition) {
    repliesReceived_ = 0;
    framesPosted_ = 0;
    const TransferHold hold;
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
    logText(220);

    waitForAnswers();
    downloadAnswers(dataPosition);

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
    auto& buffer = linkShared().transferBuffer;
    while (remaining > 0 || due) {
        dispatchMessages();
        if (!reconnect()) return false;
        DeviceRequest piece = request;
        piece.address = request.address + offset;
        piece.length = chunk;
        const uint8_t* data = nullptr;
        if (dataPosition) {
            // A chunk reaching past the transfer buffer would send bytes that are not ours.
            if (*dataPosition + offset + chunk > buffer.size()) return false;
            data = buffer.data() + *dataPosition + offset;
        }
        if (requestCommand("cl?", Parameter::data, index, piece, data) == 0) return false;
        ++framesPosted_;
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
    int lastSecond = 0;
    uint32_t previousCode = 0;
    const uint32_t answerBit = uint32_t{1} << answerCount_;
    const uint32_t allAnswers = allAnswersMask(answerCount_);
    bool more = true;
    while (more) {
        dispatchMessages();
        if (localSecond() == lastSecond) {
            // Poll once per change of the clock's second, sleeping in the event loop till then.
            Wait::until([lastSecond] { return localSecond() != lastSecond; },
                        Wait::afterSecondChanges(1));
            continue;
        }
        lastSecond = localSecond();
        if (++polls > maxStillPolls) {
            logText(226);
            return;
        }
        if (!reconnect()) return;
        const uint32_t code = requestCommand("st?");
        if ((code & answerBit) == 0 || code == RequestFormat::notRegistered) return;
        if (code != previousCode) polls = 0;
        previousCode = code;
        if ((code & allAnswers) == allAnswers) more = false;
        postStatus(220);
        dispatchMessages();
    }
}

void RelaySession::downloadAnswers(std::optional<std::size_t> dataPosition) {
    logText(227);
    const std::size_t start = dataPosition.value_or(0);
    for (uint32_t i = 0; i < answerCount_; ++i) {
        dispatchMessages();
        // Positions past the buffer's end are wrapped by the parser itself.
        linkShared().dataPosition = start + std::size_t{chunkSize} * i;
        if (!reconnect()) {
            message(QStringLiteral("neotevren socket"));
            return;
        }
        const uint32_t code = requestCommand("dr?", Parameter::answer, static_cast<int>(i));
        if (code == RequestFormat::notRegistered) {
            message(QStringLiteral("SID_NOT_REGISTRED"));
            continue;
        }
        if (answerReceived_) feedAnswer();
        postStatus(221);
        dispatchMessages();
    }
}

void RelaySession::feedAnswer() {
    const uint32_t before = link_.completedReplies();
    RequestFormat::decodeAnswer(answer_.data(), answerKey_, link_);
    repliesReceived_ += static_cast<int>(link_.completedReplies() - before);
}

bool RelaySession::connectServer() {
    const ProgramTexts& texts = programTexts();
    std::string serverName = Codec::lowBytes(texts.serverName);
    std::string userId = Codec::lowBytes(texts.userId);
    // A control byte would cut the request line short or add lines of its own;
    // such a request is not sent at all.
    if (!RequestFormat::isPlainText(serverName) || !RequestFormat::isPlainText(userId))
        return false;
    serverName_ = std::move(serverName);
    userId_ = std::move(userId);

    if (!socket_) {
        socket_ = std::make_unique<QTcpSocket>();
        QObject::connect(socket_.get(), &QAbstractSocket::errorOccurred,
                         [this](QAbstractSocket::SocketError error) {
                             if (error != QAbstractSocket::RemoteHostClosedError)
                                 receiveError_ = true;
                         });
    }
    closeSocket();
    receiveError_ = false;
    const std::size_t hostLength = std::min<std::size_t>(serverName_.size(), maxHostLength);
    const QString host =
        QString::fromLatin1(serverName_.data(), static_cast<qsizetype>(hostLength));
    const auto port = static_cast<quint16>(appSettings().relayPort);
    socket_->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
    // Name lookup and connect end after 10 s, the window going on meanwhile.
    QTcpSocket& socket = *socket_;
    const bool settled = Wait::forMs(
        [&socket] {
            const auto state = socket.state();
            return state == QAbstractSocket::ConnectedState ||
                   state == QAbstractSocket::UnconnectedState;
        },
        connectTimeoutMs);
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
    RequestFormat::buildRequest(requestText_, {serverName_, userId_}, command,
                                RequestFormat::makeRnd(), parameter, index, request, data,
                                answerKey_);
    return serverExchange(requestText_);
}

uint32_t RelaySession::serverExchange(const RequestFormat::RequestText& text) {
    answerSize_ = 0;
    answer_[0] = 0;
    answerReceived_ = false;
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return 0;
    socket_->write(text.bytes.data(), static_cast<qint64>(text.size));

    QTcpSocket& socket = *socket_;
    const bool closed = Wait::until(
        [this, &socket] {
            takeAnswerBytes();
            return receiveError_ || socket.state() == QAbstractSocket::UnconnectedState;
        },
        Wait::afterSecondChanges(receiveSecondChanges));
    takeAnswerBytes();
    answer_[answerSize_] = 0;
    if (!closed || receiveError_) return 0;
    answerReceived_ = true;

    lastAnswerCode_ = RequestFormat::answerCode(answer_.data());
    char code[9];
    std::snprintf(code, sizeof code, "%08x", lastAnswerCode_);
    logLine(QString::fromLatin1(code));
    return lastAnswerCode_;
}

// Keeps what fits the answer buffer (one byte stays free for the closing
// zero) and skips the rest, so a long answer is cut, never overrun.
void RelaySession::takeAnswerBytes() {
    while (socket_->bytesAvailable() > 0) {
        const std::size_t room = answer_.size() - 1 - answerSize_;
        if (room == 0) {
            socket_->skip(socket_->bytesAvailable());
            return;
        }
        const qint64 got = socket_->read(answer_.data() + answerSize_, static_cast<qint64>(room));
        if (got <= 0) return;
        answerSize_ += static_cast<std::size_t>(got);
    }
}

void RelaySession::logLine(const QString& text) {
    if (Poster* poster = linkShared().poster) poster->postLogLine((text + u'\n').toStdString());
    // The line is appended before the next one is made.
    dispatchMessages();
}

void RelaySession::postStatus(int textNumber) {
    if (Poster* poster = linkShared().poster) poster->postStatusText(textNumber);
}

void RelaySession::logText(int textNumber) {
    logLine(loadText(textNumber));
}

void RelaySession::message(const QString& text) {
    if (showMessage) showMessage(text);
}
