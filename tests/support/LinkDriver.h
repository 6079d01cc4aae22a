#pragma once
#include "link/Cfin.h"
#include <QTimer>

// Drives the link's share of the tick from a timer, as the main window does,
// with a main parser registered as the one the port feeds.
class LinkDriver {
  public:
    LinkDriver();
    ~LinkDriver();
    Cfin& mainParser() { return parser_; }

  private:
    Cfin parser_;
    QTimer timer_;
};
