// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelayService.h"

#include "link/Frame.h"
#include "net/RequestFormat.h"

#include <algorithm>
#include <cstdio>

namespace {

// Decides the answer to each request text and keeps the state behind it. handle() parses, counts,
// applies the close and hold faults, tests the check value and then finds or makes the session of
// the sid. A posted frame is decoded, answered by the device at once and stored encoded with the
// time it becomes available; the count, status and download commands read that store. Sessions,
// units and faults are shared under mutex_, which handle() holds from its fault tests to the end,
// so the private helpers take no lock themselves.
constexpr uint32_t accepted = 1;

// The code goes on the first body line as eight hex digits, so 1 becomes "0x00000001"; body
// follows on the next line.
std::string answerText(uint32_t code, std::string_view body = {}) {
    char line[16];
    std::snprintf(line, sizeof line, "0x%08x", code);
    std::string text = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
    text += line;
    text += "\r\n";
    text += body;
    return text;
}

// A decoded frame: the header, and the data part when the bytes carry one
// with a correct sum (reads carry their chunk too when the client has it).
struct PostedFrame {
    DeviceRequest header;
    const uint8_t* data = nullptr;
    std::size_t count = 0;
};

// False means the frame is refused. Byte 15 must be the sum of the 15 bytes before it, and byte 16
// must be 0x0A.
bool readFrame(const uint8_t* bytes, std::size_t size, PostedFrame& frame) {
    if (size < Frame::headerSize || bytes[0] != 0xAA) return false;
    if (Frame::sum8(bytes, 15) != bytes[15] || bytes[16] != 0x0A) return false;
    frame.header = Frame::parseHeader(bytes);
    const std::size_t n = frame.header.length;
    // The data part needs n bytes plus three: its sum, 0x0A and 0x0D. With fewer bytes the frame
    // still counts, with header alone and data null; with enough bytes but a wrong ending it is
    // refused.
    if (n == 0 || size < Frame::headerSize + n + 3) return true;
    const uint8_t* data = bytes + Frame::headerSize;
    const bool ends = Frame::sum8(data, n) == data[n] && data[n + 1] == 0x0A && data[n + 2] == 0x0D;
    if (!ends) return false;
    frame.data = data;
    frame.count = n;
    return true;
}

} // namespace

RelayService::RelayService(DeviceModel& device, Now now) : device_(device), now_(std::move(now)) {}

void RelayService::setFaults(const RelayFaults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

RelayFaults RelayService::faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

int RelayService::requests(RelayCommand command) const {
    return counts_[static_cast<int>(command)].load();
}

int RelayService::totalRequests() const {
    int total = 0;
    for (const auto& count : counts_)
        total += count.load();
    return total;
}

void RelayService::setUnitPerUserId(UnitMaker make) {
    std::lock_guard lock(mutex_);
    makeUnit_ = std::move(make);
    // Units of an earlier maker go, so the next frame of each id calls the new one. Sessions and
    // their stored replies stay.
    units_.clear();
}

// Call with mutex_ held, as handle() does. The unit is owned by units_, so the reference lasts
// until setUnitPerUserId() clears them.
DeviceModel& RelayService::deviceFor(std::string_view userId) {
    if (!makeUnit_) return device_;
    auto found = units_.find(userId);
    if (found == units_.end()) found = units_.emplace(std::string(userId), makeUnit_(userId)).first;
    return *found->second;
}

RelayService::Outcome RelayService::handle(std::string_view requestText) {
    const auto request = RelayRequest::parse(requestText);
    if (!request) return {Outcome::Action::answer, answerText(0)};
    // Counted before the faults and the check value are looked at. The counters are atomic, so a
    // test can read them without the lock.
    ++counts_[static_cast<int>(request->command)];

    std::lock_guard lock(mutex_);
    const uint32_t bit = commandBit(request->command);
    // Close wins over hold when a command is in both sets, and both come before the check value
    // test.
    if (faults_.closeOn & bit) return {Outcome::Action::close, {}};
    if (faults_.holdOn & bit) return {Outcome::Action::hold, {}};
    if (!request->checkValid) {
        ++badChecks_;
        return {Outcome::Action::answer, answerText(0)};
    }

    // Any command with a valid check opens a session, not just rd.
    auto found = sessions_.find(request->sid);
    if (found == sessions_.end())
        found = sessions_.emplace(std::string(request->sid), Session{}).first;
    Session& session = found->second;
    switch (request->command) {
    case RelayCommand::rd:
        // A refused login does not run reset(), so the replies of an earlier session stay stored.
        return {Outcome::Action::answer,
                answerText(faults_.refuseLogin ? RequestFormat::loginRefused : reset(session))};
    case RelayCommand::cl:
        if (request->parameter != 'c') return {Outcome::Action::answer, answerText(0)};
        return {Outcome::Action::answer,
                answerText(post(deviceFor(request->sid), session, request->value))};
    case RelayCommand::sz: {
        const auto count = static_cast<uint32_t>(answerCount(session, faults_));
        // The fault byte sits above the count: top byte 1 and 3 answers give 0x01000003. An empty
        // session answers plain 0 without it.
        return {Outcome::Action::answer,
                answerText(count == 0 ? 0 : (faults_.countTopByte << 24) | count)};
    }
    case RelayCommand::st:
        if (faults_.unregistered)
            return {Outcome::Action::answer, answerText(RequestFormat::notRegistered)};
        return {Outcome::Action::answer, answerText(status(session, faults_, request->sid))};
    case RelayCommand::dr: {
        Outcome outcome;
        if (faults_.unregistered) {
            outcome.text = answerText(RequestFormat::notRegistered);
        } else {
            uint32_t code = 0;
            // A silent unit's answers never come: none is there to fetch.
            const std::string body = faults_.silentIds.count(request->sid) > 0
                                         ? std::string()
                                         : reply(session, *request, code);
            outcome.text = answerText(code, body);
        }
        // Counts dr answers with code 0 or notRegistered too. The equality holds for one answer
        // only, so a limit of 2 marks the second and none after it.
        outcome.thenRefuse = ++repliesAnswered_ == faults_.refuseAfterAnswers;
        return outcome;
    }
    }
    return {Outcome::Action::answer, answerText(0)};
}

uint32_t RelayService::reset(Session& session) {
    // Drops the replies and the poll count. framesPosted_ and lastAvailableAt_ belong to the
    // service and run on across logins.
    session = Session{};
    return accepted;
}

uint32_t RelayService::post(DeviceModel& device, Session& session, std::string_view encoded) {
    std::vector<uint8_t> bytes(RequestFormat::groupCount(encoded.size()) * 3);
    const std::size_t size =
        RequestFormat::decodeGroups(encoded.data(), encoded.size(), bytes.data());
    PostedFrame frame;
    if (!readFrame(bytes.data(), size, frame)) return 0;

    std::vector<uint8_t> replyFrame(Frame::bufferSize);
    const std::size_t replySize =
        device.answer(frame.header, frame.data, frame.count, replyFrame.data());
    // Room for 4 characters per 3 bytes plus one more group: 20 bytes give 4 * (6 + 1) = 28. The
    // next line cuts text to the length really written.
    std::string text(4 * (replySize / 3 + 1), '\0');
    text.resize(RequestFormat::encodeBytes(replyFrame.data(), replySize, text.data(), text.size()));
    // Raised before covers() is asked, so the first frame is number 1. Frames refused above are
    // not counted.
    ++framesPosted_;
    const LateReplies& late = faults_.late;
    int lateMs = late.covers(framesPosted_) ? late.ms : 0;
    // The first rule that takes the frame adds its delay to that of faults_.late; later rules are
    // not asked about this frame.
    for (LateRule& rule : faults_.lateTo) {
        if (rule.requests.take(frame.header)) {
            lateMs += rule.ms;
            break;
        }
    }
    const Clock::time_point due = now_() + std::chrono::milliseconds(lateMs);
    // Keeps the times from ever going back: if one reply is due at 500 ms and the next at 10 ms,
    // both become available at 500. The time is shared by all sessions.
    lastAvailableAt_ = std::max(due, lastAvailableAt_);
    session.replies.push_back({std::move(text), lastAvailableAt_});
    return accepted;
}

// The frames' replies, and under the faults the answers past them.
std::size_t RelayService::answerCount(const Session& session, const RelayFaults& faults) {
    // A session without a posted frame has no answers, whatever the faults add. Otherwise 2
    // replies with answerUnsent 1 and announceExtra 3 make 6.
    if (session.replies.empty()) return 0;
    return session.replies.size() + static_cast<std::size_t>(faults.answerUnsent) +
           static_cast<std::size_t>(faults.announceExtra);
}

// Bit number count says the session's answers are being gathered; bit i
// below it says answer i is there, so bits 0 to count all set say they all are.
uint32_t RelayService::status(Session& session, const RelayFaults& faults,
                              std::string_view userId) {
    const std::size_t count = answerCount(session, faults);
    // With 2 answers this is binary 100, and 111 once both are there. From 32 answers on bit 31 is
    // used, as a shift by 32 is undefined.
    uint32_t code = count < 32 ? uint32_t{1} << count : 0x80000000u;
    // Raised before the comparison, so with statusPollsUntilReady 3 the first two polls report
    // nothing ready and the third may.
    ++session.statusPolls;
    if (faults.statusNeverCompletes || session.statusPolls < faults.statusPollsUntilReady ||
        faults.silentIds.count(userId) > 0)
        return code;
    const Clock::time_point now = now_();
    for (std::size_t i = 0; i < count && i < 32; ++i) {
        // Answers past the stored replies have no due time and show as there; testing this first
        // also keeps the index within replies.
        const bool extra = i >= session.replies.size();
        if (extra || session.replies[i].availableAt <= now) code |= uint32_t{1} << i;
    }
    return code;
}

std::string RelayService::reply(const Session& session, const RelayRequest& request,
                                uint32_t& code) {
    if (request.parameter != 'r' || request.index < 0 ||
        static_cast<std::size_t>(request.index) >= answerCount(session, faults_)) {
        code = 0;
        return {};
    }
    const auto index = static_cast<std::size_t>(request.index);
    const std::string key = "r" + std::to_string(request.index) + "=";
    // With 2 replies, answerUnsent 1 and announceExtra 1, index 2 repeats the last reply, index 3
    // is accepted with an empty body, and index 4 was turned away above. back() has an element
    // here, because answerCount() is 0 for an empty session.
    if (index >= session.replies.size()) {
        code = accepted;
        const std::size_t past = index - session.replies.size();
        if (past >= static_cast<std::size_t>(faults_.answerUnsent)) return {};
        return key + session.replies.back().encoded + "\r\n";
    }
    const StoredReply& stored = session.replies[index];
    if (stored.availableAt > now_()) {
        code = 0; // the device has not answered yet
        return {};
    }
    code = accepted;
    return key + stored.encoded + "\r\n";
}
