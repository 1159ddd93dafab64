// Firmware status registers: reading one register (driver first, SMBIOS copy as fallback)
// and decoding registers 1 to 4 into the "General FW Information" text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/types.h"

// The engine's six u32 firmware status registers; value[0] is register 1.
inline constexpr uint32_t FWSTS_REGISTER_COUNT = 6;
struct FwStatusRegisters {
    uint32_t value[FWSTS_REGISTER_COUNT];
};

// Register 1 values that mean "nothing read".
inline constexpr uint32_t FWSTS_REG1_EMPTY = 0;
inline constexpr uint32_t FWSTS_REG1_ALL_ONES = 0xFFFFFFFFu;

// Room of the decoded text and of one composed line (both with the NUL).
inline constexpr size_t FWSTS_DECODE_TEXT_SIZE = 2048;
inline constexpr size_t FWSTS_LINE_SIZE = 256;

// Bits [low, low + count) of a register, moved to bit 0.
constexpr uint32_t fwsts_field(uint32_t reg, uint32_t low, uint32_t count) {
    return (reg >> low) & ((count >= 32) ? 0xFFFFFFFFu : ((1u << count) - 1u));
}

// Register 1 to 6 into out. 0 with the value; 3 bad arguments; 61 no value. With allowSmbios
// an unreadable register falls back to the firmware's SMBIOS copy.
StatusCode fwsts_readRegister(uint8_t number, uint32_t* out, int allowSmbios);

// Decodes registers 1 to 4 (5 and 6 are not decoded). length: in the capacity of out, out the
// text length without the NUL. 3 on any failure; out and length untouched then, except that a
// text that does not fit sets length to 0.
StatusCode fwsts_decodeRegisters(uint32_t reg1, uint32_t reg2, uint32_t reg3, uint32_t reg4,
                                 uint32_t reg5, uint32_t reg6, char* out, uint64_t* length);

// One decoded line each, appended to text (textSize bytes with the NUL).
StatusCode fwsts_formatCurrentStateLine(uint32_t value, char* text, size_t textSize);
StatusCode fwsts_formatMemoryStateLine(uint32_t value, char* text, size_t textSize);
StatusCode fwsts_formatErrorCodeLine(uint32_t value, char* text, size_t textSize);
StatusCode fwsts_formatOperationModeLine(uint32_t value, char* text, size_t textSize);
StatusCode fwsts_formatLoadingPhaseLine(uint32_t value, char* text, size_t textSize);
// value: bits 11-13 of register 3; the label follows the engine's storage device type.
StatusCode fwsts_formatReplayProtectionLine(uint32_t value, char* text, size_t textSize);

// Name of a loading phase status (register 2 bits 16-23) in the given phase (bits 28-31).
const char* fwsts_loadingPhaseStatusName(uint32_t phase, uint32_t status);
