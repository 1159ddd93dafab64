// Chipset table: PCI device-id ranges of the Tolvar bridges and graphics devices.
#pragma once

#include <cstdint>

#include "foundation/types.h"

struct ChipsetRecord {
    uint16_t lowId;   // inclusive range
    uint16_t highId;
    char longName[100];
    char shortName[100];
    int32_t type;
};

inline constexpr uint32_t kChipsetTableRows = 36;
extern const ChipsetRecord ChipsetTable[kChipsetTableRows];

inline constexpr uint32_t CHIPSET_SUPPORTED_TYPE = 12;

// First row in stored order whose range holds the id, or null.
const ChipsetRecord* chipset_findRecordByDeviceId(uint16_t deviceId);
// Long name of the first row of the type; 319 when the type has no row.
StatusCode chipset_getLongNameByType(uint32_t type, const char** name);
int chipset_isSupportedDevice(uint32_t vendorId, uint16_t deviceId);
uint32_t chipset_getSupportedType();
uint32_t chipset_getSizeByType(int32_t type);  // reached by no run mode
