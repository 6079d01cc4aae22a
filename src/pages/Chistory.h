/*
 * A plain widget tied by reference to its page host.
 */
#pragma once
#include <QWidget>

class PageHost;

class Chistory : public QWidget {
    Q_OBJECT
  public:
    explicit Chistory(PageHost& host, QWidget* parent = nullptr);

  private:
    PageHost& host_;
};
