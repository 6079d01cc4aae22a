#pragma once
#include "texts/PortEntryText.h"

#include <QComboBox>
#include <QList>

// List 1005: the 256 ports, each with the device it leads to, then "not
// open". An entry whose device is absent keeps its place, greyed; each
// entry's tooltip tells what the system knows of the device. The box itself
// stays narrow, its open list as wide as the longest entry.
class PortList : public QComboBox {
    Q_OBJECT
  public:
    explicit PortList(QWidget* parent = nullptr);

    // The first call fills the list; later calls change the entries' texts in
    // place, so the selection stays.
    void showEntries(const Edition& chosen, const QList<PortEntry>& entries);
    // What entry index stands for; an empty entry beyond the list.
    const PortEntry& entry(int index) const;

    static constexpr int shownCharacters = 22; // of the current entry in the closed box

  private:
    void showEntry(const Edition& chosen, int index);
    void fitOpenList();

    QList<PortEntry> entries_;
};
