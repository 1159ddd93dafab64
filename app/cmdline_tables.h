// The tool's command-line syntax: options, their values, where they are stored, the allowed
// combinations (whose matched id is the run mode) and the help and example texts.
#pragma once

#include <cstdint>

#include "app/cmdline_records.h"

enum RunMode : uint32_t {
    RUNMODE_HELP = 0,
    RUNMODE_EXAMPLES = 1,
    RUNMODE_VERSION = 2,
    RUNMODE_FULL_REPORT = 3,
    RUNMODE_FEATURE = 4,
    RUNMODE_COMPARE = 5,
    RUNMODE_FWSTS = 6,
    RUNMODE_ULMAR_VERSION = 7,
    RUNMODE_INTERNAL_VERSION = 8,
    RUNMODE_TOLVAR_BINDING = 9,
};

// The option values; zero until a successful parse stores them.
struct ToolOptions {
    char featureName[200];
    char expectedValue[200];
    char outputFileName[128];
    uint32_t verbose;
    uint32_t page;
    uint32_t timer;
};

extern ToolOptions g_toolOptions;

// Parameter rows (index = id); rows 0 and 13 are sentinels.
enum ParameterRow : uint32_t {
    PARAMROW_EXP = 1,
    PARAMROW_HELP = 2,
    PARAMROW_VER = 3,
    PARAMROW_ULMARVER = 4,
    PARAMROW_INTVER = 5,
    PARAMROW_FEAT = 6,
    PARAMROW_VALUE = 7,
    PARAMROW_FWSTS = 8,
    PARAMROW_VERBOSE = 9,
    PARAMROW_PAGE = 10,
    PARAMROW_TIMER = 11,
    PARAMROW_TOLVARBIND = 12,
};

constexpr int kParameterTableRows = 14;
constexpr int kSubParameterTableRows = 6;
constexpr int kRuleSequenceRows = 11;

extern ParameterDef g_parameterTable[kParameterTableRows];
extern SubParameterDef g_subParameterTable[kSubParameterTableRows];
extern RuleSequence g_ruleSequences[kRuleSequenceRows];
extern const TextRow g_headRows[1];
extern const TextRow g_noteRows[2];
extern const TextRow g_exampleRows[8];

// The options empty and the parse marks of the tables above cleared (process start state);
// for tests.
void cmdline_resetState();
