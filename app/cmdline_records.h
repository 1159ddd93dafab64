// Records in which a program describes its command-line syntax to the table-driven parser.
// The tables are static data; a parse writes presence marks and word positions into them.
#pragma once

#include <cstdint>

#include "foundation/types.h"

// GlobalEntry kinds.
constexpr uint32_t GLOBAL_BOOL = 0x01;
constexpr uint32_t GLOBAL_NUMBER = 0x02;
constexpr uint32_t GLOBAL_STRING = 0x04;
constexpr uint32_t GLOBAL_FORCED_VALUE = 0x08;
constexpr uint32_t GLOBAL_FORCED_STRING = 0x10;
constexpr uint32_t GLOBAL_ENUM = 0x20;
constexpr uint32_t GLOBAL_CONTINUES = 0x40;
constexpr uint32_t GLOBAL_CALLBACK = 0x80;

using GlobalCallback = StatusCode (*)(uint32_t wordPosition, char** argv);

// Where a parsed value is stored. A list is its first entry and every further entry that
// carries GLOBAL_CONTINUES; an entry without a target ends it.
struct GlobalEntry {
    void* target;             // the variable
    GlobalCallback callback;  // the target of a GLOBAL_CALLBACK entry
    uint32_t kind;
    uint32_t bitOffset;  // GLOBAL_BOOL: the bit to set
    uint32_t size;       // width of the variable (1, 2 or 4); for strings its capacity
    uint32_t forcedValue;
    char forcedString[24];
};

// ParameterDef flags.
constexpr uint16_t PARAM_PRESENT = 0x01;
constexpr uint16_t PARAM_CASE_SENSITIVE = 0x02;
constexpr uint16_t PARAM_ASK_VISIBILITY = 0x04;
constexpr uint16_t PARAM_END = 0x40;
constexpr uint16_t PARAM_MULTIPLE = 0x80;

// ParameterDef visibility flags.
constexpr uint32_t VISIBILITY_HOOK = 0x01;
constexpr uint32_t VISIBILITY_DECIDED = 0x02;
constexpr uint32_t VISIBILITY_VISIBLE = 0x08;
constexpr uint32_t VISIBILITY_FAILED = 0x20;

struct ParameterDef;
using VisibilityHook = void (*)(uint32_t zero, uint32_t* context, ParameterDef* row);

// One option. The table begins and ends with a sentinel row (empty names, PARAM_END).
struct ParameterDef {
    uint32_t id;
    char names[56];  // alternatives separated by '|' or ' ', without prefix
    const GlobalEntry* storage;
    uint32_t subParameterIndex;  // first row of its sub-parameter chain; 0 for none
    uint16_t flags;
    uint16_t wordPosition;  // argv index of the word that matched
    uint32_t visibilityContext;
    uint32_t visibilityFlags;
    uint32_t visibilityStatus;
    VisibilityHook visibilityHook;
    const char* description;  // empty: hidden from help and examples
};

// SubParameterDef flags.
constexpr uint16_t SUBPARAM_PRESENT = 0x01;
constexpr uint16_t SUBPARAM_CASE_SENSITIVE = 0x02;
constexpr uint16_t SUBPARAM_REQUIRED = 0x04;
constexpr uint16_t SUBPARAM_FIXED = 0x08;
constexpr uint16_t SUBPARAM_RANGE = 0x10;
constexpr uint16_t SUBPARAM_OPEN = 0x20;
constexpr uint16_t SUBPARAM_END = 0x40;
constexpr uint16_t SUBPARAM_MULTIPLE = 0x80;

// FIXED value lists are 32-byte texts ended by an empty one.
using FixedText = char[32];

// RANGE value lists: the first row always counts, each further one while it carries
// RANGE_CONTINUES; a list ends with a row that does not carry it.
constexpr uint32_t RANGE_CONTINUES = 0x80;
struct RangeRow {
    uint32_t flags;
    uint32_t minimum;  // inclusive
    uint32_t maximum;  // inclusive
};

// A value that follows an option. The table begins and ends with a sentinel row (SUBPARAM_END).
struct SubParameterDef {
    uint32_t id;
    const GlobalEntry* storage;
    const void* values;  // FIXED: const FixedText*; RANGE: const RangeRow*
    uint16_t flags;
    uint16_t wordPosition;  // argv index of the word it took
    const char* placeholder;
};

// Rule entry flags.
constexpr uint32_t RULE_PRESENT = 0x01;
constexpr uint32_t RULE_REQUIRED = 0x04;
constexpr uint32_t RULE_END = 0x40;

constexpr int kRuleEntries = 128;

struct RuleEntry {
    uint32_t parameter;  // row index in the parameter table
    uint32_t flags;
};

// One allowed combination of options; its id is the run mode. The entry carrying RULE_END ends
// the row; a row whose first entry carries it ends the table.
struct RuleSequence {
    uint32_t id;
    RuleEntry entries[kRuleEntries];
};

// Help and example texts: rows of 255 bytes, ended by a row that starts with a NUL.
using TextRow = char[255];

// Low half: flags; high half: the matched rule sequence's id.
using CommandLineResult = uint64_t;
constexpr uint32_t CMDLINE_VALID = 0x01;
constexpr uint32_t CMDLINE_HELP = 0x02;
constexpr uint32_t CMDLINE_EXAMPLES = 0x04;

inline uint32_t cmdline_flags(CommandLineResult result) { return static_cast<uint32_t>(result); }
inline uint32_t cmdline_ruleId(CommandLineResult result) {
    return static_cast<uint32_t>(result >> 32);
}
inline CommandLineResult cmdline_make(uint32_t flags, uint32_t ruleId) {
    return (static_cast<uint64_t>(ruleId) << 32) | flags;
}

// What RegisterParserTables stores; the help and examples screens advance the row lists.
struct ParserRegistration {
    ParameterDef* parameters;
    SubParameterDef* subParameters;
    const char* programName;
    const TextRow* headRows;
    const TextRow* noteRows;
    const TextRow* exampleRows;
};
