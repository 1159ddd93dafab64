// Start-up checks and the firmware status mode, through the real binary.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "app/tool_info.h"
#include "foundation/catalogue.h"
#include "foundation/fmt.h"
#include "tests/e2e/e2e_support.h"

namespace {

using kaeltest::runTool;
using kaeltest::ToolResult;
using kaeltest::banner;

// The comparison covers at most head.size() characters from position 0, so a text shorter than
// head compares unequal and gives false instead of throwing.
bool startsWith(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

TEST(StartupE2E, FirmwareStatusOnASupportedChipset) {
    ToolResult r = runTool({"-FWSTS"});
    EXPECT_TRUE(startsWith(r.out, banner() + "    FW Status Register1 ")) << r.out;
    EXPECT_NE(r.out.find("FW Status Register6"), std::string::npos);
    // The leading newline ties the match to the start of a line, so the word "Error" inside a
    // status line would not fail the test.
    EXPECT_EQ(r.out.find("\nError "), std::string::npos) << r.out;
    kaeltest::expectExitWord(r, 0);
}

TEST(StartupE2E, FirmwareStatusStillShownForRecoveryAndDisabledEngines) {
    const struct {
        const char* profile;
        const char* line;
    } cases[] = {
        {"recovery", "Current FW State                             Recovery"},
        {"disabled", "FW Mode Of Operation                         Alt Disable Mode"},
    };
    // Both engine states are what this mode is there to report, so neither counts as an error: the
    // register dump still comes first and the exit word stays 0.
    for (const auto& c : cases) {
        ToolResult r = runTool({"-FWSTS"}, kaeltest::profile(c.profile));
        EXPECT_TRUE(startsWith(r.out, banner() + "    FW Status Register1 ")) << c.profile;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        kaeltest::expectExitWord(r, 0);
    }
}

TEST(StartupE2E, UnreadableRegistersEndTheFirmwareStatusModeSilently) {
    ToolResult r = runTool({"-FWSTS"}, kaeltest::profile("registers_unreadable"));
    EXPECT_EQ(r.out, banner());
    // With the output ending at the banner, the exit word alone carries the failure: 0x3D0A is
    // status 61 (0x3D) above the exit code 0x0A.
    kaeltest::expectExitWord(r, 0x3D0A);
}

TEST(StartupE2E, UnsupportedChipsetEndsWith624) {
    ToolResult r = runTool({"-FWSTS"}, kaeltest::profile("unsupported_chipset"));
    EXPECT_EQ(r.out, banner() +
                         "\nError 624: Unsupported hardware platform. HW: Tolvar Linden-M. "
                         "Supported HW: Tolvar Kestrel-S.\n");
    // The status sits above the low byte, which holds the exit code: 0x270 is 624, followed by
    // 0x04.
    kaeltest::expectExitWord(r, 0x27004);
}

TEST(StartupE2E, FailedChipsetCheckAdds623AndTheFirstErrorDecides) {
    ToolResult r = runTool({"-FWSTS"}, kaeltest::profile("unknown_chipset"));
    EXPECT_EQ(r.out, banner() + "\nError 39: Tolvar is not supported.\n" +
                         "\nError 623: Unknown hardware platform.\n");
    // Both errors are printed, but 39 came first and keeps its place in the exit word; 623 appears
    // only in the text.
    kaeltest::expectExitWord(r, (39u << 8) | getStatusExitCode(39));
}

TEST(StartupE2E, VersionAndHelpNeverIdentifyTheChipset) {
    // On this same profile -FWSTS prints errors 39 and 623, so a chipset check made by either
    // option would show up here as an error line.
    for (const char* word : {"-VER", "-H"}) {
        ToolResult r = runTool({word}, kaeltest::profile("unknown_chipset"));
        EXPECT_EQ(r.out.find("\nError "), std::string::npos) << word;
        kaeltest::expectExitWord(r, 0);
    }
}

TEST(StartupE2E, VerboseCopyFileHoldsWhatWasShown) {
    kaeltest::TempDir dir;
    ToolResult r = runTool({"-FWSTS", "-VERBOSE", "run.log"}, "", dir.path());
    kaeltest::expectExitWord(r, 0);
    std::ifstream in(dir.path() + "/run.log", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::ostringstream text;
    text << in.rdbuf();
    std::string copy = text.str();
    // The file is read in binary mode, which keeps any carriage returns; removing them lets the
    // copy be compared with the captured output whatever line ending the file uses.
    copy.erase(std::remove(copy.begin(), copy.end(), '\r'), copy.end());
    EXPECT_EQ(copy, r.out);
    EXPECT_TRUE(startsWith(copy, banner()));
}

TEST(StartupE2E, CopyFileThatCannotBeCreatedEndsTheRun) {
    // The parent folder does not exist, so opening the copy file must fail. The run then stops
    // with an error straight after the banner, and the test leaves the exact error number open.
    ToolResult r = runTool({"-FWSTS", "-VERBOSE", "no_such_folder/run.log"});
    EXPECT_TRUE(startsWith(r.out, banner() + "\nError ")) << r.out;
    // Nothing of the mode ran.
    EXPECT_EQ(r.out.find("FW Status Register1"), std::string::npos);
    EXPECT_NE(r.exitCode, 0u);
}

}  // namespace
