// Bristel client commands: the state query and the event record with its run cache.
#include "engine/bristel.h"

#include "engine/caps.h"
#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "foundation/memutils.h"

namespace {

constexpr uint64_t kTransportMinimum = 8;
constexpr uint16_t kRecordPayloadLength = 20;

BristelRecord g_record = {};
uint32_t g_recordFilled = 0;

StatusCode mappedStatus(const uint8_t* reply) {
    const uint32_t code = static_cast<uint32_t>(reply[4]) | static_cast<uint32_t>(reply[5]) << 8 |
                          static_cast<uint32_t>(reply[6]) << 16 |
                          static_cast<uint32_t>(reply[7]) << 24;
    return quorl_mapResultToStatus(code, QUORL_CLIENT_BRISTEL);
}

}  // namespace

StatusCode bristel_getState(BristelState* out) {
    if (out == nullptr || !caps_isLoaded()) return STATUS_INTERNAL;
    const BristelHeader request = {BRISTEL_CMD_STATE, 0, 0};
    uint8_t reply[sizeof(BristelState)] = {};
    uint64_t length = sizeof reply;
    StatusCode s = quorl_transact(QUORL_CLIENT_BRISTEL, &request, sizeof request, reply, &length,
                                  kTransportMinimum, QUORL_TIMEOUT_MS);
    if (s != STATUS_SUCCESS) return s;
    s = mappedStatus(reply);
    if (s != STATUS_SUCCESS) return s;
    return memutils_copy(out, sizeof *out, reply, sizeof reply);
}

StatusCode bristel_getRecord(BristelRecord* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    if (!g_recordFilled) {
        g_record = BristelRecord{};
        uint8_t request[sizeof(BristelHeader) + kRecordPayloadLength] = {};
        request[0] = BRISTEL_CMD_RECORD;
        request[2] = static_cast<uint8_t>(kRecordPayloadLength);
        uint64_t length = sizeof g_record;
        StatusCode s = quorl_transact(QUORL_CLIENT_BRISTEL, request, sizeof request, &g_record,
                                      &length, kTransportMinimum, QUORL_TIMEOUT_MS);
        if (s != STATUS_SUCCESS) return s;
        s = mappedStatus(reinterpret_cast<const uint8_t*>(&g_record));
        if (s != STATUS_SUCCESS) return s;
        g_recordFilled = 1;
    }
    return memutils_copy(out, sizeof *out, &g_record, sizeof g_record);
}

void bristel_resetState() {
    g_record = BristelRecord{};
    g_recordFilled = 0;
}
