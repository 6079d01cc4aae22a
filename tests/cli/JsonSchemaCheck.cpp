// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonSchemaCheck.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

// A type name outside these seven fits no value, so a misspelt type in a schema shows up as a
// violation instead of passing unnoticed.
bool hasType(const QJsonValue& value, const QString& type) {
    if (type == QLatin1String("string")) return value.isString();
    if (type == QLatin1String("boolean")) return value.isBool();
    if (type == QLatin1String("null")) return value.isNull();
    if (type == QLatin1String("object")) return value.isObject();
    if (type == QLatin1String("array")) return value.isArray();
    if (type == QLatin1String("number")) return value.isDouble();
    // JSON has one kind of number, so an integer is told by its value: 5.0 passes, while for 2.5
    // toInteger() falls back to 0, which differs from 2.5.
    if (type == QLatin1String("integer"))
        return value.isDouble() && value.toDouble() == static_cast<double>(value.toInteger());
    return false;
}

// Walks the document and the schema side by side: check() judges one value and calls itself for
// array items, checkObject() does so for members, and both add to one list. A violation ends at
// most the check of its own place, so a single run reports the faults of the other places too.
class Checker {
  public:
    explicit Checker(const QJsonObject& root) : root_(root) {}

    // The schema is taken by value because a "$ref" replaces it below. The path grows by one
    // "/name" or "/index" a level and is empty for the document itself.
    void check(const QJsonValue& value, QJsonObject schema, const QString& at) {
        const QString ref = schema.value(QLatin1String("$ref")).toString();
        // The prefix has 8 characters, so mid(8) turns "#/$defs/day" into "day". The definition
        // takes the place of the whole schema, and keywords beside the "$ref" no longer count.
        if (ref.startsWith(QLatin1String("#/$defs/"))) {
            const QJsonValue target =
                root_.value(QLatin1String("$defs")).toObject().value(ref.mid(8));
            if (!target.isObject()) return fail(at, QStringLiteral("no definition ") + ref);
            schema = target.toObject();
        }
        if (const QJsonValue type = schema.value(QLatin1String("type")); !type.isUndefined()) {
            // A single type name is wrapped in an array, so that one loop serves both forms; one
            // fitting name is enough.
            const QJsonArray types = type.isArray() ? type.toArray() : QJsonArray{type};
            bool any = false;
            for (const QJsonValue& one : types)
                any = any || hasType(value, one.toString());
            // A value of the wrong type is reported once, without further lines from the keywords
            // below.
            if (!any) return fail(at, QStringLiteral("not of type ") + typeText(type));
        }
        // A missing keyword gives Undefined, which is not the same as a constant null; without
        // this test, schemas that have no "const" would refuse every value.
        if (const QJsonValue one = schema.value(QLatin1String("const"));
            !one.isUndefined() && value != one)
            return fail(at, QStringLiteral("not the constant"));
        if (const QJsonValue options = schema.value(QLatin1String("enum")); options.isArray()) {
            if (!options.toArray().contains(value)) return fail(at, QStringLiteral("not in enum"));
        }
        // Both bounds are inclusive: with a minimum of 1, the value 1 passes and 0 is reported.
        if (value.isDouble()) {
            const double number = value.toDouble();
            if (schema.contains(QLatin1String("minimum")) &&
                number < schema.value(QLatin1String("minimum")).toDouble())
                fail(at, QStringLiteral("below the minimum"));
            if (schema.contains(QLatin1String("maximum")) &&
                number > schema.value(QLatin1String("maximum")).toDouble())
                fail(at, QStringLiteral("above the maximum"));
        }
        // The match may lie anywhere in the string; a pattern meant for the whole of it has to
        // bring its own ^ and $.
        if (value.isString() && schema.contains(QLatin1String("pattern"))) {
            const QRegularExpression pattern(schema.value(QLatin1String("pattern")).toString());
            if (!pattern.match(value.toString()).hasMatch())
                fail(at, QStringLiteral("does not match the pattern"));
        }
        if (value.isArray() && schema.value(QLatin1String("items")).isObject()) {
            const QJsonArray items = value.toArray();
            for (qsizetype i = 0; i < items.size(); ++i)
                check(items[i], schema.value(QLatin1String("items")).toObject(),
                      at + u'/' + QString::number(i));
        }
        if (value.isObject()) checkObject(value.toObject(), schema, at);
    }

    QStringList violations;

  private:
    void checkObject(const QJsonObject& object, const QJsonObject& schema, const QString& at) {
        for (const QJsonValue& name : schema.value(QLatin1String("required")).toArray())
            if (!object.contains(name.toString()))
                fail(at, QStringLiteral("lacks ") + name.toString());
        const QJsonObject properties = schema.value(QLatin1String("properties")).toObject();
        // Only a literal false closes the object. Otherwise members that "properties" does not
        // name are accepted unchecked.
        const bool closed =
            schema.value(QLatin1String("additionalProperties")) == QJsonValue(false);
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (properties.contains(it.key()))
                check(it.value(), properties.value(it.key()).toObject(), at + u'/' + it.key());
            else if (closed)
                fail(at, QStringLiteral("has no property ") + it.key());
        }
    }
    static QString typeText(const QJsonValue& type) {
        if (!type.isArray()) return type.toString();
        QStringList names;
        for (const QJsonValue& one : type.toArray())
            names << one.toString();
        return names.join(u'|');
    }
    void fail(const QString& at, const QString& what) {
        violations << (at.isEmpty() ? QStringLiteral("/") : at) + QStringLiteral(": ") + what;
    }

    QJsonObject root_;
};

} // namespace

QStringList schemaViolations(const QJsonValue& document, const QJsonObject& schema) {
    // The schema goes in twice: here as the root where "$defs" are looked up at any depth, and in
    // check() as the schema of the topmost value.
    Checker checker(schema);
    checker.check(document, schema, QString());
    return checker.violations;
}
