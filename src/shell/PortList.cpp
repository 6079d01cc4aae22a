#include "PortList.h"

#include <QAbstractItemView>
#include <QScrollBar>

PortList::PortList(QWidget* parent) : QComboBox(parent) {
    // A box as wide as its longest entry would push the window off a small
    // screen; the open list shows the entries whole.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(shownCharacters);
    setMaxVisibleItems(16);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        setToolTip(currentIndex() >= 0 ? itemData(currentIndex(), Qt::ToolTipRole).toString()
                                       : QString());
    });
}

void PortList::showEntries(const Edition& chosen, const QList<PortEntry>& entries) {
    const bool filling = count() != entries.size();
    if (filling) clear();
    entries_ = entries;
    for (int index = 0; index < entries_.size(); ++index) {
        if (filling) addItem(QString());
        showEntry(chosen, index);
    }
    if (filling) setCurrentIndex(-1);
    fitOpenList();
}

const PortEntry& PortList::entry(int index) const {
    static const PortEntry none;
    return index >= 0 && index < entries_.size() ? entries_[index] : none;
}

void PortList::showEntry(const Edition& chosen, int index) {
    const PortEntry& shown = entries_[index];
    setItemText(index, shown.text);
    const bool isPort = index < notOpenEntryIndex;
    // Greyed, yet still a choice: the port may be wanted for a device about
    // to be plugged in, and picking it tells why it does not open.
    const bool greyed = isPort && !shown.identity.present();
    setItemData(index, greyed ? palette().color(QPalette::Disabled, QPalette::Text) : QVariant(),
                Qt::ForegroundRole);
    QString tip = shown.text;
    if (isPort && shown.identity.present()) {
        if (shown.path != shown.identity.node) tip += QLatin1Char('\n') + shown.path;
        tip += QLatin1Char('\n') + identityDetails(chosen, shown.identity);
    }
    setItemData(index, tip, Qt::ToolTipRole);
    if (index == currentIndex()) setToolTip(tip);
}

void PortList::fitOpenList() {
    int widest = 0;
    for (const PortEntry& shown : std::as_const(entries_))
        widest = qMax(widest, view()->fontMetrics().horizontalAdvance(shown.text));
    const int frame = 2 * view()->frameWidth() + view()->verticalScrollBar()->sizeHint().width();
    view()->setMinimumWidth(widest + frame + fontMetrics().averageCharWidth() * 2);
}
