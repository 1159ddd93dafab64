// Names of the status-table rows that the tool's code returns or tests. The rows themselves
// (exit-code byte, message) are in catalogue_data.cpp; every library uses these names, and a
// status gets its name here, once, in number order. Result-map tables keep their numbers: they
// are transcribed data.
#pragma once

#include <cstdint>

using StatusCode = uint32_t;

inline constexpr StatusCode STATUS_SUCCESS = 0;
inline constexpr StatusCode STATUS_INTERNAL = 3;  // internal error or a bad argument
inline constexpr StatusCode STATUS_NO_MEMORY = 5;
inline constexpr StatusCode STATUS_FILE_READ = 10;
inline constexpr StatusCode STATUS_FILE_OPEN = 13;
inline constexpr StatusCode STATUS_FILE_ACCESS = 14;
inline constexpr StatusCode STATUS_FILE_WRITE = 15;
inline constexpr StatusCode STATUS_INVALID_PATH = 18;
inline constexpr StatusCode STATUS_NO_KAEL_DEVICE = 20;
inline constexpr StatusCode STATUS_COMMUNICATION = 23;
inline constexpr StatusCode STATUS_UNEXPECTED_RESPONSE = 26;
inline constexpr StatusCode STATUS_NO_MESSAGE = 33;
inline constexpr StatusCode STATUS_BUFFER_TOO_SMALL = 35;
inline constexpr StatusCode STATUS_INVALID_COMMAND_LINE = 37;
inline constexpr StatusCode STATUS_NOT_A_PARAMETER = 38;
inline constexpr StatusCode STATUS_UNSUPPORTED_TOLVAR = 39;
inline constexpr StatusCode STATUS_INVALID_SIZE = 40;       // a copy that does not fit
inline constexpr StatusCode STATUS_COMPOSE_LIST = 41;       // composed message came out empty
inline constexpr StatusCode STATUS_COMPOSE = 42;            // composed text empty or count too big
inline constexpr StatusCode STATUS_COPY = 44;
inline constexpr StatusCode STATUS_CONCAT = 45;             // a join that does not fit
inline constexpr StatusCode STATUS_VARIABLE_READ = 48;      // "Failed getting variable ..."
inline constexpr StatusCode STATUS_CORPORATE_ONLY = 49;
inline constexpr StatusCode STATUS_NO_MATCHING_LOCL = 50;
inline constexpr StatusCode STATUS_FPF_COMPARE_FAILED = 57;
inline constexpr StatusCode STATUS_INVALID_FILE_NAME = 58;  // no such setting definition
inline constexpr StatusCode STATUS_FWSTS_UNREADABLE = 61;
inline constexpr StatusCode STATUS_UNSUPPORTED_PLATFORM_HW = 63;
inline constexpr StatusCode STATUS_FEATURE_NOT_FOUND = 67;
inline constexpr StatusCode STATUS_FEATURE_NOT_AVAILABLE = 68;
inline constexpr StatusCode STATUS_VALUE_MISMATCH = 69;     // "%s actual value is - %s."
inline constexpr StatusCode STATUS_NOT_ADMIN = 74;
inline constexpr StatusCode STATUS_FEATURE_RETRIEVE = 76;
inline constexpr StatusCode STATUS_ULMAR_VERSION = 78;
inline constexpr StatusCode STATUS_INTERNAL_BUILD_VERSION = 79;
inline constexpr StatusCode STATUS_INVALID_SERVER_ADDRESS = 84;
inline constexpr StatusCode STATUS_CERT_HASH_ALGORITHM = 121;
inline constexpr StatusCode STATUS_SYSTEM_FOLDER = 139;
inline constexpr StatusCode STATUS_FILE_SIZE_ZERO = 147;
inline constexpr StatusCode STATUS_NOT_RELEVANT = 171;      // the feature has nothing to show
inline constexpr StatusCode STATUS_FILE_NOT_FOUND = 189;
inline constexpr StatusCode STATUS_COMMIT_FAILED = 202;     // committing the written files failed
inline constexpr StatusCode STATUS_ACCESS_DENIED = 203;
inline constexpr StatusCode STATUS_USER_CANCELLED = 239;
inline constexpr StatusCode STATUS_SHORT_REPLY = 240;       // reply shorter than the command needs
inline constexpr StatusCode STATUS_NVAR_FILE_NOT_FOUND = 267;
inline constexpr StatusCode STATUS_FPF_NOT_WRITTEN = 273;
inline constexpr StatusCode STATUS_RECOVERY = 280;
inline constexpr StatusCode STATUS_INVALID_DATA_SIZE = 282;
inline constexpr StatusCode STATUS_INVALID_HEX_VALUE = 283;
inline constexpr StatusCode STATUS_UNEXPECTED_FILE_SIZE = 288;
inline constexpr StatusCode STATUS_REBOOT_REQUIRED = 289;
inline constexpr StatusCode STATUS_VARIABLE_NOT_SUPPORTED = 310;
inline constexpr StatusCode STATUS_INVALID_VALUE_FORMAT = 315;
inline constexpr StatusCode STATUS_NO_PLATFORM_NAME = 319;
inline constexpr StatusCode STATUS_VAR_COMPARE_FAILED = 325;
inline constexpr StatusCode STATUS_UNSUPPORTED_MESSAGE_TYPE = 328;
inline constexpr StatusCode STATUS_VAR_INVALID_DATA_SIZE = 517;
inline constexpr StatusCode STATUS_IPV4_INTERFACE_DISABLED = 616;
inline constexpr StatusCode STATUS_NO_INTERFACE = 617;
inline constexpr StatusCode STATUS_INPUT_FILE_TOO_BIG = 620;
inline constexpr StatusCode STATUS_UNKNOWN_PLATFORM = 623;
inline constexpr StatusCode STATUS_UNSUPPORTED_PLATFORM = 624;
inline constexpr StatusCode STATUS_DAM_ENABLE_FAILED = 630;
inline constexpr StatusCode STATUS_NVAR_NOT_INITIALIZED = 631;
inline constexpr StatusCode STATUS_DISABLED = 632;
inline constexpr StatusCode STATUS_RESERVED_FILE_NAME = 700;
inline constexpr StatusCode STATUS_TOOL_EXECUTION = 701;
inline constexpr StatusCode STATUS_UNKNOWN_CLIENT_STATUS = 769;
inline constexpr StatusCode STATUS_MPHY_TABLE_MISSING = 771;
inline constexpr StatusCode STATUS_ARBSVN_COMMIT_FAILED = 775;
inline constexpr StatusCode STATUS_ARBSVN_MISMATCH = 779;
