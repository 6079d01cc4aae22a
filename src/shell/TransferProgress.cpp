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

    drawPause_.setSingleShot(true);
    drawPause_.setInterval(drawPause);
    connect(&drawPause_, &QTimer::timeout, this, [this] {
        if (!bar_->updatesEnabled()) drawLater();
    });
}

void TransferProgress::started(TransferEstimate::Unit unit) {
    running_ = true;
    estimate_.start(unit, TransferEstimate::Clock::now());
    cancel_->setEnabled(true);
}

void TransferProgress::advanced(uint32_t done, uint32_t total) {
    // A request without data (the port probe, a firmware read) moves no bar.
    if (!running_ || total == 0) return;
    // A transfer that is over with its first report needs no bar.
    if (!shown_ && done >= total) return;
    estimate_.update(done, total, TransferEstimate::Clock::now());
    // A bar with updates off takes its values without drawing them.
    bar_->setUpdatesEnabled(false);
    // The label first: whoever watches the value reads the label that goes with it.
    bar_->setFormat(estimate_.label(edition_));
    bar_->setRange(0, static_cast<int>(estimate_.totalUnits()));
    setShown(true);
    bar_->setValue(static_cast<int>(estimate_.doneUnits()));
    if (!drawPause_.isActive()) drawLater();
}

void TransferProgress::drawLater() {
    bar_->setUpdatesEnabled(true); // schedules one drawing, not one now
    drawPause_.start();
}

void TransferProgress::ended() {
    running_ = false;
    drawPause_.stop();
    // Out of sight first: an emptied bar in view would be drawn at once.
    setShown(false);
    bar_->setUpdatesEnabled(true);
    bar_->setFormat(QString());
    bar_->setRange(0, 1);
    bar_->setValue(0);
}

void TransferProgress::setShown(bool shown) {
    shown_ = shown;
    bar_->setVisible(shown);
    cancel_->setVisible(shown);
}
