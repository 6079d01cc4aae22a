// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "link/DeviceRequest.h"
#include "link/ReplyParser.h"
#include "link/TransferBuffer.h"
#include "net/RelayAnswers.h"
#include "net/RequestFormat.h"
#include "platform/Timing.h"
#include "platform/ZeroPages.h"
#include "texts/Edition.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class LinkTrace;
class Poster;
class QTcpSocket;
class TransferHolds;

// The relay client: one session with the relay server carries a request to
// the device and feeds the device's replies to the session's own parser,
// which puts them in the transfer buffer as the serial path does: each
// answer at its chunk's place, and only when it answers that chunk; an answer
// for a frame that was never posted is dropped (RelayAnswers).
class RelaySession {
  public:
    // Results of remoteTransferBlock.
    static constexpr int brokenOff = 0;   // failed after the first reset
    static constexpr int done = 1;        // ran to its end: see repliesReceived and replyStatus
    static constexpr int unreachable = 6; // no server, login refused, or no answer to a reset

    static constexpr uint32_t chunkSize = RelayAnswers::chunkSize;
    // The status bits of up to answerCount + 1 answers must fit the 32-bit code.
    static constexpr uint32_t maxAnswerCount = RelayAnswers::maxFrames;
    static constexpr int maxHostLength = 62;

    RelaySession(TransferBuffer& buffer, TransferHolds& holds, const Timing& timing,
                 const Edition& edition);
    ~RelaySession();
    RelaySession(const RelaySession&) = delete;
    RelaySession& operator=(const RelaySession&) = delete;

    void setPoster(Poster* poster) { poster_ = poster; }
    void setTrace(LinkTrace* trace) { trace_ = trace; }
    // The server and the user id of every request (the internet page's boxes).
    void setAddressee(const QString& serverName, const QString& userId);
    const QString& serverName() const { return serverName_; }
    const QString& userId() const { return userId_; }
    // The relay server's TCP port (setting relay/port).
    void setPort(int port) { port_ = port; }
    int port() const { return port_; }

    // One session. sendData 0 sends one frame even for length 0; a data
    // position (an offset in the transfer buffer) makes every frame carry its
    // chunk from there and is where the answers land (else the buffer's start).
    int remoteTransferBlock(DeviceRequest request, uint32_t sendData,
                            std::optional<std::size_t> dataPosition);

    bool connectServer();
    // Sends the request on the open connection and reads the answer until the
    // server closes; returns its code, 0 when the exchange failed.
    uint32_t serverExchange(const RequestFormat::RequestText& text);
    // One line of the internet log.
    void logLine(const QString& text);

    // Frames of the last session that got their own answer. A session that
    // returned done without allRepliesArrived did not bring the whole block:
    // a frame went unanswered, or the server announced more answers than
    // frames were posted.
    int repliesReceived() const { return answers_.repliesReceived(); }
    int framesPosted() const { return answers_.framesPosted(); }
    bool allRepliesArrived() const { return answers_.allRepliesArrived(); }
    uint8_t replyStatus() const { return parser_.status(); }
    const ReplyHeader& replyHeader() const { return parser_.header(); }

    uint32_t lastAnswerCode() const { return lastAnswerCode_; }
    uint32_t answerCount() const { return answerCount_; }
    const RequestFormat::AnswerKey& answerKey() const { return answerKey_; }
    // The answer of the last exchange, zero-terminated.
    std::string_view lastAnswer() const { return {answer_.data(), answerSize_}; }
    ReplyParser& parser() { return parser_; }

    // Shows a message box ("neotevren socket", "SID_NOT_REGISTRED"); the main
    // window connects it. Unset, nothing is shown.
    std::function<void(const QString&)> showMessage;

  private:
    int runSession(const DeviceRequest& request, uint32_t sendData,
                   std::optional<std::size_t> dataPosition);
    bool postFrames(const DeviceRequest& request, uint32_t sendData,
                    std::optional<std::size_t> dataPosition);
    void waitForAnswers();
    void downloadAnswers();

    uint32_t requestCommand(std::string_view command,
                            RequestFormat::Parameter parameter = RequestFormat::Parameter::none,
                            int index = 0, const DeviceRequest& request = {},
                            const uint8_t* data = nullptr);
    bool reconnect();
    void closeSocket();
    void takeAnswerBytes();
    void postStatus(int textNumber);
    void logText(int textNumber);
    void message(const QString& text);
    // The request text and the answer of one exchange to the trace, the
    // characters of an encoded frame that carry a password marked.
    void traceRequest(const RequestFormat::RequestText& text);
    void traceAnswer();

    TransferBuffer& buffer_;
    TransferHolds& holds_;
    const Timing& timing_;
    const Edition& edition_;
    Poster* poster_ = nullptr;
    LinkTrace* trace_ = nullptr;
    // What the exchange in flight carries: a frame in its request (cl?) or
    // in its answer (dr?), of the session's request kind.
    RequestFormat::Parameter exchangeParameter_ = RequestFormat::Parameter::none;
    uint8_t sessionKind_ = 0;
    ZeroPages<bool, RequestFormat::answerCapacity> secret_;
    QString serverName_;
    QString userId_;
    int port_ = 80;
    ReplyParser parser_;
    RelayAnswers answers_{buffer_, parser_};
    std::unique_ptr<QTcpSocket> socket_;
    bool receiveError_ = false;
    // Qt said that the socket has bytes or its end to read: an unbuffered
    // socket is read only then, not at every recheck of the wait.
    bool readable_ = false;
    // 8-bit server name and user id as checked by the last connectServer;
    // the request of that connection is built from them.
    std::string serverBytes_;
    std::string userBytes_;
    RequestFormat::AnswerKey answerKey_;
    RequestFormat::RequestText requestText_;
    ZeroPages<char, RequestFormat::answerCapacity> answer_;
    std::size_t answerSize_ = 0;
    bool answerReceived_ = false;
    uint32_t lastAnswerCode_ = 0;
    uint32_t answerCount_ = 0;
};
