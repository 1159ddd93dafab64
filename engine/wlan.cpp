// Wireless adapter information: engine file 154 gives the adapter id and whether an adapter is
// present; the table gives its name and capability.
#include "engine/wlan.h"

#include "engine/setting_value.h"
#include "engine/settings.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"
#include "foundation/messaging.h"
#include "platform/os_services.h"

namespace {

constexpr uint32_t kAdapterFile = 154;         // "WLAN NIC Support"
constexpr uint64_t kAdapterValueSize = 5;      // u32 adapter id, u8 present
constexpr uint32_t kAdapterIdOffset = 0;
constexpr uint32_t kAdapterPresentOffset = 4;
constexpr StringId kStrFoundZumiAdapter = 64;  // "Found an Norvik Zumi Wireless device\n"
constexpr uint32_t kVersionTextSize = 4096;

WirelessAdapterInfo g_adapter = {};
uint32_t g_adapterFilled = 0;

// The size in bytes of the adapter file: what a read of it reads.
StatusCode adapterFileSize(uint64_t* size) {
    SettingDefinition def = {};
    StatusCode s = nvar_findDefByKey(kAdapterFile, SETTING_SUB_ID_FILE_VALUE, &def,
                                     SETTING_TABLE_NVAR);
    if (s != STATUS_SUCCESS) return s;
    return nvar_getFileSize(&def, size);
}

StatusCode loadAdapter() {
    g_adapter = WirelessAdapterInfo{};
    SettingValue value = {};
    StatusCode s = nvar_readValueByKey(kAdapterFile, SETTING_SUB_ID_FILE_VALUE, &value,
                                       SETTING_SOURCE_FILE, 0, SETTING_OP_FORMAT);
    if (s != STATUS_SUCCESS) return s;
    // The decoded value never shows more than the definition's 40 bits, so the bytes the
    // file holds decide whether it is the record this code knows.
    uint64_t size = 0;
    s = adapterFileSize(&size);
    if (s != STATUS_SUCCESS) return s;
    if (size > kAdapterValueSize) return STATUS_VAR_INVALID_DATA_SIZE;

    const uint32_t id = bytes_u32(value.text, sizeof value.text, kAdapterIdOffset);
    g_adapter.present = bytes_u8(value.text, sizeof value.text, kAdapterPresentOffset);
    if (g_adapter.present == 0) return STATUS_SUCCESS;

    s = wlan_lookupAdapter(id, &g_adapter.adapter);
    if (s != STATUS_SUCCESS) return s;
    if (g_adapter.adapter.capable) messaging_printMessage(nullptr, MSG_VERBOSE, kStrFoundZumiAdapter);
    return STATUS_SUCCESS;
}

}  // namespace

StatusCode wlan_getAdapterInfo(WirelessAdapterInfo* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    if (!g_adapterFilled) {
        StatusCode s = loadAdapter();
        if (s != STATUS_SUCCESS) return s;
        g_adapterFilled = 1;
    }
    return memutils_copy(out, sizeof *out, &g_adapter, sizeof g_adapter);
}

StatusCode wlan_lookupAdapter(uint32_t id, WirelessAdapterRecord* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    for (uint32_t i = 0; i < WirelessAdapterCount; ++i) {
        if (WirelessAdapterTable[i].id == id) {
            *out = WirelessAdapterTable[i];
            return STATUS_SUCCESS;
        }
    }
    return STATUS_INTERNAL;
}

StatusCode wlan_isOsDevicePresent(uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    char hardware[kVersionTextSize] = {};
    char driver[kVersionTextSize] = {};
    *out = findWirelessAdapter(hardware, sizeof hardware, driver, sizeof driver) ? 1 : 0;
    return STATUS_SUCCESS;
}

void wlan_resetState() {
    g_adapter = WirelessAdapterInfo{};
    g_adapterFilled = 0;
}
