// The static language table of the localisation partition.
#pragma once

#include <cstdint>

#include "foundation/types.h"

struct LanguageRecord {
    uint32_t id;
    char name[52];
};

extern const LanguageRecord LanguageTable[];
extern const uint32_t LanguageCount;  // 28

// 0 and the row with that id; 50 when there is none; 3 for a missing output.
StatusCode locale_lookupLanguage(uint32_t id, LanguageRecord* out);
