// Yarvel client commands: 1036-byte requests, replies of up to 3216 bytes with the u32 status
// at offset 4.
#include "engine/yarvel.h"

#include "engine/caps.h"
#include "engine/hci.h"
#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "engine/setting_value.h"
#include "foundation/bytes.h"

namespace {

// The u32 status fills bytes 4 to 7, so a reply of 4 to 7 bytes can pass this minimum and still
// end as STATUS_SHORT_REPLY in exchange.
constexpr uint64_t kTransportMinimum = 4;
constexpr uint32_t kConfigStateFile = 127;  // "NVAR Configuration State"
constexpr uint32_t kYarvelSupportFile = 152;

// The transport minimum stops short of the status, so the status is read only when it came.
StatusCode exchange(const YarvelRequest& request, YarvelReply* reply, uint64_t* received) {
    uint64_t length = sizeof *reply;
    StatusCode s = quorl_transact(QUORL_CLIENT_YARVEL, &request, sizeof request, reply, &length,
                                  kTransportMinimum, QUORL_TIMEOUT_MS);
    if (s != STATUS_SUCCESS) return s;
    *received = length;
    uint32_t status = 0;
    if (!bytes_readU32(reply, length, YARVEL_STATUS_OFFSET, &status)) return STATUS_SHORT_REPLY;
    return quorl_mapResultToStatus(status, QUORL_CLIENT_YARVEL);
}

}  // namespace

StatusCode yarvel_query(uint8_t command, YarvelReply* reply, uint64_t* received) {
    if (reply == nullptr || received == nullptr) return STATUS_INTERNAL;
    // Zeroing the request leaves payloadLength at 0, so the command goes out without a payload.
    YarvelRequest request = {};
    request.command = command;
    return exchange(request, reply, received);
}

// All three facts are fetched before any is judged, so a failed query, file read or boot state
// read is returned even when another fact alone would have given 1.
StatusCode yarvel_isPlatIdAvailable(uint32_t* out) {
    if (out == nullptr || !caps_isLoaded()) return STATUS_INTERNAL;
    YarvelReply reply = {};
    uint64_t received = 0;
    StatusCode s = yarvel_query(YARVEL_CMD_STATE, &reply, &received);
    if (s != STATUS_SUCCESS) return s;
    uint8_t state = 0;
    // A missing state byte is only noted here, because the other facts may settle the answer
    // without it. A reply of exactly 8 bytes has a status but no state, which needs a ninth byte.
    const bool stateReceived = bytes_readU8(&reply, received, YARVEL_STATE_OFFSET, &state);

    SettingValue configState = {};
    s = nvar_readValueByKey(kConfigStateFile, SETTING_SUB_ID_FILE_VALUE, &configState,
                            SETTING_SOURCE_FILE, 0, SETTING_OP_FORMAT);
    if (s != STATUS_SUCCESS) return s;

    // 1 when boot state bit 0 (end of POST) is clear.
    uint32_t postBoot = 0;
    s = hci_getBiosBootState(0, &postBoot);
    if (s != STATUS_SUCCESS) return s;

    // The state byte decides only when the other two facts point to unavailable.
    if (configState.value[0] != 1 || postBoot != 1) {
        *out = 1;
        return STATUS_SUCCESS;
    }
    // Reached only with a configuration value of 1 and postBoot 1. State 0 then gives 0 and state
    // 2 gives 1, while a missing state has no answer to fall back on.
    if (!stateReceived) return STATUS_SHORT_REPLY;
    *out = state == 0 ? 0 : 1;
    return STATUS_SUCCESS;
}

// The received length is dropped, so on success the caller knows only that the reply reached
// through the status, not how much data followed it.
StatusCode yarvel_setState(uint8_t value, YarvelReply* reply) {
    if (reply == nullptr) return STATUS_INTERNAL;
    YarvelRequest request = {};
    request.command = YARVEL_CMD_SET_STATE;
    request.payloadLength = 1;
    request.payload[0] = value;
    uint64_t received = 0;
    return exchange(request, reply, &received);
}

StatusCode yarvel_isSupported(uint32_t* out) {
    if (out == nullptr || !caps_isLoaded()) return STATUS_INTERNAL;
    SettingValue value = {};
    StatusCode s = nvar_readValueByKey(kYarvelSupportFile, SETTING_SUB_ID_FILE_VALUE, &value,
                                       SETTING_SOURCE_FILE, 0, SETTING_OP_FORMAT);
    // A missing file is an answer, not an error: the feature is reported as unsupported with
    // success. Other read failures go back to the caller and leave out unwritten.
    if (s == STATUS_NVAR_FILE_NOT_FOUND) {
        *out = 0;
        return STATUS_SUCCESS;
    }
    if (s != STATUS_SUCCESS) return s;
    *out = value.value[0] != 0 ? 1 : 0;
    return STATUS_SUCCESS;
}
