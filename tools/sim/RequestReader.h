// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "link/DeviceRequest.h"
#include "link/Frame.h"
#include <array>
#include <cstddef>
#include <cstdint>

// The device's side of the line: finds request frames in the byte stream.
// A frame is 0xAA, the rest of the 15 header bytes, their sum and 0x0A; a
// write ('w') with a length above 0 then carries that many data bytes, their
// sum and 0x0A. A frame with a wrong sum or line feed is dropped and the
// reader listens for the next 0xAA.
class RequestReader {
  public:
    // Takes one byte; true when it completed a request, which stays readable
    // through header() and data() until the next byte.
    bool put(uint8_t byte);
    // Abandons a frame in progress (the line went quiet in the middle of it).
    void reset() { state_ = State::idle; }
    bool inFrame() const { return state_ != State::idle; }

    const DeviceRequest& header() const { return header_; }
    const uint8_t* data() const { return data_.data(); }
    std::size_t dataCount() const { return dataCount_; }

  private:
    enum class State { idle, header, headerSum, headerEnd, data, dataSum, dataEnd };

    bool endHeader();

    State state_ = State::idle;
    std::array<uint8_t, Frame::headerSize> headerBytes_{};
    std::array<uint8_t, Frame::maxData> data_{};
    std::size_t index_ = 0;
    std::size_t dataCount_ = 0;
    uint8_t sum_ = 0;
    DeviceRequest header_;
};
