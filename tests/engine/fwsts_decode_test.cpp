// The "General FW Information" text, with the replay-protection line asked of the engine.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/fwsts.h"
#include "tests/engine/fwsts_sim_profile.h"
#include "tests/support/sim_machine.h"

using namespace fwststest;

namespace {

// Checks the decoded status text line by line, and the single register read with its SMBIOS
// fallback. The register values to decode are arguments, but the decoder also asks the simulated
// engine for its state and storage type, which decide whether the last line appears and which
// label it has. Tests therefore set up the driver's register 1 first, then the storage status, and
// only then decode. Expected text is built with line(), which pads a label to 45 columns and needs
// labels no longer than that.
std::string line(const std::string& label, const std::string& value) {
    return "    " + label + std::string(45 - label.size(), ' ') + value + "\n";
}

// The lines of a healthy engine's registers 1 0x245, 2 0, 3 0 and 4 0, without the last one.
std::string healthyLinesBeforeReplayProtection() {
    // Register 2 of zero means phase 0, which has a name of its own but no status names, so its
    // status reads "UNKNOWN".
    return line("Current FW State", "Normal") + line("Flash Partition Table", "Valid") +
           line("FW Memory State", "CM0 with UMA") + line("FW Initialization", "Complete") +
           line("BUP Loading state", "Success") + line("FW Error Code", "No Error") +
           line("FW Mode Of Operation", "Normal") + line("SPI Flash Log", "Not Present") +
           line("FW Loading Phase", "ROM/Preboot") + line("FW Loading Phase Status", "UNKNOWN") +
           line("Kael File System Corrupted", "No");
}

class FwStsDecode : public kaeltest::SimTest {
protected:
    // A new machine state: fault scripts and counters start afresh.
    void use(const Json& patch) {
        // The patch lies on top of earlier ones, so storageStatus() keeps the registers a test has
        // set before it.
        ASSERT_TRUE(kaeltest::patchSim(patch.dump()));
        os::sim::resetRuntime();
    }
    void storageStatus(uint32_t word) { use({{"mca", {{"storageStatus", word}}}}); }

    // Decodes into a large buffer; the text, or "<status n>" on failure.
    std::string decode(uint32_t r1, uint32_t r2, uint32_t r3, uint32_t r4) {
        char out[8192];
        // The filling exposes a missing terminator: strlen would then run on through the x's to
        // the final zero and differ from the returned length.
        memset(out, 'x', sizeof out);
        out[sizeof out - 1] = '\0';
        uint64_t length = sizeof out;
        // The length goes in as the capacity and comes back as the text length without its
        // terminator. Registers 5 and 6 get fixed bit patterns, as no expected line depends on
        // them.
        StatusCode s = fwsts_decodeRegisters(r1, r2, r3, r4, 0xAAAAAAAA, 0x55555555, out, &length);
        if (s != 0) return "<status " + std::to_string(s) + ">";
        EXPECT_EQ(strlen(out), length);
        return out;
    }
};

TEST_F(FwStsDecode, HealthyEngineOnSpiStorage) {
    use(driverRegisters(driverRegister({kHealthyReg1})));
    storageStatus(0x2E);
    EXPECT_EQ(healthyLinesBeforeReplayProtection() + line("RPMC status", "OK"),
              decode(kHealthyReg1, 0, 0, 0));
}

TEST_F(FwStsDecode, EveryFieldAtItsTopValue) {
    // The driver reports a healthy engine while the decoded values are all ones. Were the all-ones
    // register 1 used to judge the engine, the last line could not be expected.
    use(driverRegisters(driverRegister({kHealthyReg1})));
    storageStatus(0x2E);
    // Fields at 15 show their number for state, error code and phase, but not for the operation
    // mode, whose text is plain "Unknown".
    const std::string expected =
        line("Current FW State", "Unknown (15)") + line("Flash Partition Table", "Invalid") +
        line("FW Memory State", "FW error when CM0 with no UMA") +
        line("FW Initialization", "Complete") + line("BUP Loading state", "Failure") +
        line("FW Error Code", "Unknown Failure (15)") + line("FW Mode Of Operation", "Unknown") +
        line("SPI Flash Log", "Present") + line("FW Loading Phase", "Unknown (15)") +
        line("FW Loading Phase Status", "UNKNOWN") + line("Kael File System Corrupted", "Yes") +
        line("RPMC status", "Unknown Failure");
    EXPECT_EQ(expected, decode(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
}

// The phase is in bits 28 to 31 of register 2 and the status in bits 16 to 23: 0x30440000 is phase
// 3 with status 0x44, which is 68.
struct PhaseCase {
    uint32_t reg2;
    const char* phase;
    const char* status;
};

TEST_F(FwStsDecode, LoadingPhaseAndItsStatus) {
    use(driverRegisters(driverRegister({kHealthyReg1})));
    const PhaseCase cases[] = {
        {0x30A00000, "BringUp", "UNKNOWN"},                      // status 160
        {0x30450000, "BringUp", "UNKNOWN"},                      // status 69 has no name
        {0x30440000, "BringUp", "HOST_ERROR"},                   // status 68
        {0x10270000, "RBE", "RBE_PHASE_STATUS_END_GFSP3"},       // status 39
        {0x80030000, "Quastle", "QUASTLE_PM_GO_S3_RCVD"},        // status 3
        {0x90050000, "Wendrel", "Unknown Description"},          // status 5
        {0xC0030000, "Unknown (12)", "UNKNOWN"},
    };
    for (const PhaseCase& c : cases) {
        const std::string text = decode(kHealthyReg1, c.reg2, 0, 0);
        // Both lines are searched for as one string, so they must also follow each other directly.
        // The storage type is not set in this test, so the whole text is not compared.
        EXPECT_NE(std::string::npos, text.find(line("FW Loading Phase", c.phase) +
                                               line("FW Loading Phase Status", c.status)))
            << std::hex << c.reg2 << "\n" << text;
    }
}

// The storage word picks the label and register 3 the value, independently of each other. From bit
// 11 up, the register 3 values of the cases hold 1, 2, 4 and 5, and 5 has no text of its own.
struct LabelCase {
    uint32_t storageWord;
    uint32_t reg3;
    std::string lastLine;
};

TEST_F(FwStsDecode, ReplayProtectionLabelFollowsTheStorageType) {
    use(driverRegisters(driverRegister({kHealthyReg1})));
    const LabelCase cases[] = {
        {0x2E, 0x0800, line("RPMC status", "Dravik Keys Unavailable")},   // SPI
        {0x00, 0x1000, line("RPMB status:", "Crypto Failure")},           // EMMC
        {0x01, 0x2000, line("RPMB status:", "Tolvar Hardware Failure")},  // UFS
        {0x03, 0x2800, line("RPMB status:", "Unknown Failure")},          // no device
    };
    for (const LabelCase& c : cases) {
        // SPI storage gives the RPMC label; EMMC, UFS and no device at all give RPMB.
        storageStatus(c.storageWord);
        EXPECT_EQ(healthyLinesBeforeReplayProtection() + c.lastLine,
                  decode(kHealthyReg1, 0, c.reg3, 0))
            << c.storageWord;
    }
}

TEST_F(FwStsDecode, StorageQueryFailureGivesTheRpmcLabel) {
    // Storage status 1 would give the RPMB label if the query worked. The fault hits key 0x080A,
    // which is group 0x0A and command 8, and the decode still succeeds with the RPMC label.
    use(merged(driverRegisters(driverRegister({kHealthyReg1})),
               {{"mca", {{"storageStatus", 0x01}}},
                {"driver", {{"messageFaults", Json::array({{{"key", 0x080A}, {"kind", "result"},
                                                            {"result", 0x02}}})}}}}));
    EXPECT_EQ(healthyLinesBeforeReplayProtection() + line("RPMC status", "OK"),
              decode(kHealthyReg1, 0, 0, 0));
}

TEST_F(FwStsDecode, DisabledEngineLeavesTheReplayProtectionLineOut) {
    // The engine itself (register 1 through the driver) decides, not the values decoded.
    use(driverRegisters(driverRegister({0x00030245})));
    EXPECT_EQ(healthyLinesBeforeReplayProtection(), decode(kHealthyReg1, 0, 0, 0));
    // No message at all goes out: the disabled state is found from register 1 before the storage
    // query would be sent.
    EXPECT_EQ(0u, kaeltest::counters().messagesPerKey.size());
}

TEST_F(FwStsDecode, UnreadableEngineFailsTheDecodeAndLeavesTheOutput) {
    // With zero in the driver's register 1 and no SMBIOS copy the engine's state cannot be found,
    // so even good values passed as arguments are not decoded.
    use(merged(driverRegisters(driverRegister({0})), smbiosWithoutRegisters()));
    char out[4096] = "previous";
    uint64_t length = 1234;
    EXPECT_EQ(3u, fwsts_decodeRegisters(kHealthyReg1, 0, 0, 0, 0, 0, out, &length));
    EXPECT_STREQ("previous", out);
    // The length keeps its old value here, unlike the case of too small a capacity, which sets it
    // to 0.
    EXPECT_EQ(1234u, length);
}

TEST_F(FwStsDecode, TextMustBeShorterThanTheCapacity) {
    use(driverRegisters(driverRegister({kHealthyReg1})));
    storageStatus(0x2E);
    const std::string expected = healthyLinesBeforeReplayProtection() + line("RPMC status", "OK");

    // The real buffer is larger than the capacity passed, so a write beyond that capacity would
    // show up in the text and not damage the test.
    char out[4096] = "previous";
    // A capacity equal to the text length leaves no room for the terminator. The call fails
    // without writing a partial text; one byte more is enough.
    uint64_t length = expected.size();
    EXPECT_EQ(3u, fwsts_decodeRegisters(kHealthyReg1, 0, 0, 0, 0, 0, out, &length));
    EXPECT_EQ(0u, length);
    EXPECT_STREQ("previous", out);

    length = expected.size() + 1;
    EXPECT_EQ(0u, fwsts_decodeRegisters(kHealthyReg1, 0, 0, 0, 0, 0, out, &length));
    EXPECT_EQ(expected.size(), length);
    EXPECT_EQ(expected, std::string(out));

    EXPECT_EQ(3u, fwsts_decodeRegisters(kHealthyReg1, 0, 0, 0, 0, 0, nullptr, &length));
    EXPECT_EQ(3u, fwsts_decodeRegisters(kHealthyReg1, 0, 0, 0, 0, 0, out, nullptr));
}

TEST_F(FwStsDecode, ReadRegisterFallsBackToSmbiosOnlyWhenAllowed) {
    use(merged(driverRegisters(driverRegister({0xFFFFFFFF}), 0x22),
               smbiosRegisters({kHealthyReg1, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006})));
    uint32_t value = 7;
    // The last argument allows the fallback. With 0 the driver's failure 61 comes back, although
    // the copy holds a usable register 1.
    EXPECT_EQ(61u, fwsts_readRegister(1, &value, 0));
    EXPECT_EQ(0u, fwsts_readRegister(1, &value, 1));
    EXPECT_EQ(kHealthyReg1, value);
    // Register 2 reads through the driver; register 1 of 0xFFFFFFFF only matters for itself.
    EXPECT_EQ(0u, fwsts_readRegister(2, &value, 1));
    // The value is the driver's 0x22 and not the copy's 0x1002, so the fallback is decided for the
    // register asked for.
    EXPECT_EQ(0x22u, value);
}

TEST_F(FwStsDecode, ReadRegisterRefusesBadArgumentsWithoutTheDriver) {
    uint32_t value = 7;
    // Registers are numbered from 1 to 6. Bad numbers and a null output are refused before the
    // device is opened, as the two counters show.
    EXPECT_EQ(3u, fwsts_readRegister(7, &value, 1));
    EXPECT_EQ(3u, fwsts_readRegister(0, &value, 1));
    EXPECT_EQ(3u, fwsts_readRegister(1, nullptr, 1));
    EXPECT_EQ(0u, kaeltest::counters().registerReads);
    EXPECT_EQ(0u, kaeltest::counters().deviceOpens);
}

// The value is compared only in cases that succeed.
struct SmbiosCase {
    const char* what;
    Json driverReg2;
    Json smbios;
    StatusCode status;
    uint32_t value;
};

// The copy is judged by its own register 1 even when register 2 is wanted: two cases hold 0x1002
// in register 2 and are still refused. The status is then the driver's 61.
TEST_F(FwStsDecode, SmbiosCopyMustHoldAUsableRegister1) {
    const SmbiosCase cases[] = {
        {"copy register 1 all ones", {{"values", {0}}, {"faults", failedRead()}},
         smbiosRegisters({0xFFFFFFFF, 0x1002, 0, 0, 0, 0}), 61, 0},
        {"copy register 1 zero", {{"values", {0}}, {"faults", failedRead()}},
         smbiosRegisters({0, 0x1002, 0, 0, 0, 0}), 61, 0},
        {"no copy", {{"values", {0}}, {"faults", failedRead()}}, smbiosWithoutRegisters(), 61, 0},
        {"usable copy", {{"values", {0}}, {"faults", failedRead()}},
         smbiosRegisters({kHealthyReg1, 0x1002, 0, 0, 0, 0}), 0, 0x1002},
    };
    for (const SmbiosCase& c : cases) {
        // The driver's register 1 is healthy and only its register 2 fails, so the fallback here
        // is caused by the requested register alone.
        use(merged({{"driver", {{"registers", Json::array({driverRegister({kHealthyReg1}),
                                                           c.driverReg2, 0, 0, 0, 0})}}}},
                   c.smbios));
        uint32_t value = 7;
        EXPECT_EQ(c.status, fwsts_readRegister(2, &value, 1)) << c.what;
        if (c.status == 0) { EXPECT_EQ(c.value, value) << c.what; }
    }
}

}  // namespace
