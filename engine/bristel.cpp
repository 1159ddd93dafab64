// Bristel client commands: the state query and the event record with its run cache.
#include "engine/bristel.h"

#include <cstddef>

#include "engine/caps.h"
#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"

namespace {

constexpr uint64_t kTransportMinimum = 8;
constexpr uint16_t kRecordPayloadLength = 20;
static_assert(BRISTEL_STATUS_OFFSET == offsetof(BristelRecord, status) &&
              BRISTEL_STATUS_OFFSET == offsetof(BristelState, status));

BristelRecord g_record = {};
uint64_t g_recordLength = 0;
uint32_t g_recordFilled = 0;

// The status at 4, which the transport minimum covers.
StatusCode mappedStatus(const void* reply, uint64_t length) {
    uint32_t code = 0;
    if (!bytes_readU32(reply, length, BRISTEL_STATUS_OFFSET, &code)) return STATUS_SHORT_REPLY;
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
    s = mappedStatus(reply, length);
    if (s != STATUS_SUCCESS) return s;
    if (!bytes_covers(length, offsetof(BristelState, flags), sizeof out->flags))
        return STATUS_SHORT_REPLY;
    return memutils_copy(out, sizeof *out, reply, sizeof reply);
}

StatusCode bristel_getRecord(BristelRecord* out, uint64_t* received) {
    if (out == nullptr || received == nullptr) return STATUS_INTERNAL;
    if (!g_recordFilled) {
        g_record = BristelRecord{};
        uint8_t request[sizeof(BristelHeader) + kRecordPayloadLength] = {};
        request[0] = BRISTEL_CMD_RECORD;
        request[2] = static_cast<uint8_t>(kRecordPayloadLength);
        uint64_t length = sizeof g_record;
        StatusCode s = quorl_transact(QUORL_CLIENT_BRISTEL, request, sizeof request, &g_record,
                                      &length, kTransportMinimum, QUORL_TIMEOUT_MS);
        if (s != STATUS_SUCCESS) return s;
        s = mappedStatus(&g_record, length);
        if (s != STATUS_SUCCESS) return s;
        g_recordLength = length;
        g_recordFilled = 1;
    }
    *received = g_recordLength;
    return memutils_copy(out, sizeof *out, &g_record, sizeof g_record);
}

uint32_t bristel_listedEvents(const BristelRecord* record, uint64_t received) {
    uint32_t count = 0;
    if (record == nullptr ||
        !bytes_readU32(record, received, offsetof(BristelRecord, eventCount), &count))
        return 0;
    constexpr uint64_t kEventsOffset = offsetof(BristelRecord, events);
    const uint64_t whole = received > kEventsOffset
                               ? (received - kEventsOffset) / sizeof(BristelEvent)
                               : 0;
    uint64_t n = count < BRISTEL_MAX_EVENTS ? count : BRISTEL_MAX_EVENTS;
    if (n > whole) n = whole;
    return static_cast<uint32_t>(n);
}

void bristel_resetState() {
    g_record = BristelRecord{};
    g_recordLength = 0;
    g_recordFilled = 0;
}
