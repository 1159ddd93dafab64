// Language lookup by id.
#include "engine/language.h"

// Scans the table in order and copies out the first row whose id matches; without one, *out stays
// unchanged.
StatusCode locale_lookupLanguage(uint32_t id, LanguageRecord* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    for (uint32_t i = 0; i < LanguageCount; ++i) {
        if (LanguageTable[i].id == id) {
            *out = LanguageTable[i];
            return STATUS_SUCCESS;
        }
    }
    return STATUS_NO_MATCHING_LOCL;
}
