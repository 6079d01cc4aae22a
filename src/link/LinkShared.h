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
    ReplyHeader replyHeader;      // shared copy; replyHeader.status is ReplyStatus
    bool replyArrived = false;
    bool probeMode = false;
    bool transferRunning = false; // one transfer at a time
    Cfin* mainParser = nullptr;   // the main window's link object, fed from the receive ring
    Poster* poster = nullptr;

    uint8_t replyStatus() const { return replyHeader.status; }
};

LinkShared& linkShared();

// Holds the link for one transfer; tells the poster when it starts and ends.
class TransferHold {
  public:
    TransferHold();
    ~TransferHold();
    TransferHold(const TransferHold&) = delete;
    TransferHold& operator=(const TransferHold&) = delete;
    // False when another transfer already holds the link.
    bool held() const { return held_; }

  private:
    bool held_ = false;
};
