/*
 * Sets up a bare page widget that keeps its host.
 */
#include "Cinfo.h"

#include "PageHost.h"

Cinfo::Cinfo(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("Cinfo"));
}
