#pragma once
#include "link/Cfin.h"
#include "link/DeviceRequest.h"
#include "net/RequestFormat.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QTcpSocket;

// The server client: one session with the relay server carries a page's
// request to the device and feeds the device's replies to this client's own
// parser, which puts them in the transfer buffer as the serial path does.
class RelaySession {
  public:
    // Results of remoteTransferBlock.
    static constexpr int brokenOff = 0;   // failed after the first reset
    static constexpr int done = 1;        // ran to its end: see repliesReceived and ReplyStatus
    static constexpr int unreachable = 6; // no server, login refused, or no answer to a reset

    static constexpr uint32_t chunkSize = 256;
    // The status bits of up to answerCount + 1 answers must fit the 32-bit code.
    static constexpr uint32_t maxAnswerCount = 31;
    static constexpr int maxHostLength = 62;
    static constexpr int connectTimeoutMs = 10000;
    static constexpr int receiveSecondChanges = 10;
    static constexpr int maxStillPolls = 60;

    RelaySession();
    ~RelaySession();
    RelaySession(const RelaySession&) = delete;
    RelaySession& operator=(const RelaySession&) = delete;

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

    // Replies the client's parser completed during the last session. A
    // session that returned done with fewer replies than framesPosted left
    // older bytes in the transfer buffer and an older ReplyStatus.
    int repliesReceived() const { return repliesReceived_; }
    int framesPosted() const { return framesPosted_; }
    bool allRepliesArrived() const {
        return framesPosted_ > 0 && repliesReceived_ >= framesPosted_;
    }

    uint32_t lastAnswerCode() const { return lastAnswerCode_; }
    uint32_t answerCount() const { return answerCount_; }
    const RequestFormat::AnswerKey& answerKey() const { return answerKey_; }
    // The answer of the last exchange, zero-terminated.
    std::string_view lastAnswer() const { return {answer_.data(), answerSize_}; }
    Cfin& link() { return link_; }

    // Shows a message box ("neotevren socket", "SID_NOT_REGISTRED"); the main
    // window connects it. Unset, nothing is shown.
    std::function<void(const QString&)> showMessage;

  private:
    int runSession(const DeviceRequest& request, uint32_t sendData,
                   std::optional<std::size_t> dataPosition);
    bool postFrames(const DeviceRequest& request, uint32_t sendData,
                    std::optional<std::size_t> dataPosition);
    void waitForAnswers();
    void downloadAnswers(std::optional<std::size_t> dataPosition);

    uint32_t requestCommand(std::string_view command,
                            RequestFormat::Parameter parameter = RequestFormat::Parameter::none,
                            int index = 0, const DeviceRequest& request = {},
                            const uint8_t* data = nullptr);
    bool reconnect();
    void closeSocket();
    void takeAnswerBytes();
    void feedAnswer();
    void postStatus(int textNumber);
    void logText(int textNumber);
    void message(const QString& text);

    Cfin link_;
    std::unique_ptr<QTcpSocket> socket_;
    bool receiveError_ = false;
    // 8-bit server name and user id as checked by the last connectServer;
    // the request of that connection is built from them.
    std::string serverName_;
    std::string userId_;
    RequestFormat::AnswerKey answerKey_;
    RequestFormat::RequestText requestText_;
    std::array<char, RequestFormat::answerCapacity> answer_{};
    std::size_t answerSize_ = 0;
    bool answerReceived_ = false;
    uint32_t lastAnswerCode_ = 0;
    uint32_t answerCount_ = 0;
    int repliesReceived_ = 0;
    int framesPosted_ = 0;
};
