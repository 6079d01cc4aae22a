// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelayAnswers.h"

#include <algorithm>
#include <bit>

// Pairs each answer with the frame of the same index: a session starts with cleared tallies, each
// answer is parsed against its own frame's expectation and sets that frame's bit, and completeness
// compares the bits with the frames posted.
void RelayAnswers::start(const DeviceRequest& request, std::size_t position) {
    request_ = request;
    position_ = position;
    framesPosted_ = 0;
    announced_ = 0;
    answered_ = 0;
}

ReplyExpectation RelayAnswers::expectationFor(uint32_t index) const {
    DeviceRequest chunk = request_;
    const uint32_t offset = chunkSize * index;
    chunk.address = request_.address + offset;
    // An index past the request's end gets length 0, since the unsigned subtraction would wrap.
    chunk.length = request_.length > offset ? std::min(request_.length - offset, chunkSize) : 0;
    return ::expectationFor(chunk, buffer_, position_ + std::size_t{chunkSize} * index);
}

bool RelayAnswers::take(uint32_t index, const char* answer, const RequestFormat::AnswerKey& key) {
    if (index >= maxFrames || index >= static_cast<uint32_t>(framesPosted_)) return false;
    parser_.expect(expectationFor(index));
    const uint32_t before = parser_.answered();
    parser_.reset();
    RequestFormat::decodeAnswer(answer, key, parser_);
    // A second answer at the same index sets the same bit, so it is not counted twice.
    if (parser_.answered() != before) answered_ |= uint32_t{1} << index;
    // Between answers no request waits: nothing is stored for the one just taken.
    parser_.expectNothing();
    return true;
}

int RelayAnswers::repliesReceived() const {
    return std::popcount(answered_);
}

bool RelayAnswers::allRepliesArrived() const {
    if (framesPosted_ <= 0 || static_cast<uint32_t>(framesPosted_) > maxFrames) return false;
    const auto frames = static_cast<uint32_t>(framesPosted_);
    // Three frames need the bits 0 to 2, a value of 7.
    return announced_ == frames && answered_ == (uint32_t{1} << frames) - 1;
}
