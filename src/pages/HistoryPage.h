// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/DeviceCommand.h"
#include "device/HistoryFormat.h"

#include <QWidget>

class HistoryTimelinePanel;
class PageHost;
class QLineEdit;
class QPlainTextEdit;

// The history page: the device's event history read into a text view, one
// line per event, oldest first; the view saved to and loaded from history
// text files. Every control carries its number as objectName.
class HistoryPage : public QWidget {
    Q_OBJECT
  public:
    explicit HistoryPage(PageHost& host, QWidget* parent = nullptr);

    // The HistoryBlock at the start of the transfer buffer into the view,
    // and the count of records since the last wrap into edit box 1204.
    void renderHistory();
    QString viewText() const;

    // The commands of the page's buttons.
    void readHistory();
    void clearView();
    void saveToFile();
    void loadFromFile();

    // The history folder under the program folder (text 156 without its
    // backslash).
    QString historyFolder() const;
    // The events of the last read, filtered, by day, and exported.
    HistoryTimelinePanel* timeline() const { return timeline_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
    // The names a screen reader says where a caption does not say what a control is.
    void nameControls();
    // Loads the shapes of the view font's characters, which the view would
    // otherwise load when it lays out its first line: done when the page is
    // first shown, the first history read or file shows at once.
    void prepareViewFont() const;

    PageHost& host_;
    DeviceCommand command_;
    EventNames eventNames_;
    QPlainTextEdit* view_ = nullptr; // 1044
    QLineEdit* count_ = nullptr;     // 1204
    HistoryTimelinePanel* timeline_ = nullptr;
    bool viewFontReady_ = false;
};
