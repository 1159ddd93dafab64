// A -VERBOSE copy file that stops taking writes, through the real binary: the run goes on on
// the console, and the failed write is shown once and decides the exit status.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace {

using kaeltest::banner;
using kaeltest::runTool;
using kaeltest::ToolResult;

using Args = std::vector<std::string>;

const std::string kError15 = "\nError 15: Error occurred while writing to the file.\n";
const uint32_t kExitWord15 = 15u << 8 | getStatusExitCode(15);

// The banner is the first text to meet the failure: the error follows it, then every line
// that the same run shows with a copy file that takes its writes.
std::string withError15AfterTheBanner(const std::string& sound) {
    EXPECT_EQ(sound.compare(0, banner().size(), banner()), 0) << sound;
    return banner() + kError15 + sound.substr(banner().size());
}

Args plus(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(CopyFileE2E, CopyFileThatTakesNoWritesLeavesTheWholeRunOnTheConsole) {
    const std::string unwritable = R"({"base": "default", "files": {"writesFail": true}})";
    const struct {
        Args mode;
        const char* line;  // a line of the mode, so that the comparison means something
    } cases[] = {
        {{"-FWSTS"}, "FW Status Register1 "},
        {{}, "FW Version "},
    };
    for (const auto& c : cases) {
        const Args args = plus(c.mode, {"-VERBOSE", "run.log"});
        kaeltest::TempDir soundDir, failingDir;
        const ToolResult sound = runTool(args, "", soundDir.path());
        ASSERT_NE(sound.out.find(c.line), std::string::npos) << sound.out;
        const ToolResult r = runTool(args, unwritable, failingDir.path());
        EXPECT_EQ(r.out, withError15AfterTheBanner(sound.out));
        kaeltest::expectExitWord(r, kExitWord15);
        const std::filesystem::path copy = std::filesystem::path(failingDir.path()) / "run.log";
        EXPECT_TRUE(std::filesystem::exists(copy));
        EXPECT_EQ(kaeltest::readFile(copy.string()), "");
    }
}

#ifndef _WIN32
TEST(CopyFileE2E, FullDeviceAsTheCopyFile) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    kaeltest::TempDir soundDir;
    const ToolResult sound = runTool({"-VERBOSE", "run.log", "-FWSTS"}, "", soundDir.path());
    ASSERT_NE(sound.out.find("FW Status Register6 "), std::string::npos) << sound.out;
    const ToolResult r = runTool({"-VERBOSE", "/dev/full", "-FWSTS"});
    EXPECT_EQ(r.out, withError15AfterTheBanner(sound.out));
    kaeltest::expectExitWord(r, kExitWord15);
}
#endif

}  // namespace
