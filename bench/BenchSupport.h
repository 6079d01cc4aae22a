#pragma once
#include "device/DeviceLink.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The dornak-sim program on a pseudo-terminal, in a process of its own (so
// the figures are this process's alone), mapped as port com1 in a config
// folder of the benchmark's own.
struct BenchDevice {
    explicit BenchDevice(const QStringList& simOptions);
    ~BenchDevice();
    // Opens the simulated device's port on link.
    bool open(DeviceLink& link);
    // The number of requests the simulator logged.
    int requestsSeen() const;

    QTemporaryDir dir;
    QProcess sim;
    bool started = false;
};

// Where port n lives in the benchmark's settings.
std::string benchPortPath(int portNumber);

double cpuSeconds();
void printRatio(const char* name, double measured, double reference, double target);
