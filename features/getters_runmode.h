// Engine values that the run modes print on their own: the Ulmar version (-ULMARVER), the
// internal build version (-INTVER) and the chipset binding data (-TOLVARBIND).
#pragma once

#include <cstdint>

#include "foundation/types.h"

inline constexpr uint32_t TOLVAR_BINDING_DATA_SIZE = 41;

// The Ulmar version as "major.minor.hotfix.build" (build at least four digits) in the
// caller's buffer of size bytes; 3 for a null buffer, else the version query's or the
// compose status. Writes nothing when the query fails.
StatusCode GetUlmarVersion(char* value, uint32_t size);

// The internal build version; *buildVersion is 0 after any failure (3 for a null pointer).
StatusCode GetInternalBuildVersion(uint32_t* buildVersion);

// The 41 chipset binding bytes and the binding state word; both written only on success.
StatusCode GetTolvarBindingData(uint8_t data[TOLVAR_BINDING_DATA_SIZE], uint32_t* state);
