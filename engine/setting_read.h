// Reading a setting's engine file through the MCA client's file service.
#pragma once

#include <cstdint>

#include "engine/quorl.h"
#include "engine/settings.h"
#include "foundation/types.h"

// What a fuse read returns.
enum SettingReadSource : uint32_t {
    SETTING_SOURCE_FILE = 0,  // the file itself (NVAR reads, the working copy of a fuse)
    SETTING_SOURCE_UEP = 1,   // the UEP copy
    SETTING_SOURCE_FUSE = 2,  // the fuse value
};

// What is done with a value once it is read.
enum SettingOperation : uint32_t {
    SETTING_OP_PRINT = 0,
    SETTING_OP_COMPARE_BYTES = 1,
    SETTING_OP_COMPARE_TEXT = 2,
    SETTING_OP_FORMAT = 3,  // into a SettingValue (engine/setting_value.h)
};

// Reads the setting and applies op (print, or format into the SettingValue at out). def is
// worked on itself and may be narrowed to a short file: pass a copy, never a table row.
StatusCode nvar_readValue(SettingDefinition* def, void* out, uint32_t source, int printFailure,
                          uint32_t op);
// The same for the definition with that key (FPF table first), read on a copy.
StatusCode nvar_readValueByKey(uint32_t fileId, uint32_t subId, void* out, uint32_t source,
                               int printFailure, uint32_t op);
// The engine's size of the definition's file in bytes, over a connection of its own.
StatusCode nvar_getFileSize(const SettingDefinition* def, uint64_t* size);
