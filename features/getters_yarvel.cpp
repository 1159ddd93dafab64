// Yarvel getters: the feature's state, OS control, and the parts of the platform id reply
// (OEM platform id, Sorvan hardware id, refurbish counter, platform generation, OEM id).
// Each asks the engine anew.
#include "engine/yarvel.h"
#include "features/getters.h"
#include "features/value_text.h"
#include "foundation/bytes.h"

namespace {

constexpr uint32_t kIdBytes = 32;
// Any kind other than these two is taken as text by GetOemPlatformId.
constexpr uint32_t kKindNotSet = 0;
constexpr uint32_t kKindRaw = 1;
// Leaves the top four bits of the 64-bit word, so the counter runs from 0 to 15:
// 0x3000000000000000 >> 60 is 3.
constexpr uint32_t kRefurbishShift = 60;

// The row's query into a zeroed reply, with the number of bytes received.
StatusCode query(char* value, uint8_t command, YarvelReply* reply, uint64_t* received) {
    // The null test for every getter here, as each reaches the engine through this function.
    if (value == nullptr) return STATUS_INTERNAL;
    *reply = YarvelReply{};
    return yarvel_query(command, reply, received);
}

// Shared by the two on/off rows, which differ only in the command. Any nonzero state byte counts
// as enabled.
StatusCode stateByte(char* value, uint32_t size, uint8_t command) {
    YarvelReply reply;
    uint64_t received = 0;
    StatusCode status = query(value, command, &reply, &received);
    if (status != STATUS_SUCCESS) return status;
    uint8_t state = 0;
    // The reply was zeroed beforehand, so without this test a reply too short to hold the state
    // would show as disabled.
    if (!bytes_readU8(&reply, received, YARVEL_STATE_OFFSET, &state)) return STATUS_SHORT_REPLY;
    return value_enabled(value, size, state != 0);
}

// The 32 bytes at offset as 64 upper-case hex digits; 240 unless all of them came.
StatusCode idHex(char* value, uint32_t size, const YarvelReply& reply, uint64_t received,
                 uint32_t offset) {
    // Must come before the pointer arithmetic below, which has no length test of its own. At an
    // offset of 16, for instance, 48 bytes must have been received.
    if (!bytes_covers(received, offset, kIdBytes)) return STATUS_SHORT_REPLY;
    // Two digits for each byte and the ending zero: 2 * 32 + 1 = 65.
    char hex[2 * kIdBytes + 1] = {};
    StatusCode status = strutils_convertBytesArrayToHex(
        nullptr, reinterpret_cast<const uint8_t*>(&reply) + offset, kIdBytes, hex, sizeof hex);
    if (status != STATUS_SUCCESS) return status;
    return value_text(value, size, hex);
}

// Shows one 16-bit field of the platform id reply. offset is counted in bytes from the start of
// the reply, and both bytes of the word must have come.
StatusCode platformWord(char* value, uint32_t size, uint32_t offset) {
    YarvelReply reply;
    uint64_t received = 0;
    StatusCode status = query(value, YARVEL_CMD_PLATFORM_ID, &reply, &received);
    if (status != STATUS_SUCCESS) return status;
    uint16_t word = 0;
    if (!bytes_readU16(&reply, received, offset, &word)) return STATUS_SHORT_REPLY;
    return value_compose(value, size, getString(STR_HEX_WORD), uint32_t{word});
}

}  // namespace

StatusCode GetYarvelState(char* value, uint32_t size) {
    return stateByte(value, size, YARVEL_CMD_STATE);
}

StatusCode GetOsControlState(char* value, uint32_t size) {
    return stateByte(value, size, YARVEL_CMD_OS_CONTROL);
}

// The kind word decides how the 32-byte id field is shown: 0 as not set, 1 as 64 hex digits,
// anything else as text.
StatusCode GetOemPlatformId(char* value, uint32_t size) {
    YarvelReply reply;
    uint64_t received = 0;
    StatusCode status = query(value, YARVEL_CMD_PLATFORM_ID, &reply, &received);
    if (status != STATUS_SUCCESS) return status;
    uint32_t kind = 0;
    if (!bytes_readU32(&reply, received, YARVEL_PLATID_KIND_OFFSET, &kind))
        return STATUS_SHORT_REPLY;
    // Answered before the id field is looked at, so a reply that ends right after the kind word is
    // still enough for this case.
    if (kind == kKindNotSet) return value_string(value, size, STR_NOT_SET);
    if (kind == kKindRaw) return idHex(value, size, reply, received, YARVEL_PLATID_OEM_OFFSET);
    // Text: up to its first NUL, at most the field's 32 characters.
    char text[kIdBytes + 1] = {};
    // The buffer has one byte more than the field, so an id that fills all 32 characters without a
    // NUL still ends in one.
    if (!value_fieldText(&reply, received, YARVEL_PLATID_OEM_OFFSET, kIdBytes, text, sizeof text))
        return STATUS_SHORT_REPLY;
    return value_text(value, size, text);
}

StatusCode GetSorvanHwId(char* value, uint32_t size) {
    YarvelReply reply;
    uint64_t received = 0;
    StatusCode status = query(value, YARVEL_CMD_PLATFORM_ID, &reply, &received);
    if (status != STATUS_SUCCESS) return status;
    // The hardware id has no kind test: it is shown as hex even when all its bytes are zero.
    return idHex(value, size, reply, received, YARVEL_PLATID_HWID_OFFSET);
}

StatusCode GetRefurbishmentCounter(char* value, uint32_t size) {
    YarvelReply reply;
    uint64_t received = 0;
    StatusCode status = query(value, YARVEL_CMD_PLATFORM_ID, &reply, &received);
    if (status != STATUS_SUCCESS) return status;
    uint64_t word = 0;
    // All eight bytes must have come, although only the top four bits are shown.
    if (!bytes_readU64(&reply, received, YARVEL_PLATID_REFURBISH_OFFSET, &word))
        return STATUS_SHORT_REPLY;
    // After the shift the value is at most 15, so narrowing it to 32 bits loses nothing.
    return value_compose(value, size, getString(STR_HEX),
                         static_cast<uint32_t>(word >> kRefurbishShift));
}

StatusCode GetPlatformGeneration(char* value, uint32_t size) {
    return platformWord(value, size, YARVEL_PLATID_GENERATION_OFFSET);
}

StatusCode GetOemId(char* value, uint32_t size) {
    return platformWord(value, size, YARVEL_PLATID_OEM_ID_OFFSET);
}
