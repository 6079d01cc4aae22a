/*
 * Declares a plain widget that borrows a PageHost, which must outlive it.
 */
#pragma once
#include <QWidget>

class PageHost;

class Cprogram : public QWidget {
    Q_OBJECT
  public:
    explicit Cprogram(PageHost& host, QWidget* parent = nullptr);

  private:
    PageHost& host_;
};
