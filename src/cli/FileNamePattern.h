// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QString>

// A FILE or CSV argument that names each unit's file: "{name}" becomes the
// unit's name, "{imei}" its IMEI and "{date}" the day of the run
// (YYYY-MM-DD). Names and IMEIs keep only what is safe in a file name.
class FileNamePattern {
  public:
    explicit FileNamePattern(QString pattern = {}) : pattern_(std::move(pattern)) {}

    const QString& text() const { return pattern_; }
    bool isEmpty() const { return pattern_.isEmpty(); }
    // The IMEI must be read from the unit before the file is known.
    bool needsImei() const;
    // Every unit of a fleet gets a file of its own.
    bool namesUnit() const;

    QString expand(const QString& unitName, const QString& imei, const QDate& day) const;

    // Letters, digits, '.', '-' and '_' stay; anything else becomes '_'
    // (a name such as "north/2" must not reach into another folder); an
    // empty text or one of dots only becomes "unit".
    static QString fileSafe(const QString& text);

  private:
    QString pattern_;
};
