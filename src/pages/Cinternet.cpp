/*
 * A bare page widget whose one action adds text to the shared internet log.
 */
#include "Cinternet.h"

#include "PageHost.h"
#include "platform/ProgramTexts.h"

Cinternet::Cinternet(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("Cinternet"));
}

// No line break is added here, so the text must bring its own.
void Cinternet::appendLog(const QString& text) { programTexts().internetLog += text; }
