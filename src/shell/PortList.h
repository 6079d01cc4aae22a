// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "texts/PortEntryText.h"

#include <QComboBox>
#include <QList>

// List 1005: the ports that are there first, then the remembered adapters
// that are unplugged (greyed), then one entry "other ports (com1–com256)"
// that opens the rest of the 256 ports in place, and "not open" last. Ports
// keep their numbers, their place in the port map and their settings; only
// the order of the rows is the list's own, so the list is asked and told
// ports by index (0 to 255, 256 "not open"), never rows. Each entry's tooltip
// tells what the system knows of the device. The box itself stays narrow,
// its open list as wide as the longest entry.
class PortList : public QComboBox {
    Q_OBJECT
  public:
    explicit PortList(QWidget* parent = nullptr);

    // Fills the list anew; the port shown stays selected.
    void showEntries(const Edition& chosen, const QList<PortEntry>& entries);
    // What port index stands for; an empty entry beyond the list.
    const PortEntry& entry(int portIndex) const;

    // The row that shows the port, -1 while it is among the closed others.
    int rowOf(int portIndex) const;
    // The port a row stands for; -1 for the entry of the other ports, -2
    // beyond the rows.
    int portAt(int row) const;
    // Selects the port's row, opening the other ports when it is one of
    // them; -1 selects none. The user's choice is not signalled.
    void showPort(int portIndex);
    // The port selected, -1 when none is.
    int currentPort() const { return selectedPort_; }

    bool othersShown() const { return othersShown_; }
    void setOthersShown(bool shown);

    static constexpr int shownCharacters = 22; // of the current entry in the closed box

  signals:
    // The user chose the port (by index) in the list.
    void portChosen(int portIndex);

  private:
    enum class Group { present, remembered, others, notOpen };
    Group groupOf(int portIndex) const;
    void rebuild();
    void addEntry(int portIndex);
    void fitOpenList();

    const Edition* edition_ = nullptr;
    QList<PortEntry> entries_;
    bool othersShown_ = false;
    int selectedPort_ = -1;
};
