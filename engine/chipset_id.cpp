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

constexpr StatusCode kSuccess = 0;
constexpr StatusCode kInternalError = 3;
constexpr StatusCode kUnsupportedTolvar = 39;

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
    if (g_identity.identified) return kSuccess;
    StatusCode s = chipset_identify(&g_identity.type, &g_identity.deviceId);
    g_identity.identified = (s == kSuccess) ? 1 : 0;
    return s;
}

}  // namespace

StatusCode chipset_readDeviceId(uint16_t* deviceId) {
    if (deviceId == nullptr) return kInternalError;
    *deviceId = 0;

    FwInitState state = FW_INIT_NORMAL;
    if (fwsts_waitInitComplete(0, &state) == kSuccess && state != FW_INIT_DISABLED) {
        ChipsetInfo info = {};
        if (hci_getChipsetInfo(&info) == kSuccess) {
            *deviceId = info.deviceId;
            return kSuccess;
        }
    }
    return pciAccess_getChipsetDeviceId(deviceId);
}

StatusCode chipset_identify(uint32_t* type, uint16_t* deviceId) {
    if (type == nullptr || deviceId == nullptr) return kInternalError;
    *type = static_cast<uint32_t>(-1);
    *deviceId = 0;

    StatusCode s = chipset_readDeviceId(deviceId);
    if (s != kSuccess) return s;
    const ChipsetRecord* row = chipset_findRecordByDeviceId(*deviceId);
    if (row == nullptr) return kUnsupportedTolvar;
    *type = static_cast<uint32_t>(row->type);
    return kSuccess;
}

StatusCode chipset_getShortName(const char** name) {
    if (name == nullptr) return kInternalError;
    uint16_t deviceId = 0;
    StatusCode s = chipset_readDeviceId(&deviceId);
    if (s != kSuccess) return s;
    const ChipsetRecord* row = chipset_findRecordByDeviceId(deviceId);
    if (row == nullptr) {
        *name = kUnknownTolvar;
    } else if (row->type == -1) {
        *name = kInvalidTolvar;
    } else {
        *name = row->shortName;
    }
    return kSuccess;
}

uint32_t chipset_getType() {
    if (ensureIdentified() != kSuccess) return CHIPSET_TYPE_UNIDENTIFIED;
    return g_identity.type;
}

StatusCode chipset_isSupportedType(uint32_t* out) {
    if (out == nullptr) return kInternalError;
    *out = 0;
    StatusCode s = ensureIdentified();
    if (s != kSuccess) return s;
    *out = (g_identity.type == chipset_getSupportedType()) ? 1 : 0;
    return kSuccess;
}

StatusCode chipset_formatSupportMessage(char* text, uint32_t size) {
    if (text == nullptr || size == 0) return kInternalError;
    StatusCode s = ensureIdentified();
    if (s != kSuccess) return s;

    const char* current = nullptr;
    const char* supported = nullptr;
    s = chipset_getLongNameByType(g_identity.type, &current);
    if (s != kSuccess) return s;
    s = chipset_getLongNameByType(chipset_getSupportedType(), &supported);
    if (s != kSuccess) return s;

    s = strutils_compose(nullptr, text, size, size - 1, getString(kStrSupportMessage), current,
                         supported);
    if (s != kSuccess) memutils_set(text, 0, size);
    return s;
}

StatusCode chipset_getIdentity(uint32_t* type, uint16_t* deviceId) {
    if (type == nullptr || deviceId == nullptr) return kInternalError;
    StatusCode s = ensureIdentified();
    if (s != kSuccess) return s;
    *type = g_identity.type;
    *deviceId = g_identity.deviceId;
    return kSuccess;
}

uint16_t chipset_getDeviceId() {
    if (ensureIdentified() != kSuccess) return 0;
    return g_identity.deviceId;
}

StatusCode chipset_showIdentity() {
    StatusCode s = ensureIdentified();
    if (s != kSuccess) return s;
    const char* name = nullptr;
    s = chipset_getLongNameByType(g_identity.type, &name);
    if (s != kSuccess) return s;
    messaging_printMessage(nullptr, MSG_VERBOSE, kStrLpcDeviceId,
                           static_cast<unsigned>(g_identity.deviceId));
    messaging_printMessage(nullptr, MSG_VERBOSE, kStrPlatform, name);
    return kSuccess;
}

void chipset_resetCache() { g_identity = {}; }
