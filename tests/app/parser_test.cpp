/*
 * Exercises the command line parser on two levels. The fixture-based tests register the tool's own
 * tables, parse whole lines and check the flags, the rule id and the values left in g_toolOptions;
 * the plain tests at the end call the matching and storing helpers directly with small tables.
 * Parsing works on process-wide state, so each whole-line case needs the fresh state that the
 * fixture sets up. The helpers do not share one convention for their results: the compare
 * functions return 0 for a match, while CheckParamValid returns 1.
 */
#include <string>
#include <vector>

#include "app/help_screens.h"
#include "tests/app/app_fixture.h"

namespace {

using apptest::AppTest;

// A line with the mode it must select and the full contents expected in g_toolOptions. Fields the
// line does not set are expected empty or zero, so a value stored in the wrong place fails too.
struct Accepted {
    std::vector<std::string> words;
    uint32_t mode;
    std::string featureName;
    std::string expectedValue;
    std::string outputFileName;
    uint32_t verbose;
    uint32_t page;
    uint32_t timer;
};

// A command line as the test names show it.
void PrintWords(const std::vector<std::string>& words, std::ostream* os) {
    // An empty line is a valid case and would otherwise print as nothing.
    if (words.empty()) *os << "(none)";
    for (size_t i = 0; i < words.size(); ++i) *os << (i ? " " : "") << words[i];
}

void PrintTo(const Accepted& c, std::ostream* os) { PrintWords(c.words, os); }

class AcceptedLine : public AppTest, public ::testing::WithParamInterface<Accepted> {};

TEST_P(AcceptedLine, SelectsTheModeAndStoresTheValues) {
    const Accepted& c = GetParam();
    CommandLineResult r = parse(c.words);
    // Compared for equality, so a help or examples bit set beside CMDLINE_VALID fails the case.
    EXPECT_EQ(cmdline_flags(r), CMDLINE_VALID);
    EXPECT_EQ(cmdline_ruleId(r), c.mode);
    EXPECT_EQ(std::string(g_toolOptions.featureName), c.featureName);
    EXPECT_EQ(std::string(g_toolOptions.expectedValue), c.expectedValue);
    EXPECT_EQ(std::string(g_toolOptions.outputFileName), c.outputFileName);
    EXPECT_EQ(g_toolOptions.verbose, c.verbose);
    EXPECT_EQ(g_toolOptions.page, c.page);
    EXPECT_EQ(g_toolOptions.timer, c.timer);
}

// These are the longest values that are accepted; 199 and 127 characters are refused in a later
// test.
const std::string k198(198, 'n');
const std::string k126(126, 'f');

INSTANTIATE_TEST_SUITE_P(
    Parser, AcceptedLine,
    ::testing::Values(
        Accepted{{}, RUNMODE_FULL_REPORT, "", "", "", 0, 0, 0},
        Accepted{{"-VER"}, RUNMODE_VERSION, "", "", "", 0, 0, 0},
        Accepted{{"/ver"}, RUNMODE_VERSION, "", "", "", 0, 0, 0},
        Accepted{{"-TIMER"}, RUNMODE_FULL_REPORT, "", "", "", 0, 0, 1},
        Accepted{{"-PAGE", "-VERBOSE", "-TIMER"}, RUNMODE_FULL_REPORT, "", "", "", 1, 1, 1},
        Accepted{{"-Feat", "BIOS Boot State"}, RUNMODE_FEATURE, "BIOS Boot State", "", "", 0, 0, 0},
        Accepted{{"/FEAT", "x", "-page"}, RUNMODE_FEATURE, "x", "", "", 0, 1, 0},
        // A required value takes any word, even an option.
        Accepted{{"-FEAT", "-VERBOSE"}, RUNMODE_FEATURE, "-VERBOSE", "", "", 0, 0, 0},
        Accepted{{"-feat", "a", "-value", "b"}, RUNMODE_COMPARE, "a", "b", "", 0, 0, 0},
        Accepted{{"-VALUE", "b", "-FEAT", "a"}, RUNMODE_COMPARE, "a", "b", "", 0, 0, 0},
        // An optional value leaves an option alone but takes a word that names none.
        Accepted{{"-VERBOSE"}, RUNMODE_FULL_REPORT, "", "", "", 1, 0, 0},
        Accepted{{"-VERBOSE", "-PAGE"}, RUNMODE_FULL_REPORT, "", "", "", 1, 1, 0},
        Accepted{{"-VERBOSE", "run.log"}, RUNMODE_FULL_REPORT, "", "", "run.log", 1, 0, 0},
        Accepted{{"-VERBOSE", "-x"}, RUNMODE_FULL_REPORT, "", "", "-x", 1, 0, 0},
        Accepted{{"-FWSTS", "-VERBOSE"}, RUNMODE_FWSTS, "", "", "", 1, 0, 0},
        Accepted{{"-ULMARVER", "-PAGE"}, RUNMODE_ULMAR_VERSION, "", "", "", 0, 1, 0},
        Accepted{{"-INTVER"}, RUNMODE_INTERNAL_VERSION, "", "", "", 0, 0, 0},
        Accepted{{"-TOLVARBIND", "/Verbose", "t.log"}, RUNMODE_TOLVAR_BINDING, "", "", "t.log", 1,
                 0, 0},
        // Values two characters below their capacity are stored.
        Accepted{{"-FEAT", k198}, RUNMODE_FEATURE, k198, "", "", 0, 0, 0},
        Accepted{{"-FEAT", "a", "-VALUE", k198}, RUNMODE_COMPARE, "a", k198, "", 0, 0, 0},
        Accepted{{"-VERBOSE", k126}, RUNMODE_FULL_REPORT, "", "", k126, 1, 0, 0}));

class RejectedLine : public AppTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

// The result must be 0 as a whole, with neither flags nor a rule id. The options must be empty
// even when a good value came before the fault, as in -FEAT a -FEAT b.
TEST_P(RejectedLine, IsRejectedWithNothingStored) {
    CommandLineResult r = parse(GetParam());
    EXPECT_EQ(r, 0u);
    EXPECT_STREQ(g_toolOptions.featureName, "");
    EXPECT_STREQ(g_toolOptions.expectedValue, "");
    EXPECT_STREQ(g_toolOptions.outputFileName, "");
    EXPECT_EQ(g_toolOptions.verbose + g_toolOptions.page + g_toolOptions.timer, 0u);
}

// The lines fail for different reasons: unknown words, a missing value, a repeated parameter, or
// parameters that no rule sequence allows together. In -FWSTS -VERBOSE a b, the word a is taken as
// the file name and b is left over. In -VERBOSE -PAGE -PAGE, the optional file name leaves the
// first -PAGE alone and the second is a repeat.
INSTANTIATE_TEST_SUITE_P(
    Parser, RejectedLine,
    ::testing::Values(
        std::vector<std::string>{"-NOSUCH"}, std::vector<std::string>{"word"},
        std::vector<std::string>{"-"}, std::vector<std::string>{"-" + std::string(80, 'V')},
        std::vector<std::string>{"-FEAT"}, std::vector<std::string>{"-VALUE", "v"},
        std::vector<std::string>{"-PAGE", "-PAGE"},
        std::vector<std::string>{"-FEAT", "a", "-FEAT", "b"},
        std::vector<std::string>{"-VER", "-PAGE"}, std::vector<std::string>{"-FWSTS", "-PAGE"},
        std::vector<std::string>{"-TOLVARBIND", "-PAGE"},
        std::vector<std::string>{"-TIMER", "-FEAT", "x"},
        std::vector<std::string>{"-FEAT", "x", "-VERBOSE", "-PAGE", "-PAGE"},
        std::vector<std::string>{"-FWSTS", "-VERBOSE", "a", "b"},
        std::vector<std::string>{"-h", "-VER"}, std::vector<std::string>{"-H", "x"},
        std::vector<std::string>{"-EXP", "-FEAT", "x"}, std::vector<std::string>{"-H", "-H"}));

// A value that is too long is refused, not cut: the line gives 0 and the option stays empty.
TEST_F(AppTest, ValuesOneBelowTheirCapacityAreRefusedWhole) {
    EXPECT_EQ(parse({"-FEAT", std::string(199, 'n')}), 0u);
    EXPECT_STREQ(g_toolOptions.featureName, "");
    // Restarts the process state between lines within one test. Each TearDown is paired with a
    // SetUp, because GoogleTest calls TearDown once more when the body ends.
    TearDown();
    SetUp();
    EXPECT_EQ(parse({"-FEAT", "a", "-VALUE", std::string(199, 'v')}), 0u);
    EXPECT_STREQ(g_toolOptions.expectedValue, "");
    TearDown();
    SetUp();
    EXPECT_EQ(parse({"-VERBOSE", std::string(127, 'f')}), 0u);
    EXPECT_STREQ(g_toolOptions.outputFileName, "");
}

struct Screen {
    std::vector<std::string> words;
    uint32_t flags;
};

void PrintTo(const Screen& c, std::ostream* os) { PrintWords(c.words, os); }

class ScreenLine : public AppTest, public ::testing::WithParamInterface<Screen> {};

// The rule id is 0 for these lines, so a caller has to look at the help and examples flags before
// it uses the id as a mode.
TEST_P(ScreenLine, IsAnsweredByTheParser) {
    CommandLineResult r = parse(GetParam().words);
    EXPECT_EQ(cmdline_flags(r), GetParam().flags);
    EXPECT_EQ(cmdline_ruleId(r), 0u);
}

// A refused example word clears CMDLINE_VALID but keeps CMDLINE_EXAMPLES, so the caller can still
// tell what was asked for. TIMER and INTVER work as parameters but are refused as example words.
// FEAT may be repeated here, unlike a parameter on an ordinary line.
INSTANTIATE_TEST_SUITE_P(
    Parser, ScreenLine,
    ::testing::Values(Screen{{"-h"}, CMDLINE_VALID | CMDLINE_HELP},
                      Screen{{"/H"}, CMDLINE_VALID | CMDLINE_HELP},
                      Screen{{"-?"}, CMDLINE_VALID | CMDLINE_HELP},
                      Screen{{"/?"}, CMDLINE_VALID | CMDLINE_HELP},
                      Screen{{"-EXP"}, CMDLINE_VALID | CMDLINE_EXAMPLES},
                      Screen{{"/exp", "feat"}, CMDLINE_VALID | CMDLINE_EXAMPLES},
                      Screen{{"-EXP", "FEAT", "FEAT"}, CMDLINE_VALID | CMDLINE_EXAMPLES},
                      Screen{{"-EXP", "foo"}, CMDLINE_EXAMPLES},
                      Screen{{"-EXP", "TIMER"}, CMDLINE_EXAMPLES},
                      Screen{{"-EXP", "INTVER"}, CMDLINE_EXAMPLES},
                      Screen{{"-EXP", "FEAT", "-PAGE"}, CMDLINE_EXAMPLES},
                      Screen{{"-EXP", "FEAT", "FWSTS"}, CMDLINE_EXAMPLES}));

// Fills the list to exactly kExampleWordRoom words, then adds one more. The overflow is refused
// without showing an error, whereas an unknown word shows error 38.
TEST_F(AppTest, ExamplesWordListHoldsItsRoomAndRefusesMore) {
    std::vector<std::string> words{"-EXP"};
    words.insert(words.end(), kExampleWordRoom, "FEAT");
    EXPECT_EQ(cmdline_flags(parse(words)), CMDLINE_VALID | CMDLINE_EXAMPLES);

    TearDown();
    SetUp();
    words.push_back("FEAT");
    EXPECT_EQ(cmdline_flags(parse(words)), CMDLINE_EXAMPLES);
    EXPECT_EQ(messaging_getFirstError(), 0u);
}

TEST_F(AppTest, UnknownExampleWordShowsError38) {
    parse({"-EXP", "FEAT", "-PAGE"});
    EXPECT_EQ(messaging_getFirstError(), 38u);
}

// The fourth argument decides what an empty line means: with 1 it is valid at once with rule id 0.
// The last call passes 0 and no rule sequences, and gives 0.
TEST_F(AppTest, EmptyLineIsAnsweredAtOnceWhenZeroParametersAreAllowed) {
    RegisterParserTables(g_parameterTable, g_subParameterTable, kProgramFileName, g_headRows,
                         g_noteRows, g_exampleRows);
    apptest::Argv args({});
    EXPECT_EQ(ParseCommandLine(args.argc(), args.argv(), g_ruleSequences, 1, kToolTitle),
              cmdline_make(CMDLINE_VALID, 0));
    EXPECT_EQ(ParseCommandLine(args.argc(), args.argv(), nullptr, 0, kToolTitle), 0u);
}

// The generic parser with value kinds this tool's tables do not use.

constexpr RangeRow kRanges[] = {{0, 10, 20}, {RANGE_CONTINUES, 100, 0xFFFFFFFFu}, {0, 0, 5}};
// The lower bound is above the upper one, so no value can match; 5 is refused although it lies
// between them.
constexpr RangeRow kBadRange[] = {{0, 9, 3}, {0, 0, 0}};

// The result is 0 for a value in a listed range, 1 for a word that is no number or lies outside
// the ranges, and 2 for one that is too large or too long. Ranges include both ends: 0x14 is 20
// and passes, 21 falls in the gap before 100. Leading zeros count towards the length, so
// 04294967295 gives 2 although its value fits in 32 bits.
TEST(RangeEntry, ValuesAgainstTheRows) {
    SubParameterDef row{1, nullptr, kRanges, SUBPARAM_RANGE, 0, "<n>"};
    struct Case {
        const char* word;
        uint32_t result;
    } cases[] = {
        {"10", 0}, {"20", 0}, {"21", 1}, {"9", 1},
        {"3", 1},  // the third row does not continue the list
        {"0x14", 0}, {"0X64", 0}, {"100", 0}, {"0x1g", 1}, {"12a", 1}, {"-5", 1},
        {"4294967295", 0}, {"0xFFFFFFFF", 0}, {"0xffffffff", 0},
        {"04294967295", 2}, {"0x0FFFFFFFF", 2}, {"4294967296", 2}, {"0x100000000", 2},
        {"99999999999999999999999", 2}, {"0x", 1}, {"", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareRangeEntry(row, c.word), c.result) << c.word;
    EXPECT_EQ(CompareRangeEntry(row, std::string(80, '1').c_str()), 2u);

    SubParameterDef bad{1, nullptr, kBadRange, SUBPARAM_RANGE, 0, "<n>"};
    EXPECT_EQ(CompareRangeEntry(bad, "5"), 1u);
    // A row without a range list refuses every word instead of accepting it.
    SubParameterDef none{1, nullptr, nullptr, SUBPARAM_RANGE, 0, "<n>"};
    EXPECT_EQ(CompareRangeEntry(none, "5"), 1u);
}

// Alternatives may be split by a bar or by a space, as the second row shows.
constexpr FixedText kFixed[] = {"on|yes", "off no", "Exact", ""};

TEST(FixedEntry, AlternativesAndCase) {
    SubParameterDef row{1, nullptr, kFixed, SUBPARAM_FIXED, 0, "<s>"};
    for (const char* w : {"on", "YES", "off", "No", "exact"}) EXPECT_EQ(CompareFixedEntry(row, w), 0u) << w;
    // A part of an alternative, the whole row text and the empty word are not matches.
    for (const char* w : {"o", "on|yes", "", "maybe"}) EXPECT_EQ(CompareFixedEntry(row, w), 1u) << w;
    row.flags |= SUBPARAM_CASE_SENSITIVE;
    EXPECT_EQ(CompareFixedEntry(row, "Exact"), 0u);
    EXPECT_EQ(CompareFixedEntry(row, "exact"), 1u);
    // A word taken once is not taken again.
    row.flags |= SUBPARAM_PRESENT;
    // SUBPARAM_PRESENT is checked in CompareSubParam: the same word still matched through
    // CompareFixedEntry just above.
    EXPECT_EQ(CompareSubParam(row, "Exact"), 1u);
}

// The last argument of CompareLinkedStrings turns on case sensitivity, so h matches H only when it
// is 0.
TEST(LinkedStrings, WholeAlternativesOnly) {
    EXPECT_EQ(CompareLinkedStrings("H|?", "?", 0), 0u);
    EXPECT_EQ(CompareLinkedStrings("H|?", "h", 0), 0u);
    EXPECT_EQ(CompareLinkedStrings("H|?", "h", 1), 1u);
    EXPECT_EQ(CompareLinkedStrings("H|?", "H|?", 0), 1u);
    EXPECT_EQ(CompareLinkedStrings("FEAT", "FEA", 0), 1u);
    EXPECT_EQ(CompareLinkedStrings("", "", 0), 1u);
    // Here 1 means a match, and the word must carry its leading dash or slash; a dash alone names
    // nothing.
    EXPECT_EQ(CheckParamValid("/feat", "FEAT", nullptr, 0), 1u);
    EXPECT_EQ(CheckParamValid("feat", "FEAT", nullptr, 0), 0u);
    EXPECT_EQ(CheckParamValid("-", "FEAT", nullptr, 0), 0u);
}

uint32_t g_callbackPosition = 0;
StatusCode recordPosition(uint32_t position, char**) {
    g_callbackPosition = position;
    return 0;
}
StatusCode failCallback(uint32_t, char**) { return 5; }

// One call stores the same word through every row of the list, each in its own way. The list runs
// on while the next row carries GLOBAL_CONTINUES, so the final row is not reached.
TEST(GlobalEntry, EachKindStoresItsValue) {
    uint32_t flag = 0xFF, number = 0, index = 0;
    uint16_t shortNumber = 0;
    char text[8] = "old";
    GlobalEntry list[] = {
        {&flag, nullptr, GLOBAL_BOOL, 3, 4, 0, ""},
        {&number, nullptr, GLOBAL_NUMBER | GLOBAL_CONTINUES, 0, 4, 0, ""},
        {&shortNumber, nullptr, GLOBAL_NUMBER | GLOBAL_CONTINUES, 0, 2, 0, ""},
        {&index, nullptr, GLOBAL_ENUM | GLOBAL_CONTINUES, 0, 4, 0, ""},
        {text, nullptr, GLOBAL_FORCED_STRING | GLOBAL_CONTINUES, 0, sizeof text, 0, "forced"},
        {nullptr, recordPosition, GLOBAL_CALLBACK | GLOBAL_CONTINUES, 0, 0, 0, ""},
        {&flag, nullptr, GLOBAL_BOOL, 0, 4, 0, ""},  // no continue flag: not part of the list
    };
    EXPECT_EQ(UpdateGlobalEntry(list, "0x1234F", 7, 4, nullptr), 0u);
    // Field value 3 selects bit 3, giving 8. The old 0xFF is replaced, not merged, and the last
    // row would have left 1 had it been applied.
    EXPECT_EQ(flag, 1u << 3);
    EXPECT_EQ(number, 0x1234Fu);
    // The two-byte target keeps the low 16 bits: 0x1234F becomes 0x234F without an error.
    EXPECT_EQ(shortNumber, 0x234Fu);
    // The enum row stores the third argument, the index, and ignores the word; the callback
    // receives the fourth.
    EXPECT_EQ(index, 7u);
    EXPECT_STREQ(text, "forced");
    EXPECT_EQ(g_callbackPosition, 4u);

    // A malformed number gives 4, while a missing word or a missing list gives 1.
    EXPECT_EQ(UpdateGlobalEntry(&list[1], "12x", 0, 0, nullptr), 4u);
    EXPECT_EQ(UpdateGlobalEntry(&list[1], nullptr, 0, 0, nullptr), 1u);
    EXPECT_EQ(UpdateGlobalEntry(nullptr, "1", 0, 0, nullptr), 1u);

    // Three bytes is not a size that a number can be stored in, so the row is refused.
    GlobalEntry odd[] = {{&number, nullptr, GLOBAL_NUMBER, 0, 3, 0, ""}, {}};
    EXPECT_EQ(UpdateGlobalEntry(odd, "5", 0, 0, nullptr), 1u);
    // The callback's own status 5 is not passed on; the caller sees 1.
    GlobalEntry failing[] = {{nullptr, failCallback, GLOBAL_CALLBACK, 0, 0, 0, ""}, {}};
    EXPECT_EQ(UpdateGlobalEntry(failing, "", 0, 0, nullptr), 1u);
    // A list that begins with its end row has nothing to store and counts as success.
    GlobalEntry empty[] = {{nullptr, nullptr, 0, 0, 0, 0, ""}};
    EXPECT_EQ(UpdateGlobalEntry(empty, "", 0, 0, nullptr), 0u);
}

}  // namespace
