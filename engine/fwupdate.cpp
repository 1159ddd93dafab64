// Firmware-update client commands: the partition table (a reply of exactly 1000 bytes).
#include "engine/fwupdate.h"

#include "engine/hci.h"
#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"

namespace {

// Reads the firmware partition table in three layers: one fetches the whole reply and checks its
// type and status, the next copies the records out, and the last searches them for one tag. A
// status other than success ends the work at once and is passed up unchanged. The tag is computed
// at compile time, so the search compares plain integers.
constexpr uint32_t kWcodTag = hci_partitionTag("WCOD");

}  // namespace

StatusCode fwupdate_getPartitionTable(uint8_t reply[FWUPDATE_TABLE_REPLY_SIZE]) {
    if (reply == nullptr) return STATUS_INTERNAL;
    const FwUpdateRequest request = {FWUPDATE_REQUEST_TYPE, 0};
    uint64_t length = FWUPDATE_TABLE_REPLY_SIZE;
    StatusCode s = quorl_transact(QUORL_CLIENT_FWUPDATE, &request, sizeof request, reply, &length,
                                  FWUPDATE_TABLE_REPLY_SIZE, QUORL_TIMEOUT_MS);
    if (s != STATUS_SUCCESS) return s;
    // The type comes first, since the status offset has its meaning only in a table reply.
    if (bytes_u32(reply, length, FWUPDATE_TYPE_OFFSET) != FWUPDATE_REPLY_TYPE)
        return STATUS_UNSUPPORTED_MESSAGE_TYPE;
    return quorl_mapResultToStatus(bytes_u32(reply, length, FWUPDATE_STATUS_OFFSET),
                                   QUORL_CLIENT_FWUPDATE);
}

StatusCode fwupdate_getPartitionList(FwUpdatePartitionRecord* records, uint32_t capacity,
                                     uint32_t* count) {
    if (records == nullptr || count == nullptr) return STATUS_INTERNAL;
    uint8_t reply[FWUPDATE_TABLE_REPLY_SIZE] = {};
    StatusCode s = fwupdate_getPartitionTable(reply);
    if (s != STATUS_SUCCESS) return s;
    const uint32_t n = bytes_u32(reply, sizeof reply, FWUPDATE_COUNT_OFFSET);
    *count = n;
    // The engine's count is compared before any size is computed from it.
    if (n > capacity || n > FWUPDATE_MAX_RECORDS) return STATUS_INVALID_SIZE;
    // Both limits hold by now: 20 records end at 24 + 20 * 48 = 984, inside the 1000 bytes, while
    // a 21st would end at 1032.
    return memutils_copy(records, size_t{capacity} * sizeof(FwUpdatePartitionRecord),
                         reply + FWUPDATE_RECORDS_OFFSET, size_t{n} * sizeof(FwUpdatePartitionRecord));
}

StatusCode fwupdate_getWcodConfigIds(uint32_t* installedId, uint32_t* secondId) {
    FwUpdatePartitionRecord records[FWUPDATE_MAX_RECORDS] = {};
    uint32_t count = 0;
    StatusCode s = fwupdate_getPartitionList(records, FWUPDATE_MAX_RECORDS, &count);
    if (s != STATUS_SUCCESS) return s;
    for (uint32_t i = 0; i < count; ++i) {
        if (records[i].tag != kWcodTag) continue;
        s = memutils_copy(installedId, sizeof(uint32_t), &records[i].id, sizeof(uint32_t));
        if (s != STATUS_SUCCESS) return s;
        return memutils_copy(secondId, sizeof(uint32_t), &records[i].secondId, sizeof(uint32_t));
    }
    // A table without the tag is also a success, so callers must preset both ids to notice it.
    return STATUS_SUCCESS;
}
