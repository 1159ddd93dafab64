// -FEAT and -FEAT -VALUE in-process: the command line's texts reach the query and the compare,
// and the exit status word of each outcome.
#include <string>
#include <vector>

#include "app/process_state.h"
#include "app/run_mode.h"
#include "app/startup.h"
#include "tests/app/app_fixture.h"

namespace {

using apptest::AppTest;

// One command line with the status its mode returns and the exit word that follows. The patch is
// JSON laid over the simulated machine; the default is an empty object and changes no key.
struct FeatureRun {
    const char* name;
    std::vector<std::string> words;
    StatusCode status;
    ExitStatusWord word;
    const char* patch = "{}";
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside
// FeatureRun; failures then show the case name.
void PrintTo(const FeatureRun& c, std::ostream* os) { *os << c.name; }

class FeatureModes : public AppTest, public ::testing::WithParamInterface<FeatureRun> {};

// The mode as main runs it, on the options the parser stored.
TEST_P(FeatureModes, ExitStatusWord) {
    const FeatureRun& c = GetParam();
    // The machine has to be patched before the mode runs, since the run reads its data from it.
    ASSERT_TRUE(kaeltest::patchSim(c.patch));
    const CommandLineResult parsed = parse(c.words);
    ASSERT_EQ(cmdline_flags(parsed), CMDLINE_VALID);
    const uint32_t mode = cmdline_ruleId(parsed);
    // Several cases expect status 0, which another mode could return as well, so the selected mode
    // is checked first.
    ASSERT_TRUE(mode == RUNMODE_FEATURE || mode == RUNMODE_COMPARE);
    const StatusCode s = DispatchRunMode(mode);
    EXPECT_EQ(s, c.status) << kaeltest::stdoutText();
    // The word is checked apart from the status because an error shown during the run takes
    // precedence. The empty nvar case returns 0 and still ends with 0x930E.
    EXPECT_EQ(ComputeExitStatus(s), c.word) << std::hex << ComputeExitStatus(s);
}

// The file exists but holds no bytes, which is a different case from a file that cannot be read.
const char kEmptyNvar[] =
    R"({"mca": {"fileService": {"files": {"0x10020100": {"data": ""}}}}})";
const char kUepUnreadable[] =
    R"({"mca": {"fileService": {"files": {"0x40003F00": {"data": "01", "uepResult": 3}}}}})";

// The word is the deciding status shifted left by eight plus a low byte: 67 is 0x43 and gives
// 0x4320, 69 is 0x45 and gives 0x4521. The 70-character name gives 67 when only queried but 40
// when compared, so the two modes treat a long name differently.
INSTANTIATE_TEST_SUITE_P(
    Runs, FeatureModes,
    ::testing::Values(
        FeatureRun{"value row", {"-FEAT", "FW Version"}, 0, 0},
        FeatureRun{"group", {"-feat", "IUPs Information"}, 0, 0},
        FeatureRun{"group without rows", {"-FEAT", "Yarvel Platform ID:"}, 68, 0x4420},
        FeatureRun{"row that does not apply", {"-FEAT", "Minimum Recovery Mode"}, 68, 0x4420},
        FeatureRun{"iup", {"-FEAT", "PMC FW Version"}, 0, 0},
        FeatureRun{"bristel event", {"/FEAT", "Bristel Event [1]"}, 0, 0},
        FeatureRun{"arb usage", {"-FEAT", "ROT KM SOURCE"}, 0, 0},
        FeatureRun{"nvar", {"-FEAT", "NVAR Configuration State"}, 0, 0},
        FeatureRun{"fuse", {"-FEAT", "OEM ID FPF"}, 0, 0},
        FeatureRun{"uep", {"-FEAT", "DNX SVN UEP"}, 0, 0},
        FeatureRun{"unknown", {"-FEAT", "No Such Feature"}, 67, 0x4320},
        FeatureRun{"seventy characters", {"-FEAT", std::string(70, 'F')}, 67, 0x4320},
        FeatureRun{"equal", {"-FEAT", "FW Version", "-VALUE", "16.1.25.1885 h corporate"}, 0, 0},
        FeatureRun{"equal, other case", {"-VALUE", "LOCKED", "-FEAT", "nvar configuration state"},
                   0, 0},
        FeatureRun{"different", {"-FEAT", "FW Version", "-VALUE", "16.1"}, 69, 0x4521},
        FeatureRun{"arb usage compared", {"-FEAT", "ROT KM", "-VALUE", "1   [minimum allowed: 1]"},
                   0, 0},
        FeatureRun{"fuse different", {"-FEAT", "OEM ID FPF", "-VALUE", "0x1"}, 69, 0x4521},
        FeatureRun{"compare unknown", {"-FEAT", "No Such Feature", "-VALUE", "1"}, 67, 0x4320},
        FeatureRun{"compare heading", {"-FEAT", "Tolvar Information", "-VALUE", "1"}, 68, 0x4420},
        FeatureRun{"compare long name", {"-FEAT", std::string(70, 'F'), "-VALUE", "1"}, 40,
                   0x2801},
        // The read's own error (267 for the refused read) is shown first and decides.
        FeatureRun{"uep unreadable", {"-FEAT", "DNX SVN UEP", "-VALUE", "1"}, 48, 0x10B0E,
                   kUepUnreadable},
        FeatureRun{"empty nvar", {"-FEAT", "NVAR Configuration State", "-VALUE", "Disabled"}, 0,
                   0x930E, kEmptyNvar}));

// FW Version succeeds on the default machine in the cases above. Here both modes return the
// recovery status instead, which shows that the engine is prepared before the name is looked up or
// compared.
TEST_F(AppTest, FeatureModesPrepareTheEngineFirst) {
    ASSERT_TRUE(kaeltest::patchSim(R"({"driver": {"registers": ["0x90000252", 0, 0, 0, 0, 0]}})"));
    ASSERT_EQ(cmdline_ruleId(parse({"-FEAT", "FW Version"})), RUNMODE_FEATURE);
    EXPECT_EQ(DispatchRunMode(RUNMODE_FEATURE), STATUS_RECOVERY);
    // Drops the options and messages of the first run so that the second line starts fresh. The
    // captured console is not cleared, so the text compared below holds the error twice.
    app_resetState();
    ASSERT_EQ(cmdline_ruleId(parse({"-FEAT", "FW Version", "-VALUE", "x"})), RUNMODE_COMPARE);
    EXPECT_EQ(DispatchRunMode(RUNMODE_COMPARE), STATUS_RECOVERY);
    EXPECT_EQ(kaeltest::stdoutText(), "\nError 280: Detected Kael in recovery mode.\n"
                                      "\nError 280: Detected Kael in recovery mode.\n");
    EXPECT_EQ(ComputeExitStatus(STATUS_RECOVERY), 0x1180Au);
}

}  // namespace
