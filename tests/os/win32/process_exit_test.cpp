#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/os/win32/host_fixture.h"
#include "tests/os/win32/win32_helpers.h"

namespace {

constexpr const char* kChildVariable = "KAEL_WIN32_CHILD";
constexpr int kExitWord = 0x00027001;  // status 624 above exit-code byte 1
std::string g_marker;

void writeMarker() {
    if (FILE* file = std::fopen(g_marker.c_str(), "w")) std::fclose(file);
}

// Started again by the tests below: "exit|<marker>" ends through the seam's ExitProcess,
// "crash" dies on an access violation. Runs before the tests would.
struct ChildMode {
    ChildMode() {
        const char* mode = std::getenv(kChildVariable);
        if (!mode) return;
        if (std::strncmp(mode, "exit|", 5) == 0) {
            g_marker = mode + 5;
            std::atexit(writeMarker);
            os::setApi(os::hostApi());
            os::api().ExitProcess(kExitWord);
        }
        if (std::strcmp(mode, "crash") == 0) {
            volatile int* volatile nowhere = nullptr;
            *nowhere = 1;
        }
        std::_Exit(3);
    }
} g_childMode;

TEST(ProcessExitTest, ExitKeepsTheWholeWordAndRunsExitHandlers) {
    const std::string marker = win32test::tempPath("exit_marker");
    uint32_t code = 0;
    ASSERT_TRUE(win32test::runSelf("", kChildVariable, ("exit|" + marker).c_str(), &code));
    EXPECT_EQ(code, static_cast<uint32_t>(kExitWord));
    FILE* file = std::fopen(marker.c_str(), "r");
    EXPECT_NE(file, nullptr) << "exit handlers did not run";
    if (file) std::fclose(file);
    std::remove(marker.c_str());
}

// A crash must never look like success (the CI's Wine prefix has no crash debugger).
TEST(ProcessExitTest, CrashingChildFails) {
    uint32_t code = 0;
    ASSERT_TRUE(win32test::runSelf("", kChildVariable, "crash", &code));
    EXPECT_EQ(code, 0xC0000005u);
}

}  // namespace
