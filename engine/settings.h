// Setting definitions: the static NVAR and FPF tables, the lookups by name and by key, and
// the small predicates over one definition.
#pragma once

#include <cstdint>

#include "engine/platform_mask.h"
#include "foundation/types.h"

// How a setting's value is shown.
enum SettingKind : uint32_t {
    SETTING_KIND_NUMBER = 0,
    SETTING_KIND_TEXT = 1,        // zero-terminated string from byte BitOffset / 8 rounded up
    SETTING_KIND_RAW = 2,
    SETTING_KIND_RAW_DUMP = 3,    // raw data that the print operation dumps
    SETTING_KIND_WLAN_RECORD = 4, // the wireless adapter record, handed over as raw bytes
};

// SettingDefinition::flags.
inline constexpr uint32_t SETTING_FLAG_FUSE = 0x01;           // FPF definition
inline constexpr uint32_t SETTING_FLAG_RESTRICTED = 0x02;     // supported-settings listing only
inline constexpr uint32_t SETTING_FLAG_NEVER_LISTED = 0x04;   // supported-settings listing only
inline constexpr uint32_t SETTING_FLAG_NOT_IN_GROUP = 0x08;   // not listed under its group
inline constexpr uint32_t SETTING_FLAG_SHARED_FILE = 0x10;    // one field of a file of several
inline constexpr uint32_t SETTING_FLAG_KEY_HASH = 0x20;       // key hash / hexadecimal value
inline constexpr uint32_t SETTING_FLAG_0X40 = 0x40;           // read by no operation
inline constexpr uint32_t SETTING_FLAG_0X80 = 0x80;           // read by no operation

// SettingDefinition::listingMask bit 0: the setting is offered by this tool.
inline constexpr uint32_t SETTING_LISTED = 0x01;

inline constexpr uint32_t SETTING_SUB_ID_FILE_VALUE = 100;  // the file's (first or only) value
inline constexpr uint32_t SETTING_ENUM_COUNT = 30;
inline constexpr uint32_t SETTING_ENUM_NAME_SIZE = 60;
inline constexpr uint32_t SETTING_PATH_SIZE = 64;
inline constexpr uint32_t SETTING_NAME_SIZE = 88;
inline constexpr uint32_t SETTING_RULES_FILE_ID = 138;  // one 12-byte rule record per rule id
inline constexpr StringId SETTING_NO_GROUP = 1123;      // the empty string: no display group

struct SettingDefinition {
    uint32_t fileId;  // with subId the key; NVAR files 101 to 155, fuse files 0 to 94
    char filePath[SETTING_PATH_SIZE];
    uint32_t virtualFileId;  // identifies the file in every file request
    uint64_t fileSize;       // bits
    uint32_t subId;
    char name[SETTING_NAME_SIZE];  // display name; empty for key-only fuse definitions
    uint32_t offsetInFile;         // bytes; 12 x the rule id for file 138
    uint64_t valueWidth;           // bits
    uint32_t bitOffset;            // bit k is bit (k mod 8) of byte k / 8 of the bytes read
    uint32_t kind;                 // SettingKind
    uint32_t enumValues[SETTING_ENUM_COUNT];  // 255 in [0] when there are no names
    char enumNames[SETTING_ENUM_COUNT][SETTING_ENUM_NAME_SIZE];  // ends at the first empty name
    uint32_t flags;
    uint32_t reserved;  // 0
    PlatformAttributeMask required;
    PlatformAttributeMask excluded;
    uint32_t listingMask;
    StringId displayGroup;  // SETTING_NO_GROUP when none
};

// Which tables a lookup searches.
enum SettingTableSelector : uint32_t {
    SETTING_TABLE_FPF = 0,
    SETTING_TABLE_NVAR = 1,
    SETTING_TABLE_BOTH = 2,  // FPF first, then NVAR
};

// The two tables, constant: lookups hand out copies, and every operation that may change a
// definition (a read narrowing its width, a decoder changing its kind) works on such a copy.
extern const SettingDefinition NvarDefinitions[];
extern const uint32_t NvarDefinitionCount;  // 131
extern const SettingDefinition FpfDefinitions[];
extern const uint32_t FpfDefinitionCount;  // 102

// 0 and a copy of the first row whose name equals `name` ignoring case; 58 when none or the
// selector is not 0, 1 or 2; 3 for a missing pointer.
StatusCode nvar_findDefByName(const char* name, SettingDefinition* out, uint32_t table);
// The same for the first row with that file id and sub id.
StatusCode nvar_findDefByKey(uint32_t fileId, uint32_t subId, SettingDefinition* out,
                             uint32_t table);

// 1 when the definition has enumeration names.
int nvar_hasValueNames(const SettingDefinition* def);
// 1 when index is below 30 and names[index] is not empty.
int nvar_hasValueName(const SettingDefinition* def, uint32_t index);
// 1 when the value is part of a larger file (not a shared-file field, width != file size).
int nvar_isPartialValue(const SettingDefinition* def);

// Case-insensitive order of two display names (<0, 0, >0).
int nvar_compareNames(const char* a, const char* b);
// Sorts display names in ascending order ignoring case.
void nvar_sortByName(const char** names, uint32_t count);

// Reached by no run mode.
// Prints the supported settings of the FPF table (0) or the NVAR table (any other but 2):
// rows with a listing bit in mask (and flag 0x02 when restricted), not flagged 0x04, that
// apply to the platform, sorted by name. 3 for table 2, 5 without memory.
StatusCode nvar_listSupported(int restricted, uint32_t table, uint32_t mask);
// 1 for the three custom certificate files (108 to 110).
int nvar_isCustomCertFile(uint32_t fileId);
StatusCode nvar_noop();
