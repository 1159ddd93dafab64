/*
 * Drives InitTool in-process and checks how far start-up gets for a given command line, user and
 * machine. The two library search calls are replaced by recorders, and the hooks count their runs,
 * so a test can tell which steps were reached from the recorded calls, the installed handlers and
 * the counters. Together the cases fix an order: the command line is parsed, the user's rights are
 * checked, the search is restricted, the console handler is installed, and the init hook runs
 * last. A start-up that fails runs the cleanup hook itself before it returns the exit status word.
 */
#include <string>
#include <vector>

#include "app/process_state.h"
#include "app/startup.h"
#include "foundation/catalogue.h"
#include "tests/app/app_fixture.h"

namespace {

using apptest::AppTest;
using apptest::Argv;

// What start-up asked of the library search.
std::vector<std::string> g_searchCalls;
// Tells an empty path from a null one, because Windows treats them differently: empty takes the
// current directory out of the DLL search, null restores the default order.
os::BOOL recordDllDirectory(const os::WCHAR* path) {
    g_searchCalls.push_back(path && path[0] == 0 ? "SetDllDirectoryW(\"\")" : "SetDllDirectoryW(?)");
    return os::TRUE_;
}
// The flags are recorded in decimal, so 0x800 appears as 2048 in the expected list.
os::BOOL recordDefaultDirectories(os::DWORD flags) {
    g_searchCalls.push_back("SetDefaultDllDirectories(" + std::to_string(flags) + ")");
    return os::TRUE_;
}

// The hooks are plain functions without parameters, so their counts live in globals that SetUp
// must clear for each test.
int g_initHookRuns = 0;
int g_cleanupHookRuns = 0;
// Fails without showing a message, so any error text or recorded first error would have to come
// from start-up itself.
StatusCode failingInitHook() {
    ++g_initHookRuns;
    return 5;
}
void countingCleanupHook() { ++g_cleanupHookRuns; }

class StartupTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // InitTool sets messaging and display up itself, as in a fresh process.
        app_resetProcessState();
        g_searchCalls.clear();
        g_initHookRuns = 0;
        g_cleanupHookRuns = 0;
        // Starts from the table in force and swaps two entries, which leaves the other calls on
        // the simulated system.
        os::Api t = os::api();
        t.SetDllDirectoryW = recordDllDirectory;
        t.SetDefaultDllDirectories = recordDefaultDirectories;
        os::setApi(t);
    }

    // The argument array lives just for this call; what the parser found stays in the result
    // member for the test to inspect.
    uint32_t init(const std::vector<std::string>& words, StartupHooks* hooks = nullptr) {
        Argv args(words);
        return InitTool(args.argc(), args.argv(), hooks, &result);
    }

    CommandLineResult result = 0;
};

TEST_F(StartupTest, EngineModeStartUpRestrictsTheSearchAndInstallsTheHandler) {
    EXPECT_EQ(init({"-FWSTS"}), 0u);
    EXPECT_EQ(result, cmdline_make(CMDLINE_VALID, RUNMODE_FWSTS));
    EXPECT_EQ(g_searchCalls, (std::vector<std::string>{"SetDllDirectoryW(\"\")",
                                                        "SetDefaultDllDirectories(2048)"}));
    const auto& handlers = os::sim::ctrlHandlers();
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers[0], &ConsoleCtrlHandler);
    // The handler passes the event on, so the system ends the process.
    EXPECT_FALSE(os::sim::raiseCtrlC());
    // Start-up succeeded here, so cleanup is left to the caller; null hooks are accepted.
    CleanupTool(nullptr);
}

class HandlerRefused : public StartupTest {
protected:
    std::string profile() const override {
        return R"({"failures": {"SetConsoleCtrlHandler": true}})";
    }
};

// A refused handler is not fatal: the word stays 0, and the notice is held back unless -VERBOSE is
// given.
TEST_F(HandlerRefused, OnlyAVerboseLineAndTheRunGoesOn) {
    const std::string line = "CTR-C handler settings failed. Don't interrupt program execution.";
    EXPECT_EQ(init({"-FWSTS"}), 0u);
    EXPECT_EQ(kaeltest::stdoutText().find(line), std::string::npos);
}

TEST_F(HandlerRefused, VerboseLineShownWithVerbose) {
    const std::string line = "CTR-C handler settings failed. Don't interrupt program execution.";
    EXPECT_EQ(init({"-FWSTS", "-VERBOSE"}), 0u);
    EXPECT_NE(kaeltest::stdoutText().find(line), std::string::npos);
}

class NonAdministrator : public StartupTest {
protected:
    std::string profile() const override { return R"({"token": {"user": "standard"}})"; }
};

TEST_F(NonAdministrator, EndsBeforeTheSearchTheHandlerAndTheChipset) {
    StartupHooks hooks{nullptr, countingCleanupHook};
    // 0x4A17 is status 74 (0x4A) above the exit code 0x17.
    EXPECT_EQ(init({"-FWSTS"}, &hooks), 0x4A17u);
    EXPECT_TRUE(g_searchCalls.empty());
    EXPECT_TRUE(os::sim::ctrlHandlers().empty());
    EXPECT_TRUE(kaeltest::counters().messagesPerRow.empty());
    EXPECT_EQ(g_cleanupHookRuns, 1);
}

// The same standard user that is refused for -FWSTS gets through with -VER.
TEST_F(NonAdministrator, VersionHelpAndExamplesNeedNoRights) {
    EXPECT_EQ(init({"-VER"}), 0u);
    EXPECT_EQ(result, cmdline_make(CMDLINE_VALID, RUNMODE_VERSION));
}

TEST_F(StartupTest, InitHookRunsLastAndItsFailureEndsSilently) {
    StartupHooks hooks{failingInitHook, countingCleanupHook};
    EXPECT_EQ(init({"-FWSTS"}, &hooks), (5u << 8) | getStatusExitCode(5));
    EXPECT_EQ(g_initHookRuns, 1);
    EXPECT_EQ(g_cleanupHookRuns, 1);
    EXPECT_EQ(messaging_getFirstError(), 0u);
    // The handler is already installed when the hook fails, which places the hook after it.
    EXPECT_EQ(os::sim::ctrlHandlers().size(), 1u);
}

TEST_F(StartupTest, RejectedLineEndsWith37AfterTheParsersScreen) {
    StartupHooks hooks{failingInitHook, countingCleanupHook};
    EXPECT_EQ(init({"-PAGE", "-PAGE"}, &hooks), 0x250Cu);
    EXPECT_EQ(cmdline_flags(result), 0u);
    EXPECT_EQ(g_initHookRuns, 0);
    EXPECT_EQ(g_cleanupHookRuns, 1);
    std::string out = kaeltest::stdoutText();
    EXPECT_NE(out.find("KaelInfoWin64.exe [-EXP]"), std::string::npos);
    // The error line is 43 characters long with its two newlines, so this checks that it comes
    // last, after the usage screen.
    EXPECT_EQ(out.substr(out.size() - 43), "\nError 37: Invalid command line option(s).\n");
}

TEST_F(StartupTest, HelpEndsCleanlyInsideStartUp) {
    EXPECT_EQ(init({"/?"}), 0u);
    // The word is 0 as for a normal start, so the HELP flag is what tells the two apart.
    EXPECT_EQ(cmdline_flags(result), CMDLINE_VALID | CMDLINE_HELP);
    EXPECT_TRUE(g_searchCalls.empty());
}

}  // namespace
