// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortList.h"

#include "texts/ToolTexts.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {
// Shows the ports in groups while callers deal in port indexes only. Each row carries its port
// index as item data, and the entry that opens the other ports carries -1. Any change of entries
// or of the opened state rebuilds all rows, and selectedPort_ brings the selection back
// afterwards. Changes of the current row update selectedPort_, but only a pick by the user emits
// portChosen.
constexpr int portRole = Qt::UserRole;
constexpr int othersEntry = -1;
} // namespace

PortList::PortList(QWidget* parent) : QComboBox(parent) {
    // A box as wide as its longest entry would push the window off a small
    // screen; the open list shows the entries whole.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(shownCharacters);
    setMaxVisibleItems(16);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) {
        setToolTip(row >= 0 ? itemData(row, Qt::ToolTipRole).toString() : QString());
        const int port = portAt(row);
        // Without a current row portAt() gives -2, stored as -1 for no port. The entry of the
        // other ports leaves the stored port alone.
        if (port != othersEntry) selectedPort_ = port < 0 ? -1 : port;
    });
    connect(this, &QComboBox::activated, this, [this](int row) {
        const int port = portAt(row);
        if (port == othersEntry) {
            // The entry opens or closes the other ports; the choice stays.
            setOthersShown(!othersShown_);
            // Picking the entry closed the list, so it is opened again to show the rebuilt rows.
            showPopup();
            return;
        }
        if (port >= 0) emit portChosen(port);
    });
}

// A port with a device counts as present even when it is remembered too. The index must lie within
// entries_ unless it is that of "not open", which is tested first.
PortList::Group PortList::groupOf(int portIndex) const {
    if (portIndex >= notOpenEntryIndex) return Group::notOpen;
    const PortEntry& shown = entries_[portIndex];
    if (shown.identity.present()) return Group::present;
    return shown.remembered ? Group::remembered : Group::others;
}

void PortList::showEntries(const Edition& chosen, const QList<PortEntry>& entries) {
    // Only the address is kept, so the edition must outlive the list.
    edition_ = &chosen;
    entries_ = entries;
    rebuild();
}

void PortList::setOthersShown(bool shown) {
    if (shown == othersShown_) return;
    othersShown_ = shown;
    rebuild();
}

// Rows in their groups, each group in port order; the port shown stays.
void PortList::rebuild() {
    {
        // clear() and the first addItem() change the current row; unblocked, their signals would
        // overwrite selectedPort_ before it is used below.
        const QSignalBlocker quiet(this);
        clear();
        for (const Group group : {Group::present, Group::remembered})
            for (int port = 0; port < entries_.size(); ++port)
                if (port < notOpenEntryIndex && groupOf(port) == group) addEntry(port);
        if (edition_) {
            addItem(QString::fromUtf8(othersShown_ ? "▾ " : "▸ ") +
                        toolText(*edition_, ToolText::portOtherPorts),
                    othersEntry);
            setItemData(count() - 1, itemText(count() - 1), Qt::ToolTipRole);
        }
        if (othersShown_)
            for (int port = 0; port < entries_.size(); ++port)
                if (port < notOpenEntryIndex && groupOf(port) == Group::others) addEntry(port);
        if (entries_.size() > notOpenEntryIndex) addEntry(notOpenEntryIndex);
        // A selected port hidden among the closed others gives row -1, yet selectedPort_ keeps it,
        // so opening them selects it again.
        setCurrentIndex(rowOf(selectedPort_));
    }
    // Set by hand, because the blocked signal did not do it.
    setToolTip(currentIndex() >= 0 ? itemData(currentIndex(), Qt::ToolTipRole).toString()
                                   : QString());
    fitOpenList();
}

void PortList::addEntry(int portIndex) {
    const PortEntry& shown = entries_[portIndex];
    addItem(shown.text, portIndex);
    const int row = count() - 1;
    const bool isPort = portIndex < notOpenEntryIndex;
    // Greyed, yet still a choice: the port may be wanted for a device about
    // to be plugged in, and picking it tells why it does not open.
    if (isPort && !shown.identity.present())
        setItemData(row, palette().color(QPalette::Disabled, QPalette::Text), Qt::ForegroundRole);
    QString tip = shown.text;
    if (isPort && shown.identity.present() && edition_) {
        if (shown.path != shown.identity.node) tip += QLatin1Char('\n') + shown.path;
        tip += QLatin1Char('\n') + identityDetails(*edition_, shown.identity);
    }
    setItemData(row, tip, Qt::ToolTipRole);
}

const PortEntry& PortList::entry(int portIndex) const {
    // Static, so that the returned reference stays valid after the call.
    static const PortEntry none;
    return portIndex >= 0 && portIndex < entries_.size() ? entries_[portIndex] : none;
}

int PortList::rowOf(int portIndex) const {
    // Needed because a search for -1 would find the entry of the other ports.
    if (portIndex < 0) return -1;
    return findData(portIndex, portRole);
}

int PortList::portAt(int row) const {
    // Without this check a missing row would read as 0, which is a real port.
    if (row < 0 || row >= count()) return -2;
    return itemData(row, portRole).toInt();
}

void PortList::showPort(int portIndex) {
    // Port 40 without a device has no row while the others are closed, so they are opened first.
    if (portIndex >= 0 && portIndex < notOpenEntryIndex && rowOf(portIndex) < 0)
        setOthersShown(true);
    setCurrentIndex(rowOf(portIndex));
}

void PortList::fitOpenList() {
    int widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = qMax(widest, view()->fontMetrics().horizontalAdvance(itemText(row)));
    // Room for the frame on both sides and the scroll bar. With a widest text of 200, a frame of
    // 1, a bar of 16 and characters of 8, the list gets 200 + 18 + 16 = 234 pixels.
    const int frame = 2 * view()->frameWidth() + view()->verticalScrollBar()->sizeHint().width();
    view()->setMinimumWidth(widest + frame + fontMetrics().averageCharWidth() * 2);
}
