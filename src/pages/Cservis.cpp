/*
 * Sets up an empty widget with a host reference and an objectName.
 */
#include "Cservis.h"

#include "PageHost.h"

Cservis::Cservis(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("Cservis"));
}
