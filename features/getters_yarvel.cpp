// Yarvel getters: the feature's state, OS control, and the parts of the platform id reply
// (OEM platform id, Sorvan hardware id, refurbish counter, platform generation, OEM id).
// Each asks the engine anew.
#include <cstring>

#include "engine/yarvel.h"
#include "features/getters.h"
#include "features/value_text.h"

namespace {

constexpr uint32_t kIdBytes = 32;
constexpr uint32_t kKindNotSet = 0;
constexpr uint32_t kKindRaw = 1;
constexpr uint32_t kRefurbishShift = 60;

// The row's query into a zeroed reply.
StatusCode query(char* value, uint8_t command, YarvelReply* reply) {
    if (value == nullptr) return STATUS_INTERNAL;
    *reply = YarvelReply{};
    return yarvel_query(command, reply);
}

const uint8_t* at(const YarvelReply& reply, uint32_t offset) {
    return reinterpret_cast<const uint8_t*>(&reply) + offset;
}

// Little-endian value of width bytes.
uint64_t getLe(const uint8_t* p, int width) {
    uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

StatusCode stateByte(char* value, uint32_t size, uint8_t command) {
    YarvelReply reply;
    StatusCode status = query(value, command, &reply);
    if (status != STATUS_SUCCESS) return status;
    return value_enabled(value, size, reply.data[0] != 0);
}

// 32 bytes of the platform id reply as 64 upper-case hex digits.
StatusCode idHex(char* value, uint32_t size, const uint8_t* bytes) {
    char hex[2 * kIdBytes + 1] = {};
    StatusCode status = strutils_convertBytesArrayToHex(nullptr, bytes, kIdBytes, hex, sizeof hex);
    if (status != STATUS_SUCCESS) return status;
    return value_text(value, size, hex);
}

StatusCode platformWord(char* value, uint32_t size, uint32_t offset) {
    YarvelReply reply;
    StatusCode status = query(value, YARVEL_CMD_PLATFORM_ID, &reply);
    if (status != STATUS_SUCCESS) return status;
    const uint32_t word = static_cast<uint32_t>(getLe(at(reply, offset), 2));
    return value_compose(value, size, getString(STR_HEX_WORD), word);
}

}  // namespace

StatusCode GetYarvelState(char* value, uint32_t size) {
    return stateByte(value, size, YARVEL_CMD_STATE);
}

StatusCode GetOsControlState(char* value, uint32_t size) {
    return stateByte(value, size, YARVEL_CMD_OS_CONTROL);
}

StatusCode GetOemPlatformId(char* value, uint32_t size) {
    YarvelReply reply;
    StatusCode status = query(value, YARVEL_CMD_PLATFORM_ID, &reply);
    if (status != STATUS_SUCCESS) return status;
    const uint64_t kind = getLe(at(reply, YARVEL_PLATID_KIND_OFFSET), 4);
    const uint8_t* id = at(reply, YARVEL_PLATID_OEM_OFFSET);
    if (kind == kKindNotSet) return value_string(value, size, STR_NOT_SET);
    if (kind == kKindRaw) return idHex(value, size, id);
    // Text: up to its first NUL, at most the field's 32 characters.
    char text[kIdBytes + 1] = {};
    std::memcpy(text, id, kIdBytes);
    return value_text(value, size, text);
}

StatusCode GetSorvanHwId(char* value, uint32_t size) {
    YarvelReply reply;
    StatusCode status = query(value, YARVEL_CMD_PLATFORM_ID, &reply);
    if (status != STATUS_SUCCESS) return status;
    return idHex(value, size, at(reply, YARVEL_PLATID_HWID_OFFSET));
}

StatusCode GetRefurbishmentCounter(char* value, uint32_t size) {
    YarvelReply reply;
    StatusCode status = query(value, YARVEL_CMD_PLATFORM_ID, &reply);
    if (status != STATUS_SUCCESS) return status;
    const uint64_t word = getLe(at(reply, YARVEL_PLATID_REFURBISH_OFFSET), 8);
    return value_compose(value, size, getString(STR_HEX),
                         static_cast<uint32_t>(word >> kRefurbishShift));
}

StatusCode GetPlatformGeneration(char* value, uint32_t size) {
    return platformWord(value, size, YARVEL_PLATID_GENERATION_OFFSET);
}

StatusCode GetOemId(char* value, uint32_t size) {
    return platformWord(value, size, YARVEL_PLATID_OEM_ID_OFFSET);
}
