// SMBIOS access: BIOS strings, the KaelBx version record and the firmware's copy of the
// firmware status registers, read from the raw firmware table that Windows returns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/types.h"

inline constexpr uint32_t SMBIOS_PROVIDER_RSMB = 0x52534D42u;  // 'RSMB'
inline constexpr uint32_t SMBIOS_RAW_HEADER_SIZE = 8;
// The structure table length is held in 16 bits: a longer table is walked over its start.
inline constexpr uint32_t SMBIOS_MAX_TABLE_LENGTH = 0xFFFF;

inline constexpr uint8_t SMBIOS_TYPE_BIOS = 0;
inline constexpr uint8_t SMBIOS_TYPE_GROUP_ASSOCIATION = 14;
inline constexpr uint8_t SMBIOS_TYPE_END = 127;
inline constexpr uint8_t SMBIOS_TYPE_KAELBX = 131;
inline constexpr uint8_t SMBIOS_TYPE_NONE = 255;

// GetSmBiosData selectors for type 0.
inline constexpr uint32_t SMBIOS_BIOS_VENDOR = 0;
inline constexpr uint32_t SMBIOS_BIOS_VERSION = 1;
inline constexpr uint32_t SMBIOS_BIOS_RELEASE_DATE = 2;

inline constexpr uint32_t SMBIOS_FWSTS_REGISTER_BYTES = 24;

// Reads one type-0 string (selector) or, for type 131, the KaelBx version text into out.
StatusCode GetSmBiosData(uint32_t type, uint32_t selector, char* out, uint32_t outSize);
// The six firmware status registers from the firmware's OEM record (size in bytes, >= 24).
StatusCode GetAllFwStsFromSmBios(uint32_t* registers, uint32_t size);

// The structure table without the 8-byte raw header (free with memutils_free), or null.
uint8_t* getSmBiosTable(uint16_t* length);
// String number `number` of a structure whose whole size is wholeSize; null when absent.
const char* getStringFromIndex(const uint8_t* structure, uint8_t number, uint32_t wholeSize);

// Reached by no run mode. Type 0: bytes copied including the NUL, 0 on failure.
uint32_t GetSmBiosTableType0Data(const uint8_t* structure, uint32_t wholeSize, int valid,
                                 uint32_t selector, char* out, uint32_t outSize);
// Type 131: length of the version text, 0 on failure.
uint32_t GetSmBiosTableType131Data(const uint8_t* structure, uint32_t wholeSize, char* out,
                                   uint32_t outSize);

// The walk over a structure table held in memory.
enum SmbiosStep : uint32_t {
    SMBIOS_STEP_STRUCTURE = 0,  // *structure and *wholeSize describe the next structure
    SMBIOS_STEP_END = 1,        // type 127 or the end of the table
    SMBIOS_STEP_MALFORMED = 2,  // formatted length 0, or no double NUL inside the table
};

struct SmbiosCursor {
    const uint8_t* table;
    size_t length;
    size_t offset;  // of the next structure
};

void smbios_startWalk(SmbiosCursor* cursor, const uint8_t* table, size_t length);
SmbiosStep smbios_nextStructure(SmbiosCursor* cursor, const uint8_t** structure,
                                uint32_t* wholeSize);

// The lookups of GetSmBiosData and GetAllFwStsFromSmBios on a table in memory.
StatusCode smbios_readDataFromTable(const uint8_t* table, size_t length, uint32_t type,
                                    uint32_t selector, char* out, uint32_t outSize);
StatusCode smbios_readFwStsFromTable(const uint8_t* table, size_t length, uint32_t* registers,
                                     uint32_t size);
