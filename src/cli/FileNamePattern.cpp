// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileNamePattern.h"

#include "device/BackupStore.h"

namespace {
const QString namePlaceholder = QStringLiteral("{name}");
const QString imeiPlaceholder = QStringLiteral("{imei}");
const QString datePlaceholder = QStringLiteral("{date}");
} // namespace

bool FileNamePattern::needsImei() const {
    return pattern_.contains(imeiPlaceholder);
}

bool FileNamePattern::namesUnit() const {
    return pattern_.contains(namePlaceholder) || needsImei();
}

QString FileNamePattern::expand(const QString& unitName, const QString& imei,
                                const QDate& day) const {
    QString path = pattern_;
    path.replace(namePlaceholder, fileSafe(unitName));
    // The IMEI as backups name it: its letters and digits, "unknown" without any.
    if (needsImei()) path.replace(imeiPlaceholder, BackupStore::unitName(imei));
    path.replace(datePlaceholder, day.toString(Qt::ISODate));
    return path;
}

QString FileNamePattern::fileSafe(const QString& text) {
    QString safe;
    safe.reserve(text.size());
    bool onlyDots = true;
    for (const QChar c : text) {
        // Letters of any script, so that "čerpadlo" keeps its name; never a
        // separator, a blank or a control character.
        const bool keep = c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_';
        safe += keep ? c : QChar(u'_');
        onlyDots = onlyDots && c == u'.';
    }
    return safe.isEmpty() || onlyDots ? QStringLiteral("unit") : safe;
}
