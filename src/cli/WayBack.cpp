// SPDX-License-Identifier: GPL-3.0-or-later
#include "WayBack.h"

#include "CommandLine.h"
#include "device/BackupStore.h"
#include "device/NumberListCsv.h"
#include "device/NumberListImport.h"
#include "device/UnitWrite.h"
#include "platform/FileReplace.h"
#include "platform/PrivateFiles.h"
#include "texts/ToolTexts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// A text's bytes up to its zero byte: the unit never looks at those after
// it, and a text written keeps them as they were.
QByteArray textBytes(QByteArray bytes) {
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) bytes.truncate(zero + 1);
    return bytes;
}

// A field's bytes as the image holds them, those the unit reads.
QByteArray fieldBytes(const SettingsImage& image, const SettingField& field) {
    const QByteArray bytes = UnitWrite::blockOf(image, field.block)
                                 .bytes.mid(static_cast<qsizetype>(field.field.offset),
                                            static_cast<qsizetype>(field.field.width));
    return field.kind == SettingField::Kind::text ? textBytes(bytes) : bytes;
}

// The slot's number up to its zero byte, and its flags.
QByteArray slotBytes(const NumberListBlock& block, std::size_t slot) {
    const BlockField number = NumberListBlock::numberField(slot);
    const auto* data = reinterpret_cast<const char*>(block.data());
    return textBytes(QByteArray(data + number.offset, static_cast<qsizetype>(number.width))) +
           data[NumberListBlock::flagsField(slot).offset];
}

// The slot after the way back holds what was held. An empty slot is empty
// in more than one form: an empty number leaves the page's empty-slot mark
// where the unit may have held zeros.
bool heldAgain(const NumberListBlock& after, const NumberListBlock& held, std::size_t index,
               const Edition& chosen) {
    if (slotBytes(after, index) == slotBytes(held, index)) return true;
    return NumberListCsv::number(held, index, chosen).isEmpty() &&
           NumberListCsv::number(after, index, chosen).isEmpty() &&
           after.flags(index) == held.flags(index);
}

// Letters, digits and the marks no POSIX shell gives a meaning inside a word.
bool shellSafe(QStringView word) {
    if (word.isEmpty()) return false;
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                           (u >= u'0' && u <= u'9') || QStringView(u"_@%+=:,./-").contains(c);
        if (!plain) return false;
    }
    return true;
}

QString shellWord(const QString& word) {
    if (shellSafe(word)) return word;
    QString quoted = word;
    return u'\'' + quoted.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

} // namespace

WayBack::WayBack(const Invocation& invocation, const AppSettings& settings, const UnitRoute& route)
    : invocation_(invocation), settings_(settings), route_(route) {}

QStringList WayBack::start() const {
    QStringList words{QStringLiteral("velaconf-cli")};
    if (route_.path == UnitRoute::Path::serial) {
        words << QStringLiteral("--port") << route_.port;
    } else {
        words << QStringLiteral("--relay")
              << QStringLiteral("%1:%2").arg(route_.relayHost).arg(route_.relayPort)
              << QStringLiteral("--user-id") << route_.userId;
    }
    if (invocation_.edition == &Edition::english())
        words << QStringLiteral("--edition") << QStringLiteral("en");
    // The password never: a file or the environment gives it again; one
    // typed on the command line is asked for on the terminal instead.
    using From = Invocation::PasswordFrom;
    switch (invocation_.passwordFrom) {
    case From::file:
        words << QStringLiteral("--password-file") << invocation_.passwordFile;
        break;
    case From::standardInput:
        words << QStringLiteral("--password") << QStringLiteral("-");
        break;
    case From::given:
        if (invocation_.password != settings_.devicePassword)
            words << QStringLiteral("--password") << QStringLiteral("-");
        break;
    case From::environment:
        break;
    }
    return words;
}

bool WayBack::readBack(const QStringList& words, Invocation& read, QString* refusal) const {
    const ParsedCommandLine parsed = parseCommandLine(words, settings_, Edition::Language::english);
    if (parsed.action != ParsedCommandLine::Action::run) {
        if (refusal) *refusal = parsed.text.trimmed();
        return false;
    }
    read = parsed.invocation;
    return true;
}

WayBack::Command WayBack::restore(const QString& backup) const {
    return {start() << QStringLiteral("restore") << backup, {}, {}};
}

// Each value is checked as the command line will read it: set of that value,
// made on what the write was to leave, must give the bytes held back.
WayBack::Command WayBack::fields(const SettingsImage& held, const SettingsImage& wanted) const {
    const CodePage page = invocation_.edition->codePage;
    QStringList assignments;
    std::vector<const SettingField*> done;
    for (const SettingAssignment& assignment : invocation_.assignments) {
        const SettingField& field = *assignment.field;
        if (std::find(done.begin(), done.end(), &field) != done.end()) continue;
        done.push_back(&field);
        const QByteArray before = fieldBytes(held, field);
        if (before == fieldBytes(wanted, field)) continue;
        const QString word = QLatin1String(field.key) + u'=' + field.value(held, page);
        Invocation read;
        bool back = readBack(start() << QStringLiteral("set") << word, read) &&
                    read.assignments.size() == 1 && read.assignments.front().field == &field;
        if (back) {
            const auto after = std::make_unique<SettingsImage>(wanted);
            back =
                field.set(*after, read.assignments.front().value, page, *read.edition).isEmpty() &&
                fieldBytes(*after, field) == before;
        }
        if (!back) return {{}, QLatin1String(field.key), {}};
        assignments << word;
    }
    if (assignments.isEmpty()) return {};
    return {start() << QStringLiteral("set") << assignments, {}, {}};
}

WayBack::Command WayBack::slot(const NumberListBlock& held, const NumberListBlock& wanted,
                               int slot) const {
    const Edition& chosen = *invocation_.edition;
    const auto index = static_cast<std::size_t>(slot - 1);
    const QString number = NumberListCsv::number(held, index, chosen);
    const QStringList flags = NumberListCsv::flagColumns(held.flags(index), chosen);
    const QString slotWord = QString::number(slot);
    QStringList words = start() << QStringLiteral("numbers");
    if (number.isEmpty() && flags.isEmpty())
        words << QStringLiteral("clear") << slotWord;
    else
        words << QStringLiteral("set") << slotWord << number << QStringLiteral("--flags")
              << (flags.isEmpty() ? QStringLiteral("none") : flags.join(u','));
    const Command none{{}, QStringLiteral("slot %1").arg(slot), {}};
    Invocation read;
    if (!readBack(words, read) || read.numberRow.slot != slot) return none;
    const auto after = std::make_unique<NumberListBlock>(wanted);
    NumberListCsv::apply({read.numberRow}, *after, chosen);
    return heldAgain(*after, held, index, chosen) ? Command{words, {}, {}} : none;
}

WayBack::Command WayBack::numbers(const NumberListBlock& held, const NumberListBlock& wanted,
                                  const QString& folder, const QString& unit) const {
    const Edition& chosen = *invocation_.edition;
    std::vector<std::size_t> changed;
    for (std::size_t index = 0; index < NumberListBlock::slotCount; ++index)
        if (slotBytes(held, index) != slotBytes(wanted, index)) changed.push_back(index);
    if (changed.empty()) return {};
    const QByteArray content = NumberListCsv::write(held, chosen, changed);

    // The file as the import will read it, applied to what the write was to
    // leave: every slot it changed must be held again.
    const NumberListCsv::Reading reading = NumberListCsv::read(content, chosen);
    const auto after = std::make_unique<NumberListBlock>(wanted);
    if (reading.ok())
        NumberListImport(wanted, reading.rows, chosen)
            .apply(NumberListImport::Mode::listedOnly, *after);
    for (const std::size_t index : changed)
        if (!reading.ok() || !heldAgain(*after, held, index, chosen))
            return {{}, QStringLiteral("slot %1").arg(index + 1), {}};

    const QString stamp = QDateTime::currentDateTime().toString(u"yyyy-MM-dd_HH-mm-ss");
    const QString name = QStringLiteral("numbers-%1-%2").arg(BackupStore::unitName(unit), stamp);
    // The folder as an absolute path: the command reads the same file
    // wherever it is run from.
    const QString absolute = QDir(folder).absolutePath() + u'/';
    QString path = absolute + name + QStringLiteral(".csv");
    for (int sequence = 2; QFileInfo::exists(path); ++sequence)
        path = absolute + name + QStringLiteral("_%1.csv").arg(sequence);
    const QStringList words = start() << QStringLiteral("numbers") << QStringLiteral("import")
                                      << QStringLiteral("--listed-only") << path;
    const QString kept = toolText(invocation_.words(), ToolText::cliWayBackNotKept);
    QString why;
    Invocation read;
    if (!readBack(words, read, &why) || read.command != ::Command::numbersImport ||
        read.importMode != NumberListImport::Mode::listedOnly || read.file.text() != path)
        return {{}, {}, kept.arg(path, why)};
    errno = 0;
    if (!makePrivateFolder(folder, true))
        return {{}, {}, kept.arg(path, QString::fromLocal8Bit(std::strerror(errno ? errno : EIO)))};
    if (!replaceFile(path, content.constData(), content.size(), &why) || !makePrivateFile(path))
        return {{}, {}, kept.arg(path, why)};
    return {words, {}, {}};
}

QString WayBack::shellLine(const QStringList& words) {
    QStringList quoted;
    for (const QString& word : words) {
        // FIELD=VALUE: the value quoted, so that the field's name reads as typed.
        const qsizetype equals = word.indexOf(u'=');
        if (equals > 0 && shellSafe(QStringView(word).left(equals)) && !shellSafe(word))
            quoted << word.left(equals + 1) + shellWord(word.mid(equals + 1));
        else
            quoted << shellWord(word);
    }
    return quoted.join(u' ');
}

QString WayBack::said(const Command& command, const Edition& words) {
    if (command.named())
        return toolText(words, ToolText::cliInterrupted).arg(shellLine(command.words));
    QString text;
    if (!command.reason.isEmpty())
        text = command.reason + u'\n';
    else if (!command.unnamed.isEmpty())
        text = toolText(words, ToolText::cliWayBackUnnamed).arg(command.unnamed) + u'\n';
    return text + toolText(words, ToolText::cliNoBackupBefore);
}
