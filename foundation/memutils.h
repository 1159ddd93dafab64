// Memory, time and system-error helpers. Bare statuses; nothing is shown.
#pragma once

#include "foundation/types.h"

// 3 absent pointer, 40 count larger than dstSize (nothing copied), else 0.
StatusCode memutils_copy(void* destination, size_t destinationSize, const void* source,
                         size_t count);
void* memutils_allocZeroed(size_t count);
void* memutils_alloc(size_t count);
void memutils_free(void* block);
void memutils_set(void* block, int value, size_t count);
int64_t memutils_compare(const void* a, const void* b, size_t count);

// System message text of the thread's last error / of a code; "" when none. One shared
// 1024-byte buffer, overwritten by each call.
const char* getLastErrorText();
const char* getSystemErrorText(uint32_t code);

struct Timestamp {
    int64_t seconds;        // since 1970-01-01 00:00 UTC
    uint32_t milliseconds;  // 0 to 999
};

void timeutils_sleepMs(uint32_t milliseconds);
void timeutils_sleepSeconds(uint32_t seconds);
StatusCode timeutils_getTimestamp(Timestamp* time);
StatusCode timeutils_elapsedMs(const Timestamp* start, const Timestamp* end, uint64_t* ms);
StatusCode timeutils_elapsedSeconds(const Timestamp* start, const Timestamp* end,
                                    uint64_t* seconds);
// strftime of the UTC time `seconds` after 1970-01-01 00:00 UTC into out; "%F" is written out
// as "%Y-%m-%d", which every C runtime knows. The length written, 0 when nothing came out.
size_t timeutils_formatUtc(char* out, size_t size, const char* format, int64_t seconds);
void timeutils_none();

// The run-time clock: milliseconds since the process start was marked (the first reading of
// the clock marks it when nothing did before).
void timeutils_markProcessStart();
uint64_t timeutils_processMs();
// Forgets the mark (process start state); for tests.
void timeutils_resetProcessStart();
