// Shared types of the whole tool.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/status.h"

using StringId = int32_t;
using WarningId = int32_t;
using ExitStatusWord = uint32_t;

// Filled by the string, display and messaging functions; callers test only the status.
struct ErrorRecord {
    uint32_t status;
    char library[64];
    char function[260];
    int32_t line;
};

enum MessageType : uint32_t {
    MSG_NORMAL = 0,
    MSG_VERBOSE = 1,
    MSG_ERROR = 2,
    MSG_WARNING = 3,
    MSG_WARNING_NOCOUNT = 4,
    MSG_SUCCESS = 5,
    MSG_DEBUG = 6,
};
