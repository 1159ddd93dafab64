// -ULMARVER, -INTVER and -TOLVARBIND through the real binary on simulated machines.
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/e2e_support.h"

namespace {

using kaeltest::banner;
using kaeltest::expectExitWord;
using kaeltest::profile;
using kaeltest::runTool;
using kaeltest::ToolResult;

// The default machine with one message fault on the HCI or MCA request of the key.
std::string withFault(const char* key, const char* fault) {
    // The fault is pasted in unescaped as further members of the object that holds the key, so it
    // must be valid JSON members without braces. Key 0x02FF with a result fault gives {"key":
    // "0x02FF", "kind": "result", "result": 137}.
    return std::string(R"({"base": "default", "driver": {"messageFaults": [{"key": ")") + key +
           "\", " + fault + "}]}}";
}

// Binary mode keeps every byte as written. A file that cannot be opened reads as an empty string,
// so a comparison with expected content fails instead of throwing.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RunModesE2e, UlmarVersion) {
    ToolResult r = runTool({"-ULMARVER"});
    EXPECT_EQ(r.out, banner() + "Norvik(R) Ulmar Version: 16.1.25.1885\n");
    expectExitWord(r, 0);

    // The last part is padded to four digits, so 7 prints as 0007, while 1885 in the first run
    // already fills the width.
    r = runTool({"/ulmarver"}, R"({"base": "default", "hci": {"fwVersion": {"ulmar": "16.2.1.7"}}})");
    EXPECT_EQ(r.out, banner() + "Norvik(R) Ulmar Version: 16.2.1.0007\n");
    expectExitWord(r, 0);
}

// The whole output is compared, so the injected result 137 must not show up as a message of its
// own. The exit word is 78 (0x4E) above exit code 0x22.
TEST(RunModesE2e, UlmarVersionFailureShowsOnly78) {
    const ToolResult r =
        runTool({"-ULMARVER"}, withFault("0x02FF", R"("kind": "result", "result": 137)"));
    EXPECT_EQ(r.out, banner() + "\nError 78: Failed to retrieve Norvik (R) Ulmar version.\n");
    expectExitWord(r, 0x4E22);
}

TEST(RunModesE2e, InternalBuildVersionInDecimal) {
    const ToolResult r = runTool({"-INTVER"});
    EXPECT_EQ(r.out, banner() + "Norvik(R) Internal Build Version: 25531\n");
    expectExitWord(r, 0);
}

// A reply cut to one byte counts as a failed query, just as an error result does for the Ulmar
// version.
TEST(RunModesE2e, InternalBuildVersionFailureShowsOnly79) {
    const ToolResult r = runTool({"-intver"}, withFault("0x13F0", R"("kind": "short", "bytes": 1)"));
    EXPECT_EQ(r.out,
              banner() + "\nError 79: Failed to retrieve Norvik (R) Internal Build Version.\n");
    expectExitWord(r, 0x4F22);
}

// Both modes stop before printing a value: 280 is 0x118, which with exit code 0x0A gives 0x1180A.
TEST(RunModesE2e, ValueModesOnAnEngineInRecovery) {
    for (const char* word : {"-ULMARVER", "-INTVER"}) {
        const ToolResult r = runTool({word}, profile("recovery"));
        EXPECT_EQ(r.out, banner() + "\nError 280: Detected Kael in recovery mode.\n") << word;
        expectExitWord(r, 0x1180A);
    }
}

TEST(RunModesE2e, VerboseValueModeShowsTheRegistersFirst) {
    const ToolResult r = runTool({"-INTVER", "-VERBOSE"});
    // Register 6 is the last row of the block, so a version line found after it follows all the
    // registers.
    const size_t registers = r.out.find("FW Status Register6");
    ASSERT_NE(registers, std::string::npos) << r.out;
    EXPECT_GT(r.out.find("Norvik(R) Internal Build Version: 25531\n"), registers) << r.out;
    expectExitWord(r, 0);
}

// The dump is 82 hex digits without separators, two for each of the 41 bytes in kBindingBytes.
const char kBindingScreen[] =
    "Tolvar Binding Information\n"
    "00112233445566778899AABBCCDDEEFF0A1B2C3D4E5F60718293A4B5C6D7E8F9010203040506070809\n\n"
    "Host SW Sequencing\n"
    "    Configured State: 5\n"
    "    Current State: Enabled / 1\n\n";

// The data begins with a zero byte, so a string must be built from it with the explicit length 41;
// without it the string would be empty.
const char kBindingBytes[] =
    "\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF\x0A\x1B\x2C\x3D\x4E"
    "\x5F\x60\x71\x82\x93\xA4\xB5\xC6\xD7\xE8\xF9\x01\x02\x03\x04\x05\x06\x07\x08\x09";

TEST(RunModesE2e, ChipsetBindingDumpAndFile) {
    kaeltest::TempDir dir;
    const std::string file = dir.path() + "/tolvar_bind.bin";
    // The old content is longer than the 41 bytes written later, so leftovers would show if the
    // file were not truncated. The temporary stream closes at the end of this statement, before
    // the tool runs.
    std::ofstream(file, std::ios::binary) << std::string(64, 'z');  // replaced by the run
    ToolResult r = runTool({"-TOLVARBIND"}, profile("tolvar_binding"), dir.path());
    EXPECT_EQ(r.out, banner() + kBindingScreen);
    expectExitWord(r, 0);
    EXPECT_EQ(readAll(file), std::string(kBindingBytes, 41));

    // A second run on other data overwrites the file.
    const std::string other = R"({"base": "default", "hci": {"chipset": {"deviceId": "0x5188"}},
        "mca": {"chipsetBinding": {"data": ")" + std::string(82, 'A') + R"(", "state": 5}}})";
    // The device id is set along with the data because the default machine's chipset is refused
    // with error 63. The 82 digits A become 41 bytes of 0xAA.
    r = runTool({"-TOLVARBIND"}, other, dir.path());
    expectExitWord(r, 0);
    EXPECT_NE(r.out.find("    Current State: Disabled / 0\n"), std::string::npos) << r.out;
    EXPECT_EQ(readAll(file), std::string(41, '\xAA'));
}

TEST(RunModesE2e, ChipsetBindingOnAnotherChipsetIs63) {
    kaeltest::TempDir dir;
    const ToolResult r = runTool({"-TOLVARBIND"}, "", dir.path());
    EXPECT_EQ(r.out, banner() + "\nError 63: Unknown or unsupported hardware platform.\n");
    expectExitWord(r, 0x3F04);
    // Opening for reading never creates a file, so a failed open shows that the refused run left
    // none behind.
    std::ifstream in(dir.path() + "/tolvar_bind.bin");
    EXPECT_FALSE(in.good());
}

}  // namespace
