/*
 * Constructs a blank widget, stores the host and sets the objectName.
 */
#include "Czaklad.h"

#include "PageHost.h"

Czaklad::Czaklad(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("Czaklad"));
}
