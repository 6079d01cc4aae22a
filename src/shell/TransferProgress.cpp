// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransferProgress.h"

#include "texts/ToolTexts.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

TransferProgress::TransferProgress(const Edition& edition, QWidget* parent)
    : QWidget(parent), edition_(edition), bar_(new QProgressBar(this)),
      cancel_(new QPushButton(this)) {
    setObjectName(QStringLiteral("transferProgressArea"));
    bar_->setObjectName(QStringLiteral("transferProgress"));
    bar_->setTextVisible(true);
    bar_->setAlignment(Qt::AlignCenter);
    bar_->setRange(0, 1);
    bar_->setValue(0);
    // Room for the longest label of the largest block, with minutes of seconds.
    const QString widest = toolText(edition_, ToolText::progressTimeLeft)
                               .arg(toolText(edition_, ToolText::progressBytes)
                                        .arg(QStringLiteral("88 888"), QStringLiteral("88 888")),
                                    QStringLiteral("888"));
    bar_->setMinimumWidth(fontMetrics().horizontalAdvance(widest) + fontMetrics().height() * 2);

    cancel_->setObjectName(QStringLiteral("cancelTransfer"));
    cancel_->setText(toolText(edition_, ToolText::cancelTransfer));
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancel_->setEnabled(false);
        emit cancelRequested();
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(bar_, 1);
    row->addWidget(cancel_);
    // Idle, nothing that looks like a field: the status field has the room.
    setShown(false);

    showTimer_.setSingleShot(true);
    connect(&showTimer_, &QTimer::timeout, this, &TransferProgress::showEstimate);
}

void TransferProgress::setShowPause(std::chrono::milliseconds pause) {
    showPause_ = pause;
}

void TransferProgress::started(TransferEstimate::Unit unit) {
    running_ = true;
    estimate_.start(unit, TransferEstimate::Clock::now());
    lastShown_ = {};
    cancel_->setEnabled(true);
}

void TransferProgress::advanced(uint32_t done, uint32_t total) {
    // A request without data (the port probe, a firmware read) moves no bar.
    if (!running_ || total == 0) return;
    // A transfer that is over with its first report needs no bar.
    if (!shown_ && done >= total) return;
    const auto now = TransferEstimate::Clock::now();
    estimate_.update(done, total, now);
    // The last chunk shows now: no request follows it, and whoever watches
    // the bar sees it full before the transfer ends.
    if (done >= total) {
        showEstimate();
    } else if (estimate_.unit() == TransferEstimate::Unit::pieces ||
               now - lastShown_ >= showPause_) {
        // From the event loop: it runs while the next reply is awaited.
        // Through the relay server a piece takes a poll of a second or more:
        // each one shows.
        showTimer_.start(0);
    } else if (!showTimer_.isActive()) {
        // Held back: shown when no other chunk has come for the pause.
        showTimer_.start(showPause_);
    }
}

void TransferProgress::showEstimate() {
    showTimer_.stop();
    if (!running_) return;
    lastShown_ = TransferEstimate::Clock::now();
    // With updates off the bar takes label, range and value without drawing
    // each; turned on again, it draws them once, from the event loop.
    bar_->setUpdatesEnabled(false);
    // The label first: whoever watches the value reads the label that goes with it.
    bar_->setFormat(estimate_.label(edition_));
    bar_->setRange(0, static_cast<int>(estimate_.totalUnits()));
    setShown(true);
    bar_->setValue(static_cast<int>(estimate_.doneUnits()));
    bar_->setUpdatesEnabled(true);
}

void TransferProgress::ended() {
    running_ = false;
    showTimer_.stop();
    // Out of sight first: an emptied bar in view would be drawn at once.
    setShown(false);
    bar_->setFormat(QString());
    bar_->setRange(0, 1);
    bar_->setValue(0);
}

void TransferProgress::setShown(bool shown) {
    shown_ = shown;
    bar_->setVisible(shown);
    cancel_->setVisible(shown);
}
