// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaintProbe.h"

#include <X11/Xatom.h>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// The display is null when open() was not called or could not connect. The damage object is
// destroyed first, as that needs the connection.
PaintProbe::~PaintProbe() {
    if (display_ == nullptr) return;
    if (damage_ != 0) XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
}

bool PaintProbe::open(QString& why) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        why = QStringLiteral("no X display");
        return false;
    }
    int errorBase = 0;
    // The server assigns extension event numbers at run time, so the base is kept to recognise
    // damage events later.
    if (!XDamageQueryExtension(display_, &damageEventBase_, &errorBase)) {
        why = QStringLiteral("the X server has no DAMAGE extension");
        return false;
    }
    root_ = DefaultRootWindow(display_);
    // Reports the mapping of the root's direct children, whichever program owns them.
    XSelectInput(display_, root_, SubstructureNotifyMask);
    // Raw rectangles arrive for each drawing as it happens, without the damage having to be
    // subtracted before more is reported.
    damage_ = XDamageCreate(display_, root_, XDamageReportRawRectangles);
    // Makes sure the server has handled both requests before a program is started, so no early
    // event is missed.
    XSync(display_, False);
    return true;
}

long PaintProbe::windowPid(Window window) const {
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    // Xlib hands over format 32 data as an array of long, even where long has 64 bits, hence the
    // cast to long below. A window without the property leaves pid at 0, which matches no started
    // program.
    if (XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data != nullptr) XFree(data);
    return pid;
}

// Left-over events of an earlier program must not count for the next one. XSync first brings in
// what the server has still to send.
void PaintProbe::dropPendingEvents() {
    XSync(display_, False);
    XEvent event;
    while (XPending(display_) > 0)
        XNextEvent(display_, &event);
}

PaintProbe::Start PaintProbe::timeFirstPaint(const QString& program, const QStringList& arguments,
                                             int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    Start start;
    dropPendingEvents();
    // Owns the bytes that argv points into, so it must stay alive and unchanged until the program
    // is spawned.
    std::vector<QByteArray> strings{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        strings.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // Taken before the spawn, so the creation of the process is part of the time.
    const auto spawned = Clock::now();
    // posix_spawn does not search PATH, so program has to be a path. It returns an error number,
    // with 0 for success.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        start.detail = QStringLiteral("cannot start %1").arg(program);
        return start;
    }
    const auto deadline = spawned + std::chrono::milliseconds(timeoutMs);
    Window window = 0;
    XRectangle frame{};
    while (!start.painted && Clock::now() < deadline) {
        // Xlib may already hold events in its own queue, and poll() on the socket would not wake
        // for those, so the queue is asked first.
        if (XPending(display_) == 0) {
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // A negative timeout would make poll() wait forever, so a deadline just passed becomes
            // 0.
            poll(&connection, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
            // The time ran out or what arrived was no event; the loop condition checks the
            // deadline again.
            if (XPending(display_) == 0) continue;
        }
        XEvent event;
        XNextEvent(display_, &event);
        // Noted before the event is examined, as windowPid() asks the server and would add its
        // round trip to the result.
        const auto received = Clock::now();
        // Takes the first window of the started process only. Override-redirect windows, such as
        // menus and tooltips, are passed over.
        if (event.type == MapNotify && window == 0 && !event.xmap.override_redirect &&
            windowPid(event.xmap.window) == pid) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, event.xmap.window, &attributes)) continue;
            window = event.xmap.window;
            // For a child of the root these coordinates are relative to the root, as the damage
            // areas are, so the two can be compared directly.
            frame = {static_cast<short>(attributes.x), static_cast<short>(attributes.y),
                     static_cast<unsigned short>(attributes.width),
                     static_cast<unsigned short>(attributes.height)};
        } else if (event.type == damageEventBase_ + XDamageNotify && window != 0) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const XRectangle& area = damage.area;
            // Two rectangles overlap when each begins before the other ends, on both axes. With a
            // frame at x 100 and width 200, an area beginning at x 300 only touches it and does
            // not count.
            const bool inside = area.x < frame.x + frame.width && frame.x < area.x + area.width &&
                                area.y < frame.y + frame.height && frame.y < area.y + area.height;
            if (!inside) continue;
            start.painted = true;
            start.seconds = std::chrono::duration<double>(received - spawned).count();
            start.detail = QStringLiteral("window 0x%1 %2x%3, first area %4x%5")
                               .arg(window, 0, 16)
                               .arg(frame.width)
                               .arg(frame.height)
                               .arg(area.width)
                               .arg(area.height);
        }
    }
    if (!start.painted)
        start.detail =
            window == 0 ? QStringLiteral("no window mapped within %1 ms").arg(timeoutMs)
                        : QStringLiteral("the window was not painted within %1 ms").arg(timeoutMs);
    kill(pid, SIGTERM);
    int status = 0;
    // Collects the ended child, which would otherwise stay as a zombie, and keeps it from running
    // into the next measurement.
    waitpid(pid, &status, 0);
    return start;
}
