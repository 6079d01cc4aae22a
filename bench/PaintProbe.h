// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

// Times a program from its exec to the first paint of its window, as an X
// client of its own that only listens: the X DAMAGE extension reports the
// screen areas that drawing changed, and the root window's structure events
// say which window the program mapped. The first damage inside that window
// is its first paint (Qt windows have no background the server would fill
// on map). The server only reports what it draws anyway; nothing is read
// back from the screen.
class PaintProbe {
  public:
    PaintProbe() = default;
    ~PaintProbe();
    PaintProbe(const PaintProbe&) = delete;
    PaintProbe& operator=(const PaintProbe&) = delete;

    // Connects to $DISPLAY; false with why when it cannot listen.
    bool open(QString& why);

    struct Start {
        bool painted = false;
        double seconds = 0; // exec to first paint
        QString detail;     // what went wrong, or the window and area painted
    };
    // Starts program with arguments (its environment is this process's),
    // waits up to timeoutMs for its first paint, then ends it.
    Start timeFirstPaint(const QString& program, const QStringList& arguments, int timeoutMs);

  private:
    // The pid a window's owner put in _NET_WM_PID, or 0.
    long windowPid(Window window) const;
    void dropPendingEvents();

    Display* display_ = nullptr;
    Window root_ = 0;
    Damage damage_ = 0;
    int damageEventBase_ = 0;
};
