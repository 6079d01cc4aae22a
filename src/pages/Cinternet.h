#pragma once
#include <QWidget>

class PageHost;

class Cinternet : public QWidget {
    Q_OBJECT
  public:
    explicit Cinternet(PageHost& host, QWidget* parent = nullptr);

    // One line of the internet log (the window hands over every posted line).
    void appendLog(const QString& text);

  private:
    PageHost& host_;
};
