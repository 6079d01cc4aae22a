// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// A document checked against a JSON Schema of the subset our schemas use:
// type, enum, const, required, properties, additionalProperties (false),
// items, minimum, maximum, pattern and "$ref" into "$defs". What does not
// fit, one line a place ("/differences/0/day: not in enum"); none when it fits.
QStringList schemaViolations(const QJsonValue& document, const QJsonObject& schema);
