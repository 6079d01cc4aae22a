/*
 * Sets up a bare page widget that keeps its host.
 */
#include "Chistory.h"

#include "PageHost.h"

Chistory::Chistory(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("Chistory"));
}
