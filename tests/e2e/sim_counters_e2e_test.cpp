// The simulated machine's counters file, written when the binary exits.
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/e2e_support.h"

namespace {

using kaeltest::CountersFileVariable;
using kaeltest::readFile;
using kaeltest::runTool;
using kaeltest::ToolResult;

// The engine reports its initialisation complete at the third read of register 1, in
// recovery: the start-up chipset check is the one message, the wait sleeps once.
const char* const kSlowRecovery = R"({"base": "default", "driver": {"registers": [
    {"values": ["0x90000052", "0x90000052", "0x90000252"]}, 0, 0, 0, 0, 0]}})";

TEST(SimCountersE2E, WrittenWhenTheRunEnds) {
    kaeltest::TempDir dir;
    const std::string path = dir.path() + "/counters.json";
    ToolResult r;
    {
        CountersFileVariable variable(path);
        r = runTool({}, kSlowRecovery);
    }
    kaeltest::expectExitWord(r, 280u << 8 | getStatusExitCode(280));
    const nlohmann::json counters = nlohmann::json::parse(readFile(path), nullptr, false);
    ASSERT_TRUE(counters.is_object()) << readFile(path);
    // HCI (row 5): the chipset information request, group 0xF0 command 0x12.
    EXPECT_EQ(counters["messagesPerRow"], nlohmann::json({{"5", 1}}));
    EXPECT_EQ(counters["messagesPerKey"], nlohmann::json({{"5", {{"0x12F0", 1}}}}));
    EXPECT_EQ(counters["connects"], 1);
    EXPECT_EQ(counters["connectsPerRow"], nlohmann::json({{"5", 1}}));
    EXPECT_EQ(counters["connectAttempts"], 1);
    EXPECT_GE(counters["deviceOpens"].get<int>(), 1);
    // One 500 ms pause of the initialisation wait.
    EXPECT_EQ(counters["elapsedMs"], 500);
}

TEST(SimCountersE2E, AnUnwritableFileIsReportedWithoutChangingTheExitStatus) {
    kaeltest::TempDir dir;
    ToolResult r;
    {
        CountersFileVariable variable(dir.path() + "/missing/counters.json");
        r = runTool({"-VER"});
    }
    kaeltest::expectExitWord(r, 0);
    EXPECT_NE(r.err.find("kaelinfo: cannot write the counters file "), std::string::npos) << r.err;
}

}  // namespace
