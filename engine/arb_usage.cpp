// ARB usage lookups by usage id and by name.
#include "engine/arb_usage.h"

#include "foundation/strutils.h"

// Returns a pointer into the table itself, so the caller must not free it.
const ArbUsageRow* arbusage_forUsage(uint32_t usage) {
    for (uint64_t i = 0; i < ArbUsageCount; ++i)
        if (ArbUsageTable[i].usage == usage) return &ArbUsageTable[i];
    return nullptr;
}

// Unlike arbusage_forUsage this copies the row; out keeps its old content when no name matches.
StatusCode FindArbUsage(const char* name, ArbUsageRow* out) {
    if (name == nullptr || out == nullptr) return STATUS_INTERNAL;
    for (uint64_t i = 0; i < ArbUsageCount; ++i) {
        if (strutils_compareNoCase(ArbUsageTable[i].name, name) == 0) {
            *out = ArbUsageTable[i];
            return STATUS_SUCCESS;
        }
    }
    return STATUS_FEATURE_NOT_FOUND;
}
