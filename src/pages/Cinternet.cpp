#include "Cinternet.h"

#include "PageHost.h"

Cinternet::Cinternet(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("Cinternet"));
}
