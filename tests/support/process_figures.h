#pragma once

#include <pthread.h>
#include <time.h>

#include <fstream>
#include <string>

namespace lyr::test {

// Resident memory of this process in KiB (VmRSS of /proc/self/status); 0 when unreadable.
inline long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// CPU time a running thread has used so far, in seconds; -1 when it cannot be read.
inline double ThreadCpuSeconds(pthread_t thread) {
    clockid_t clock{};
    if (::pthread_getcpuclockid(thread, &clock) != 0) return -1.0;
    timespec ts{};
    if (::clock_gettime(clock, &ts) != 0) return -1.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace lyr::test
