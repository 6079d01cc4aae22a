// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceModel.h"
#include <algorithm>
#include <cstring>
#include <utility>

// Plays the device: each request is logged, checked against the refusals and the password, carried
// out on the memory, clock, texts or outputs, and answered with a frame. The public methods take
// the lock and the private ones expect it to be held, because the mutex is not recursive. Handlers
// leave their data in the shared replyData_ and return just a status and a count, so the frame
// must be built before the lock is released.
DeviceModel::DeviceModel(DeviceMemory memory, DeviceClock clock)
    : memory_(std::move(memory)), clock_(std::move(clock)) {}

std::size_t DeviceModel::answer(const DeviceRequest& header, const uint8_t* data, std::size_t count,
                                uint8_t* out) {
    std::lock_guard lock(mutex_);
    // Logged before any check, so refused requests show up in requests() too.
    record(header, data, count);
    Reply reply;
    // The order matters for rules that count. While refusing_ is set the refusal rules are not
    // asked at all; otherwise they are asked before the password is checked, so a request with a
    // wrong password counts as well.
    if (refusing_ || refusedByRule(header) || !passwordMatches(header)) {
        reply.status = refused;
    } else {
        reply = carryOut(header, data, count);
    }
    // Starts from the request's header so the echoed fields carry over; only the start byte,
    // length and command are replaced, the command by the status.
    DeviceRequest replyHeader = header;
    replyHeader.start = 0xAA;
    replyHeader.length = static_cast<uint32_t>(reply.count);
    replyHeader.command = reply.status;
    return Frame::build(replyHeader, reply.count > 0 ? replyData_.data() : nullptr, reply.count,
                        out);
}

void DeviceModel::note(const DeviceRequest& header, const uint8_t* data, std::size_t count) {
    std::lock_guard lock(mutex_);
    record(header, data, count);
}

DeviceModel::Reply DeviceModel::carryOut(const DeviceRequest& header, const uint8_t* data,
                                         std::size_t count) {
    // Any command other than 'w' is handled as a read. The text, credit and password kinds do not
    // look at the command.
    const bool write = header.command == 'w';
    switch (header.kind) {
    case RequestKind::memory:
        return write ? writeMemory(header, data, count) : readMemory(header);
    case RequestKind::clock:
        if (write) return setClock(data, count);
        // The array from reading() is a temporary that lives until the end of this statement;
        // bytes() copies it out in time.
        return bytes(clock_.reading().data(), 6);
    case RequestKind::signal:
        return text(texts_.signal);
    case RequestKind::firmware:
        return text(texts_.firmware);
    case RequestKind::credit:
        return credit(data, count);
    case RequestKind::imei:
        return text(texts_.imei);
    case RequestKind::newPassword:
        return changePassword(data, count);
    case RequestKind::outputs:
        return outputs(header, data, count);
    default:
        return {notUnderstood, 0};
    }
}

DeviceModel::Reply DeviceModel::readMemory(const DeviceRequest& header) {
    // Limited twice: here to what a reply frame can carry, then by the memory's end. A read wholly
    // past the end is still accepted, with no data.
    const std::size_t wanted = std::min<std::size_t>(header.length, replyData_.size());
    return {accepted, memory_.read(header.address, wanted, replyData_.data())};
}

// Two zero bytes at the history header empty the history: that is just this
// write, the device keeps no other record of its ring.
DeviceModel::Reply DeviceModel::writeMemory(const DeviceRequest& header, const uint8_t* data,
                                            std::size_t count) {
    // The first rule that picks the write wins, and later rules are not asked about it. Refusal
    // rules differ: there each one is asked.
    for (StoreRule& rule : storeRules_) {
        if (!rule.writes.take(header)) continue;
        // The change is made on a copy, so the log keeps the data as it was sent while the memory
        // gets the altered bytes.
        std::array<uint8_t, Frame::maxData> changed;
        count = std::min(count, changed.size());
        std::copy_n(data, count, changed.begin());
        rule.change.apply(changed.data(), count);
        memory_.write(header.address, changed.data(), count);
        return {accepted, 0};
    }
    memory_.write(header.address, data, count);
    return {accepted, 0};
}

DeviceModel::Reply DeviceModel::setClock(const uint8_t* data, std::size_t count) {
    if (count < 6) return {notUnderstood, 0};
    clock_.set(data);
    return {accepted, 0};
}

// An enquiry code looks like "*22#"; anything else gets the network's refusal.
DeviceModel::Reply DeviceModel::credit(const uint8_t* data, std::size_t count) {
    // The code ends at the first zero byte, or at count when there is none. "*22#" gives length 4,
    // starting with '*' and ending with '#'. The minimum of 2 turns down a lone "#" and keeps
    // data[length - 1] inside the data when it is empty.
    const std::size_t length = std::find(data, data + count, 0) - data;
    const bool looksLikeCode =
        length >= 2 && (data[0] == '*' || data[0] == '#') && data[length - 1] == '#';
    return text(looksLikeCode ? texts_.creditAnswer : texts_.creditRefusal);
}

DeviceModel::Reply DeviceModel::changePassword(const uint8_t* data, std::size_t count) {
    if (count < MemoryMap::passwordSize) return {notUnderstood, 0};
    // One byte longer than the password, so a zero byte is stored after it. The reply still echoes
    // the old password from the request; the next request must carry the new one, as
    // passwordMatches() reads it from memory.
    uint8_t stored[MemoryMap::passwordSize + 1] = {};
    std::copy_n(data, MemoryMap::passwordSize, stored);
    memory_.write(MemoryMap::password, stored, sizeof stored);
    return {accepted, 0};
}

DeviceModel::Reply DeviceModel::outputs(const DeviceRequest& header, const uint8_t* data,
                                        std::size_t count) {
    if (header.command == 'w') {
        // All six bytes are required, although the last one is ignored and stored as zero.
        if (count < outputState_.size()) return {notUnderstood, 0};
        std::copy_n(data, 4, outputState_.begin());
        // Only the low two bits are kept: 0x07 is stored as 0x03.
        outputState_[4] = data[4] & 0x03;
        outputState_[5] = 0;
    }
    // A write is answered with the state as stored, so the sender sees what the masking left of
    // its data.
    return bytes(outputState_.data(), outputState_.size());
}

DeviceModel::Reply DeviceModel::bytes(const uint8_t* bytes, std::size_t count) {
    std::copy_n(bytes, count, replyData_.begin());
    return {accepted, count};
}

DeviceModel::Reply DeviceModel::text(const std::string& text) {
    // Leaves room for the zero byte, which is part of the count: "23" goes out as 3 bytes. A
    // longer text is cut.
    const std::size_t length = std::min(text.size(), replyData_.size() - 1);
    std::copy_n(text.begin(), length, replyData_.begin());
    replyData_[length] = 0;
    return {accepted, length + 1};
}

// The password is whatever the memory holds at its address, so a plain memory write there or
// setMemory() changes it too.
bool DeviceModel::passwordMatches(const DeviceRequest& header) const {
    for (std::size_t i = 0; i < MemoryMap::passwordSize; ++i) {
        if (header.password[i] != memory_.at(MemoryMap::password + i)) return false;
    }
    return true;
}

void DeviceModel::record(const DeviceRequest& header, const uint8_t* data, std::size_t count) {
    // Copies the data, since the log outlives the caller's buffer.
    seen_.push_back({header, std::vector<uint8_t>(data, data + count)});
}

std::vector<SeenRequest> DeviceModel::requests() const {
    std::lock_guard lock(mutex_);
    // A copy, so the caller can go through it without the lock while further requests come in.
    return seen_;
}

std::size_t DeviceModel::requestCount() const {
    std::lock_guard lock(mutex_);
    return seen_.size();
}

void DeviceModel::clearRequests() {
    std::lock_guard lock(mutex_);
    seen_.clear();
}

DeviceMemory DeviceModel::memory() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

void DeviceModel::setMemory(const DeviceMemory& memory) {
    std::lock_guard lock(mutex_);
    // Replaces the memory alone; clock, outputs, rules and log stay as they are.
    memory_ = memory;
}

std::vector<uint8_t> DeviceModel::peek(uint32_t address, std::size_t count) const {
    std::lock_guard lock(mutex_);
    // Sized to what exists, so the result is shorter than count near the end of the memory and
    // empty past it.
    std::vector<uint8_t> out(DeviceMemory::available(address, count));
    memory_.read(address, out.size(), out.data());
    return out;
}

std::array<uint8_t, 6> DeviceModel::outputState() const {
    std::lock_guard lock(mutex_);
    return outputState_;
}

std::array<uint8_t, 6> DeviceModel::clockReading() const {
    std::lock_guard lock(mutex_);
    return clock_.reading();
}

void DeviceModel::setTexts(const DeviceTexts& texts) {
    std::lock_guard lock(mutex_);
    texts_ = texts;
}

void DeviceModel::refuse(const RequestRule& requests) {
    std::lock_guard lock(mutex_);
    refusals_.push_back(requests);
}

void DeviceModel::storeOther(const RequestRule& writes, const StoreChange& change) {
    std::lock_guard lock(mutex_);
    storeRules_.push_back({writes, change});
}

void DeviceModel::clearRules() {
    std::lock_guard lock(mutex_);
    // Leaves refusing_ alone; that is switched off by setRefusing(false).
    refusals_.clear();
    storeRules_.clear();
}

// Every rule that picks the request counts it, so two rules keep their
// counts whichever of them refuses it.
bool DeviceModel::refusedByRule(const DeviceRequest& header) {
    bool refused = false;
    for (RequestRule& rule : refusals_)
        refused = rule.take(header) || refused;
    return refused;
}

void DeviceModel::setRefusing(bool refusing) {
    std::lock_guard lock(mutex_);
    refusing_ = refusing;
}
