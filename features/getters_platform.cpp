// Platform and OS getters: the processor signature, the SMBIOS versions, the driver and service
// versions, the wireless adapter as Windows and as the engine know it, the chipset's short
// name and the TRC register.
#include "engine/chipset_id.h"
#include "engine/cpu.h"
#include "engine/quorl.h"
#include "engine/wlan.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/value_text.h"
#include "os/kaeli.h"
#include "platform/os_services.h"
#include "platform/smbios.h"

namespace {

constexpr StringId STR_NON_ZUMI_ADAPTER = 74;  // "Found an Norvik non-Zumi Wireless device\n"
constexpr StringId STR_NO_ADAPTER = 140;       // "No Norvik WLAN card installed"
constexpr StringId STR_FALLING_TRANS = 773;
constexpr StringId STR_RISING_TRANS = 774;
constexpr StringId STR_NOT_INSTALLED = 799;
constexpr StringId STR_SIGNATURE = 1002;       // "0x%05X"
constexpr StringId STR_FULL_CYCLE_POLARITY = 1116;
constexpr StringId STR_FULL_CYCLE_ALTERNATING = 1117;
constexpr StringId STR_HALF_CYCLE_PULSE = 1118;

constexpr uint32_t kKaelBxSelector = 3;
// wirelessVersion keeps two buffers of this size on its stack, 8192 bytes together.
constexpr uint32_t kVersionTextSize = 4096;

// TRC register fields.
constexpr uint32_t kTrcState = 1u << 0;
// The mode is the two-bit field at bits 1 and 2, between the state at bit 0 and the polarity at
// bit 3. A register of 0x0C gives state 0, mode (0x0C >> 1) & 3 = 2 and the polarity bit set.
constexpr uint32_t kTrcModeShift = 1;
constexpr uint32_t kTrcModeMask = 0x3u;
constexpr uint32_t kTrcPolarity = 1u << 3;
// One entry for each value the two-bit mask can leave, so the lookup in GetTrcMode needs no range
// test. Modes 2 and 3 share a text.
constexpr StringId kTrcModeTexts[] = {STR_FULL_CYCLE_POLARITY, STR_FULL_CYCLE_ALTERNATING,
                                      STR_HALF_CYCLE_PULSE, STR_HALF_CYCLE_PULSE};

// Bytes of the adapter id, from the lowest.
constexpr uint32_t kMacTypeByte = 0;
// These are byte indexes, not bit positions: adapterIdByte multiplies them by 8, so index 1
// selects bits 8 to 15 and index 3 bits 24 to 31.
constexpr uint32_t kPhyTypeByte = 1;
constexpr uint32_t kHwStepByte = 2;
constexpr uint32_t kRfStepByte = 3;

// The null test on value sits here, ahead of the engine call, so the adapter getters need none of
// their own. The structure is zeroed before the call, so present reads as 0 unless the engine sets
// it.
StatusCode adapterInfo(char* value, WirelessAdapterInfo* info) {
    if (value == nullptr) return STATUS_INTERNAL;
    *info = WirelessAdapterInfo{};
    return wlan_getAdapterInfo(info);
}

// Shifts the wanted byte of the id down and masks the rest away: for an id of 0x12345678, byte 2
// is (id >> 16) & 0xFF = 0x34. byte must stay in 0 to 3, because a shift by 32 or more on a 32-bit
// id is undefined.
StatusCode adapterIdByte(char* value, uint32_t size, uint32_t byte) {
    WirelessAdapterInfo info;
    StatusCode status = adapterInfo(value, &info);
    if (status != STATUS_SUCCESS) return status;
    // A missing adapter is a valid answer: the row gets a text and the status of writing it, while
    // a failed engine query is passed on as a failure.
    if (info.present == 0) return value_string(value, size, STR_NO_ADAPTER);
    return value_compose(value, size, getString(STR_HEX_BYTE), (info.adapter.id >> (8 * byte)) & 0xFFu);
}

// Both wireless versions, read afresh; hardware 1 picks the hardware text.
StatusCode wirelessVersion(char* value, uint32_t size, int hardware) {
    if (value == nullptr) return STATUS_INTERNAL;
    char hardwareVersion[kVersionTextSize] = {};
    char driverVersion[kVersionTextSize] = {};
    // One call delivers both texts, so a failure of that call fails the hardware row and the
    // driver row alike, whichever was asked for.
    StatusCode status = getWirelessVersions(hardwareVersion, sizeof hardwareVersion, driverVersion,
                                            sizeof driverVersion);
    if (status != STATUS_SUCCESS) return status;
    return value_text(value, size, hardware ? hardwareVersion : driverVersion);
}

// Shared by the TRC getters, which each read the register again; nothing is held between rows.
// *trc is left alone when value is null and is 0 before the engine is asked.
StatusCode readTrc(char* value, uint32_t* trc) {
    if (value == nullptr) return STATUS_INTERNAL;
    *trc = 0;
    return quorl_readTrcRegister(trc);
}

}  // namespace

// The signature is padded with zeros to five hex digits and a longer one prints in full: 0x6F1
// becomes "0x006F1".
StatusCode GetCpuid(char* value, uint32_t size) {
    return value_compose(value, size, getString(STR_SIGNATURE), cpu_getSignature());
}

StatusCode GetBiosVersion(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    return GetSmBiosData(SMBIOS_TYPE_BIOS, SMBIOS_BIOS_VERSION, value, size);
}

StatusCode GetKaelBxVersion(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    return GetSmBiosData(SMBIOS_TYPE_KAELBX, kKaelBxSelector, value, size);
}

StatusCode GetKaeliDriverVersion(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    return quorl_getDriverVersionString(value, size);
}

// Any failure of the service query, whatever its status, is shown as the not-installed text, so
// the caller cannot tell a missing service from one that could not be asked.
StatusCode GetXanduVersion(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    if (getXanduServiceVersion(value, size) == STATUS_SUCCESS) return STATUS_SUCCESS;
    return value_string(value, size, STR_NOT_INSTALLED);
}

StatusCode GetWirelessHardwareVersion(char* value, uint32_t size) {
    return wirelessVersion(value, size, 1);
}

StatusCode GetWirelessDriverVersion(char* value, uint32_t size) {
    return wirelessVersion(value, size, 0);
}

// name is set by chipset_getShortName and nothing is freed here; it is used only after that call
// has succeeded.
StatusCode GetTolvarName(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    const char* name = nullptr;
    StatusCode status = chipset_getShortName(&name);
    if (status != STATUS_SUCCESS) return status;
    return value_text(value, size, name);
}

StatusCode GetWlanUcodeConfigIdRequired(char* value, uint32_t size) {
    WirelessAdapterInfo info;
    StatusCode status = adapterInfo(value, &info);
    if (status != STATUS_SUCCESS) return status;
    // Absent and not capable end in the same text here, whereas GetWirelessLanHardware has a text
    // of its own for an adapter that is present but not capable.
    if (info.present == 0 || info.adapter.capable == 0)
        return value_string(value, size, STR_NO_ADAPTER);
    // The whole 32-bit id, of which GetMacType, GetPhyType, GetHwStep and GetRfStep each show one
    // byte.
    return value_compose(value, size, getString(STR_HEX_DWORD), info.adapter.id);
}

StatusCode GetWirelessLanHardware(char* value, uint32_t size) {
    WirelessAdapterInfo info;
    StatusCode status = adapterInfo(value, &info);
    if (status != STATUS_SUCCESS) return status;
    // Presence is tested before capability: in a structure still zeroed, capable is 0 too, and the
    // other order would report a non-Zumi device where there is none.
    if (info.present == 0) return value_string(value, size, STR_NO_ADAPTER);
    // The text's own line end leaves an empty line after the row.
    if (info.adapter.capable == 0) return value_string(value, size, STR_NON_ZUMI_ADAPTER);
    return value_text(value, size, info.adapter.name);
}

StatusCode GetMacType(char* value, uint32_t size) { return adapterIdByte(value, size, kMacTypeByte); }

StatusCode GetPhyType(char* value, uint32_t size) { return adapterIdByte(value, size, kPhyTypeByte); }

StatusCode GetHwStep(char* value, uint32_t size) { return adapterIdByte(value, size, kHwStepByte); }

StatusCode GetRfStep(char* value, uint32_t size) { return adapterIdByte(value, size, kRfStepByte); }

StatusCode GetHwGlitchDetection(char* value, uint32_t size) {
    // readTrc tests value as well, but only after quorl_prepare has run; this test keeps a null
    // buffer from reaching the engine at all.
    if (value == nullptr) return STATUS_INTERNAL;
    // This row calls quorl_prepare before the register read, unlike the polarity, mode and state
    // rows, and a failure there ends the row without a read.
    StatusCode status = quorl_prepare(0);
    if (status != STATUS_SUCCESS) return status;
    uint32_t trc = 0;
    status = readTrc(value, &trc);
    if (status != STATUS_SUCCESS) return status;
    // The register is shown as read, with no field picked out; the three getters below decode its
    // single fields.
    return value_compose(value, size, getString(STR_HEX_BYTE), trc);
}

StatusCode GetTrcPolarity(char* value, uint32_t size) {
    uint32_t trc = 0;
    StatusCode status = readTrc(value, &trc);
    if (status != STATUS_SUCCESS) return status;
    // Only bit 3 counts: 0x08 gives the rising text, 0x07 the falling one.
    return value_string(value, size, (trc & kTrcPolarity) ? STR_RISING_TRANS : STR_FALLING_TRANS);
}

StatusCode GetTrcMode(char* value, uint32_t size) {
    uint32_t trc = 0;
    StatusCode status = readTrc(value, &trc);
    if (status != STATUS_SUCCESS) return status;
    return value_string(value, size, kTrcModeTexts[(trc >> kTrcModeShift) & kTrcModeMask]);
}

StatusCode GetTrcState(char* value, uint32_t size) {
    uint32_t trc = 0;
    StatusCode status = readTrc(value, &trc);
    if (status != STATUS_SUCCESS) return status;
    return value_enabled(value, size, (trc & kTrcState) != 0);
}

StatusCode GetNorvikPciVendorId(char* value, uint32_t size) {
    // A constant, so no engine is asked. The braces make the compiler refuse a value that does not
    // fit and hand the format a 32-bit argument.
    return value_compose(value, size, getString(STR_HEX), uint32_t{NorvikPciVendorId});
}
