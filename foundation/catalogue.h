// The tool's fixed text tables: strings, warnings, statuses, exit codes, message types.
#pragma once

#include "foundation/types.h"

constexpr int32_t kStringCount = 1124;
constexpr int32_t kWarningCount = 51;
constexpr uint32_t kStatusCount = 819;
constexpr int32_t kExitCodeRowCount = 48;
constexpr uint32_t kMessageTypeCount = 7;

// String-table entries the foundation itself uses.
constexpr StringId STR_PAGE_PROMPT = 6;       // "- Press Enter key to continue -"
constexpr StringId STR_ERROR_PREFIX = 7;      // "\nError %d: "
constexpr StringId STR_WARNING_PREFIX = 8;    // "\nWarning: "
constexpr StringId STR_LINE_END = 282;        // "\n"
constexpr StringId STR_BANNER = 471;          // "Norvik (R) %s Version: %d.%d.%d.%04d\n" + notice
constexpr WarningId WARN_YES_NO_PROMPT = 42;  // "%s <Y/N>: ", shown without the warning prefix

// Entry `id` of the string table; an id outside it shows error 3 and gives "".
const char* getString(int32_t id);
// Entry `id` of the warning table; an id outside it shows error 3 and gives "".
const char* getWarningString(int32_t id);
// Message of a status row; a status past the table gives row 3's message.
const char* getStatusMessage(uint32_t status);
// Exit-code byte of a status row; a status past the table gives row 3's code (1).
uint8_t getStatusExitCode(uint32_t status);
// Text of exit-code table row `code` (a row index, not a code); out of range gives row 1.
const char* getExitCodeText(int32_t code);
// Exit text column of a status row (kept with the table; nothing in the tool shows it).
const char* getStatusExitText(uint32_t status);

using MessageLookup = const char* (*)(int32_t id);

struct MessageTypeEntry {
    uint32_t type;
    int32_t colourCode;  // -1 leaves the console colour unchanged
    MessageLookup lookup;
};

// Row `type` of the message-type table, null past the table.
const MessageTypeEntry* getMessageTypeEntry(uint32_t type);
