// The chipset initialisation data: the start of engine file 123 ("Chipset Init").
#pragma once

#include <cstdint>

#include "foundation/types.h"

inline constexpr uint32_t CHIPSET_INIT_DATA_SIZE = 1025;
inline constexpr uint32_t CHIPSET_INIT_BITS = 96;  // the 12 bytes read
// Bytes 4 to 11: the version as four u16, its last part first; offsets from the first part.
inline constexpr uint32_t CHIPSET_INIT_VERSION_OFFSETS[4] = {10, 8, 6, 4};

// The value text of the data (its first 12 bytes as raw bytes, the rest zero); 771 when the
// file is empty or its bytes are all zero.
StatusCode chipset_getInitData(uint8_t out[CHIPSET_INIT_DATA_SIZE]);
