#include "texts/Texts.h"

#include "platform/Settings.h"
#include "texts/TextTable.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int relayHostNumber = 202;
constexpr int userIdNumber = 203;
} // namespace

QString loadText(const Edition& chosen, int number) {
    if (number == relayHostNumber) return appSettings().relayHost;
    const TextEntry* found = TextTable::entry(number);
    if (found == nullptr) return {};
    const bool czech = chosen.language == Edition::Language::czech;
    return QString::fromUtf8(czech ? found->czech : found->english);
}

QString loadText(int number) {
    return loadText(edition(), number);
}

bool hasText(int number) {
    return !loadText(number).isEmpty();
}

bool setControlText(QWidget* window, int controlNumber, int textNumber) {
    if (window == nullptr) return false;
    QWidget* control = window->findChild<QWidget*>(QString::number(controlNumber));
    const QString text = loadText(textNumber);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else {
        return false;
    }
    return true;
}

QString defaultUserId() {
    const QString& stored = appSettings().relayUserId;
    return stored.isEmpty() ? loadText(userIdNumber) : stored;
}
