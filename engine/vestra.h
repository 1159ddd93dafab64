// Commands of the engine's Vestra client (client 24): the debug token status, held for the run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/types.h"

inline constexpr uint8_t VESTRA_MARKER = 5;
inline constexpr uint8_t VESTRA_CMD_TOKEN_STATUS = 7;
inline constexpr uint8_t VESTRA_CMD_DEBUG_POLICY = 8;
inline constexpr uint8_t VESTRA_CMD_QUERY13 = 0x13;

// VestraTokenStatus::flags.
inline constexpr uint8_t VESTRA_TOKEN_PRESENT = 0x1;
inline constexpr uint8_t VESTRA_TOKEN_INVALID_KNOB = 0x2;

#pragma pack(push, 1)
struct VestraTokenStatus {
    uint8_t marker;
    uint8_t result;
    uint8_t reserved[6];
    uint8_t errorCode;
    uint8_t flags;  // bit 0 token present, bit 1 invalid knob detected
    uint8_t reserved2[2];
};
static_assert(sizeof(VestraTokenStatus) == 12);
static_assert(offsetof(VestraTokenStatus, errorCode) == 8);
static_assert(offsetof(VestraTokenStatus, flags) == 9);
#pragma pack(pop)

inline constexpr uint32_t VESTRA_QUERY13_REPLY_SIZE = 40;

// The token status as received, held for the run from the first success on, and the number of
// its bytes that the engine sent: the bytes past them are zero and hold no field.
StatusCode vestra_getTokenStatus(VestraTokenStatus* out, uint64_t* received);
// Flags bit 0 of the held token status; 240 when it stops before the flags.
StatusCode vestra_isTokenPresent(uint32_t* out);

// Reached by no run mode.
StatusCode vestra_query13(uint8_t reply[VESTRA_QUERY13_REPLY_SIZE]);

// Empties the token status cache (process start state); for tests.
void vestra_resetState();
