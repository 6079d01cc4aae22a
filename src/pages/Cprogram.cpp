/*
 * Builds a bare widget that keeps its host and names itself.
 */
#include "Cprogram.h"

#include "PageHost.h"

Cprogram::Cprogram(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("Cprogram"));
}
