#pragma once
// The report line of a program against its floor, and the process's memory.
#include "BenchTiming.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vm::bench {

// Prints program and floor (median [min-max] ms), the ratio of the medians and
// the aim; " MISSES" when the ratio is above the aim. Returns the ratio.
inline double printRatio(const char *job, const Spread &program, const char *floorName, const Spread &floor, double aim)
{
    const double ratio = floor.median > 0 ? program.median / floor.median : 0;
    std::printf("%s\n", job);
    std::printf("  program: %9.2f ms  [%.2f-%.2f]\n", program.median, program.min, program.max);
    std::printf("  floor:   %9.2f ms  [%.2f-%.2f]  %s\n", floor.median, floor.min, floor.max, floorName);
    std::printf("  ratio:   %9.2f  aim <= %.2f%s\n", ratio, aim, ratio > aim ? "  MISSES" : "");
    return ratio;
}

// Resident and peak resident memory of the process, in KiB (Linux).
inline long statusKiB(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string k(key);
    while (std::getline(status, line))
        if (line.rfind(k, 0) == 0)
            return std::stol(line.substr(k.size()));
    return 0;
}
inline long residentKiB() { return statusKiB("VmRSS:"); }
inline long peakKiB() { return statusKiB("VmHWM:"); }
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace vm::bench
