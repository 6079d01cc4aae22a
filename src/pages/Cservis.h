/*
 * Declares a widget without content of its own, holding a borrowed PageHost.
 */
#pragma once
#include <QWidget>

class PageHost;

class Cservis : public QWidget {
    Q_OBJECT
  public:
    explicit Cservis(PageHost& host, QWidget* parent = nullptr);

  private:
    PageHost& host_;
};
