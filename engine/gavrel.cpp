// Gavrel client commands: one request and one reply each, status at offset 12 mapped with the
// Gavrel result map, then the length the command needs.
#include "engine/gavrel.h"

#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"

namespace {

// Largest payload the tool sends (the link status request's 16 bytes).
constexpr uint32_t kMaxPayload = 16;

// One command into a zeroed local reply of `capacity` bytes: transport, mapped status, then
// at least `needed` bytes.
StatusCode query(uint32_t command, const uint32_t* interfaceNumber, uint8_t* reply,
                 uint64_t capacity, uint64_t needed) {
    // Goes in as the buffer's capacity and comes back as the number of bytes received, which the
    // last check relies on.
    uint64_t length = capacity;
    // Only the 16 bytes up to the end of the status are demanded here, not the full size. A
    // refusal that stops after its status is then reported with its mapped status and not as a
    // short reply.
    StatusCode s = gavrel_transact(command, interfaceNumber,
                                   interfaceNumber ? sizeof(*interfaceNumber) : 0, reply, &length,
                                   GAVREL_TRANSPORT_MINIMUM);
    if (s != STATUS_SUCCESS) return s;
    s = quorl_mapResultToStatus(gavrel_replyStatus(reply), QUORL_CLIENT_GAVREL);
    if (s != STATUS_SUCCESS) return s;
    if (length < needed) return STATUS_SHORT_REPLY;
    return STATUS_SUCCESS;
}

// The IPv4 address and the MAC address come out of this same reply, so each getter sends its own
// full request.
StatusCode ipv4Settings(int wired, uint8_t reply[GAVREL_IPV4_REPLY_SIZE]) {
    const uint32_t interfaceNumber = wired ? GAVREL_INTERFACE_WIRED : GAVREL_INTERFACE_WIRELESS;
    return query(GAVREL_CMD_IPV4_SETTINGS, &interfaceNumber, reply, GAVREL_IPV4_REPLY_SIZE,
                 GAVREL_IPV4_REPLY_SIZE);
}

// Suits commands without a payload whose answer is one u32: 16 + 4 makes the 20 bytes required.
// The output is written only on success.
StatusCode stateValue(uint32_t command, uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    uint8_t reply[GAVREL_STATE_REPLY_SIZE] = {};
    StatusCode s = query(command, nullptr, reply, sizeof reply, sizeof reply);
    if (s != STATUS_SUCCESS) return s;
    *out = bytes_u32(reply, sizeof reply, GAVREL_DATA_OFFSET);
    return STATUS_SUCCESS;
}

}  // namespace

StatusCode gavrel_transact(uint32_t command, const void* payload, uint32_t payloadLength,
                           void* reply, uint64_t* replyLength, uint64_t minReplyLength) {
    // The payload limit protects the fixed request buffer below. A null payload is accepted only
    // together with length 0.
    if (reply == nullptr || replyLength == nullptr || payloadLength > kMaxPayload ||
        (payload == nullptr && payloadLength != 0))
        return STATUS_INTERNAL;
    uint8_t request[sizeof(GavrelHeader) + kMaxPayload] = {};
    GavrelHeader header = {1, 1, 0, command, payloadLength};
    memutils_copy(request, sizeof request, &header, sizeof header);
    if (payloadLength != 0)
        memutils_copy(request + sizeof header, kMaxPayload, payload, payloadLength);
    // Sends just the used part of the buffer: an interface number adds 4 bytes to the header, a
    // command without payload adds none.
    return quorl_transact(QUORL_CLIENT_GAVREL, request, sizeof header + payloadLength, reply,
                          replyLength, minReplyLength, QUORL_TIMEOUT_MS);
}

// Takes no length, so the caller must have 16 readable bytes; the status fills the last four, 12
// to 15.
uint32_t gavrel_replyStatus(const void* reply) {
    return bytes_u32(reply, GAVREL_TRANSPORT_MINIMUM, GAVREL_STATUS_OFFSET);
}

StatusCode gavrel_getIpv4Address(uint32_t* out, int wired) {
    if (out == nullptr) return STATUS_INTERNAL;
    uint8_t reply[GAVREL_IPV4_REPLY_SIZE] = {};
    StatusCode s = ipv4Settings(wired, reply);
    if (s != STATUS_SUCCESS) return s;
    *out = bytes_u32(reply, sizeof reply, GAVREL_IPV4_ADDRESS_OFFSET);
    return STATUS_SUCCESS;
}

StatusCode gavrel_getMacAddress(uint8_t out[6], int wired) {
    if (out == nullptr) return STATUS_INTERNAL;
    uint8_t reply[GAVREL_IPV4_REPLY_SIZE] = {};
    StatusCode s = ipv4Settings(wired, reply);
    if (s != STATUS_SUCCESS) return s;
    // The six bytes at 30 end exactly at 36, the length that the query has already required.
    return memutils_copy(out, 6, reply + GAVREL_MAC_OFFSET, 6);
}

StatusCode gavrel_getProvisioningMode(uint32_t* out) {
    return stateValue(GAVREL_CMD_PROVISIONING_MODE, out);
}

StatusCode gavrel_getConfigState(uint32_t* out) {
    return stateValue(GAVREL_CMD_CONFIG_STATE, out);
}

StatusCode gavrel_getSystemUuid(uint8_t out[16]) {
    if (out == nullptr) return STATUS_INTERNAL;
    uint8_t reply[GAVREL_UUID_REPLY_SIZE] = {};
    StatusCode s = query(GAVREL_CMD_SYSTEM_UUID, nullptr, reply, sizeof reply, sizeof reply);
    if (s != STATUS_SUCCESS) return s;
    // The UUID is copied in the byte order of the reply, from 16 up to its end at 32.
    return memutils_copy(out, 16, reply + GAVREL_DATA_OFFSET, 16);
}

StatusCode kaelcmd_stubProvisionState(uint32_t*) { return STATUS_INTERNAL; }
