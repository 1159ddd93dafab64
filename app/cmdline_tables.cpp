// The command-line syntax tables of the tool.
#include "app/cmdline_tables.h"

// The storage lists below hold addresses inside this object, so a parse writes its values straight
// into it.
ToolOptions g_toolOptions = {};

namespace {

// The option's presence alone stores 1; no word is read. The second entry has no target and ends
// the list.
const GlobalEntry kStore_verbose[] = {
    {&g_toolOptions.verbose, nullptr, GLOBAL_FORCED_VALUE, 0, 4, 1, ""},
    {nullptr, nullptr, 0, 0, 0, 0, ""},
};
const GlobalEntry kStore_page[] = {
    {&g_toolOptions.page, nullptr, GLOBAL_FORCED_VALUE, 0, 4, 1, ""},
    {nullptr, nullptr, 0, 0, 0, 0, ""},
};
const GlobalEntry kStore_timer[] = {
    {&g_toolOptions.timer, nullptr, GLOBAL_FORCED_VALUE, 0, 4, 1, ""},
    {nullptr, nullptr, 0, 0, 0, 0, ""},
};
// The capacity 200 repeats the array size in ToolOptions. Change both together, because the string
// copy is bounded by this number alone.
const GlobalEntry kStore_featureName[] = {
    {g_toolOptions.featureName, nullptr, GLOBAL_STRING, 0, 200, 0, ""},
    {nullptr, nullptr, 0, 0, 0, 0, ""},
};
const GlobalEntry kStore_expectedValue[] = {
    {g_toolOptions.expectedValue, nullptr, GLOBAL_STRING, 0, 200, 0, ""},
    {nullptr, nullptr, 0, 0, 0, 0, ""},
};
const GlobalEntry kStore_outputFileName[] = {
    {g_toolOptions.outputFileName, nullptr, GLOBAL_STRING, 0, 128, 0, ""},
    {nullptr, nullptr, 0, 0, 0, 0, ""},
};

}  // namespace

// The rule sequences refer to options by row index, so a row inserted or moved here shifts their
// meaning. The fourth column is the first row in g_subParameterTable: FEAT uses 1, VALUE 2,
// VERBOSE 3 and EXP 4. INTVER and TIMER have empty descriptions, which keeps them off the screens
// while the parser still accepts them.
ParameterDef g_parameterTable[kParameterTableRows] = {
    {0, "", nullptr, 0, PARAM_END, 0, 0, 0, 0, nullptr, ""},
    {1, "EXP", nullptr, 4, 0, 0, 0, 0, 0, nullptr, "Display example usage of this tool"},
    {2, "H|?", nullptr, 0, 0, 0, 0, 0, 0, nullptr, "Display help screen"},
    {3, "VER", nullptr, 0, 0, 0, 0, 0, 0, nullptr, "Display version information"},
    {4, "ULMARVER", nullptr, 0, 0, 0, 0, 0, 0, nullptr, "Display Norvik(R) Ulmar version"},
    {5, "INTVER", nullptr, 0, 0, 0, 0, 0, 0, nullptr, ""},
    {6, "FEAT", nullptr, 1, 0, 0, 0, 0, 0, nullptr, "Retrieve a related platform setting"},
    {7, "VALUE", nullptr, 2, 0, 0, 0, 0, 0, nullptr, "An expected platform setting value"},
    {8, "FWSTS", nullptr, 0, 0, 0, 0, 0, 0, nullptr, "Retrieve/decode Kael Firmware status register"},
    {9, "VERBOSE", kStore_verbose, 3, 0, 0, 0, 0, 0, nullptr, "Display the debug information of the tool"},
    {10, "PAGE", kStore_page, 0, 0, 0, 0, 0, 0, nullptr, "Pause after each screenful of information"},
    {11, "TIMER", kStore_timer, 0, 0, 0, 0, 0, 0, nullptr, ""},
    {12, "TOLVARBIND", nullptr, 0, 0, 0, 0, 0, 0, nullptr, "Retrieve Tolvar binding information"},
    {13, "", nullptr, 0, PARAM_END, 0, 0, 0, 0, nullptr, ""},
};

// 0x24 combines SUBPARAM_OPEN and SUBPARAM_REQUIRED; 0x20 is open but optional. Row 4 has no flags
// and so takes no word; it gives EXP its placeholder. No row carries SUBPARAM_MULTIPLE, so each
// chain is one row long.
SubParameterDef g_subParameterTable[kSubParameterTableRows] = {
    {0, nullptr, nullptr, SUBPARAM_END, 0, ""},
    {1, kStore_featureName, nullptr, 0x24, 0, "<name>"},
    {2, kStore_expectedValue, nullptr, 0x24, 0, "<value>"},
    {3, kStore_outputFileName, nullptr, 0x20, 0, "[filename]"},
    {4, nullptr, nullptr, 0x00, 0, "[arg_name]"},
    {5, nullptr, nullptr, SUBPARAM_END, 0, ""},
};

// Exactly one row may accept a given set of options; a new row that overlaps another makes the
// shared combinations fail. Row 3 has no required entry, so it alone also fits a command line
// without options.
RuleSequence g_ruleSequences[kRuleSequenceRows] = {
    {0, {{2, RULE_REQUIRED}, {0, RULE_END}}},
    {1, {{1, RULE_REQUIRED}, {0, RULE_END}}},
    {2, {{3, RULE_REQUIRED}, {0, RULE_END}}},
    {3, {{9, 0}, {10, 0}, {11, 0}, {0, RULE_END}}},
    {4, {{6, RULE_REQUIRED}, {9, 0}, {10, 0}, {0, RULE_END}}},
    {5, {{6, RULE_REQUIRED}, {7, RULE_REQUIRED}, {9, 0}, {10, 0}, {0, RULE_END}}},
    {6, {{8, RULE_REQUIRED}, {9, 0}, {0, RULE_END}}},
    {7, {{4, RULE_REQUIRED}, {9, 0}, {10, 0}, {0, RULE_END}}},
    {8, {{5, RULE_REQUIRED}, {9, 0}, {10, 0}, {0, RULE_END}}},
    {9, {{12, RULE_REQUIRED}, {9, 0}, {0, RULE_END}}},
    {10, {{0, RULE_END}}},
};

// The only row is the terminator, so no heading is printed.
const TextRow g_headRows[1] = {
    "",
};
const TextRow g_noteRows[2] = {
    "\nNote: Name/value more than one word has to be between quotations.\n",
    "",
};
// The empty last row ends the list for printRows and must stay when lines are added.
const TextRow g_exampleRows[8] = {
    "\n  KaelInfoWin64.exe\n",
    "  This usage will display Norvik(R) Kael related feature details.\n\n",
    "  KaelInfoWin64.exe -feat \"BIOS Boot State\"\n",
    "  This usage will retrieve/display \"BIOS Boot State\" feature value.\n\n",
    "  KaelInfoWin64.exe -feat \"Local FWUpdate\" -value \"Enabled\"\n",
    "  This usage will retrieve/compare \"Local FWUpdate\" feature value\n",
    "  against user supplied value \"Enabled\".\n\n",
    "",
};

void cmdline_resetState() {
    g_toolOptions = {};
    for (ParameterDef& row : g_parameterTable) {
        // Only the presence bit is cleared, since the other bits are part of the syntax
        // description.
        row.flags &= static_cast<uint16_t>(~PARAM_PRESENT);
        row.wordPosition = 0;
    }
    for (SubParameterDef& row : g_subParameterTable) {
        row.flags &= static_cast<uint16_t>(~SUBPARAM_PRESENT);
        row.wordPosition = 0;
    }
    // VerifyRuleSequences sets these marks but doesn't remove them. A leftover mark would make
    // UpdateGlobalContext store an option that the next command line doesn't contain.
    for (RuleSequence& sequence : g_ruleSequences)
        for (RuleEntry& entry : sequence.entries) entry.flags &= ~RULE_PRESENT;
}
