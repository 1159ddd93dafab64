// Lookups over the chipset table.
#include "engine/chipset_table.h"

#include "os/kaeli.h"

// Linear searches over the chipset table by device id or by type, where the first matching row
// wins, so row order settles overlapping ranges.
const ChipsetRecord* chipset_findRecordByDeviceId(uint16_t deviceId) {
    for (uint32_t i = 0; i < kChipsetTableRows; ++i)
        if (deviceId >= ChipsetTable[i].lowId && deviceId <= ChipsetTable[i].highId)
            return &ChipsetTable[i];
    return nullptr;
}

StatusCode chipset_getLongNameByType(uint32_t type, const char** name) {
    if (name == nullptr) return STATUS_INTERNAL;
    for (uint32_t i = 0; i < kChipsetTableRows; ++i) {
        // The sign test comes first because a negative type cast to unsigned becomes a huge value
        // that a caller's type could equal.
        if (ChipsetTable[i].type >= 0 && static_cast<uint32_t>(ChipsetTable[i].type) == type) {
            *name = ChipsetTable[i].longName;
            return STATUS_SUCCESS;
        }
    }
    return STATUS_NO_PLATFORM_NAME;
}

int chipset_isSupportedDevice(uint32_t vendorId, uint16_t deviceId) {
    // The vendor has to be checked here, since the rows hold device ids only.
    if (vendorId != NorvikPciVendorId) return 0;
    const ChipsetRecord* row = chipset_findRecordByDeviceId(deviceId);
    return row != nullptr && row->type == static_cast<int32_t>(CHIPSET_SUPPORTED_TYPE) ? 1 : 0;
}

uint32_t chipset_getSupportedType() { return CHIPSET_SUPPORTED_TYPE; }

uint32_t chipset_getSizeByType(int32_t type) {
    switch (type) {
        case 20:
        case 21: return 0x285000;
        case 11:
        case 16:
        case 17: return 0x259000;
        default: return 0x374000;
    }
}
