// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/DeviceCommand.h"

#include <QWidget>

class PageHost;
class QLineEdit;

// The service page, shown only while the access word stands in the main
// window's confirmation field: the device's production information read and
// written, and the device's history cleared (Czech edition). Its captions are
// its own, the same in both editions. Every control carries its number as
// objectName.
class ServicePage : public QWidget {
    Q_OBJECT
  public:
    explicit ServicePage(PageHost& host, QWidget* parent = nullptr);

    // The main window calls this each time it has added the page: the
    // production text starts empty, and the tab takes the page's caption.
    void pageAdded();

    // The commands of the page's buttons.
    void readInfo();
    void saveInfo();
    void clearHistory();

  private:
    void runWrite(const DeviceRequest& request);

    PageHost& host_;
    DeviceCommand command_;
    QLineEdit* text_ = nullptr; // 1047
};
