// SPDX-License-Identifier: GPL-3.0-or-later
// dornak-sim: the simulated device on a pseudo-terminal, for the demo and for
// tests that run the program against a device of its own process.
#include "SimOptions.h"
#include "sim/PtyDevice.h"
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/stat.h>

namespace {

// Runs one simulated device from start to stop signal. The parsed options fill a DeviceModel,
// which PtyDevice serves while the main thread waits in sigwait; the model outlives the device and
// holds the memory that is loaded before the start and saved at the end. Signals have to be
// blocked before the device starts, and the log is closed only once it has stopped. A memory path
// that is empty or names no existing file leaves the built-in contents.
void loadMemory(const std::string& path, DeviceModel& model) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) return;
    DeviceMemory memory;
    std::string error;
    if (memory.load(path, error)) {
        model.setMemory(memory);
    } else {
        std::fprintf(stderr, "dornak-sim: %s; starting with the built-in memory\n", error.c_str());
    }
}

void saveMemory(const std::string& path, const DeviceModel& model) {
    if (path.empty()) return;
    std::string error;
    if (!model.memory().save(path, error)) std::fprintf(stderr, "dornak-sim: %s\n", error.c_str());
}

// Until SIGINT or SIGTERM; SIGUSR1 saves the memory on the way.
void serve(const SimOptions& options, const DeviceModel& model, const sigset_t& stopSignals) {
    for (;;) {
        int caught = 0;
        if (sigwait(&stopSignals, &caught) != 0) return;
        if (caught != SIGUSR1) return;
        saveMemory(options.memory, model);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    SimOptions options;
    int exitCode = 0;
    QString text;
    if (!parseSimOptions(application.arguments(), options, exitCode, text)) {
        // --help goes to stdout and ends with 0, a usage error to stderr with 2.
        std::fprintf(exitCode == 0 ? stdout : stderr, "%s\n", qPrintable(text));
        return exitCode;
    }

    // Signals are taken by sigwait below, never by a handler, and the
    // device's thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    // Left unblocked, SIGUSR1 would end the process by its default action instead of reaching
    // sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DeviceModel model(DeviceEditions::memory(options.edition));
    model.setTexts(options.texts);
    options.keyed.applyTo(model);
    // Comes after the edition's built-in memory, so a file that fails to load leaves that in
    // place.
    loadMemory(options.memory, model);

    std::FILE* log = nullptr;
    if (!options.log.empty()) {
        log = std::fopen(options.log.c_str(), "w");
        if (log == nullptr) {
            std::perror(options.log.c_str());
            return 1;
        }
    }

    PtyDevice device(model);
    device.setFaults(options.faults);
    if (log != nullptr) {
        device.setObserver([log](const SeenRequest& request) {
            std::fprintf(log, "%s\n", request.describe().c_str());
            std::fflush(log);
        });
    }
    std::string error;
    if (!device.start(options.link, error)) {
        std::fprintf(stderr, "dornak-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("dornak-sim: device on %s, linked at %s\n", device.slavePath().c_str(),
                options.link.c_str());
    // Into a pipe stdout is fully buffered; without the flush a waiting parent process would not
    // see the line.
    std::fflush(stdout);

    serve(options, model, stopSignals);
    // Stopped before the counts are read, the memory is saved and the log is closed, as the
    // observer writes to that log.
    device.stop();
    if (options.faults.pace) {
        std::fprintf(stderr, "dornak-sim: %s\ndornak-sim: %s\n",
                     device.pacingLateness().describe().c_str(),
                     device.wireCounts().describe().c_str());
    }
    saveMemory(options.memory, model);
    if (log != nullptr) std::fclose(log);
    return 0;
}
