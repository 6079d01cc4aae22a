// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QProcess>
#include <QStringList>

// The relay-sim program in a process of its own on loopback, with the port
// it picked.
class RelaySimProcess {
  public:
    explicit RelaySimProcess(const QStringList& options = {});
    ~RelaySimProcess();
    RelaySimProcess(const RelaySimProcess&) = delete;
    RelaySimProcess& operator=(const RelaySimProcess&) = delete;

    // 0 when it did not say it was listening.
    int port() const { return port_; }

  private:
    QProcess process_;
    int port_ = 0;
};
