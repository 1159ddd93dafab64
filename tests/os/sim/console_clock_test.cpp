// The scripted console, the virtual clock and the environment of the simulated machine.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "os/api.h"
#include "tests/support/sim_machine.h"

namespace {

using namespace os;

// Runs the API table against a simulated machine built from a JSON profile and checks what a
// program would see of its console, clock and environment. Each test creates its own SimMachine
// first, since the later api() calls act on the profile it loads. Console output, key presses,
// Ctrl+C and time are driven through the os::sim and kaeltest helpers, so no real terminal or real
// waiting is involved. Environment lookups mix both worlds: a variable set on the host takes
// precedence over the profile.
struct WindowCase {
    int width, height;
    // Inclusive edges, so each is one less than the size: width 80 gives right 79. The bottom is
    // compared with the window's height difference, not with an absolute row.
    int16_t right, bottom;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class ConsoleWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ConsoleWindowTest, ScreenBufferInfoFollowsTheProfile) {
    const WindowCase& c = GetParam();
    kaeltest::SimMachine sim(R"({"console": {"width": )" + std::to_string(c.width) +
                             R"(, "height": )" + std::to_string(c.height) + "}}");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(api().GetConsoleScreenBufferInfo(api().GetStdHandle(STD_OUTPUT_HANDLE), &info));
    EXPECT_EQ(info.dwSize.X, c.width);
    EXPECT_EQ(info.srWindow.Right, c.right);
    // Subtracting Top keeps the check valid if the window does not start at row 0 of the buffer.
    EXPECT_EQ(info.srWindow.Bottom - info.srWindow.Top, c.bottom);
}

// The 0x0 case yields -1 for both edges, so code that computes right - left + 1 arrives at a width
// of 0.
INSTANTIATE_TEST_SUITE_P(Sizes, ConsoleWindowTest,
                         ::testing::Values(WindowCase{80, 25, 79, 24}, WindowCase{120, 1, 119, 0},
                                           WindowCase{0, 0, -1, -1}));

TEST(SimConsole, RedirectedOutputHasNoConsoleInformation) {
    kaeltest::SimMachine sim(R"({"console": {"isConsole": false}})");
    HANDLE out = api().GetStdHandle(STD_OUTPUT_HANDLE);
    EXPECT_EQ(api().GetFileType(out), FILE_TYPE_DISK);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_FALSE(api().GetConsoleScreenBufferInfo(out, &info));
    EXPECT_EQ(api().GetLastError(), ERROR_INVALID_HANDLE);
    // Setting a colour must fail in the same way as the query, so that callers cannot colour
    // output that goes to a file.
    EXPECT_FALSE(api().SetConsoleTextAttribute(out, 12));
    EXPECT_EQ(api().GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(SimConsole, RecordsAttributesCapturesTextAndPlaysKeys) {
    kaeltest::SimMachine sim(R"({"console": {"attributes": "0x17", "keys": [65, 3]}})");
    HANDLE out = api().GetStdHandle(STD_OUTPUT_HANDLE);
    EXPECT_EQ(api().GetFileType(out), FILE_TYPE_CHAR);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(api().GetConsoleScreenBufferInfo(out, &info));
    EXPECT_EQ(info.wAttributes, 0x17);
    ASSERT_TRUE(api().SetConsoleTextAttribute(out, 0x1C));
    ASSERT_TRUE(api().GetConsoleScreenBufferInfo(out, &info));
    EXPECT_EQ(info.wAttributes, 0x1C);
    // The record holds only attributes that were set. The starting 0x17 from the profile is not
    // part of it.
    EXPECT_EQ(os::sim::consoleAttributes(), (std::vector<WORD>{0x1C}));

    std::fputs("line one\n", api().StdStream(1));
    std::fputs("oops\n", api().StdStream(2));
    EXPECT_EQ(kaeltest::stdoutText(), "line one\n");
    EXPECT_EQ(kaeltest::stderrText(), "oops\n");
    // Without the clear, the captured text would still begin with "line one".
    os::sim::clearConsoleOutput();
    std::fputs("two", api().StdStream(1));
    EXPECT_EQ(kaeltest::stdoutText(), "two");

    EXPECT_EQ(api().GetKeyNoEcho(), 65);
    EXPECT_EQ(api().GetKeyNoEcho(), 3);
    // The two scripted keys are used up by now. A pushed key is served before the fallback to
    // Enter sets in.
    os::sim::pushKeys({'x'});
    EXPECT_EQ(api().GetKeyNoEcho(), 'x');
    EXPECT_EQ(api().GetKeyNoEcho(), 13);   // past the script: Enter
}

// TRUE_ claims the event and ends the search. FALSE_ hands it on to the handler registered before.
BOOL takeCtrlC(DWORD) { return TRUE_; }
BOOL passCtrlC(DWORD) { return FALSE_; }

TEST(SimConsole, CtrlCGoesToTheLastHandlerFirst) {
    kaeltest::SimMachine sim;
    ASSERT_TRUE(api().SetConsoleCtrlHandler(passCtrlC, TRUE_));
    EXPECT_FALSE(os::sim::raiseCtrlC());   // would end the process
    ASSERT_TRUE(api().SetConsoleCtrlHandler(takeCtrlC, TRUE_));
    // passCtrlC is still registered and would decline, so success shows that the newer takeCtrlC
    // was consulted.
    EXPECT_TRUE(os::sim::raiseCtrlC());
    ASSERT_TRUE(api().SetConsoleCtrlHandler(takeCtrlC, FALSE_));
    // FALSE_ as the second argument removes the handler, which leaves only passCtrlC in the list.
    EXPECT_EQ(os::sim::ctrlHandlers().size(), 1u);
}

TEST(SimClock, SleepAdvancesVirtualTimeOnly) {
    kaeltest::SimMachine sim(R"({"clock": {"startMs": 5000, "utcSeconds": 1700000000}})");
    const ULONGLONG t0 = api().GetTickCount64();
    EXPECT_EQ(t0, 5000u);
    api().Sleep(500);
    api().Sleep(2000);
    EXPECT_EQ(api().GetTickCount64(), 7500u);
    EXPECT_EQ(kaeltest::counters().sleeps, 2u);
    EXPECT_EQ(kaeltest::counters().sleptMs, 2500u);
    int64_t s = 0;
    uint32_t ms = 0;
    api().GetSystemTimeUtc(&s, &ms);
    // Both clocks move together: 500 + 2000 ms of sleep turn 1700000000 s into 1700000002 s and
    // 500 ms, just as the tick count went from 5000 to 7500.
    EXPECT_EQ(s, 1700000002);
    EXPECT_EQ(ms, 500u);
}

TEST(SimClock, WaitOnAnUnsignalledEventAdvancesByItsTimeout) {
    kaeltest::SimMachine sim;
    HANDLE e = api().CreateEventA(nullptr, FALSE_, FALSE_, nullptr);
    const ULONGLONG t0 = api().GetTickCount64();
    // Nobody signals the event, so the wait can only end by its timeout, and the virtual clock has
    // to jump by the full 10000 ms.
    EXPECT_EQ(api().WaitForSingleObject(e, 10000), WAIT_TIMEOUT);
    EXPECT_EQ(api().GetTickCount64() - t0, 10000u);
    api().CloseHandle(e);
}

struct EnvCase {
    const char* name;
    const char* expected;   // null: unset
};

TEST(SimEnvironment, FolderVariablesComeFromTheProfileUnlessTheRealOneIsSet) {
    // The j delimiter is needed because the text contains )" after x86, which would end a plain
    // raw string early.
    kaeltest::SimMachine sim(R"j({"root": "/sim", "environment": {"ProgramData": "/data", "ProgramFiles(x86)": null}})j");
    // The two spellings of windir must give the same answer, as variable names ignore case on
    // Windows.
    const EnvCase cases[] = {{"windir", "/sim/Windows"},
                             {"WINDIR", "/sim/Windows"},
                             {"ProgramData", "/data"},
                             {"ProgramFiles", "/sim/Program Files"},
                             {"ProgramFiles(x86)", nullptr}};
    for (const EnvCase& c : cases) {
        if (std::getenv(c.name)) continue;   // the real environment wins
        char* v = nullptr;
        // A nonzero start value proves that DupEnv writes 0 for an unset variable instead of
        // leaving the size alone.
        size_t n = 99;
        EXPECT_EQ(api().DupEnv(&v, &n, c.name), 0) << c.name;
        if (c.expected) {
            ASSERT_NE(v, nullptr) << c.name;
            EXPECT_STREQ(v, c.expected);
            EXPECT_EQ(n, std::strlen(c.expected) + 1);
        } else {
            EXPECT_EQ(v, nullptr) << c.name;
            EXPECT_EQ(n, 0u);
        }
        // The caller owns the copy. Freeing null is harmless, so the unset case needs no branch.
        std::free(v);
    }
    // Other variables come from the host.
    char* path = nullptr;
    size_t n = 0;
    api().DupEnv(&path, &n, "PATH");
    // Compares only presence, since the host may lack PATH altogether.
    EXPECT_EQ(path != nullptr, std::getenv("PATH") != nullptr);
    std::free(path);
}

}  // namespace
