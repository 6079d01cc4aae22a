// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <atomic>

class Poster;

// One transfer at a time: a transfer holds the link while it runs, and the
// steps of a transfer may hold it again. The poster hears when the outermost
// hold starts and ends, so the window can make commands unavailable meanwhile.
class TransferHolds {
  public:
    bool held() const { return depth_ > 0; }
    void setPoster(Poster* poster) { poster_ = poster; }

    // The user asked the running transfer to stop: it ends after the chunk
    // or piece in flight. Forgotten when the next transfer starts.
    void requestCancel() {
        if (held()) cancelRequested_ = true;
    }
    bool cancelRequested() const {
        return cancelRequested_ || (interrupt_ && interrupt_->load(std::memory_order_relaxed));
    }
    // A flag set from outside the link's thread (the command line's Ctrl-C):
    // while it is set, every transfer stops after its chunk or piece in flight.
    void setInterrupt(const std::atomic<bool>* interrupt) { interrupt_ = interrupt; }

  private:
    friend class TransferHold;
    int depth_ = 0;
    bool announcedActive_ = false;
    bool cancelRequested_ = false;
    const std::atomic<bool>* interrupt_ = nullptr;
    Poster* poster_ = nullptr;
};

class TransferHold {
  public:
    // announced false: a transfer that runs in the background (a repeated
    // reading) holds the link like any other but is not shown as one, so the
    // window's commands stay available and can take the line after it.
    explicit TransferHold(TransferHolds& holds, bool announced = true);
    ~TransferHold();
    TransferHold(const TransferHold&) = delete;
    TransferHold& operator=(const TransferHold&) = delete;

  private:
    TransferHolds& holds_;
    bool announced_;
};
