// The raw tables behind the catalogue lookups.
#pragma once

#include "foundation/catalogue.h"

struct StatusRow {
    // The lookups index the table by status and never compare this field, so the row at index n
    // must be the one for status n.
    uint32_t status;
    uint8_t exitCode;
    const char* exitText;
    const char* message;
};

struct ExitCodeRow {
    uint8_t code;
    const char* text;
};

extern const char* const kStringTable[kStringCount];
extern const char* const kWarningTable[kWarningCount];
extern const StatusRow kStatusTable[kStatusCount];
extern const ExitCodeRow kExitCodeTable[kExitCodeRowCount];
