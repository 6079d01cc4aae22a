// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtTranslations.h"

#include "texts/Edition.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

// Keeps at most one Qt translator installed: each call of apply drops the earlier one, then loads
// the Czech catalogue if the edition asks for it.
QString QtTranslations::czechCatalogue() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_cs.qm");
}

bool QtTranslations::apply(const Edition& chosen) {
    // One catalogue for the process, as long as the application lives.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (chosen.language != Edition::Language::czech) return true;
    auto translator = std::make_unique<QTranslator>();
    // When the load fails, the new translator is destroyed here and installed stays empty.
    if (!translator->load(czechCatalogue())) return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}
