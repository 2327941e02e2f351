#pragma once
#include <cstdio>

// The one line every benchmark figure also prints, so figures can be compared from run to
// run with grep "^BENCH": BENCH <name> ours_ms=<x> [raw_ms=<y>] goal_ms=<z>.
// A negative raw or goal leaves that field out.
inline void printBenchLine(const char *name, double oursMs, double rawMs, double goalMs)
{
    std::printf("BENCH %s ours_ms=%.3f", name, oursMs);
    if (rawMs >= 0)
        std::printf(" raw_ms=%.3f", rawMs);
    if (goalMs >= 0)
        std::printf(" goal_ms=%g", goalMs);
    std::printf("\n");
}
