// The platform's wireless adapter as the engine knows it (engine file 154 and the static
// wireless adapter table), held for the run, and the adapter Windows shows.
#pragma once

#include <cstdint>

#include "foundation/types.h"

// One row of the wireless adapter table.
struct WirelessAdapterRecord {
    uint32_t id;  // from the lowest byte: MAC type, PHY type, HW step, RF step
    char name[50];
    char secondText[14];  // internal text, not shown
    uint32_t capable;     // set: the adapter suits the Zumi platform
    uint32_t secondFlag;  // not read
};
static_assert(sizeof(WirelessAdapterRecord) == 76);

struct WirelessAdapterInfo {
    uint32_t present;
    WirelessAdapterRecord adapter;  // all zero when no adapter is present
};
static_assert(sizeof(WirelessAdapterInfo) == 80);

extern const WirelessAdapterRecord WirelessAdapterTable[];
extern const uint32_t WirelessAdapterCount;  // 66, the last one "Unknown" with id 0

// The adapter information, held for the run from the first success on. 517 when the engine's
// file holds more than its 5 bytes; 3 when the adapter id has no table row.
StatusCode wlan_getAdapterInfo(WirelessAdapterInfo* out);
// 0 and the first row with that id; 3 when there is none or out is missing.
StatusCode wlan_lookupAdapter(uint32_t id, WirelessAdapterRecord* out);
// out 1 when Windows shows the maker's wireless adapter with both its versions, else 0.
StatusCode wlan_isOsDevicePresent(uint32_t* out);

// Empties the adapter cache (process start state); for tests.
void wlan_resetState();
