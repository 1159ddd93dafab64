/*
 * Backs the sleep, tick, UTC time, CPUID and exit entries of the table with POSIX clocks, the
 * compiler's CPUID macro and std::exit; the functions share no state.
 */
#include <cpuid.h>
#include <cstdlib>
#include <ctime>
#include <time.h>

#include "os/posix/posix.h"

namespace os::posix {
namespace {

void sleepMs(DWORD ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // A signal can cut nanosleep short; it then writes the unslept time back into ts, so the loop
    // sleeps only the remainder. 1500 ms starts as 1 s and 500000000 ns.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

ULONGLONG tickCount64() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec / 1000000);
}

void systemTimeUtc(int64_t* seconds, uint32_t* ms) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (seconds) *seconds = ts.tv_sec;
    if (ms) *ms = static_cast<uint32_t>(ts.tv_nsec / 1000000);
}

void cpuid(uint32_t leaf, uint32_t subLeaf, uint32_t regs[4]) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, subLeaf, a, b, c, d);
    regs[0] = a;
    regs[1] = b;
    regs[2] = c;
    regs[3] = d;
}

void exitProcess(int code) { std::exit(code); }

}  // namespace

void fillClock(Api* t) {
    t->Sleep = sleepMs;
    t->GetTickCount64 = tickCount64;
    t->GetSystemTimeUtc = systemTimeUtc;
    t->Cpuid = cpuid;
    t->ExitProcess = exitProcess;
}

}  // namespace os::posix
