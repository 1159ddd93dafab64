// The run-mode values: Ulmar version, internal build version, chipset binding data.
#include "features/getters_runmode.h"

#include "engine/hci.h"
#include "engine/mca.h"
#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "foundation/bytes.h"
#include "foundation/catalogue.h"
#include "foundation/memutils.h"
#include "foundation/strutils.h"

namespace {

// Sent through the HCI client, while the binding request below goes through the MCA client;
// exchange uses the client both for the transfer and for mapping the result.
constexpr MessageHeader kInternalBuildRequest = messageHeader_make(0xF0, 0x13);
constexpr MessageHeader kBindingRequest = messageHeader_make(MCA_GROUP, MCA_CMD_CHIPSET_BINDING);

// Internal build version reply: MessageHeader, u32 build version.
constexpr uint64_t kInternalBuildReplySize = 8;
constexpr uint32_t kInternalBuildOffset = MESSAGE_HEADER_SIZE;
// Chipset binding reply: MessageHeader, the binding data, u32 binding state (not aligned).
constexpr uint64_t kBindingReplySize = 49;
constexpr uint32_t kBindingDataOffset = MESSAGE_HEADER_SIZE;
// The state word ends at 45 + 4 = 49, exactly kBindingReplySize, so a full reply holds all of it.
// As 45 is no multiple of four, the word is read through bytes_u32 and not through a pointer cast.
constexpr uint32_t kBindingStateOffset = kBindingDataOffset + TOLVAR_BINDING_DATA_SIZE;  // 45

// One request header and its reply; the result code is mapped before any length test.
StatusCode exchange(QuorlClient client, MessageHeader header, uint8_t* reply, uint64_t capacity,
                    uint64_t* received) {
    uint8_t request[MESSAGE_HEADER_SIZE];
    bytes_writeU32(request, sizeof request, 0, header);
    // length carries the reply buffer's capacity into the transaction and the number of bytes
    // received out of it.
    uint64_t length = capacity;
    StatusCode s = quorl_transact(client, request, sizeof request, reply, &length,
                                  MESSAGE_HEADER_SIZE, QUORL_TIMEOUT_MS);
    if (s != STATUS_SUCCESS) return s;
    // An engine that refuses may answer with the header alone. Mapping its result code first lets
    // the caller see that refusal and not STATUS_SHORT_REPLY, which the callers return only after
    // this has passed.
    s = quorl_mapResultToStatus(bytes_u8(reply, length, MESSAGE_HEADER_RESULT_OFFSET), client);
    if (s != STATUS_SUCCESS) return s;
    *received = length;
    return STATUS_SUCCESS;
}

}  // namespace

StatusCode GetUlmarVersion(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    FwVersion version = {};
    StatusCode s = hci_getFwVersion(&version);
    if (s != STATUS_SUCCESS) return s;
    const FwVersionQuad& v = version.ulmar;
    // The length limit is one below the buffer size, which keeps a byte for the ending zero.
    return strutils_compose(nullptr, value, size, static_cast<size_t>(size) - 1,
                            getString(STR_VERSION_PADDED), v.major, v.minor, v.hotfix, v.build);
}

StatusCode GetInternalBuildVersion(uint32_t* buildVersion) {
    if (buildVersion == nullptr) return STATUS_INTERNAL;
    *buildVersion = 0;
    uint8_t reply[kInternalBuildReplySize] = {};
    uint64_t received = 0;
    StatusCode s = exchange(QUORL_CLIENT_HCI, kInternalBuildRequest, reply, sizeof reply,
                            &received);
    if (s != STATUS_SUCCESS) return s;
    // Only a whole reply is used: 7 bytes would cut the version word, so they end here with
    // *buildVersion still 0.
    if (received < kInternalBuildReplySize) return STATUS_SHORT_REPLY;
    *buildVersion = bytes_u32(reply, received, kInternalBuildOffset);
    return STATUS_SUCCESS;
}

StatusCode GetTolvarBindingData(uint8_t data[TOLVAR_BINDING_DATA_SIZE], uint32_t* state) {
    if (data == nullptr || state == nullptr) return STATUS_INTERNAL;
    // Replies land in this local buffer first, so a failed or short exchange never touches the
    // caller's data.
    uint8_t reply[kBindingReplySize] = {};
    uint64_t received = 0;
    StatusCode s = exchange(QUORL_CLIENT_MCA, kBindingRequest, reply, sizeof reply, &received);
    if (s != STATUS_SUCCESS) return s;
    // Once this test has passed, the copy of 41 bytes from offset 4 and the word at 45 both lie
    // inside what was received.
    if (received < kBindingReplySize) return STATUS_SHORT_REPLY;
    // The copy can still fail, so *state is set after it; a caller never gets a state word without
    // its data.
    s = memutils_copy(data, TOLVAR_BINDING_DATA_SIZE, reply + kBindingDataOffset,
                      TOLVAR_BINDING_DATA_SIZE);
    if (s != STATUS_SUCCESS) return s;
    *state = bytes_u32(reply, received, kBindingStateOffset);
    return STATUS_SUCCESS;
}
