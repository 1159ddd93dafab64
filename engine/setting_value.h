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

inline constexpr uint32_t SETTING_GUID_SIZE = 16;
inline constexpr uint64_t SETTING_GUID_TEXT_SIZE = 37;  // 36 characters and the terminator

// Takes the value out of a read buffer (u32 header, u32 bytes read, data from 8) and applies op.
StatusCode nvar_decodeValue(SettingDefinition* def, uint32_t op, uint8_t* buffer, void* out,
                            uint64_t outSize);

// Applies op to value data: 0 print, 1 compare with the expected bytes at out (outSize of
// them), 2 compare with the expected text at out, 3 format into the SettingValue at out
// (outSize at least 1040, else 35). 3 for another op or a missing argument.
StatusCode nvar_applyOperation(const SettingDefinition* def, uint8_t* data, uint64_t length,
                               uint32_t op, void* out, uint64_t outSize);
// The effective width in bits of a value of which `length` bytes were read.
StatusCode nvar_getValueWidth(const SettingDefinition* def, uint64_t length, uint64_t* width);
// The bit-field step: the value's width bits from BitOffset moved to bit 0 of data, the bits
// above cleared within length bytes.
StatusCode nvar_extractValueBits(const SettingDefinition* def, uint8_t* data, uint64_t length,
                                 uint64_t width);
// 1 when enumerated value `index` matches the value: byte 0 for widths up to 8 bits, the
// first four bytes (little-endian) up to 32 bits, never for wider values. data holds at
// least four readable bytes.
int nvar_enumMatches(const SettingDefinition* def, uint32_t index, const uint8_t* data,
                     uint64_t width);

// The print operation: "Value: " and the value.
StatusCode nvar_printValue(const SettingDefinition* def, uint8_t* data, uint64_t length);
// count bytes as rows of 16 with their offsets.
void nvar_printHexDump(const uint8_t* data, uint64_t count);
// The GUID text (size at least 37); shown too when print is set.
StatusCode nvar_formatGuid(const uint8_t id[SETTING_GUID_SIZE], char* text, uint64_t size,
                           int print);

// File-specific decoders: each builds its value from the value data and applies op to it.
StatusCode nvar_decodeRedirection(SettingDefinition* def, uint8_t* data, uint64_t length,
                                  uint32_t op, void* out, uint64_t outSize);
StatusCode nvar_decodeOptInPolicy(SettingDefinition* def, uint8_t* data, uint64_t length,
                                  uint32_t op, void* out, uint64_t outSize);
StatusCode nvar_decodeCertEntry(SettingDefinition* def, uint8_t* data, uint64_t length,
                                uint32_t op, void* out, uint64_t outSize);
StatusCode nvar_decodeCertActive(SettingDefinition* def, uint8_t* data, uint64_t length,
                                 uint32_t op, void* out, uint64_t outSize);
StatusCode nvar_decodeCertFriendlyName(SettingDefinition* def, uint8_t* data, uint64_t length,
                                       uint32_t op, void* out, uint64_t outSize);
StatusCode nvar_decodeCertStream(SettingDefinition* def, uint8_t* data, uint64_t length,
                                 uint32_t op, void* out, uint64_t outSize);
StatusCode nvar_decodeGuid(SettingDefinition* def, uint8_t* data, uint64_t length, uint32_t op,
                           void* out, uint64_t outSize);
StatusCode nvar_decodeGpio(SettingDefinition* def, uint8_t* data, uint64_t length, uint32_t op,
                           void* out, uint64_t outSize);
StatusCode nvar_decodeServerAddress(SettingDefinition* def, uint8_t* data, uint64_t length,
                                    uint32_t op, void* out, uint64_t outSize);

// The format operation into a SettingValue.
StatusCode nvar_formatValue(const SettingDefinition* def, uint8_t* data, uint64_t length,
                            SettingValue* out);
// 0 match, 3 mismatch (expected and returned bytes shown), 631 nothing read.
StatusCode nvar_compareBytes(const SettingDefinition* def, uint8_t* data, uint64_t length,
                             const uint8_t* expected, uint64_t expectedCount);
// 0 match, 3 mismatch: an enumeration name or a text, ignoring case.
StatusCode nvar_compareText(const SettingDefinition* def, uint8_t* data, uint64_t length,
                            const char* expected);
// One read on a connection of its own, the format into formatted, then the compare with the
// expected text (asText) or bytes.
StatusCode nvar_readAndCompare(SettingDefinition* def, SettingValue* formatted,
                               const void* expected, uint64_t expectedCount, int asText,
                               uint32_t source);

// Compares the setting with the user's text; scratch receives the formatted value.
StatusCode nvar_compareWithText(const SettingDefinition* def, const char* expected,
                                SettingValue* scratch, uint32_t source);

// Reached by no run mode: the compare of the definition with that key (FPF table first).
StatusCode nvar_compareByKey(uint32_t fileId, uint32_t subId, SettingValue* scratch,
                             const uint8_t* expected, uint64_t expectedCount, int asText,
                             uint32_t source);
