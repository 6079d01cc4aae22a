// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessFigures.h"

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {
// A "Name:   1234 kB" line of /proc/self/status, in MB.
double statusMb(const char* name) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    double mb = 0;
    const std::size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, status)) {
        // The colon test makes the whole name match: "VmR" would not be taken for "VmRSS".
        if (std::strncmp(line, name, length) != 0 || line[length] != ':') continue;
        long kb = 0;
        // The number is in kB, so 2048 gives 2 MB.
        if (std::sscanf(line + length + 1, "%ld", &kb) == 1) mb = kb / 1024.0;
        break;
    }
    std::fclose(status);
    return mb;
}
} // namespace

namespace ProcessFigures {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The microseconds of both parts may add up to more than a second; 700000 + 600000 simply adds
    // 1.3.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMb() {
    return statusMb("VmRSS");
}

double peakResidentMb() {
    // The peak never falls during a process's life, so it covers everything done before the call
    // too.
    return statusMb("VmHWM");
}

} // namespace ProcessFigures
