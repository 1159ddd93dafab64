// The one process reset: after it, a run of the tool in the same process behaves as the
// first run of a fresh process, whatever ran before.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "app/startup.h"
#include "os/sim/sim.h"
#include "tests/app/app_fixture.h"

namespace {

using apptest::AppTest;
using apptest::Argv;

struct RunResult {
    uint32_t word;
    std::string out;
    std::string counters;  // what the run asked of the machine, as the counters file has it
    uint64_t driverVersionQueries;
};

// The tool run in-process on the machine as the profile describes it.
RunResult runTool(const std::vector<std::string>& words) {
    app_resetProcessState();
    os::sim::resetRuntime();
    Argv args(words);
    const int word = kaelinfo_main(static_cast<int>(args.argc()), args.argv());
    return {static_cast<uint32_t>(word), kaeltest::stdoutText(), os::sim::countersJson(),
            kaeltest::counters().driverVersionQueries};
}

TEST_F(AppTest, EachRunAfterTheResetIsLikeTheFirst) {
    // The report fills the run caches, the options carry -VERBOSE, and the parse marks differ.
    const std::vector<std::vector<std::string>> lines = {
        {}, {"-FWSTS", "-VERBOSE"}, {"-FEAT", "FW Version"}, {"-FEAT", "OEM ID FPF", "-VALUE", "1"}};
    std::vector<RunResult> first;
    for (const auto& words : lines) first.push_back(runTool(words));
    EXPECT_NE(first[0].counters.find("messagesPerKey"), std::string::npos);

    // Again in the reverse order: each run now follows another one.
    for (size_t i = lines.size(); i-- > 0;) {
        const RunResult again = runTool(lines[i]);
        EXPECT_EQ(again.word, first[i].word) << i;
        EXPECT_EQ(again.out, first[i].out) << i;
        EXPECT_EQ(again.counters, first[i].counters) << i;
        EXPECT_EQ(again.driverVersionQueries, first[i].driverVersionQueries) << i;
    }
}

// The tool's syntax tables as built, taken before any test parses.
struct SyntaxTables {
    ParameterDef parameters[kParameterTableRows];
    SubParameterDef subParameters[kSubParameterTableRows];
    RuleSequence rules[kRuleSequenceRows];
    SyntaxTables() {
        std::memcpy(parameters, g_parameterTable, sizeof parameters);
        std::memcpy(subParameters, g_subParameterTable, sizeof subParameters);
        std::memcpy(rules, g_ruleSequences, sizeof rules);
    }
    bool operator==(const SyntaxTables& o) const {
        return std::memcmp(parameters, o.parameters, sizeof parameters) == 0 &&
               std::memcmp(subParameters, o.subParameters, sizeof subParameters) == 0 &&
               std::memcmp(rules, o.rules, sizeof rules) == 0;
    }
};
const SyntaxTables kAsBuilt;

TEST_F(AppTest, ResetLeavesTheSyntaxTablesAsBuilt) {
    const std::vector<std::vector<std::string>> lines = {
        {"-FEAT", "FW Version", "-VALUE", "1", "-VERBOSE", "copy.txt", "-PAGE"},
        {"-TOLVARBIND", "-VERBOSE"},
        {"-FWSTS", "-FEAT"},  // rejected half way
        {"-EXP", "FEAT"},
    };
    for (const auto& words : lines) {
        parse(words);
        app_resetState();
        EXPECT_TRUE(SyntaxTables() == kAsBuilt) << words[0];
        EXPECT_EQ(parser_registration().parameters, nullptr) << words[0];
        EXPECT_STREQ(g_toolOptions.featureName, "") << words[0];
    }
}

}  // namespace
