// MCA client commands: storage status, binding signature check and the ARB SVN list.
#include "engine/mca.h"

#include "engine/arb_usage.h"
#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "foundation/bytes.h"
#include "foundation/catalogue.h"
#include "foundation/memutils.h"
#include "foundation/messaging.h"

namespace {

// Queries the engine's MCA client for storage status, the binding signature result and the ARB SVN
// list, and asks it to commit the ARB SVNs. Short fixed replies are fetched with quorl_transact
// into local or caller arrays, while the list needs a connection with its own buffer. The list
// reader also serves checkEntries, which both the plain entry check and the commit use, the latter
// to explain a refusal. Nothing is kept between calls.
constexpr StringId kStrInvalidStorageDevice = 581;  // "Invalid Storage Device"
constexpr StringId kStrCommitSvnFailed = 765;  // "Commit %s SVN failed. Minimum allowed ..."
// Entries held by one check; mca_getArbSvnEntries cuts a longer list down to this, so entries past
// the eleventh are not checked.
constexpr uint32_t kArbSvnRoom = 11;
constexpr uint8_t kCommitAllUsages = 0xFF;

// Indexed by the device type, so the order has to follow the STORAGE_TYPE_ values 0 to 3.
constexpr const char* kStorageTypeNames[] = {"EMMC", "UFS", "SPI", "No Device"};

constexpr MessageHeader kStorageStatusRequest = messageHeader_make(MCA_GROUP,
                                                                   MCA_CMD_STORAGE_STATUS);
constexpr MessageHeader kBindingSignatureRequest =
    messageHeader_make(MCA_GROUP, MCA_CMD_BINDING_SIGNATURE);
constexpr MessageHeader kArbSvnListRequest = messageHeader_make(MCA_GROUP, MCA_CMD_ARBSVN_LIST);
constexpr MessageHeader kArbSvnCommitRequest =
    messageHeader_make(MCA_GROUP, MCA_CMD_ARBSVN_COMMIT);

// Debug trace of a request header's fields.
void traceRequestHeader(MessageHeader header) {
    messaging_printDebug(nullptr, " Message Header [group_id]:  %08X [is_response]:  %08X \n",
                         messageHeader_group(header), messageHeader_isResponse(header));
    messaging_printDebug(nullptr, " Message Header  [command]:  %08X      [Result]:  %08X \n",
                         messageHeader_command(header), messageHeader_result(header));
}

// The storage status exchange into an 8-byte reply.
StatusCode exchangeStorageStatus(uint8_t* reply) {
    const MessageHeader request = kStorageStatusRequest;
    // Passed in as the room in reply and replaced by the received length, which then bounds the
    // read of the result byte.
    uint64_t length = MCA_STORAGE_STATUS_REPLY_SIZE;
    StatusCode s = quorl_transact(QUORL_CLIENT_MCA, &request, sizeof request, reply, &length,
                                  MESSAGE_HEADER_SIZE, QUORL_LONG_TIMEOUT_MS);
    if (s != STATUS_SUCCESS) return s;
    return quorl_mapResultToStatus(bytes_u8(reply, length, MESSAGE_HEADER_RESULT_OFFSET),
                                   QUORL_CLIENT_MCA);
}

// Reads every ARB SVN entry and reports the applicable ones whose executing SVN is not the
// minimum: 779 once a named usage was reported, 67 for an unnamed one before any report, else
// 0. *readStatus gets the status of the entry read (nothing is checked after a failure).
StatusCode checkEntries(StatusCode* readStatus) {
    ArbSvnEntry entries[kArbSvnRoom] = {};
    uint64_t count = 0;
    *readStatus = mca_getArbSvnEntries(entries, kArbSvnRoom, &count, ARBSVN_ALL_USAGES);
    // Success here means only that no entry was noted. Callers must look at *readStatus first, or
    // a failed read would pass for a clean list.
    if (*readStatus != STATUS_SUCCESS) return STATUS_SUCCESS;
    StatusCode noted = STATUS_SUCCESS;
    for (uint64_t i = 0; i < count && i < kArbSvnRoom; ++i) {
        const ArbSvnEntry e = entries[i];
        // Any difference counts, in either direction. Entry 0x02030005 has usage 5, executing SVN
        // 3 and minimum 2, so it goes on; 0x02030805 has the not applicable bit set and is
        // skipped.
        if (arbsvn_notApplicable(e) || arbsvn_executingSvn(e) == arbsvn_minimumSvn(e)) continue;
        const ArbUsageRow* row = arbusage_forUsage(arbsvn_usage(e));
        if (row != nullptr) {
            messaging_printMessage(nullptr, MSG_VERBOSE, kStrCommitSvnFailed, row->name,
                                   static_cast<uint32_t>(arbsvn_minimumSvn(e)),
                                   static_cast<uint32_t>(arbsvn_executingSvn(e)));
            // A named entry replaces the status left by an unnamed one, and the test below
            // prevents the reverse, so the order of the entries does not affect the result.
            noted = STATUS_ARBSVN_MISMATCH;
        } else if (noted != STATUS_ARBSVN_MISMATCH) {
            noted = STATUS_FEATURE_NOT_FOUND;
        }
    }
    return noted;
}

}  // namespace

StatusCode mca_getStorageStatus(uint8_t reply[MCA_STORAGE_STATUS_REPLY_SIZE]) {
    if (reply == nullptr) return STATUS_INTERNAL;
    return exchangeStorageStatus(reply);
}

StatusCode mca_getStorageDeviceType(uint32_t* type) {
    if (type == nullptr) return STATUS_INTERNAL;
    uint8_t reply[MCA_STORAGE_STATUS_REPLY_SIZE] = {};
    StatusCode s = exchangeStorageStatus(reply);
    // The invalid type lies past the end of the name table, so storage_getTypeName answers it with
    // the catalogue text.
    if (s != STATUS_SUCCESS) {
        *type = STORAGE_TYPE_INVALID;
        return s;
    }
    // A word the reply does not reach reads as 0, as the zero-filled reply holds it.
    *type = storage_deviceType(bytes_u32(reply, sizeof reply, MCA_STORAGE_STATUS_WORD_OFFSET));
    // Only the two low bits of the word select the type: a word of 0x0A gives 2, SPI, and its bit
    // 3 is ignored here.
    return STATUS_SUCCESS;
}

const char* storage_getTypeName(uint32_t type) {
    // The bound comes from the table itself and keeps type 4 and above from indexing past it.
    if (type < sizeof kStorageTypeNames / sizeof kStorageTypeNames[0])
        return kStorageTypeNames[type];
    return getString(kStrInvalidStorageDevice);
}

StatusCode mca_getBindingSignatureStatus() {
    const MessageHeader request = kBindingSignatureRequest;
    traceRequestHeader(request);

    // The reply is a bare header, so its result code is the whole answer.
    uint8_t reply[MESSAGE_HEADER_SIZE] = {};
    uint64_t length = sizeof reply;
    StatusCode s = quorl_transact(QUORL_CLIENT_MCA, &request, sizeof request, reply, &length,
                                  MESSAGE_HEADER_SIZE, QUORL_TIMEOUT_MS);
    if (s != STATUS_SUCCESS) return s;
    // The result code is the header's last byte, so a shorter reply would not contain it.
    if (length < MESSAGE_HEADER_SIZE) return STATUS_SHORT_REPLY;
    return quorl_mapResultToStatus(bytes_u8(reply, length, MESSAGE_HEADER_RESULT_OFFSET),
                                   QUORL_CLIENT_MCA);
}

StatusCode mca_getArbSvnEntries(ArbSvnEntry* entries, uint32_t capacity, uint64_t* count,
                                uint8_t usage) {
    if (entries == nullptr || count == nullptr) return STATUS_INTERNAL;

    QuorlConnection connection = {};
    void* buffer = nullptr;
    uint64_t size = 0;
    // Failures are carried along in s instead of returned, so that the release steps at the end
    // are always reached.
    StatusCode s = quorl_connectClient(QUORL_CLIENT_MCA, &connection);
    if (s == STATUS_SUCCESS) s = quorl_allocMessageBuffer(&connection, &buffer, &size);

    // Offers the whole buffer to the transport and afterwards bounds the reads of the count and
    // the entries.
    uint64_t received = size;
    if (s == STATUS_SUCCESS) {
        const MessageHeader request = kArbSvnListRequest;
        s = quorl_sendReceive(&connection, &request, sizeof request, buffer, &received,
                              QUORL_LONG_TIMEOUT_MS);
    }
    const uint8_t* reply = static_cast<const uint8_t*>(buffer);
    if (s == STATUS_SUCCESS) {
        // The buffer is zero-filled: a result code the reply does not reach reads as 0.
        s = quorl_mapResultToStatus(bytes_u8(reply, size, MESSAGE_HEADER_RESULT_OFFSET),
                                    QUORL_CLIENT_MCA);
    }
    if (s == STATUS_SUCCESS) {
        // The engine's count is checked in 64 bits, so no count can wrap the length test.
        const uint64_t n = bytes_u32(reply, received, MCA_ARBSVN_COUNT_OFFSET);
        // Three entries need 8 + 4 * 3 = 20 bytes. A count of 0xFFFFFFFF needs 17179869188 here,
        // where 32-bit arithmetic would come down to 4 and pass.
        const uint64_t needed = MCA_ARBSVN_ENTRIES_OFFSET + MCA_ARBSVN_ENTRY_SIZE * n;
        if (received < MCA_ARBSVN_ENTRIES_OFFSET || received < needed) {
            s = STATUS_SHORT_REPLY;
        } else {
            // A list longer than the caller's array is shortened without an error; *count is the
            // only sign of how many positions were looked at.
            const uint64_t kept = (n < capacity) ? n : capacity;
            *count = kept;
            // Counted apart from kept because the filter can leave gaps. With usages 2, 5, 5 and a
            // filter of 5, *count is 3, slots 1 and 2 are written and slot 0 keeps what the caller
            // had there.
            uint64_t copied = 0;
            for (uint64_t i = 0; i < kept; ++i) {
                const ArbSvnEntry entry = bytes_u32(
                    reply, received, MCA_ARBSVN_ENTRIES_OFFSET + MCA_ARBSVN_ENTRY_SIZE * i);
                if (usage == ARBSVN_ALL_USAGES || arbsvn_usage(entry) == usage) {
                    entries[i] = entry;
                    ++copied;
                }
            }
            // An empty list or a filter without a match ends as STATUS_INTERNAL, although *count
            // has already been written.
            s = (copied > 0) ? STATUS_SUCCESS : STATUS_INTERNAL;
        }
    }

    memutils_free(buffer);
    quorl_disconnect(&connection);
    return s;
}

uint32_t arbsvn_findUsage(const ArbSvnEntry* entries, uint64_t count, uint8_t usage) {
    if (entries == nullptr) return STATUS_INTERNAL;
    for (uint64_t i = 0; i < count; ++i) {
        if (arbsvn_usage(entries[i]) == usage) return static_cast<uint32_t>(i);
    }
    // No valid index equals count, so callers should compare the result with count before using it
    // as an index.
    return static_cast<uint32_t>(count);
}

StatusCode mca_commitArbSvn() {
    const MessageHeader header = kArbSvnCommitRequest;
    traceRequestHeader(header);
    messaging_printDebug(nullptr, " Message Data     [usage_id]:  %08X \n",
                         static_cast<uint32_t>(kCommitAllUsages));

    // Zero-filled so that the three bytes after the usage id go out as 0; the message is 0A 1B 00
    // 00 FF 00 00 00.
    uint8_t request[MCA_ARBSVN_COMMIT_REQUEST_SIZE] = {};
    bytes_writeU32(request, sizeof request, 0, header);
    bytes_writeU8(request, sizeof request, MCA_ARBSVN_COMMIT_USAGE_OFFSET, kCommitAllUsages);
    uint8_t reply[MESSAGE_HEADER_SIZE] = {};
    uint64_t length = sizeof reply;
    StatusCode s = quorl_transact(QUORL_CLIENT_MCA, request, sizeof request, reply, &length,
                                  MESSAGE_HEADER_SIZE, QUORL_LONG_TIMEOUT_MS);
    // Only a refusal by the engine leads to the entry check below; a transport failure is returned
    // as it is.
    if (s != STATUS_SUCCESS) return s;
    const StatusCode committed = quorl_mapResultToStatus(
        bytes_u8(reply, length, MESSAGE_HEADER_RESULT_OFFSET), QUORL_CLIENT_MCA);
    if (committed == STATUS_SUCCESS) return STATUS_SUCCESS;

    StatusCode readStatus = STATUS_SUCCESS;
    const StatusCode noted = checkEntries(&readStatus);
    // The order matters: this one read failure is reported as a failed commit, while other read
    // failures replace the engine's refusal. Only after a successful read does noted say anything
    // about the entries.
    if (readStatus == STATUS_TOOL_EXECUTION) return STATUS_ARBSVN_COMMIT_FAILED;
    if (readStatus != STATUS_SUCCESS) return readStatus;
    if (noted != STATUS_SUCCESS) return STATUS_ARBSVN_COMMIT_FAILED;
    return committed;
}

StatusCode mca_checkArbSvnEntries() {
    StatusCode readStatus = STATUS_SUCCESS;
    const StatusCode noted = checkEntries(&readStatus);
    // A failed read leaves noted at success, so it has to be returned before noted is considered.
    if (readStatus != STATUS_SUCCESS) return readStatus;
    return noted;
}
