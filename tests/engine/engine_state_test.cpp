// The wait for the engine's initialisation, the state derivation and the register read-and-show.
#include <string>

#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "engine/fwsts.h"
#include "foundation/display.h"
#include "foundation/messaging.h"
#include "tests/engine/fwsts_sim_profile.h"
#include "tests/support/sim_machine.h"

using namespace fwststest;
using kaeltest::counters;

namespace {

// Checks how the engine's start-up state follows from register 1, how long the wait for it polls,
// and what the register display reads and prints. A test scripts the simulated machine with use(),
// calls an fwsts function and compares status, outputs, register reads, sleeps and virtual time.
// The script must stand before the call, because successive reads of register 1 take successive
// scripted values and the last one repeats. Outputs are preset to odd values such as 77 or 9, so
// that an output left alone by a failing call can be told from a written one.
struct StateCase {
    uint32_t reg1;
    FwInitState state;
};

// Low four bits of 2 mean recovery; otherwise bits 16 to 19 mean disabled when they hold 2, 3, 4,
// 5 or 7. So 0x00020245 (low bits 5, mode 2) is disabled, while 0x00020002 has the same mode but
// is in recovery. Modes 1, 6, 8 and 15 count as normal.
TEST(EngineState, StateFromRegister1RecoveryFirstThenDisabledModes) {
    const StateCase cases[] = {
        {0x00000245, FW_INIT_NORMAL},
        {0x00000242, FW_INIT_RECOVERY},
        {0x00020002, FW_INIT_RECOVERY},  // recovery is tested before the disable modes
        {0x00020245, FW_INIT_DISABLED},
        {0x00030245, FW_INIT_DISABLED},
        {0x00040245, FW_INIT_DISABLED},
        {0x00050245, FW_INIT_DISABLED},
        {0x00070245, FW_INIT_DISABLED},
        {0x00010245, FW_INIT_NORMAL},
        {0x00060245, FW_INIT_NORMAL},
        {0x00080245, FW_INIT_NORMAL},
        {0x000F0244, FW_INIT_NORMAL},
    };
    for (const StateCase& c : cases)
        EXPECT_EQ(c.state, fwsts_stateFromRegister1(c.reg1)) << std::hex << c.reg1;
}

// The message path set up for one test, writing to the captured console.
struct MessagePath {
    MessagePath() {
        messaging_init(nullptr);
        display_init(nullptr, "", 0, 0);
    }
    // Runs in the reverse order of the constructor, and also when a failed assertion leaves the
    // test early.
    ~MessagePath() {
        display_reset();
        messaging_deinit();
    }
};

class EngineStateSim : public kaeltest::SimTest {
protected:
    // A new machine state: fault scripts and counters start afresh.
    void use(const Json& patch) {
        // Patches add up within a test: what the new one does not name keeps its value. The six
        // registers are one array, so they are replaced together.
        ASSERT_TRUE(kaeltest::patchSim(patch.dump()));
        os::sim::resetRuntime();
    }
    // The counters are indexed from 0, so index 0 is register 1. Failed attempts count as reads
    // too.
    uint64_t reg1Reads() { return counters().registerReadsPerIndex[0]; }
};

TEST_F(EngineStateSim, EngineAlreadyUpCostsTwoReadsAndNoWait) {
    use(driverRegisters(driverRegister({kHealthyReg1})));
    FwInitState state = 77;
    const uint64_t start = kaeltest::virtualMs();
    EXPECT_EQ(0u, fwsts_waitInitComplete(0, &state));
    EXPECT_EQ(FW_INIT_NORMAL, state);
    // One read comes before the polling and one in its first pass, which finds bit 9 set and ends
    // without sleeping.
    EXPECT_EQ(2u, reg1Reads());
    EXPECT_EQ(0u, counters().sleeps);
    EXPECT_EQ(start, kaeltest::virtualMs());
}

TEST_F(EngineStateSim, EngineThatNeverComesUpCostsElevenReadsAndTenWaits) {
    // Ten reads without bit 9, then a disabled engine: the state is that of the eleventh read.
    std::vector<uint32_t> values(10, 0x00000005);
    // This value lacks bit 9 as well, so the last pass also sleeps: one first read and ten passes
    // give 11 reads and 10 sleeps of 500 ms.
    values.push_back(0x00030005);
    use(driverRegisters(driverRegister(values)));
    FwInitState state = 77;
    const uint64_t start = kaeltest::virtualMs();
    // Running out of passes is no error; the caller gets status 0 and whatever state the last
    // value gives.
    EXPECT_EQ(0u, fwsts_waitInitComplete(0, &state));
    EXPECT_EQ(FW_INIT_DISABLED, state);
    EXPECT_EQ(11u, reg1Reads());
    EXPECT_EQ(10u, counters().sleeps);
    EXPECT_EQ(start + 5000, kaeltest::virtualMs());
}

TEST_F(EngineStateSim, InitialisationCompletingOnTheFourthRead) {
    use(driverRegisters(driverRegister({0x5, 0x5, 0x5, 0x00000242})));
    FwInitState state = 77;
    EXPECT_EQ(0u, fwsts_waitInitComplete(0, &state));
    EXPECT_EQ(FW_INIT_RECOVERY, state);
    // The first read and passes 0 and 1 see 0x5, and those two passes sleep. Pass 2 sees bit 9 in
    // 0x242 and stops, and the low bits 2 make the state recovery.
    EXPECT_EQ(4u, reg1Reads());
    EXPECT_EQ(2u, counters().sleeps);
}

TEST_F(EngineStateSim, ReadFailureInTheThirdPassIsReturnedAndStateLeftAlone) {
    // The first read and passes 0 and 1 succeed; pass 2 fails all three I/O control attempts.
    use(driverRegisters(driverRegister({0x5}, Json::array({"ok", "ok", "ok", "fail", "fail",
                                                           "fail"}))));
    FwInitState state = 77;
    const uint64_t start = kaeltest::virtualMs();
    EXPECT_EQ(61u, fwsts_waitInitComplete(0, &state));
    EXPECT_EQ(77u, state);
    // Two poll waits of 500 ms, then the driver's three attempts with their 2000 ms pauses.
    EXPECT_EQ(6u, reg1Reads());
    // The third attempt is followed by a pause too, so the failed pass takes 6000 ms of the 7000
    // in all.
    EXPECT_EQ(start + 2 * 500 + 3 * 2000, kaeltest::virtualMs());
}

TEST_F(EngineStateSim, FirstReadFailureWithoutFallbackWritesNoState) {
    // All ones from the driver count as a failed read. The SMBIOS copy is usable here, which shows
    // that a first argument of 0 keeps the wait from turning to it.
    use(merged(driverRegisters(driverRegister({0xFFFFFFFF})), smbiosRegisters({0x245, 0, 0, 0, 0, 0})));
    FwInitState state = 77;
    EXPECT_EQ(61u, fwsts_waitInitComplete(0, &state));
    EXPECT_EQ(77u, state);
    EXPECT_EQ(3u, fwsts_waitInitComplete(0, nullptr));
}

TEST_F(EngineStateSim, WaitFallsBackToTheSmbiosCopyWhenAllowed) {
    use(merged(driverRegisters(driverRegister({0xFFFFFFFF})),
               smbiosRegisters({0x00020245, 0, 0, 0, 0, 0})));
    FwInitState state = 77;
    // The copy 0x00020245 has bit 9 set and mode 2, so it both ends the wait and gives the
    // disabled state.
    EXPECT_EQ(0u, fwsts_waitInitComplete(1, &state));
    EXPECT_EQ(FW_INIT_DISABLED, state);
}

TEST_F(EngineStateSim, ReadAndShowFallsBackToAllSixSmbiosRegisters) {
    // A driver register 1 of zero is as unusable as all ones, and the copy is refused for its own
    // all-ones register 1. With neither source usable the result is 61.
    use(merged(driverRegisters(driverRegister({0})),
               smbiosRegisters({0xFFFFFFFF, 1, 2, 3, 4, 5})));
    EXPECT_EQ(61u, fwsts_readAndShow(FWSTS_SHOW_SILENT));

    // Only the copy changes; the driver's register 1 is still zero, so the fallback is taken
    // again.
    use(smbiosRegisters({kHealthyReg1, 0x11, 0x22, 0x33, 0x44, 0x55}));
    counters().registerReadsPerIndex.clear();
    EXPECT_EQ(0u, fwsts_readAndShow(FWSTS_SHOW_SILENT));
    // Once register 1 has come from the copy, registers 2 to 6 must come from there too, so that
    // the set shown is not a mix of two sources.
    for (uint32_t index = 1; index < 6; ++index)
        EXPECT_EQ(0u, counters().registerReadsPerIndex[index]) << "register " << index + 1;
}

TEST_F(EngineStateSim, ReadAndShowReturnsTheFirstFailingDriverRegister) {
    // Register 1 reads well and settles on the driver as the source. The failure of register 3 is
    // then returned although a usable copy exists.
    use(merged(driverRegisters(driverRegister({kHealthyReg1}), 0,
                               {{"values", {0}}, {"faults", failedRead()}}),
               smbiosRegisters({kHealthyReg1, 1, 2, 3, 4, 5})));
    EXPECT_EQ(61u, fwsts_readAndShow(FWSTS_SHOW_QUIET));
    // Index 3 is register 4: reading stops at the first failure.
    EXPECT_EQ(0u, counters().registerReadsPerIndex[3]);
}

TEST_F(EngineStateSim, FpfCommittedIsRegister6Bit30) {
    use(driverRegisters(driverRegister({kHealthyReg1}), 0, 0, 0, 0, 0x40000000));
    uint32_t out = 9;
    EXPECT_EQ(0u, fwsts_isFpfCommitted(&out));
    EXPECT_EQ(1u, out);

    // Every bit but bit 30 is set, so a test of any other bit would give 1 here.
    use(driverRegisters(driverRegister({kHealthyReg1}), 0, 0, 0, 0, 0xBFFFFFFF));
    EXPECT_EQ(0u, fwsts_isFpfCommitted(&out));
    EXPECT_EQ(0u, out);

    use(driverRegisters(driverRegister({kHealthyReg1}), 0, 0, 0, 0,
                        {{"values", {0x40000000}}, {"faults", failedRead()}}));
    out = 9;
    EXPECT_EQ(61u, fwsts_isFpfCommitted(&out));
    EXPECT_EQ(9u, out);
    EXPECT_EQ(3u, fwsts_isFpfCommitted(nullptr));
}

TEST_F(EngineStateSim, RebootRequiredOnlyForBringUpStatus0x28) {
    MessagePath messages;
    // The phase is in bits 28 to 31 and its status in bits 16 to 23. The first value has phase 3
    // but status 0x27, the second status 0x28 but phase 2; only 0x30280245 has both, and its low
    // bits do not matter.
    EXPECT_EQ(0u, fwsts_checkRebootRequired(0x30270000));
    EXPECT_EQ(0u, fwsts_checkRebootRequired(0x20280000));
    EXPECT_EQ("", kaeltest::stdoutText());
    EXPECT_EQ(289u, fwsts_checkRebootRequired(0x30280245));
    EXPECT_EQ("\nError 289: Unable to execute command in this Firmware State. Please reboot.\n",
              kaeltest::stdoutText());
}

// Builds an expected line: four spaces, the label padded to 45 columns, then the value. A label
// may not be longer than 45 characters, because the unsigned subtraction would wrap.
std::string line(const std::string& label, const std::string& value) {
    return "    " + label + std::string(45 - label.size(), ' ') + value + "\n";
}

TEST_F(EngineStateSim, ShowPrintsRegistersThenTheDecodedText) {
    MessagePath messages;
    // The driver must show a working engine although the registers to print are passed in, because
    // the decoding asks the engine itself for its storage type. Storage status 1 is what gives the
    // RPMB label.
    use(merged(driverRegisters(driverRegister({kHealthyReg1})), {{"mca", {{"storageStatus", 1}}}}));
    // Register 2 holds phase 9 with status 5, hence "Wendrel" and "Unknown Description". Register
    // 3 holds 4 from bit 11 up, the hardware failure of the last line.
    const uint32_t regs[6] = {0x80000245, 0x90050000, 0x2000, 0x4, 0x12345678, 0xABCDEF01};
    const std::string registers =
        "    FW Status Register1                          0x80000245\n"
        "    FW Status Register2                          0x90050000\n"
        "    FW Status Register3                          0x00002000\n"
        "    FW Status Register4                          0x00000004\n"
        "    FW Status Register5                          0x12345678\n"
        "    FW Status Register6                          0xABCDEF01\n"
        "\n";
    const std::string decoded =
        line("Current FW State", "Normal") + line("Flash Partition Table", "Valid") +
        line("FW Memory State", "CM0 with UMA") + line("FW Initialization", "Complete") +
        line("BUP Loading state", "Success") + line("FW Error Code", "No Error") +
        line("FW Mode Of Operation", "Normal") + line("SPI Flash Log", "Present") +
        line("FW Loading Phase", "Wendrel") +
        line("FW Loading Phase Status", "Unknown Description") +
        line("Kael File System Corrupted", "No") + line("RPMB status:", "Tolvar Hardware Failure");

    EXPECT_EQ(0u, fwsts_showRegisters(regs, 6, FWSTS_SHOW_PRINT));
    EXPECT_EQ(registers + decoded + "\n", kaeltest::stdoutText());

    // With -VERBOSE the heading comes between the registers and the text.
    messaging_configureType(nullptr, MSG_VERBOSE, 1);
    os::sim::clearConsoleOutput();
    EXPECT_EQ(0u, fwsts_showRegisters(regs, 6, FWSTS_SHOW_PRINT));
    EXPECT_EQ(registers + "General FW Information\n" + decoded + "\n", kaeltest::stdoutText());

    // A failed decoding is shown as an error and the registers still stand; with -VERBOSE
    // still on, the SMBIOS fallback says that it found no copy.
    use(merged(driverRegisters(driverRegister({0})), smbiosWithoutRegisters()));
    os::sim::clearConsoleOutput();
    // The status stays 0 even though the decoding failed with 3; that failure reaches the user
    // only as the printed error.
    EXPECT_EQ(0u, fwsts_showRegisters(regs, 6, FWSTS_SHOW_PRINT));
    EXPECT_EQ(registers + "SM BIOS table entry point structure not found\n" +
                  "\nError 3: Internal Error. Unexpected error occurred.\n",
              kaeltest::stdoutText());
}

TEST_F(EngineStateSim, PollStopsAtBit9) {
    use(driverRegisters(driverRegister({0x5, kHealthyReg1})));
    uint32_t reg1 = 0;
    EXPECT_EQ(0u, fwsts_pollInitComplete(&reg1, 0));
    EXPECT_EQ(kHealthyReg1, reg1);
    // Polling alone does no read of its own beforehand: pass 0 reads 0x5 and sleeps, pass 1 reads
    // 0x245 and stops.
    EXPECT_EQ(2u, reg1Reads());
    EXPECT_EQ(1u, counters().sleeps);
}

TEST_F(EngineStateSim, ShowRegistersRefusesBadArguments) {
    const uint32_t regs[6] = {};
    // The array must be present, its count exactly 6 and the show mode at most 2. Mode 1 is
    // accepted and prints nothing.
    EXPECT_EQ(3u, fwsts_showRegisters(nullptr, 6, 2));
    EXPECT_EQ(3u, fwsts_showRegisters(regs, 5, 2));
    EXPECT_EQ(3u, fwsts_showRegisters(regs, 6, 3));
    EXPECT_EQ(0u, fwsts_showRegisters(regs, 6, 1));
    EXPECT_EQ("", kaeltest::stdoutText());
}

}  // namespace
