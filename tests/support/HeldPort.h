// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QProcess>
#include <QString>

// A process of ours other than the test (port_holder) that opens a port as
// our programs do and holds it until it is released: the other program on a
// locked port.
class HeldPort {
  public:
    // Starts the process on path and waits (bounded) until it has tried.
    explicit HeldPort(const QString& path);
    ~HeldPort() { release(); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    // The process opened the port and holds it.
    bool holds() const { return opened_ == QLatin1String("0 0"); }
    // What its open gave: the result and the errno ("2 16": refused, busy).
    const QString& opened() const { return opened_; }
    qint64 pid() const { return pid_; }
    // Closes the port and ends the process; true when it ended of itself.
    bool release();

  private:
    QProcess process_;
    QString opened_;
    qint64 pid_ = 0;
};
