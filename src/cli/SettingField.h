// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/SettingsImage.h"
#include "device/UnitBlocks.h"
#include "texts/Edition.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <vector>

// A field of the configuration or server block that get and set name: by
// its key for scripts ("userName", the key diff --json gives it), or by its
// caption in either language ("název uživatele", "user name").
struct SettingField {
    enum class Kind { text, number, tick };
    UnitBlocks::Block block = UnitBlocks::Block::configuration;
    const char* key = "";
    Kind kind = Kind::text;
    BlockField field{0, 0};
    int highest = 0; // number: the largest value

    // The field of that name the edition has; null when none.
    static const SettingField* find(const QString& name, const Edition& chosen);
    // The keys the edition has, for the error that names them.
    static QStringList keys(const Edition& chosen);

    // page: the edition's code page.
    QString value(const SettingsImage& image, CodePage page) const;
    QJsonValue json(const SettingsImage& image, CodePage page) const;
    // The value as typed put into the image; the error (in words), when it cannot be.
    QString set(SettingsImage& image, const QString& typed, CodePage page,
                const Edition& words) const;
};

// One FIELD=VALUE of set.
struct SettingAssignment {
    const SettingField* field = nullptr;
    QString value;
};
