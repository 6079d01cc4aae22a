// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/TransferEstimate.h"

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>

class QProgressBar;
class QPushButton;

// The progress bar beside the status field, with its label ("12 288 /
// 34 816 B · 9 s") and the Cancel button. It shows only while a transfer of
// more than one chunk or piece runs; idle, it gives its room to the status
// field. Cancel asks for the transfer to stop after the chunk or piece in
// flight.
//
// The bar shows a transfer's first and last chunk, and those between at
// most every show pause of 250 ms (every piece through the relay server),
// each after the next request is on the line: showing a chunk shapes its
// label's text and draws the bar, which would stand between a reply and the
// request that follows it, and over the serial link a chunk comes every
// 150 ms.
class TransferProgress : public QWidget {
    Q_OBJECT
  public:
    explicit TransferProgress(const Edition& edition, QWidget* parent = nullptr);

    // A transfer holds the link: bytes are counted over the serial link,
    // pieces through the relay server.
    void started(TransferEstimate::Unit unit);
    // done of total bytes have moved.
    void advanced(uint32_t done, uint32_t total);
    // The transfer is over: the bar empties and goes.
    void ended();

    bool running() const { return running_; }
    QProgressBar* bar() const { return bar_; }
    QPushButton* cancelButton() const { return cancel_; }

    static constexpr std::chrono::milliseconds defaultShowPause{250};
    // A test's longer pause, which no stall of a loaded machine outlasts.
    void setShowPause(std::chrono::milliseconds pause);

  signals:
    void cancelRequested();

  private:
    void setShown(bool shown);
    // The estimate into the bar's label and value, drawn from the event loop.
    void showEstimate();

    const Edition& edition_;
    TransferEstimate estimate_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool running_ = false;
    bool shown_ = false;
    TransferEstimate::Clock::time_point lastShown_{};
    std::chrono::milliseconds showPause_ = defaultShowPause;
    // Shows the estimate from the event loop: at once, or after the pause.
    QTimer showTimer_;
};
