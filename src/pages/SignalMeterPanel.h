// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/DeviceCommand.h"
#include "device/SignalWatch.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class PageHost;
class QPushButton;
class SignalMeter;

// "watch signal" and its meter: while the button is down the unit's signal
// is read again and again, every 2 s on the serial line or as often as the
// relay answers through the server. Watching stops when the button is
// pressed again, when the page is left, or when another command starts; that
// command waits for the reading in flight, never for the next.
class SignalMeterPanel : public QWidget {
    Q_OBJECT
  public:
    SignalMeterPanel(PageHost& host, QWidget* parent = nullptr);

    bool watching() const { return watching_; }
    // A reading's exchange is running now.
    bool inFlight() const { return inFlight_; }
    void start();
    void stop();
    // Stops watching, then runs command: at once, or as soon as the reading
    // in flight has ended.
    void stopThen(std::function<void()> command);

    SignalWatch& watch() { return watch_; }
    SignalMeter* meter() const { return meter_; }
    QPushButton* button() const { return button_; }

  signals:
    // The unit's text of an accepted reading.
    void textRead(const QString& text);

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void readNext();

    PageHost& host_;
    DeviceCommand command_;
    SignalWatch watch_;
    QTimer next_;
    SignalMeter* meter_ = nullptr;
    QPushButton* button_ = nullptr;
    bool watching_ = false;
    bool inFlight_ = false;
    std::function<void()> after_;
};
