// SPDX-License-Identifier: GPL-3.0-or-later
// Every control a keyboard or a screen reader can reach says what it is: on
// every page of both editions, each focusable control and each list has an
// accessible name, and no two of them on a page (with the window's own
// controls) share one.
#include "ShellFixture.h"

#include "pages/ConfigurationPage.h"
#include "pages/HistoryPage.h"
#include "pages/InfoPage.h"
#include "pages/InternetPage.h"
#include "pages/ServicePage.h"
#include "pages/WeekProgramPage.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <map>
#include <ostream>

namespace {

struct NamesEdition {
    const char* name;
    const Edition& (*edition)();
};
void PrintTo(const NamesEdition& c, std::ostream* out) {
    *out << c.name;
}

// What a screen reader announces for the widget.
QString spokenName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// A control of its own: not the inner editor of a box or a list, which
// speaks through its owner.
bool ownControl(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    if (parent && parent->focusProxy() == widget) return false;
    for (const QWidget* up = parent; up; up = up->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up) ||
            qobject_cast<const QAbstractItemView*>(up))
            return false;
    return true;
}

bool reachable(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<const QAbstractItemView*>(widget);
}

// The controls shown with the page: the window's own and the page's, as
// "where: name".
std::multimap<QString, QString> namesWith(QWidget& window, QWidget& page, QStringList& unnamed) {
    std::multimap<QString, QString> names;
    auto add = [&](QWidget* widget, const QString& where) {
        if (!ownControl(widget) || !reachable(widget)) return;
        const QString id = where + QLatin1Char('.') + widget->objectName() + QLatin1Char(' ') +
                           QLatin1String(widget->metaObject()->className());
        const QString name = spokenName(widget);
        if (name.isEmpty())
            unnamed << id;
        else
            names.emplace(name, id);
    };
    for (QWidget* widget : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!widget->isHidden() && !qobject_cast<QTabBar*>(widget))
            add(widget, QStringLiteral("window"));
    for (QWidget* widget : page.findChildren<QWidget*>())
        if (widget->isVisibleTo(&page)) add(widget, page.objectName());
    return names;
}

class AccessibleNames : public ShellFixture, public ::testing::WithParamInterface<NamesEdition> {};

TEST_P(AccessibleNames, EveryReachableControlHasANameOfItsOwn) {
    MainWindow& w = openWindow(GetParam().edition());
    // The indicator of an open port takes no focus, but a screen reader
    // reads it with the window's other controls.
    EXPECT_FALSE(spokenName(portIndicator()).isEmpty());

    QList<QWidget*> pages{w.configurationPage(), w.weekProgramPage(), w.internetPage(),
                          w.historyPage(),       w.infoPage(),        w.servicePage()};
    for (QWidget* page : pages) {
        QStringList unnamed;
        const std::multimap<QString, QString> names = namesWith(w, *page, unnamed);
        EXPECT_TRUE(unnamed.isEmpty())
            << GetParam().name << ' ' << page->objectName().toStdString()
            << " without a name: " << unnamed.join(QStringLiteral(", ")).toStdString();
        EXPECT_GT(names.size(), 3u) << page->objectName().toStdString();
        for (auto it = names.begin(); it != names.end();) {
            const auto same = names.equal_range(it->first);
            QStringList owners;
            for (auto o = same.first; o != same.second; ++o)
                owners << o->second;
            EXPECT_EQ(owners.size(), 1)
                << GetParam().name << ' ' << page->objectName().toStdString() << ": \""
                << it->first.toStdString() << "\" on "
                << owners.join(QStringLiteral(", ")).toStdString();
            it = same.second;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, AccessibleNames,
                         ::testing::Values(NamesEdition{"czech", &Edition::czech},
                                           NamesEdition{"english", &Edition::english}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
