// -FEAT and -FEAT -VALUE through the real binary on the default simulated machine.
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace {

using kaeltest::banner;
using kaeltest::expectExitWord;
using kaeltest::runTool;
using kaeltest::ToolResult;

// The name must have at most 45 characters: the subtraction is unsigned and would wrap for a
// longer one. "BIOS Version" has 12, so 33 blanks follow and the value starts 49 columns in.
std::string child(const std::string& name, const std::string& value) {
    return "    " + name + std::string(45 - name.size(), ' ') + value + "\n";
}

// One command line with what it must print and return. words needs at least two entries, because
// expectRun labels a failure with words[1].
struct ToolRun {
    std::vector<std::string> words;
    std::string output;  // after the banner
    // The whole status word. Where only the low byte arrives, 0x4320 and 0x4420 both come back as
    // 0x20, so the output text is what tells error 67 from error 68.
    uint32_t word;
};

// The EXPECT checks do not stop the test, so the rows after a failing one still run.
void expectRun(const ToolRun& run) {
    const ToolResult r = runTool(run.words);
    EXPECT_EQ(r.out, banner() + run.output) << run.words[1];
    expectExitWord(r, run.word);
}

const char kNotFound[] = "\nError 67: Feature not found.\n";
const char kNotAvailable[] = "\nError 68: Feature not available.\n";

// Names match without regard to case, and the reply uses the report's spelling. The line ends
// count too: an empty line follows FW Version but not VELKOR FW Version. An ARB SVN row answers to
// its usage name with IMAGE or SOURCE added, and a Bristel event keeps its report columns.
TEST(FeatureE2e, QueryEachKindOfName) {
    const ToolRun runs[] = {
        {{"-FEAT", "fw version"}, "FW Version: 16.1.25.1885 H Corporate\n\n", 0},
        {{"/feat", "velkor fw version"}, "VELKOR FW Version: 16.0.0.1168\n", 0},
        {{"-FEAT", "rot km image"}, "    ROT KM: 1   [minimum allowed: 1]\n", 0},
        {{"-FEAT", "ROT KM SOURCE"}, "    ROT KM: 1   [minimum allowed: 1]\n", 0},
        {{"-FEAT", "bristel event [4]"}, child("Bristel Event [4]", "PRTC Reset - Unknown"), 0},
        {{"-FEAT", "nvar configuration state"}, "NVAR Configuration State: Locked\n", 0},
        {{"-FEAT", "oem id fpf"}, "OEM ID FPF: 0x1D7A\n\n", 0},
        {{"-FEAT", "DNX SVN UEP"}, "DNX SVN UEP: 0x01\n\n", 0},
        {{"-FEAT", "FPF State"}, "FPF State: Clean - No blown fuses\n\n", 0},
        {{"-FEAT", "Yarvel Platform ID:"}, std::string("\n") + kNotAvailable, 0x4420},
        {{"-FEAT", "DNX SVN"}, kNotFound, 0x4320},
        {{"-FEAT", "no such feature"}, kNotFound, 0x4320},
        {{"-FEAT", std::string(70, 'x')}, kNotFound, 0x4320},
    };
    for (const ToolRun& run : runs) expectRun(run);
}

// The rows come after one line end and without the group heading.
TEST(FeatureE2e, QueryOfAGroupShowsItsRowsAsTheReportDoes) {
    const ToolResult r = runTool({"-FEAT", "Norvik(R) Kael Code Versions"});
    EXPECT_EQ(r.out, banner() + "\n" + child("BIOS Version", "TLVKS.0532.2024.0611.1402") +
                         child("KaelBx Version", "16.1.30.2255") + child("GbE Version", "0.3") +
                         child("Kaeli Driver Version", "2406.5.5.0") +
                         child("FW Version", "16.1.25.1885 H Corporate") +
                         child("Xandu Version", "2406.5.5.0") +
                         child("Wireless Hardware Version", "0x0042") +
                         child("Wireless Driver Version", "23.60.0.10"));
    expectExitWord(r, 0);
}

// The comparison ignores case but takes the whole value, so 16.1.25.1885 fails against
// 16.1.25.1885 H Corporate. A success line repeats the name as typed, and the two options may come
// in either order.
TEST(FeatureE2e, CompareEachOutcome) {
    const ToolRun runs[] = {
        {{"-FEAT", "fw version", "-VALUE", "16.1.25.1885 h CORPORATE"},
         "fw version: Success - Value matches FW value.\n", 0},
        {{"-VALUE", "locked", "-FEAT", "NVAR Configuration State"},
         "NVAR Configuration State: Success - Value matches FW value.\n", 0},
        {{"-FEAT", "rot km", "-VALUE", "1   [MINIMUM ALLOWED: 1]"},
         "rot km: Success - Value matches FW value.\n", 0},
        {{"-FEAT", "OEM ID FPF", "-VALUE", "0x1d7a"},
         "OEM ID FPF: Success - Value matches FW value.\n", 0},
        {{"-FEAT", "FPF State", "-VALUE", "clean - no blown fuses"},
         "FPF State: Success - Value matches FW value.\n", 0},
        {{"-FEAT", "FW Version", "-VALUE", "16.1.25.1885"},
         "\nError 69: FW Version actual value is - 16.1.25.1885 H Corporate.\n", 0x4521},
        {{"-FEAT", "PMC FW Version", "-VALUE", "1.0"},
         "\nError 69: PMC FW Version actual value is - 160.1.0.1034.\n", 0x4521},
        {{"-FEAT", "ROT KM IMAGE", "-VALUE", "1"}, kNotFound, 0x4320},
        {{"-FEAT", "Bristel Event [0]", "-VALUE", "x"}, kNotFound, 0x4320},
        {{"-FEAT", "Tolvar Information", "-VALUE", "x"}, kNotAvailable, 0x4420},
        // No row, IUP or NVAR setting: the name is too long for the rest, silently.
        {{"-FEAT", std::string(70, 'x'), "-VALUE", "x"}, "", 0x2801},
    };
    for (const ToolRun& run : runs) expectRun(run);
}

// A query and a comparison both end with the recovery error instead of a result.
TEST(FeatureE2e, EngineInRecovery) {
    // Naming the vector type inside the braces lets the loop deduce its initializer list; bare
    // nested braces would give it no type.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"-FEAT", "FW Version"},
          std::vector<std::string>{"-FEAT", "FW Version", "-VALUE", "x"}}) {
        const ToolResult r = runTool(words, kaeltest::profile("recovery"));
        EXPECT_EQ(r.out, banner() + "\nError 280: Detected Kael in recovery mode.\n");
        expectExitWord(r, 0x1180A);
    }
}

}  // namespace
