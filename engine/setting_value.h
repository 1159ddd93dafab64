// Setting values: taking them out of the read bytes, printing, formatting and comparing.
#pragma once

#include <cstdint>

#include "engine/setting_read.h"
#include "foundation/types.h"

inline constexpr uint32_t SETTING_VALUE_TEXT_SIZE = 1025;

// Filled by the format operation; callers clear it before each read.
struct SettingValue {
    uint32_t kind;       // 1 text; 0 a number of 9 to 128 bits; else see the format operation
    uint32_t byteCount;  // value width in bytes; 0 for an empty text
    uint8_t value[4];    // the first value bytes, little-endian
    char text[SETTING_VALUE_TEXT_SIZE];
};
inline constexpr uint64_t SETTING_VALUE_SIZE = 1040;  // the room a format operation needs
static_assert(sizeof(SettingValue) <= SETTING_VALUE_SIZE);

// Takes the value out of a read buffer (u32 header, u32 bytes read, data from 8) and applies op.
StatusCode nvar_decodeValue(SettingDefinition* def, uint32_t op, uint8_t* buffer, void* out,
                            uint64_t outSize);

// Compares the setting with the user's text; scratch receives the formatted value.
StatusCode nvar_compareWithText(const SettingDefinition* def, const char* expected,
                                SettingValue* scratch, uint32_t source);
