/*
 * Checks engine preparation on a simulated machine whose register values come from each fixture's
 * JSON profile. The tests call PrepareEngine directly, or through DispatchRunMode, and then
 * compare the returned status with the console text, the first error recorded, the loaded
 * capabilities and the simulator's read and message counters. The healthy machine must prepare
 * silently, while the recovery and disabled profiles must be refused from the first register,
 * before the full register read.
 */
#include <string>

#include "app/run_mode.h"
#include "engine/caps.h"
#include "engine/platform_attributes.h"
#include "tests/app/app_fixture.h"

namespace {

using apptest::AppTest;

// Reads of registers 2 to 6: the full register read, not the initialisation wait.
uint64_t laterRegisterReads() {
    uint64_t n = 0;
    // Index 0 is left out because a refused engine may still have had that register read. Counts
    // of {0: 3, 1: 1, 2: 1} give 2.
    for (const auto& [index, count] : kaeltest::counters().registerReadsPerIndex)
        if (index > 0) n += count;
    return n;
}

// Sets the option and the message type by hand, since these tests parse no command line.
void verboseOn() {
    g_toolOptions.verbose = 1;
    messaging_configureType(nullptr, MSG_VERBOSE, 1);
}

class NormalEngine : public AppTest {};

TEST_F(NormalEngine, ReadyAfterTheQuietRegisterReadAndTheRules) {
    EXPECT_EQ(PrepareEngine(0, 0), 0u);
    EXPECT_GT(laterRegisterReads(), 0u);
    EXPECT_EQ(caps_isLoaded(), 1u);
    EXPECT_EQ(kaeltest::stdoutText(), "");
    EXPECT_EQ(messaging_getFirstError(), 0u);
}

TEST_F(NormalEngine, AttributeStepBuildsTheMaskOnce) {
    EXPECT_EQ(PrepareEngine(0, 0), 0u);
    // Without the attribute step the mask stays uncomputed, and a test of WIN answers 0 although
    // the same machine has that attribute further down.
    EXPECT_EQ(platform_isComputed(), 0u);
    EXPECT_EQ(platform_testAttribute(PlatformAttribute::WIN), 0u);

    EXPECT_EQ(PrepareEngine(1, 1), 0u);
    EXPECT_EQ(platform_isComputed(), 1u);
    EXPECT_EQ(platform_testAttribute(PlatformAttribute::CORP), 1u);
    EXPECT_EQ(platform_testAttribute(PlatformAttribute::WIN), 1u);
    // Row 0 traffic up to the point where the mask exists. The next call asks for the attribute
    // step again and must leave this count unchanged, which shows that the computed mask is
    // reused.
    const uint64_t gavrel = kaeltest::counters().messagesPerRow[0];
    EXPECT_GT(gavrel, 0u);
    EXPECT_EQ(PrepareEngine(1, 0), 0u);
    EXPECT_EQ(kaeltest::counters().messagesPerRow[0], gavrel);
    EXPECT_EQ(kaeltest::stdoutText(), "");
}

TEST_F(NormalEngine, VerboseShowsTheRegisters) {
    verboseOn();
    EXPECT_EQ(PrepareEngine(0, 1), 0u);
    EXPECT_NE(kaeltest::stdoutText().find("FW Status Register1"), std::string::npos);
}

class RecoveryEngine : public AppTest {
protected:
    std::string profile() const override {
        return R"({"driver": {"registers": ["0x90000252", 0, 0, 0, 0, 0]}})";
    }
};

TEST_F(RecoveryEngine, RefusedWithoutReadingTheRegisters) {
    EXPECT_EQ(PrepareEngine(1, 0), 280u);
    EXPECT_EQ(laterRegisterReads(), 0u);
    EXPECT_EQ(messaging_getFirstError(), 280u);
    EXPECT_EQ(caps_isLoaded(), 0u);
    EXPECT_EQ(kaeltest::stdoutText(), "\nError 280: Detected Kael in recovery mode.\n");
}

TEST_F(RecoveryEngine, FullReportStopsAtThePreparation) {
    // The exact match on the text proves that no report row is printed before or after the
    // refusal.
    EXPECT_EQ(DispatchRunMode(RUNMODE_FULL_REPORT), 280u);
    EXPECT_EQ(kaeltest::stdoutText(), "\nError 280: Detected Kael in recovery mode.\n");
}

TEST_F(RecoveryEngine, VerboseShowsTheRegistersBeforeTheError) {
    verboseOn();
    EXPECT_EQ(PrepareEngine(0, 1), 280u);
    std::string out = kaeltest::stdoutText();
    size_t registers = out.find("FW Status Register1");
    ASSERT_NE(registers, std::string::npos);
    EXPECT_GT(out.find("\nError 280: "), registers);
}

class DisabledEngine : public AppTest {
protected:
    std::string profile() const override {
        return R"({"driver": {"registers": ["0x90020255", 0, 0, 0, 0, 0]}})";
    }
};

TEST_F(DisabledEngine, Refused) {
    EXPECT_EQ(PrepareEngine(0, 0), 632u);
    EXPECT_EQ(laterRegisterReads(), 0u);
    EXPECT_EQ(kaeltest::stdoutText(), "\nError 632: Kael disabled.\n");
}

// The first register holds a value that is not refused, and the second lists five failing reads,
// so the failure falls in the full register read.
class UnreadableRegisters : public AppTest {
protected:
    std::string profile() const override {
        return R"({"driver": {"registers": ["0x90000255", {"values": [0],
                                             "faults": ["fail", "fail", "fail", "fail", "fail"]},
                                             0, 0, 0, 0]}})";
    }
};

TEST_F(UnreadableRegisters, EndSilentlyWith61) {
    // Unlike the refusals, this status comes back with no message and no recorded first error, so
    // the return value is the sole sign of failure.
    EXPECT_EQ(PrepareEngine(0, 0), 61u);
    EXPECT_EQ(kaeltest::stdoutText(), "");
    EXPECT_EQ(messaging_getFirstError(), 0u);
    EXPECT_EQ(caps_isLoaded(), 0u);
}

TEST_F(UnreadableRegisters, FirmwareStatusModeReturnsTheReadStatusSilently) {
    EXPECT_EQ(DispatchRunMode(RUNMODE_FWSTS), 61u);
    EXPECT_EQ(kaeltest::stdoutText(), "");
}

TEST_F(AppTest, ModesWithoutAnEntryGiveThreeSilently) {
    // 0xFFFFFFFF makes sure that a mode far out of range is refused like the small ones.
    for (uint32_t mode : {0u, 1u, 2u, 10u, 0xFFFFFFFFu}) EXPECT_EQ(DispatchRunMode(mode), 3u) << mode;
    EXPECT_EQ(kaeltest::stdoutText(), "");
}

}  // namespace
