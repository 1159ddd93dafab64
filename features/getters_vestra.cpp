// Vestra getters: the debug token's presence, handling status and invalid knob flag, and the
// consent and DFx policy of the debug policy reply, which is fetched here and held for the run.
#include <cstddef>

#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "engine/vestra.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/value_text.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"

namespace {

constexpr StringId STR_PUBLIC_DEBUG = 1009;
constexpr StringId STR_NORVIK_DEBUG = 1010;
constexpr StringId STR_OEM_DEBUG = 1011;
constexpr StringId STR_ERROR_CODE = 1012;  // "Error Code %d"

constexpr uint8_t kConsentGiven = 0x1;
// Keeps the index within the 16 entries of kPolicyTexts: a policy byte of 0x25 becomes 5, the OEM
// debug text, and the upper four bits are ignored.
constexpr uint8_t kPolicyMask = 0xF;
// The transport accepts any reply of at least 4 bytes. Whether a given field came is decided
// later, against the received length.
constexpr uint64_t kTransportMinimum = 4;

// The text of each DFx policy value.
constexpr StringId kPolicyTexts[16] = {
    STR_PUBLIC_DEBUG, STR_UNKNOWN,      STR_NORVIK_DEBUG, STR_PUBLIC_DEBUG,
    STR_NORVIK_DEBUG, STR_OEM_DEBUG,    STR_NORVIK_DEBUG, STR_UNKNOWN,
    STR_UNKNOWN,      STR_UNKNOWN,      STR_UNKNOWN,      STR_UNKNOWN,
    STR_UNKNOWN,      STR_UNKNOWN,      STR_UNKNOWN,      STR_UNKNOWN,
};

// The held reply, valid only while g_policyHeld is 1. A failed attempt may leave bytes here, so
// nothing may read it without that flag.
VestraDebugPolicy g_policy = {};
// The bytes really received, which can be fewer than the structure holds; readPolicyByte needs it
// to tell a field that was sent from one that was not.
uint64_t g_policyLength = 0;
uint32_t g_policyHeld = 0;

// The token status and the number of its bytes received.
StatusCode readToken(char* value, VestraTokenStatus* token, uint64_t* received) {
    // Tested before the engine is asked, so a null buffer costs no query.
    if (value == nullptr) return STATUS_INTERNAL;
    *token = VestraTokenStatus{};
    return vestra_getTokenStatus(token, received);
}

// One byte of the policy reply; 240 when the engine did not send it.
StatusCode readPolicyByte(char* value, size_t offset, uint8_t* out) {
    if (value == nullptr) return STATUS_INTERNAL;
    VestraDebugPolicy policy = {};
    uint64_t received = 0;
    // Goes through the held reply, so once a fetch has succeeded the consent and policy rows share
    // that single transaction.
    StatusCode status = GetVestraDebugPolicy(&policy, &received);
    if (status != STATUS_SUCCESS) return status;
    // The test is against received and not the structure's size: a byte past the end of a short
    // reply gives STATUS_SHORT_REPLY, where reading the member directly would show a 0 the engine
    // never sent.
    return bytes_readU8(&policy, received, offset, out) ? STATUS_SUCCESS : STATUS_SHORT_REPLY;
}

}  // namespace

// Fetches the policy on first use and answers later calls from the held copy. Only a success is
// held, so after a failure the next call asks the engine again.
StatusCode GetVestraDebugPolicy(VestraDebugPolicy* out, uint64_t* received) {
    if (out == nullptr || received == nullptr) return STATUS_INTERNAL;
    if (!g_policyHeld) {
        const VestraHeader request = {VESTRA_MARKER, VESTRA_CMD_DEBUG_POLICY, 0};
        // Capacity on the way in, received length on the way out.
        uint64_t length = sizeof g_policy;
        StatusCode status = quorl_transact(QUORL_CLIENT_VESTRA, &request, sizeof request,
                                           &g_policy, &length, kTransportMinimum,
                                           QUORL_TIMEOUT_MS);
        if (status != STATUS_SUCCESS) return status;
        status = quorl_mapResultToStatus(g_policy.result, QUORL_CLIENT_VESTRA);
        if (status != STATUS_SUCCESS) return status;
        // The flag is set last, after both the transport and the engine's own result have passed;
        // set earlier, it would make later calls return a failed reply as good.
        g_policyLength = length;
        g_policyHeld = 1;
    }
    *received = g_policyLength;
    // The whole structure is copied even when the reply was shorter, so callers must check a field
    // against *received before using it.
    return memutils_copy(out, sizeof *out, &g_policy, sizeof g_policy);
}

// Length and flag are cleared along with the data, so the next GetVestraDebugPolicy asks the
// engine again.
void ResetVestraDebugPolicy() {
    g_policy = VestraDebugPolicy{};
    g_policyLength = 0;
    g_policyHeld = 0;
}

StatusCode GetTokenPresent(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t present = 0;
    // Presence has its own engine call here; the two rows below take it from the flags of the
    // token status.
    StatusCode status = vestra_isTokenPresent(&present);
    if (status != STATUS_SUCCESS) return status;
    return value_string(value, size, present ? STR_YES : STR_NO);
}

// Both rows need the flags; the handling status needs the error code before them too.
StatusCode GetTokenHandlingStatus(char* value, uint32_t size) {
    VestraTokenStatus token;
    uint64_t received = 0;
    StatusCode status = readToken(value, &token, &received);
    if (status != STATUS_SUCCESS) return status;
    uint8_t flags = 0;
    uint8_t errorCode = 0;
    // Both bytes are demanded before the presence flag is looked at, so a reply without the error
    // code is short even when its flags say there is no token.
    if (!bytes_readU8(&token, received, offsetof(VestraTokenStatus, flags), &flags) ||
        !bytes_readU8(&token, received, offsetof(VestraTokenStatus, errorCode), &errorCode))
        return STATUS_SHORT_REPLY;
    if (!(flags & VESTRA_TOKEN_PRESENT)) return value_string(value, size, STR_NOT_AVAILABLE);
    // The code is shown as it came, 0 included, as "Error Code 0". The cast matches the %d of the
    // text.
    return value_compose(value, size, getString(STR_ERROR_CODE), static_cast<int>(errorCode));
}

StatusCode GetInvalidKnobDetected(char* value, uint32_t size) {
    VestraTokenStatus token;
    uint64_t received = 0;
    StatusCode status = readToken(value, &token, &received);
    if (status != STATUS_SUCCESS) return status;
    uint8_t flags = 0;
    if (!bytes_readU8(&token, received, offsetof(VestraTokenStatus, flags), &flags))
        return STATUS_SHORT_REPLY;
    // Without a token the knob flag says nothing, so the row reads not available and not "No".
    if (!(flags & VESTRA_TOKEN_PRESENT)) return value_string(value, size, STR_NOT_AVAILABLE);
    return value_string(value, size, (flags & VESTRA_TOKEN_INVALID_KNOB) ? STR_YES : STR_NO);
}

StatusCode GetConsent(char* value, uint32_t size) {
    uint8_t consent = 0;
    StatusCode status = readPolicyByte(value, offsetof(VestraDebugPolicy, consent), &consent);
    if (status != STATUS_SUCCESS) return status;
    // Only bit 0 decides: 0x3 counts as consent, 0x2 does not.
    return value_string(value, size, (consent & kConsentGiven) ? STR_YES : STR_NO);
}

StatusCode GetDfxPolicy(char* value, uint32_t size) {
    uint8_t policy = 0;
    StatusCode status = readPolicyByte(value, offsetof(VestraDebugPolicy, policy), &policy);
    if (status != STATUS_SUCCESS) return status;
    return value_string(value, size, kPolicyTexts[policy & kPolicyMask]);
}
