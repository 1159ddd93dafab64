// Chipset identification with its process-wide identity cache.
#include "engine/chipset_id.h"

#include "engine/chipset_table.h"
#include "engine/devenum.h"
#include "engine/engine_state.h"
#include "engine/hci.h"
#include "foundation/catalogue.h"
#include "foundation/memutils.h"
#include "foundation/messaging.h"
#include "foundation/strutils.h"

namespace {

constexpr StringId kStrSupportMessage = 56;  // "HW: %s. Supported HW: %s."
constexpr StringId kStrLpcDeviceId = 305;    // "LPC Device Id: %X.\n"
constexpr StringId kStrPlatform = 306;       // "Platform: %s \n"

constexpr const char* kUnknownTolvar = "UNKNOWN_TOLVAR";
constexpr const char* kInvalidTolvar = "TOLVAR_INVALID";

struct ChipsetIdentity {
    uint32_t identified;
    uint32_t type;
    uint16_t deviceId;
};

ChipsetIdentity g_identity = {};

// Fills the cache on first use; a failure leaves it empty so the next user tries again.
StatusCode ensureIdentified() {
    if (g_identity.identified) return STATUS_SUCCESS;
    StatusCode s = chipset_identify(&g_identity.type, &g_identity.deviceId);
    g_identity.identified = (s == STATUS_SUCCESS) ? 1 : 0;
    return s;
}

}  // namespace

StatusCode chipset_readDeviceId(uint16_t* deviceId) {
    if (deviceId == nullptr) return STATUS_INTERNAL;
    *deviceId = 0;

    FwInitState state = FW_INIT_NORMAL;
    if (fwsts_waitInitComplete(0, &state) == STATUS_SUCCESS && state != FW_INIT_DISABLED) {
        ChipsetInfo info = {};
        if (hci_getChipsetInfo(&info) == STATUS_SUCCESS) {
            *deviceId = info.deviceId;
            return STATUS_SUCCESS;
        }
    }
    return pciAccess_getChipsetDeviceId(deviceId);
}

StatusCode chipset_identify(uint32_t* type, uint16_t* deviceId) {
    if (type == nullptr || deviceId == nullptr) return STATUS_INTERNAL;
    *type = static_cast<uint32_t>(-1);
    *deviceId = 0;

    StatusCode s = chipset_readDeviceId(deviceId);
    if (s != STATUS_SUCCESS) return s;
    const ChipsetRecord* row = chipset_findRecordByDeviceId(*deviceId);
    if (row == nullptr) return STATUS_UNSUPPORTED_TOLVAR;
    *type = static_cast<uint32_t>(row->type);
    return STATUS_SUCCESS;
}

StatusCode chipset_getShortName(const char** name) {
    if (name == nullptr) return STATUS_INTERNAL;
    uint16_t deviceId = 0;
    StatusCode s = chipset_readDeviceId(&deviceId);
    if (s != STATUS_SUCCESS) return s;
    const ChipsetRecord* row = chipset_findRecordByDeviceId(deviceId);
    if (row == nullptr) {
        *name = kUnknownTolvar;
    } else if (row->type == -1) {
        *name = kInvalidTolvar;
    } else {
        *name = row->shortName;
    }
    return STATUS_SUCCESS;
}

uint32_t chipset_getType() {
    if (ensureIdentified() != STATUS_SUCCESS) return CHIPSET_TYPE_UNIDENTIFIED;
    return g_identity.type;
}

StatusCode chipset_isSupportedType(uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    *out = 0;
    StatusCode s = ensureIdentified();
    if (s != STATUS_SUCCESS) return s;
    *out = (g_identity.type == chipset_getSupportedType()) ? 1 : 0;
    return STATUS_SUCCESS;
}

StatusCode chipset_formatSupportMessage(char* text, uint32_t size) {
    if (text == nullptr || size == 0) return STATUS_INTERNAL;
    StatusCode s = ensureIdentified();
    if (s != STATUS_SUCCESS) return s;

    const char* current = nullptr;
    const char* supported = nullptr;
    s = chipset_getLongNameByType(g_identity.type, &current);
    if (s != STATUS_SUCCESS) return s;
    s = chipset_getLongNameByType(chipset_getSupportedType(), &supported);
    if (s != STATUS_SUCCESS) return s;

    s = strutils_compose(nullptr, text, size, size - 1, getString(kStrSupportMessage), current,
                         supported);
    if (s != STATUS_SUCCESS) memutils_set(text, 0, size);
    return s;
}

StatusCode chipset_getIdentity(uint32_t* type, uint16_t* deviceId) {
    if (type == nullptr || deviceId == nullptr) return STATUS_INTERNAL;
    StatusCode s = ensureIdentified();
    if (s != STATUS_SUCCESS) return s;
    *type = g_identity.type;
    *deviceId = g_identity.deviceId;
    return STATUS_SUCCESS;
}

uint16_t chipset_getCachedDeviceId() { return g_identity.identified ? g_identity.deviceId : 0; }

uint16_t chipset_getDeviceId() {
    if (ensureIdentified() != STATUS_SUCCESS) return 0;
    return g_identity.deviceId;
}

StatusCode chipset_showIdentity() {
    StatusCode s = ensureIdentified();
    if (s != STATUS_SUCCESS) return s;
    const char* name = nullptr;
    s = chipset_getLongNameByType(g_identity.type, &name);
    if (s != STATUS_SUCCESS) return s;
    messaging_printMessage(nullptr, MSG_VERBOSE, kStrLpcDeviceId,
                           static_cast<unsigned>(g_identity.deviceId));
    messaging_printMessage(nullptr, MSG_VERBOSE, kStrPlatform, name);
    return STATUS_SUCCESS;
}

void chipset_resetCache() { g_identity = {}; }
