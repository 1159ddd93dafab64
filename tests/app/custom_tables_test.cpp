// The parser and the screens on small tables of their own: value kinds, chains and line
// breaks that the tool's own tables do not reach.
#include <string>

#include "app/help_screens.h"
#include "tests/app/app_fixture.h"

namespace {

using apptest::AppTest;
using apptest::Argv;

// Both targets are globals and outlive a test, so parseWith clears them before each parse.
char g_state[8];
uint32_t g_level;

const GlobalEntry kStoreState[] = {{g_state, nullptr, GLOBAL_STRING, 0, sizeof g_state, 0, ""},
                                   {nullptr, nullptr, 0, 0, 0, 0, ""}};
const GlobalEntry kStoreLevel[] = {{&g_level, nullptr, GLOBAL_NUMBER, 0, 4, 0, ""},
                                   {nullptr, nullptr, 0, 0, 0, 0, ""}};
// One row holds both spellings, split by the bar; the empty text ends the list.
constexpr FixedText kStates[] = {"on|off", ""};
// The second row carries no RANGE_CONTINUES, so only 1 to 9 is accepted.
constexpr RangeRow kLevels[] = {{0, 1, 9}, {0, 0, 0}};

class ChainTables : public AppTest {
protected:
    // Each row's id equals its index, and rows flagged PARAM_END stand at both ends, which leaves
    // 1 and 2 as the rows in use. The rule sequences below refer to parameters by these ids.
    ParameterDef params[4] = {
        {0, "", nullptr, 0, PARAM_END, 0, 0, 0, 0, nullptr, ""},
        {1, "SET", nullptr, 1, 0, 0, 0, 0, 0, nullptr, "Set a state"},
        {2, "LIST|L", nullptr, 0, PARAM_MULTIPLE, 0, 0, 0, 0, nullptr, "List"},
        {3, "", nullptr, 0, PARAM_END, 0, 0, 0, 0, nullptr, ""},
    };
    SubParameterDef subs[4] = {
        {0, nullptr, nullptr, SUBPARAM_END, 0, ""},
        {1, kStoreState, kStates, SUBPARAM_FIXED | SUBPARAM_REQUIRED | SUBPARAM_MULTIPLE, 0,
         "<on|off>"},
        {2, kStoreLevel, kLevels, SUBPARAM_RANGE, 0, "<1-9>"},
        {3, nullptr, nullptr, SUBPARAM_END, 0, ""},
    };
    // Sequence 0 needs parameter 1 and sequence 1 needs parameter 2; the number of the sequence
    // that fits comes back as the rule id. The row that opens with RULE_END closes the list.
    RuleSequence rules[3] = {
        {0, {{1, RULE_REQUIRED}, {0, RULE_END}}},
        {1, {{2, RULE_REQUIRED}, {0, RULE_END}}},
        {2, {{0, RULE_END}}},
    };
    const TextRow none[1] = {""};

    CommandLineResult parseWith(const std::vector<std::string>& words) {
        g_state[0] = '\0';
        g_level = 0;
        RegisterParserTables(params, subs, "tool", none, none, none);
        Argv args(words);
        return ParseCommandLine(args.argc(), args.argv(), rules, 0, kToolTitle);
    }
};

// ON matches the lower-case alternative and is stored as typed, not as the table spells it.
TEST_F(ChainTables, FixedThenRangeChain) {
    EXPECT_EQ(parseWith({"-SET", "ON", "7"}), cmdline_make(CMDLINE_VALID, 0));
    EXPECT_STREQ(g_state, "ON");
    EXPECT_EQ(g_level, 7u);
}

// Only the first value row carries SUBPARAM_REQUIRED, so the line may stop after the state, and
// the level keeps the 0 set by parseWith.
TEST_F(ChainTables, OptionalTailOfTheChainMayBeLeftOut) {
    EXPECT_EQ(parseWith({"-SET", "off"}), cmdline_make(CMDLINE_VALID, 0));
    EXPECT_STREQ(g_state, "off");
    EXPECT_EQ(g_level, 0u);
}

TEST_F(ChainTables, RefusedWordsRejectTheLine) {
    EXPECT_EQ(parseWith({"-SET", "maybe"}), 0u);  // not a fixed text of a required row
    EXPECT_STREQ(g_state, "");
}

// 12 is above 9, so the optional level row does not take it. The word names no parameter either,
// and the whole line gives 0.
TEST_F(ChainTables, OutOfRangeWordIsLeftForTheNextPosition) {
    EXPECT_EQ(parseWith({"-SET", "on", "12"}), 0u);
}

// L is the second alternative of LIST and selects rule 1. LIST takes no value here, so x is left
// over and the line is refused.
TEST_F(ChainTables, MultipleRowDoesNotCountBeforeAValue) {
    EXPECT_EQ(parseWith({"-L"}), cmdline_make(CMDLINE_VALID, 1));
    EXPECT_EQ(parseWith({"-LIST", "x"}), 0u);
}

class ScreenTables : public AppTest {
protected:
    std::string output() { return kaeltest::stdoutText(); }
};

// The first line is only 45 characters wide, yet [-VER] moves to the next. With the 30-character
// name counted twice the line stands at 30 + 30 + 1 + 7 + 7 = 75, and seven more would pass column
// 80.
TEST_F(ScreenTables, UsageLineBreaksCountTheProgramNameTwice) {
    const std::string program(30, 'P');
    RegisterParserTables(g_parameterTable, g_subParameterTable, program.c_str(), g_headRows,
                         g_noteRows, g_exampleRows);
    DisplayHelpMenu();
    const std::string indent(20, ' ');  // the help column width is less than the name's
    const std::string usage = program + " [-EXP] [-H|?] \n" + indent + "[-VER] [-ULMARVER] \n" +
                              indent + "[-FEAT] [-VALUE] \n" + indent + "[-FWSTS] [-VERBOSE] \n" +
                              indent + "[-PAGE] [-TOLVARBIND] \n\n";
    EXPECT_EQ(output().substr(0, usage.size()), usage);
}

TEST_F(ScreenTables, ListedSequenceContinuesOnAnIndentedLine) {
    ParameterDef params[5] = {
        {0, "", nullptr, 0, PARAM_END, 0, 0, 0, 0, nullptr, ""},
        {1, "ALPHAALPHAALPHAALPHA", nullptr, 0, 0, 0, 0, 0, 0, nullptr, "a"},
        {2, "BRAVOBRAVOBRAVOBRAVO", nullptr, 0, 0, 0, 0, 0, 0, nullptr, "b"},
        {3, "CHARLIECHARLIECHARLI", nullptr, 0, 0, 0, 0, 0, 0, nullptr, "c"},
        {4, "", nullptr, 0, PARAM_END, 0, 0, 0, 0, nullptr, ""},
    };
    SubParameterDef subs[2] = {{0, nullptr, nullptr, SUBPARAM_END, 0, ""},
                               {1, nullptr, nullptr, SUBPARAM_END, 0, ""}};
    RuleSequence rules[2] = {{0, {{1, 0}, {2, 0}, {3, 0}, {0, RULE_END}}},
                             {1, {{0, RULE_END}}}};
    const TextRow none[1] = {""};
    RegisterParserTables(params, subs, "tool", none, none, none);
    Argv args({"-EXP", "alphaalphaalphaalpha"});
    EXPECT_EQ(DisplayExample(args.argc(), args.argv(), rules), 1u);
    // Each entry is 25 wide: from column 5 the third would reach column 80.
    const std::string listed =
        "  1. [-ALPHAALPHAALPHAALPHA] [-BRAVOBRAVOBRAVOBRAVO] \n     [-CHARLIECHARLIECHARLI] \n";
    // The leading newline pins the entry to the start of a line.
    EXPECT_NE(output().find("\n" + listed), std::string::npos) << output();
}

}  // namespace
