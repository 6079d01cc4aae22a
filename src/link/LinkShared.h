#pragma once
#include "ReplyHeader.h"
#include <array>
#include <cstddef>
#include <cstdint>

class Cfin;
class Poster;

// The values every link object shares: one instance for the whole program.
struct LinkShared {
    static constexpr std::size_t transferBufferSize = 131072;

    std::array<uint8_t, transferBufferSize> transferBuffer{};
    std::array<uint8_t, 17> headerBuffer{};
    std::array<uint8_t, 18> lineBuffer{};
    std::size_t dataPosition = 0; // offset into transferBuffer
    int idleTicks = 0;
    ReplyHeader replyHeader; // shared copy; replyHeader.status is ReplyStatus
    bool replyArrived = false;
    bool probeMode = false;
    int transferDepth = 0;      // holds of the running transfer (nested steps hold it too)
    Cfin* mainParser = nullptr; // the main window's link object, fed from the receive ring
    Poster* poster = nullptr;

    uint8_t replyStatus() const { return replyHeader.status; }
    // One transfer at a time: a command starts only while this is false.
    bool transferRunning() const { return transferDepth > 0; }
};

LinkShared& linkShared();

// The start of the program's transfer buffer.
inline uint8_t* transferBuffer() {
    return linkShared().transferBuffer.data();
}

// Holds the link while a transfer runs; the steps of a transfer may hold it
// again. The poster hears when the outermost hold starts and ends, so the
// window can make device commands unavailable meanwhile.
class TransferHold {
  public:
    TransferHold();
    ~TransferHold();
    TransferHold(const TransferHold&) = delete;
    TransferHold& operator=(const TransferHold&) = delete;
};
