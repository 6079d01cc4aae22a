// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameTracker.h"

#include "Frame.h"

namespace {
constexpr uint32_t headerBytes = 17;
// "WRL: ", at most 17 characters, CR, LF: a longer line is no line.
constexpr uint32_t longestLine = 5 + 17 + 2;
} // namespace

bool FrameTracker::put(uint8_t byte) {
    switch (state_) {
    case State::idle:
        if (byte == 0xAA) {
            state_ = State::header;
            count_ = 1;
        } else if (byte == 'W') {
            state_ = State::line;
            count_ = 1;
            carriageReturn_ = false;
        }
        return false;
    case State::header:
        // Before the increment below, count_ is the index of this byte, so bytes 10 to 13 are kept
        // as the length.
        if (count_ >= 10 && count_ < 14) lengthBytes_[count_ - 10] = byte;
        if (++count_ < headerBytes) return false;
        length_ = Frame::getLe32(lengthBytes_);
        // Without the upper limit, a damaged length would keep the tracker counting through the
        // replies that follow.
        if (length_ == 0 || length_ > Frame::maxData) {
            state_ = State::idle;
            return true;
        }
        dataLeft_ = length_ + 2;
        state_ = State::data;
        return false;
    case State::data:
        if (--dataLeft_ > 0) return false;
        state_ = State::idle;
        return true;
    case State::line: {
        // Reads the flag left by the previous byte before the next statement overwrites it: only a
        // CR directly followed by LF ends the line.
        const bool ended = carriageReturn_ && byte == 0x0A;
        carriageReturn_ = byte == 0x0D;
        // The 24th byte ends the line even without CR LF.
        if (ended || ++count_ >= longestLine) {
            state_ = State::idle;
            return true;
        }
        return false;
    }
    }
    return false;
}

uint32_t FrameTracker::remaining() const {
    switch (state_) {
    case State::header: {
        // The length is known once its four bytes are in.
        uint32_t left = headerBytes - count_;
        // Before 14 bytes are in, lengthBytes_ may still hold parts of the previous frame's
        // length. At count_ 14 with length 4, 3 + 4 + 2 = 9 bytes are to come.
        if (count_ >= 14) {
            const uint32_t length = Frame::getLe32(lengthBytes_);
            if (length > 0 && length <= Frame::maxData) left += length + 2;
        }
        return left;
    }
    case State::data:
        return dataLeft_;
    case State::idle:
    case State::line:
        break;
    }
    return 0;
}
