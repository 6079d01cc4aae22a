// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>

// Follows where the received byte stream stands in a reply frame or a
// "WRL: " line, just enough for the receive thread to know how many bytes
// are still to come and when one has ended. It checks no sums: that is the
// parser's work on the window thread. A header whose length no reply can
// have ends its frame at once.
class FrameTracker {
  public:
    // Takes one byte; true when it ended a frame or a line.
    bool put(uint8_t byte);
    // Bytes still to come of the frame in progress; 0 between frames and
    // while a line (of unknown length) is coming.
    uint32_t remaining() const;
    bool inFrame() const { return state_ != State::idle; }
    void reset() { state_ = State::idle; }

  private:
    enum class State { idle, header, data, line };

    State state_ = State::idle;
    uint32_t count_ = 0;    // bytes of the header or line taken so far
    uint32_t length_ = 0;   // data bytes the header announced
    uint32_t dataLeft_ = 0; // data, sum and line feed still to come
    uint8_t lengthBytes_[4] = {};
    bool carriageReturn_ = false;
};
