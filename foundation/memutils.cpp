#include "foundation/memutils.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "os/api.h"

namespace {
char g_errorText[1024];
bool g_startMarked = false;
uint64_t g_startTick = 0;
}  // namespace

StatusCode memutils_copy(void* destination, size_t destinationSize, const void* source,
                         size_t count) {
    if (!destination || !source) return STATUS_INTERNAL;
    if (count > destinationSize) return STATUS_INVALID_SIZE;
    if (count) memmove(destination, source, count);
    return STATUS_SUCCESS;
}

void* memutils_allocZeroed(size_t count) { return calloc(count ? count : 1, 1); }
void* memutils_alloc(size_t count) { return malloc(count ? count : 1); }
void memutils_free(void* block) { free(block); }

void memutils_set(void* block, int value, size_t count) {
    if (block && count) memset(block, value & 0xFF, count);
}

int64_t memutils_compare(const void* a, const void* b, size_t count) {
    if (!count) return 0;
    return memcmp(a, b, count);
}

const char* getSystemErrorText(uint32_t code) {
    memset(g_errorText, 0, sizeof g_errorText);
    os::DWORD n = os::api().FormatSystemMessage(code, g_errorText, sizeof g_errorText);
    if (n >= sizeof g_errorText) n = sizeof g_errorText - 1;
    g_errorText[n] = 0;
    return g_errorText;
}

const char* getLastErrorText() { return getSystemErrorText(os::api().GetLastError()); }

void timeutils_sleepMs(uint32_t milliseconds) { os::api().Sleep(milliseconds); }

void timeutils_sleepSeconds(uint32_t seconds) {
    timeutils_sleepMs(static_cast<uint32_t>(seconds * 1000u));
}

StatusCode timeutils_getTimestamp(Timestamp* time) {
    if (!time) return STATUS_INTERNAL;
    int64_t seconds = 0;
    uint32_t ms = 0;
    os::api().GetSystemTimeUtc(&seconds, &ms);
    time->seconds = seconds;
    time->milliseconds = ms;
    return STATUS_SUCCESS;
}

StatusCode timeutils_elapsedMs(const Timestamp* start, const Timestamp* end, uint64_t* ms) {
    if (!start || !end || !ms) return STATUS_INTERNAL;
    double d = static_cast<double>(end->seconds - start->seconds) * 1000.0 +
               (static_cast<double>(end->milliseconds) - static_cast<double>(start->milliseconds));
    // Through a signed count: a negative span wraps instead of being undefined.
    *ms = static_cast<uint64_t>(static_cast<int64_t>(d));
    return STATUS_SUCCESS;
}

StatusCode timeutils_elapsedSeconds(const Timestamp* start, const Timestamp* end,
                                    uint64_t* seconds) {
    if (!start || !end || !seconds) return STATUS_INTERNAL;
    *seconds = static_cast<uint64_t>(end->seconds) - static_cast<uint64_t>(start->seconds);
    return STATUS_SUCCESS;
}

size_t timeutils_formatUtc(char* out, size_t size, const char* format, int64_t seconds) {
    if (out == nullptr || format == nullptr || size == 0) return 0;
    char expanded[256] = {};
    size_t n = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        const bool escape = p[0] == '%' && p[1] != '\0';
        const bool date = escape && p[1] == 'F';
        const size_t length = date ? 8 : escape ? 2 : 1;
        if (n + length >= sizeof expanded) return 0;
        memcpy(expanded + n, date ? "%Y-%m-%d" : p, length);
        n += length;
        if (escape) ++p;
    }
    const std::time_t time = static_cast<std::time_t>(seconds);
    const std::tm* utc = std::gmtime(&time);
    if (utc == nullptr) return 0;
    return std::strftime(out, size, expanded, utc);
}

void timeutils_none() {}

void timeutils_markProcessStart() {
    g_startTick = os::api().GetTickCount64();
    g_startMarked = true;
}

uint64_t timeutils_processMs() {
    if (!g_startMarked) timeutils_markProcessStart();
    uint64_t now = os::api().GetTickCount64();
    return now >= g_startTick ? now - g_startTick : 0;
}

void timeutils_resetProcessStart() {
    g_startTick = 0;
    g_startMarked = false;
}
