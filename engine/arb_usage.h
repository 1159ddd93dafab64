// The ARB usage table: the names of the firmware usages whose anti-rollback SVNs the engine
// lists, in listing order.
#pragma once

#include <cstdint>

#include "foundation/types.h"

struct ArbUsageRow {
    uint32_t usage;  // compared with byte 0 of an ArbSvnEntry
    char name[20];
};

extern const ArbUsageRow ArbUsageTable[];
extern const uint64_t ArbUsageCount;  // 53

// The first row whose usage equals `usage`, or null.
const ArbUsageRow* arbusage_forUsage(uint32_t usage);
// 0 and a copy of the first row whose name equals `name` ignoring case; 67 when none; 3 for a
// missing argument.
StatusCode FindArbUsage(const char* name, ArbUsageRow* out);
