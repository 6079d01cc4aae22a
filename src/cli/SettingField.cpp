// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingField.h"

#include "device/UnitComparison.h"
#include "platform/Codec.h"
#include "texts/ToolTexts.h"

#include <QHash>

namespace {

using Block = UnitBlocks::Block;

// Lets a settings field be found by key or caption, read from an image as text or JSON, and set
// from typed text. One table describes the fields, and the choice of edition hides those its
// configuration block lacks. A caption is first turned into a key, then the key is looked up in
// the table. The table is static, so the pointers that find returns stay valid and belong to no
// caller. Setting checks the typed value before it touches the image.
const std::vector<SettingField>& allFields() {
    using Kind = SettingField::Kind;
    using C = ConfigurationBlock;
    static const std::vector<SettingField> fields = {
        {Block::configuration, "userName", Kind::text, C::userName, 0},
        {Block::configuration, "output1Name", Kind::text, C::outputName[0], 0},
        {Block::configuration, "output1ClosureTime", Kind::number, C::closureTime[0], 65535},
        {Block::configuration, "output2Name", Kind::text, C::outputName[1], 0},
        {Block::configuration, "output2ClosureTime", Kind::number, C::closureTime[1], 65535},
        {Block::configuration, "ringTime", Kind::number, C::ringTime, 9},
        {Block::configuration, "gprs", Kind::tick, C::gprs, 1},
        {Block::configuration, "unauthorisedRinging", Kind::tick, C::unauthorisedRinging, 1},
        {Block::configuration, "masterNumber", Kind::tick, C::masterNumber, 1},
        {Block::server, "userId", Kind::text, ServerBlock::userIdField, 0},
        {Block::server, "serverAddress", Kind::text, ServerBlock::serverNameField, 0},
    };
    return fields;
}

// Server fields count as present in every edition; a configuration field depends on the size of
// the edition's block.
bool hasField(const SettingField& field, const Edition& chosen) {
    if (field.block == Block::server) return true;
    return ConfigurationBlock(static_cast<std::size_t>(chosen.configurationBlockSize))
        .has(field.field);
}

// Inner runs of white space become one space and the ends are trimmed, so "  User   NAME " and
// "user name" compare equal. Both the stored captions and the typed name must pass through here.
QString folded(const QString& name) {
    return name.simplified().toCaseFolded();
}

// The captions the compare gives each field, in both languages: an image
// that differs from an empty one in every field names them all.
QHash<QString, QString> captionKeys(const Edition& chosen) {
    SettingsImage empty(chosen);
    SettingsImage filled(chosen);
    for (const SettingField& field : allFields()) {
        if (!hasField(field, chosen)) continue;
        // The probe must be a value that set accepts for the kind, and "1" is within the range of
        // each number in the table. The returned error is not looked at: a field that refused its
        // probe would stay equal to the empty image and lose its captions.
        field.set(filled,
                  field.kind == SettingField::Kind::text ? QStringLiteral("x")
                                                         : QStringLiteral("1"),
                  chosen.codePage, chosen);
    }
    QHash<QString, QString> keys;
    for (const Edition::Language language :
         {Edition::Language::czech, Edition::Language::english}) {
        // Only the language changes in the copy, so the compare still works with the block size
        // and code page of the chosen edition.
        Edition words = chosen;
        words.language = language;
        // The caption after its page's name ("User ID" of "internet, User ID")
        // names a field too, where no other field ends the same.
        QHash<QString, QString> tails;
        // Counts how many captions of this language share a tail: "A, name" and "B, name" both end
        // in "name", which makes 2, so "name" alone picks neither field.
        QHash<QString, int> tailCount;
        for (const UnitComparison::Difference& difference :
             UnitComparison::compare(empty, filled, words)) {
            keys.insert(folded(difference.caption), QLatin1String(difference.field));
            // A caption without ", " is its own tail; it is in keys already, so the loop below
            // passes it over.
            const QString tail = folded(difference.caption.section(QStringLiteral(", "), -1));
            tails.insert(tail, QLatin1String(difference.field));
            ++tailCount[tail];
        }
        for (auto it = tails.cbegin(); it != tails.cend(); ++it)
            if (tailCount.value(it.key()) == 1 && !keys.contains(it.key()))
                keys.insert(it.key(), it.value());
    }
    return keys;
}

} // namespace

// The caption is tried first, and a name that is no caption is taken as a key, in upper or lower
// case: "USERNAME" finds userName. The caption map is built anew on each call, with two compares,
// so this is not for a tight loop. It also relies on the compare naming its fields by the keys of
// the table.
const SettingField* SettingField::find(const QString& name, const Edition& chosen) {
    QString key = name.trimmed();
    if (const QString byCaption = captionKeys(chosen).value(folded(name)); !byCaption.isEmpty())
        key = byCaption;
    for (const SettingField& field : allFields())
        if (key.compare(QLatin1String(field.key), Qt::CaseInsensitive) == 0 &&
            hasField(field, chosen))
            return &field;
    return nullptr;
}

QStringList SettingField::keys(const Edition& chosen) {
    QStringList keys;
    for (const SettingField& field : allFields())
        if (hasField(field, chosen)) keys << QLatin1String(field.key);
    return keys;
}

QString SettingField::value(const SettingsImage& image, CodePage page) const {
    switch (kind) {
    case Kind::text:
        // The two server texts are told apart by offset alone: 0 is the user ID, any other the
        // server address. A third server text would need a branch of its own here and in set.
        return block == Block::server
                   ? (field.offset == 0 ? image.server.userId(page) : image.server.serverName(page))
                   : image.configuration.text(field, page);
    case Kind::number:
        return QString::number(field.width == 2 ? image.configuration.number(field)
                                                : image.configuration.byte(field));
    case Kind::tick:
        // Any byte other than 0 counts as ticked, though set writes only 0 or 1.
        return image.configuration.byte(field) != 0 ? QStringLiteral("1") : QStringLiteral("0");
    }
    return {};
}

// Built on the text from value, so both forms agree: the text "9" of a number becomes 9, and the
// "1" of a tick becomes true.
QJsonValue SettingField::json(const SettingsImage& image, CodePage page) const {
    const QString shown = value(image, page);
    switch (kind) {
    case Kind::text:
        return shown;
    case Kind::number:
        return shown.toInt();
    case Kind::tick:
        return shown == QLatin1String("1");
    }
    return shown;
}

// An empty return means the value is in the image; otherwise the image is unchanged, since each
// check comes before the write.
QString SettingField::set(SettingsImage& image, const QString& typed, CodePage page,
                          const Edition& words) const {
    const auto wrong = [&] {
        // The three values go in with one arg call, so a "%1" inside the typed text is not taken
        // for a placeholder.
        return toolText(words, ToolText::cliFieldValue)
            .arg(QLatin1String(key), typed,
                 toolText(words, kind == Kind::text   ? ToolText::cliFieldText
                                 : kind == Kind::tick ? ToolText::cliFieldTick
                                                      : ToolText::cliFieldNumber)
                     .arg(kind == Kind::text ? field.width - 1 : highest));
    };
    switch (kind) {
    case Kind::text: {
        // One place of the width stays free: a field of width 21 takes up to 20 characters.
        if (typed.size() > static_cast<qsizetype>(field.width) - 1) return wrong();
        for (const QChar c : typed)
            if (c.category() == QChar::Other_Control) return wrong();
        // A letter the unit's code page lacks would reach it as '?', and the
        // read-back would call that verified.
        if (const QString letter = Codec::firstUnheld(typed, page); !letter.isEmpty())
            return toolText(words, ToolText::cliFieldCharacter)
                .arg(QLatin1String(key), typed, letter);
        if (block == Block::server) {
            if (field.offset == 0)
                image.server.putUserId(typed, page);
            else
                image.server.putServerName(typed, page);
        } else {
            image.configuration.setText(field, typed, page);
        }
        return {};
    }
    case Kind::number: {
        bool ok = false;
        const int number = typed.trimmed().toInt(&ok);
        // ok is false for empty text, for "12a" and for a number too large for int. The range
        // check must come before the casts below, which would turn 65536 into 0.
        if (!ok || number < 0 || number > highest) return wrong();
        if (field.width == 2)
            image.configuration.setNumber(field, static_cast<uint16_t>(number));
        else
            image.configuration.setByte(field, static_cast<uint8_t>(number));
        return {};
    }
    case Kind::tick: {
        const QString word = typed.trimmed().toLower();
        const bool on = word == QLatin1String("1") || word == QLatin1String("on") ||
                        word == QLatin1String("yes") || word == QLatin1String("true");
        const bool off = word == QLatin1String("0") || word == QLatin1String("off") ||
                         word == QLatin1String("no") || word == QLatin1String("false");
        if (!on && !off) return wrong();
        image.configuration.setByte(field, on ? 1 : 0);
        return {};
    }
    }
    // Reached only with a kind outside the three cases, which is refused like a wrong value.
    return wrong();
}
