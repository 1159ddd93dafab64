// Vestra client commands: result code in byte 1 of the reply.
#include "engine/vestra.h"

#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"

namespace {

// This covers the result byte at offset 1 but not the token flags at offset 9, so readers of later
// fields check the received length themselves.
constexpr uint64_t kTransportMinimum = 4;

// The token and its length hold a usable reply only once g_tokenFilled is 1.
VestraTokenStatus g_token = {};
uint64_t g_tokenLength = 0;
uint32_t g_tokenFilled = 0;

// One request {5, command, 0} into reply, received the bytes it got; the mapped result byte.
StatusCode exchange(uint8_t command, void* reply, uint64_t capacity, uint64_t* received) {
    const VestraHeader request = {VESTRA_MARKER, command, 0};
    // Goes in as the buffer's capacity and comes back as the number of bytes received.
    uint64_t length = capacity;
    StatusCode s = quorl_transact(QUORL_CLIENT_VESTRA, &request, sizeof request, reply, &length,
                                  kTransportMinimum, QUORL_TIMEOUT_MS);
    if (s != STATUS_SUCCESS) return s;
    *received = length;
    return quorl_mapResultToStatus(static_cast<const uint8_t*>(reply)[VESTRA_RESULT_OFFSET],
                                   QUORL_CLIENT_VESTRA);
}

// The filled flag is set last, so a failed exchange is retried on the next call, while one success
// serves every later call until vestra_resetState.
StatusCode loadToken() {
    if (g_tokenFilled) return STATUS_SUCCESS;
    uint64_t received = 0;
    StatusCode s = exchange(VESTRA_CMD_TOKEN_STATUS, &g_token, sizeof g_token, &received);
    if (s != STATUS_SUCCESS) return s;
    g_tokenLength = received;
    g_tokenFilled = 1;
    return STATUS_SUCCESS;
}

}  // namespace

StatusCode vestra_getTokenStatus(VestraTokenStatus* out, uint64_t* received) {
    if (out == nullptr || received == nullptr) return STATUS_INTERNAL;
    StatusCode s = loadToken();
    if (s != STATUS_SUCCESS) return s;
    *received = g_tokenLength;
    return memutils_copy(out, sizeof *out, &g_token, sizeof g_token);
}

StatusCode vestra_isTokenPresent(uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    StatusCode s = loadToken();
    if (s != STATUS_SUCCESS) return s;
    uint8_t flags = 0;
    // The flags need a reply of at least 10 bytes. One of 8 bytes is still cached as a success, so
    // this call keeps returning STATUS_SHORT_REPLY until the reset.
    if (!bytes_readU8(&g_token, g_tokenLength, offsetof(VestraTokenStatus, flags), &flags))
        return STATUS_SHORT_REPLY;
    *out = flags & VESTRA_TOKEN_PRESENT;
    return STATUS_SUCCESS;
}

// Nothing is cached here: each call sends a request, and a reply below 40 bytes is refused
// although its bytes are already in the caller's buffer.
StatusCode vestra_query13(uint8_t reply[VESTRA_QUERY13_REPLY_SIZE]) {
    if (reply == nullptr) return STATUS_INTERNAL;
    uint64_t received = 0;
    StatusCode s = exchange(VESTRA_CMD_QUERY13, reply, VESTRA_QUERY13_REPLY_SIZE, &received);
    if (s != STATUS_SUCCESS) return s;
    if (received < VESTRA_QUERY13_REPLY_SIZE) return STATUS_SHORT_REPLY;
    return STATUS_SUCCESS;
}

void vestra_resetState() {
    g_token = VestraTokenStatus{};
    g_tokenLength = 0;
    g_tokenFilled = 0;
}
