// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "texts/Edition.h"

#include <QLabel>
#include <functional>

class DeviceLink;

// Next to the status field: the way the next command will take. While a port
// is open, the port, its device and the line settings ("com3 · /dev/ttyUSB0 ·
// 19200 8N1"); while none is, the relay server and the user id of the
// internet page ("server relay-host:80 · KW7096Q"). Too long a route is
// shortened in the middle; the tooltip has it whole.
class RouteIndicator : public QLabel {
    Q_OBJECT
  public:
    using PortPath = std::function<QString(int portIndex)>;

    RouteIndicator(const Edition& chosen, DeviceLink& link, PortPath portPath,
                   QWidget* parent = nullptr);

    // Shows the route anew when the open port or the server's address has
    // changed since it was last shown; cheap enough for every tick.
    void refresh();
    // The route as shown, before any shortening.
    const QString& route() const { return route_; }
    // Where the kernel's device attributes are (sysfs): an adapter whose
    // driver refused low latency shows its hold-back timer and the remedy.
    void setSystemFolder(const QString& system) { system_ = system; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int preferredCharacters = 24;
    static constexpr int leastCharacters = 14;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void showRoute(const QString& route, const QString& tip);
    void elide();
    QSize sizeFor(int characters) const;

    const Edition& edition_;
    DeviceLink& link_;
    PortPath portPath_;
    QString route_;
    // What the route shown was made from.
    int shownIndex_ = -2;
    uint64_t shownOpens_ = 0;
    QString system_ = QStringLiteral("/sys");
    QString shownServer_;
    QString shownUserId_;
    int shownTcpPort_ = -1;
};
