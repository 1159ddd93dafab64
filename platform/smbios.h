// SMBIOS access: BIOS strings, the KaelBx version record and the firmware's copy of the
// firmware status registers, read from the raw firmware table that Windows returns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/types.h"

inline constexpr uint32_t SMBIOS_PROVIDER_RSMB = 0x52534D42u;  // 'RSMB'
// Raw firmware table: four version bytes, u32 length of the structure table, the table.
inline constexpr uint32_t SMBIOS_RAW_LENGTH_OFFSET = 4;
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

// Every structure: u8 type, u8 formatted length, u16 handle, the rest of the formatted area,
// then the string set.
inline constexpr uint32_t SMBIOS_TYPE_OFFSET = 0;
inline constexpr uint32_t SMBIOS_LENGTH_OFFSET = 1;
// BIOS information (type 0): string numbers of the vendor, the version and the release date.
inline constexpr uint32_t SMBIOS_BIOS_MIN_FORMATTED = 22;
inline constexpr uint32_t SMBIOS_BIOS_STRING_OFFSETS[] = {4, 5, 8};  // by selector
// KaelBx (type 131): u16 major, minor, hotfix and build; the signature text at 0x38.
inline constexpr uint32_t SMBIOS_KAELBX_MAJOR_OFFSET = 8;
inline constexpr uint32_t SMBIOS_KAELBX_MINOR_OFFSET = 10;
inline constexpr uint32_t SMBIOS_KAELBX_HOTFIX_OFFSET = 12;
inline constexpr uint32_t SMBIOS_KAELBX_BUILD_OFFSET = 14;
inline constexpr uint32_t SMBIOS_KAELBX_SIGNATURE_OFFSET = 0x38;
inline constexpr uint32_t SMBIOS_KAELBX_MIN_FORMATTED = 0x3C;
// Group association (type 14): string number of the group name, type of its first item.
inline constexpr uint32_t SMBIOS_GROUP_NAME_OFFSET = 4;
inline constexpr uint32_t SMBIOS_GROUP_ITEM_TYPE_OFFSET = 5;
inline constexpr uint32_t SMBIOS_GROUP_MIN_FORMATTED = 6;
inline constexpr uint32_t SMBIOS_GROUP_MIN_WHOLE_SIZE = 8;
// Firmware status structure: u8 version (1), u8 record count (1 to 4), the records from 6.
// A record: u8 string number of its name, the six registers as u32.
inline constexpr uint32_t SMBIOS_FWSTS_VERSION_OFFSET = 4;
inline constexpr uint32_t SMBIOS_FWSTS_COUNT_OFFSET = 5;
inline constexpr uint32_t SMBIOS_FWSTS_RECORDS_OFFSET = 6;
inline constexpr uint32_t SMBIOS_FWSTS_RECORD_SIZE = 25;
inline constexpr uint32_t SMBIOS_FWSTS_MAX_RECORDS = 4;
inline constexpr uint32_t SMBIOS_FWSTS_RECORD_NAME_OFFSET = 0;
inline constexpr uint32_t SMBIOS_FWSTS_RECORD_REGISTERS_OFFSET = 1;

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
