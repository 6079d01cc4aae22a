// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalMeterPanel.h"

#include "PageHost.h"
#include "SignalMeter.h"
#include "texts/ToolTexts.h"

#include <QPushButton>
#include <QVBoxLayout>

// Repeats a signal reading for as long as the button is down and shows the results on the meter. A
// single-shot timer starts readNext, which sets the timer again after its reading, so two readings
// never overlap. The flags watching_ and inFlight_ are separate because stop() can come while a
// reading runs; a command given to stopThen then waits in after_ until that reading has ended.
SignalMeterPanel::SignalMeterPanel(PageHost& host, QWidget* parent)
    : QWidget(parent), host_(host), command_(host, host.link()), watch_(command_) {
    setObjectName(QStringLiteral("signalMeterPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    meter_ = new SignalMeter(host_.edition(), watch_, this);
    column->addWidget(meter_, 1);
    button_ = new QPushButton(toolText(host_.edition(), ToolText::signalWatch), this);
    button_->setObjectName(QStringLiteral("watchSignal"));
    button_->setCheckable(true);
    button_->setToolTip(toolText(host_.edition(), ToolText::signalWatchTip)
                            .arg(std::chrono::duration<double>(watch_.interval()).count()));
    column->addWidget(button_);
    connect(button_, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            start();
        else
            stop();
    });
    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, &SignalMeterPanel::readNext);
}

void SignalMeterPanel::start() {
    if (watching_) return;
    watching_ = true;
    // watching_ is already set, so the toggled signal this sends ends at the guard above.
    button_->setChecked(true);
    watch_.clear();
    meter_->clearReading();
    // A reading still in flight sets the timer itself when it ends.
    if (!inFlight_) next_.start(0);
}

void SignalMeterPanel::stop() {
    watching_ = false;
    next_.stop();
    // When this releases the button, toggled calls stop() once more, which changes nothing.
    button_->setChecked(false);
}

void SignalMeterPanel::stopThen(std::function<void()> command) {
    stop();
    if (inFlight_)
        after_ = std::move(command);
    else
        command();
}

void SignalMeterPanel::hideEvent(QHideEvent* event) {
    stop();
    QWidget::hideEvent(event);
}

void SignalMeterPanel::readNext() {
    if (!watching_ || inFlight_) return;
    const auto started = std::chrono::steady_clock::now();
    inFlight_ = true;
    const SignalWatch::Reading reading = watch_.readOnce();
    inFlight_ = false;
    if (reading.outcome.ran) {
        meter_->showReading(reading);
        if (reading.accepted()) emit textRead(reading.text);
    }
    if (after_) {
        // The command that stopped the watch runs now, outside this reading.
        QTimer::singleShot(0, this, std::exchange(after_, nullptr));
    }
    // stop() may have been called during the reading, and then no further one may be timed.
    if (!watching_) return;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    next_.start(watch_.delayAfter(reading, took));
}
