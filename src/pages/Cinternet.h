#pragma once
#include <QWidget>

class PageHost;

class Cinternet : public QWidget {
    Q_OBJECT
  public:
    explicit Cinternet(PageHost& host, QWidget* parent = nullptr);

  private:
    PageHost& host_;
};
