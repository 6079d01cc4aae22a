// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestReader.h"

bool RequestReader::put(uint8_t byte) {
    switch (state_) {
    case State::idle:
        if (byte == 0xAA) {
            headerBytes_[0] = byte;
            index_ = 1;
            state_ = State::header;
        }
        return false;
    case State::header:
        headerBytes_[index_++] = byte;
        if (index_ == 15) state_ = State::headerSum;
        return false;
    case State::headerSum:
        state_ = byte == Frame::sum8(headerBytes_.data(), 15) ? State::headerEnd : State::idle;
        return false;
    case State::headerEnd:
        if (byte != 0x0A) {
            state_ = State::idle;
            return false;
        }
        return endHeader();
    case State::data:
        data_[index_++] = byte;
        if (index_ == dataCount_) state_ = State::dataSum;
        return false;
    case State::dataSum:
        state_ = byte == Frame::sum8(data_.data(), dataCount_) ? State::dataEnd : State::idle;
        return false;
    case State::dataEnd:
        state_ = State::idle;
        return byte == 0x0A;
    }
    return false;
}

bool RequestReader::endHeader() {
    header_ = Frame::parseHeader(headerBytes_.data());
    state_ = State::idle;
    dataCount_ = 0;
    if (header_.command != 'w' || header_.length == 0) return true;
    // No sender builds a frame larger than its frame buffer; a longer length
    // is a damaged header, and waiting for its data would swallow the frames
    // that follow.
    if (header_.length > Frame::maxData) return false;
    dataCount_ = header_.length;
    index_ = 0;
    state_ = State::data;
    return false;
}
