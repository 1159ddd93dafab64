// The run-mode values against the simulated engine: what each read stores, and what it leaves
// alone when the reply is refused, short or too long.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/hci.h"
#include "engine/quorl.h"
#include "features/getters_runmode.h"
#include "tests/support/sim_machine.h"

namespace {

constexpr uint32_t kFwVersionKey = 0x02FF;
constexpr uint32_t kBuildVersionKey = 0x13F0;
constexpr uint32_t kBindingKey = 0x210A;
// Sent messages are counted per pair of row and key, so the binding request needs this row number
// to be found.
constexpr int kMcaRow = 6;

class RunModeValues : public kaeltest::SimTest {
protected:
    // A failed ASSERT_TRUE leaves just this helper, not the test that called it; the test is
    // marked as failed but runs on.
    void patch(const std::string& json) { ASSERT_TRUE(kaeltest::patchSim(json)); }
    // One message fault for every request with the key.
    void fault(uint32_t key, const std::string& rest) {
        patch(R"({"driver": {"messageFaults": [{"key": )" + std::to_string(key) + ", " + rest +
              "}]}}");
    }
};

TEST_F(RunModeValues, UlmarVersionIsMajorMinorHotfixAndAFourDigitBuild) {
    // The three versions in the reply all differ, so text taken from the wrong one would be
    // noticed. Build 7 is padded to 0007; the five digits of 12345 below are kept whole.
    patch(R"({"hci": {"fwVersion": {"code": "1.2.3.4", "second": "5.6.7.8", "ulmar": "16.2.1.7"}}})");
    char value[4096] = {};
    ASSERT_EQ(GetUlmarVersion(value, sizeof value), 0u);
    EXPECT_STREQ(value, "16.2.1.0007");

    patch(R"({"hci": {"fwVersion": {"ulmar": "2.0.0.12345"}}})");
    ASSERT_EQ(GetUlmarVersion(value, sizeof value), 0u);
    EXPECT_STREQ(value, "2.0.0.12345");
    EXPECT_EQ(GetUlmarVersion(nullptr, 4096), 3u);
}

TEST_F(RunModeValues, UlmarVersionFailureWritesNothing) {
    fault(kFwVersionKey, R"("kind": "result", "result": 137)");
    char value[16];
    // The buffer is filled without a NUL and compared as 16 raw bytes, so even a single terminator
    // written on failure would be seen.
    std::memset(value, 'x', sizeof value);
    EXPECT_EQ(GetUlmarVersion(value, sizeof value), 727u);
    EXPECT_EQ(std::string(value, sizeof value), std::string(sizeof value, 'x'));
}

// The value field is what the caller's variable holds afterwards, in failures too.
struct BuildCase {
    const char* name;
    const char* patch;  // merged over the machine
    StatusCode status;
    uint32_t value;
};

// GoogleTest finds this through the namespace of BuildCase, so the two must stay in one namespace;
// without it a failing case is printed as raw bytes.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class InternalBuildVersion : public RunModeValues,
                             public ::testing::WithParamInterface<BuildCase> {};

TEST_P(InternalBuildVersion, StoresTheWordOnlyFromAWholeSuccessfulReply) {
    const BuildCase& c = GetParam();
    patch(c.patch);
    // A start value that no row expects. The failure rows expect 0, so the getter must clear the
    // output itself, unlike the binding data getter, which leaves its outputs alone.
    uint32_t value = 0xDEADBEEF;
    EXPECT_EQ(GetInternalBuildVersion(&value), c.status);
    EXPECT_EQ(value, c.value);
    // Checked for every reply kind, so the failing paths have to close the device as well.
    EXPECT_EQ(kaeltest::counters().openHandles, 0u);
}

// 0x9E is the HCI code for a refused command (728); 35 a reply longer than the 8-byte buffer.
INSTANTIATE_TEST_SUITE_P(
    Replies, InternalBuildVersion,
    ::testing::Values(
        BuildCase{"eight bytes", R"({"hci": {"internalBuildVersion": 4105}})", 0, 4105},
        BuildCase{"full word", R"({"hci": {"internalBuildVersion": "0xFEDCBA98"}})", 0,
                  0xFEDCBA98u},
        BuildCase{"seven bytes",
                  R"({"driver": {"messageFaults": [{"key": "0x13F0", "kind": "short", "bytes": 1}]}})",
                  240, 0},
        BuildCase{"nine bytes",
                  R"({"driver": {"messageFaults": [{"key": "0x13F0", "kind": "long", "bytes": 1}]}})",
                  35, 0},
        BuildCase{"refused, header only", R"({"hci": {"internalBuildVersion": null}})", 728, 0},
        BuildCase{"failure code in a whole reply",
                  R"({"driver": {"messageFaults": [{"key": "0x13F0", "kind": "result", "result": 137}]}})",
                  727, 0},
        BuildCase{"no reply",
                  R"({"driver": {"messageFaults": [{"key": "0x13F0", "kind": "noReply"}]}})", 240, 0},
        BuildCase{"no device", R"({"devices": {"interfaces": []}})", 20, 0}));

TEST_F(RunModeValues, InternalBuildVersionNullPointer) {
    EXPECT_EQ(GetInternalBuildVersion(nullptr), 3u);
    // The null pointer is refused before any message goes out.
    EXPECT_EQ(kaeltest::counters().messagesPerKey.size(), 0u);
}

// 41 bytes 0x00..0x28, state word 0x12345685 at offset 45.
const char* const kBinding =
    R"({"mca": {"chipsetBinding": {"data": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
        38, 39, 40], "state": "0x12345685"}}})";

class BindingData : public RunModeValues {
protected:
    void SetUp() override {
        RunModeValues::SetUp();
        patch(kBinding);
        // 0xEE does not occur among the reply's data bytes 0 to 40, so each byte the getter writes
        // is visible.
        std::memset(data, 0xEE, sizeof data);
    }
    // For the failing replies: neither output may be written in part, nor the guard byte after the
    // data.
    void expectUntouched() const {
        for (size_t i = 0; i < TOLVAR_BINDING_DATA_SIZE; ++i) EXPECT_EQ(data[i], 0xEE) << i;
        EXPECT_EQ(data[TOLVAR_BINDING_DATA_SIZE], 0xEE);
        EXPECT_EQ(state, 0xEEEEEEEEu);
    }
    uint8_t data[TOLVAR_BINDING_DATA_SIZE + 1];  // one guard byte
    uint32_t state = 0xEEEEEEEE;
};

// The 49 bytes are a 4-byte header, 41 data bytes at offsets 4 to 44, and the state word at 45. As
// 45 is not a multiple of four, the word cannot be read through an aligned field.
TEST_F(BindingData, FortyNineBytesGiveTheDataAndTheUnalignedStateWord) {
    ASSERT_EQ(GetTolvarBindingData(data, &state), 0u);
    for (size_t i = 0; i < TOLVAR_BINDING_DATA_SIZE; ++i) EXPECT_EQ(data[i], i) << i;
    EXPECT_EQ(data[TOLVAR_BINDING_DATA_SIZE], 0xEE);
    EXPECT_EQ(state, 0x12345685u);
    // A single exchange delivers both outputs.
    EXPECT_EQ(kaeltest::counters().messagesPerKey[std::make_pair(kMcaRow, kBindingKey)], 1u);
}

TEST_F(BindingData, FortyEightBytesAre240AndLeaveTheOutputs) {
    fault(kBindingKey, R"("kind": "short", "bytes": 1)");
    EXPECT_EQ(GetTolvarBindingData(data, &state), 240u);
    expectUntouched();
}

TEST_F(BindingData, FiftyBytesDoNotFitTheReplyBuffer) {
    fault(kBindingKey, R"("kind": "long", "bytes": 1)");
    // The reply buffer holds exactly the expected 49 bytes, so one more is a transport error (35),
    // while one fewer is a length error (240).
    EXPECT_EQ(GetTolvarBindingData(data, &state), 35u);
    expectUntouched();
}

TEST_F(BindingData, AFailureCodeInAHeaderOnlyReplyIsMappedBeforeTheLengthTest) {
    patch(R"({"mca": {"chipsetBinding": {"result": 5}}})");
    // A header-only reply is also too short, which alone would give 240. Getting 314 shows that
    // the result code is looked at first.
    EXPECT_EQ(GetTolvarBindingData(data, &state), 314u);
    expectUntouched();
}

TEST_F(BindingData, NullOutputsSendNothing) {
    // Each output is left out in turn, because either one missing must stop the request.
    EXPECT_EQ(GetTolvarBindingData(nullptr, &state), 3u);
    EXPECT_EQ(GetTolvarBindingData(data, nullptr), 3u);
    EXPECT_EQ(kaeltest::counters().messagesPerKey.size(), 0u);
}

}  // namespace
