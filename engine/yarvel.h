// Commands of the engine's Yarvel client (client 19): the platform identity feature.
#pragma once

#include <cstdint>

#include "foundation/types.h"

inline constexpr uint8_t YARVEL_CMD_STATE = 1;
inline constexpr uint8_t YARVEL_CMD_SET_STATE = 2;
inline constexpr uint8_t YARVEL_CMD_OS_CONTROL = 3;
inline constexpr uint8_t YARVEL_CMD_PLATFORM_ID = 5;

inline constexpr uint32_t YARVEL_REPLY_SIZE = 3216;

// The state byte of the state (command 1) and OS control (command 3) replies, non-zero when
// enabled.
inline constexpr uint32_t YARVEL_STATE_OFFSET = 8;

// Platform id reply (command 5), offsets from the reply start.
inline constexpr uint32_t YARVEL_PLATID_KIND_OFFSET = 8;  // 0 not set, 1 raw bytes, else text
inline constexpr uint32_t YARVEL_PLATID_OEM_OFFSET = 12;  // 32 bytes
inline constexpr uint32_t YARVEL_PLATID_HWID_OFFSET = 44;  // 32 bytes
inline constexpr uint32_t YARVEL_PLATID_REFURBISH_OFFSET = 64;  // u64, bits 60-63
inline constexpr uint32_t YARVEL_PLATID_GENERATION_OFFSET = 72;  // u16
inline constexpr uint32_t YARVEL_PLATID_OEM_ID_OFFSET = 74;      // u16

#pragma pack(push, 1)
struct YarvelReply {
    uint8_t header[4];
    uint32_t status;
    uint8_t data[YARVEL_REPLY_SIZE - 8];  // byte 0 is reply offset 8
};
static_assert(sizeof(YarvelReply) == YARVEL_REPLY_SIZE);
#pragma pack(pop)

// The mapped status of one query (240 when the reply stops before the status); the reply stays
// in the caller's buffer, and received gets the number of its bytes that the engine sent.
StatusCode yarvel_query(uint8_t command, YarvelReply* reply, uint64_t* received);
// out 0 when the configuration state file value is 1, the BIOS is past end of POST and the
// Yarvel state is 0; otherwise 1. 3 when out is missing or the rules are not loaded; 240 when
// the state reply stops before the state byte and the other two facts leave it deciding.
StatusCode yarvel_isPlatIdAvailable(uint32_t* out);

// Reached by no run mode.
StatusCode yarvel_setState(uint8_t value, YarvelReply* reply);
StatusCode yarvel_isSupported(uint32_t* out);
