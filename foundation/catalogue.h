// The tool's fixed text tables: strings, warnings, statuses, exit codes, message types.
#pragma once

#include "foundation/types.h"

constexpr int32_t kStringCount = 1124;
constexpr int32_t kWarningCount = 51;
constexpr uint32_t kStatusCount = 819;
constexpr int32_t kExitCodeRowCount = 48;
constexpr uint32_t kMessageTypeCount = 7;

// String-table entries used in more than one place.
constexpr StringId STR_PAGE_PROMPT = 6;                // "- Press Enter key to continue -"
constexpr StringId STR_ERROR_PREFIX = 7;               // "\nError %d: "
constexpr StringId STR_WARNING_PREFIX = 8;             // "\nWarning: "
constexpr StringId STR_UNKNOWN = 40;                   // "Unknown"
constexpr StringId STR_SECURITY_VERSION_NUMBERS = 42;  // "Security Version Numbers"
constexpr StringId STR_CORPORATE = 57;                 // "Corporate"
constexpr StringId STR_CONSUMER = 58;                  // "Consumer"
constexpr StringId STR_AUTOMOTIVE = 59;                // "Automotive"
constexpr StringId STR_SLIM = 60;                      // "Slim"
constexpr StringId STR_UUID = 73;                      // a UUID, "%08x-%04hx-%04hx-..."
constexpr StringId STR_NOT_AVAILABLE = 104;            // "Not Available"
constexpr StringId STR_VERSION_PADDED = 105;           // "%d.%d.%d.%04d"
constexpr StringId STR_NOT_SET = 108;                  // "Not set"
constexpr StringId STR_HEX_BYTE = 109;                 // "0x%02X"
constexpr StringId STR_HEX = 116;                      // "%X"
constexpr StringId STR_ENABLED = 117;                  // "Enabled"
constexpr StringId STR_DISABLED = 118;                 // "Disabled"
constexpr StringId STR_YES = 119;                      // "Yes"
constexpr StringId STR_NO = 120;                       // "No"
constexpr StringId STR_NOT_STARTED = 131;              // "Not Started"
constexpr StringId STR_UNSUPPORTED = 135;              // "Unsupported"
constexpr StringId STR_HEX_WORD = 139;                 // "0x%04X"
constexpr StringId STR_SUFFIX_FPF = 274;               // " FPF"
constexpr StringId STR_SUFFIX_UEP = 275;               // " UEP"
constexpr StringId STR_LINE_END = 282;                 // "\n"
constexpr StringId STR_CHUNK = 342;                    // "%.*s\n"
constexpr StringId STR_NAME_VALUE = 344;               // "%s: %s\n"
constexpr StringId STR_BANNER = 471;                   // "Norvik (R) %s Version: %d.%d.%d.%04d\n" + notice
constexpr StringId STR_BLANK_LINE = 576;               // "\n\n"
constexpr StringId STR_TEXT_BLANK_LINE = 577;          // "%s\n\n"
constexpr StringId STR_GENERAL_FW_INFO = 586;          // "General FW Information"
constexpr StringId STR_VERSION_FOUR_PART = 653;        // "%u.%u.%u.%u"
constexpr StringId STR_LITE = 777;                     // "Lite"
constexpr StringId STR_HEX_BYTE_DIGITS = 840;          // "%02X"
constexpr StringId STR_QUOTED_LINE = 847;              // "\"%s\"\n"
constexpr StringId STR_TEXT_LINE = 848;                // "%s\n"
constexpr StringId STR_TEXT = 860;                     // "%s"
constexpr StringId STR_INDENT = 888;                   // "    "
constexpr StringId STR_HEX_DWORD = 925;                // "0x%08X"
constexpr StringId STR_UTC_TIME = 1020;                // "%FT%H:%MZ"
constexpr StringId STR_ARB_SVN = 1102;                 // "%-3d [minimum allowed: %d]"
constexpr StringId STR_NOT_PRESENT_UPPER = 1115;       // "NOT PRESENT"
constexpr WarningId WARN_YES_NO_PROMPT = 42;           // "%s <Y/N>: ", shown without the warning prefix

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
