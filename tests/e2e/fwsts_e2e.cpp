// -FWSTS and the start-up chipset check, through the real binary on simulated machines.
#include <cstdio>
#include <string>

#include "foundation/catalogue.h"
#include "tests/e2e/e2e_support.h"

namespace {

using kaeltest::profile;
using kaeltest::runTool;
using kaeltest::ToolResult;

// The value starts in column 49, the same as in line(): 4 spaces, 18 characters of label and the
// number left-aligned in 27 make 49. With 10 characters of hex value and the newline the text is
// 60 long, so it fits the buffer.
std::string registerLine(int number, uint32_t value) {
    char text[80];
    snprintf(text, sizeof text, "    FW Status Register%-27d0x%08X\n", number, value);
    return text;
}

// The array reference accepts exactly six registers. Index 0 prints as register 1, and the blank
// line that closes the block is part of the expected text.
std::string registerLines(const uint32_t (&regs)[6]) {
    std::string out;
    for (int i = 0; i < 6; ++i) out += registerLine(i + 1, regs[i]);
    return out + "\n";
}

// A label may have at most 45 characters. A longer one would wrap the unsigned subtraction and
// make the string constructor throw.
std::string line(const std::string& label, const std::string& value) {
    return "    " + label + std::string(45 - label.size(), ' ') + value + "\n";
}

// The status sits above the low byte and the process exit code in it: status 624 (0x270) with exit
// code 4 gives 0x27004.
uint32_t exitWord(StatusCode status) { return status << 8 | getStatusExitCode(status); }

// The size test must come first, since a tail longer than the text would wrap the start position
// and make compare throw.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Registers 1 0x245, 2 0x30120000, 3 0, 4 4 on SPI storage.
const std::string kHealthyDecode =
    line("Current FW State", "Normal") + line("Flash Partition Table", "Valid") +
    line("FW Memory State", "CM0 with UMA") + line("FW Initialization", "Complete") +
    line("BUP Loading state", "Success") + line("FW Error Code", "No Error") +
    line("FW Mode Of Operation", "Normal") + line("SPI Flash Log", "Present") +
    line("FW Loading Phase", "BringUp") + line("FW Loading Phase Status", "CM0") +
    line("Kael File System Corrupted", "No") + line("RPMC status", "OK");

// Matching registers and decode as one string at the very end proves that nothing, not even a
// heading, stands between them or after them.
TEST(FwStsE2e, HealthyEngine) {
    const ToolResult r = runTool({"-FWSTS"}, profile("fwsts_healthy"));
    const uint32_t regs[6] = {0x245, 0x30120000, 0, 4, 0x1234, 0x40000000};
    EXPECT_TRUE(endsWith(r.out, registerLines(regs) + kHealthyDecode + "\n")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("General FW Information")) << r.out;
    // The leading newline matters: a search for the bare word would hit the "FW Error Code" row of
    // a healthy report.
    EXPECT_EQ(std::string::npos, r.out.find("\nError ")) << r.out;
    kaeltest::expectExitWord(r, 0);
}

// Also covers the lower-case spelling and the slash prefix. The heading is expected between the
// blank line after the registers and the first decoded row.
TEST(FwStsE2e, HealthyEngineVerboseShowsTheHeading) {
    const ToolResult r = runTool({"-fwsts", "/verbose"}, profile("fwsts_healthy"));
    const uint32_t regs[6] = {0x245, 0x30120000, 0, 4, 0x1234, 0x40000000};
    EXPECT_NE(std::string::npos,
              r.out.find(registerLines(regs) + "General FW Information\n" + kHealthyDecode + "\n"))
        << r.out;
    kaeltest::expectExitWord(r, 0);
}

// Recovery is a state to report here, not a failure, so the exit word stays 0. The value modes
// such as -INTVER end with error 280 on an engine in recovery.
TEST(FwStsE2e, EngineInRecoveryStillShowsItsRegisters) {
    const ToolResult r = runTool({"-FWSTS"}, profile("fwsts_recovery"));
    const uint32_t regs[6] = {0x242, 0x10270000, 0, 0, 0, 0};
    EXPECT_NE(std::string::npos, r.out.find(registerLines(regs))) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(line("Current FW State", "Recovery"))) << r.out;
    // Both rows are searched as one string, so they must be adjacent and in this order.
    EXPECT_NE(std::string::npos,
              r.out.find(line("FW Loading Phase", "RBE") +
                         line("FW Loading Phase Status", "RBE_PHASE_STATUS_END_GFSP3")))
        << r.out;
    kaeltest::expectExitWord(r, 0);
}

TEST(FwStsE2e, DisabledEngineLeavesOutTheReplayProtectionLine) {
    const ToolResult r = runTool({"-FWSTS"}, profile("fwsts_disabled"));
    EXPECT_NE(std::string::npos,
              r.out.find(line("FW Mode Of Operation", "Temporary Disable mode"))) << r.out;
    EXPECT_TRUE(endsWith(r.out, line("Kael File System Corrupted", "No") + "\n")) << r.out;
    // The short prefix covers the RPMC label as well as an RPMB one, whichever the storage type
    // would select.
    EXPECT_EQ(std::string::npos, r.out.find("RPM")) << r.out;
    kaeltest::expectExitWord(r, 0);
}

// The chipset names are not spelled out, so the test cuts the message at its fixed parts and
// requires a non-empty name in each gap.
TEST(FwStsE2e, UnsupportedChipsetNamesBothChipsets) {
    const ToolResult r = runTool({"-FWSTS"}, profile("fwsts_unsupported_chipset"));
    const std::string head = "\nError 624: Unsupported hardware platform. HW: ";
    const size_t at = r.out.find(head);
    // Must stop the test on failure, because the substr below would otherwise start from a wrapped
    // npos.
    ASSERT_NE(std::string::npos, at) << r.out;
    const std::string rest = r.out.substr(at + head.size());
    const size_t supported = rest.find(". Supported HW: ");
    ASSERT_NE(std::string::npos, supported) << r.out;
    EXPECT_GT(supported, 0u);                  // the detected chipset's name
    EXPECT_TRUE(endsWith(rest, ".\n")) << r.out;  // the supported chipset's name, then "."
    // The separator is 16 characters long, so the left side is where the second name starts and
    // the right side is the position of the closing full stop.
    EXPECT_LT(supported + 16, rest.size() - 2);
    EXPECT_EQ(std::string::npos, r.out.find("Status Register")) << r.out;
    kaeltest::expectExitWord(r, 0x27004);
}

TEST(FwStsE2e, FailedChipsetCheckShowsItsStatusThen623) {
    const ToolResult r = runTool({"-FWSTS"}, profile("fwsts_unknown_chipset"));
    EXPECT_TRUE(endsWith(r.out, "\nError 39: Tolvar is not supported.\n"
                                "\nError 623: Unknown hardware platform.\n"))
        << r.out;
    // The exit word keeps the first status, 39, although 623 is the last message printed.
    kaeltest::expectExitWord(r, exitWord(39));
}

TEST(FwStsE2e, NoKaeliDeviceFallsBackToTheSmbiosCopy) {
    // The chipset comes from the device tree, the registers from the firmware's SMBIOS copy,
    // and the storage type cannot be asked, so the label is the SPI one.
    const ToolResult r = runTool({"-FWSTS"}, profile("fwsts_no_device"));
    const uint32_t regs[6] = {0x245, 0x30120000, 0, 0, 0, 0};
    EXPECT_NE(std::string::npos, r.out.find(registerLines(regs))) << r.out;
    EXPECT_TRUE(endsWith(r.out, line("RPMC status", "OK") + "\n")) << r.out;
    kaeltest::expectExitWord(r, 0);
}

}  // namespace
