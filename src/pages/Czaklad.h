/*
 * Declares an empty widget tied by reference to a longer-lived PageHost.
 */
#pragma once
#include <QWidget>

class PageHost;

class Czaklad : public QWidget {
    Q_OBJECT
  public:
    explicit Czaklad(PageHost& host, QWidget* parent = nullptr);

  private:
    PageHost& host_;
};
