#include "foundation/memutils.h"

StatusCode memutils_copy(void*, size_t, const void*, size_t) { return 3; }
void* memutils_allocZeroed(size_t) { return nullptr; }
void* memutils_alloc(size_t) { return nullptr; }
void memutils_free(void*) {}
void memutils_set(void*, int, size_t) {}
int64_t memutils_compare(const void*, const void*, size_t) { return 0; }
const char* getLastErrorText() { return ""; }
const char* getSystemErrorText(uint32_t) { return ""; }
void timeutils_sleepMs(uint32_t) {}
void timeutils_sleepSeconds(uint32_t) {}
StatusCode timeutils_getTimestamp(Timestamp*) { return 3; }
StatusCode timeutils_elapsedMs(const Timestamp*, const Timestamp*, uint64_t*) { return 3; }
StatusCode timeutils_elapsedSeconds(const Timestamp*, const Timestamp*, uint64_t*) { return 3; }
void timeutils_none() {}
