// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

class QAccessibleEvent;
class QComboBox;

// While the port search walks the ports, a screen reader hears only what it
// needs: the port numbers that flash by in the status field, the list and the
// indicator say nothing; once the search ends, the status text and the list's
// current entry are told once. Every other control speaks as usual. Without
// an accessibility client nothing is sent at all, as before.
class QuietSearch {
  public:
    QuietSearch(QWidget* status, QComboBox* list, QList<QWidget*> others);
    ~QuietSearch();
    QuietSearch(const QuietSearch&) = delete;
    QuietSearch& operator=(const QuietSearch&) = delete;

    // Called every tick with whether the search runs now.
    void follow(bool searching);
    // Whether the events of source go nowhere now.
    static bool silences(const QObject* source);

  private:
    static void filter(QAccessibleEvent* event);
    void announce();

    QPointer<QWidget> status_;
    QPointer<QComboBox> list_;
    QList<QPointer<QWidget>> held_;
    bool searching_ = false;
};
