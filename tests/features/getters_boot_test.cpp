/*
 * Runs the boot partition getters against a simulated engine whose partition data each test
 * rewrites through boot(). A getter sends the command anew on each call and keeps nothing, so a
 * patch shows in the very next value. Faults and inconsistent replies are injected the same way,
 * and the getter must then return the failing status with an empty text.
 */
#include <gtest/gtest.h>

#include <string>

#include "features/getters.h"
#include "features/getters_extra.h"
#include "tests/features/getters_sim.h"

namespace {

using getterstest::expectValue;

constexpr int kHciRow = 5;
constexpr uint32_t kKeyBootPartitions = 0x1CF0;

class BootGettersTest : public getterstest::GetterSimTest {
protected:
    // The text is spliced unchecked into a JSON object, so it must be a list of members without
    // the surrounding braces.
    void boot(const std::string& members) { patch(R"({"hci": {"bootPartitions": {)" + members + "}}}"); }
};

// The engine counts partitions from 0 and the text from 1, so 0 becomes "1". The raw value 255
// must become "256", which means that the addition may not wrap within a byte.
TEST_F(BootGettersTest, PartitionNumbersAreShownFromOne) {
    boot(R"("current": 0, "next": 2)");
    expectValue(GetCurrentBootPartition, 0, "1");
    expectValue(GetNextBootPartition, 0, "3");
    boot(R"("current": 255, "next": 1)");
    expectValue(GetCurrentBootPartition, 0, "256");
    expectValue(GetNextBootPartition, 0, "2");
}

TEST_F(BootGettersTest, FlagBits) {
    // The order is the bit order: getter g reads bit g, which is what the comparison of g with bit
    // below relies on.
    const FeatureGetter getters[] = {GetBootCriticalCodeRedundancy, GetMinimumRecoveryMode,
                                     GetReadOnlyRecoveryPartition,
                                     GetFactoryDefaultsRestorationStatus};
    for (uint32_t bit = 0; bit < 4; ++bit) {
        // One of the low four bits is set together with the whole upper half, so bit 2 gives 0xF4.
        // The upper bits must not influence any of the four getters.
        boot(R"("flags": )" + std::to_string((1u << bit) | 0xF0u));
        for (uint32_t g = 0; g < 4; ++g)
            expectValue(getters[g], 0, g == bit ? "Enabled" : "Disabled",
                        "bit " + std::to_string(bit) + ", getter " + std::to_string(g));
    }
}

TEST_F(BootGettersTest, VersionsByPartitionCountAndState) {
    boot(R"("partitions": [{"version": "1.2.3.4", "state": 0}, {"version": "16.0.10.1500", "state": 2}])");
    expectValue(GetBootPartition1Version, 0, "1.2.3.4");
    // State 2 wins over the version: the entry has one, but the text is "Not Present". A third
    // partition in a reply with two gives 240.
    expectValue(GetBootPartition2Version, 0, "Not Present");
    expectValue(GetBootPartition3Version, 240, "");

    boot(R"("partitions": [{"version": "1.2.3.4", "state": 1}, {}, {"version": "65535.0.7.65535"}])");
    expectValue(GetBootPartition1Version, 3, "");
    expectValue(GetBootPartition2Version, 0, "0.0.0.0");
    expectValue(GetBootPartition3Version, 0, "65535.0.7.65535");

    char value[64] = {};
    // The partition argument counts from 0, so 3 is one past the last of three partitions.
    EXPECT_EQ(GetBootPartitionVersion(3, value, sizeof value), 3u);
    EXPECT_EQ(GetBootPartitionVersion(0, nullptr, sizeof value), 3u);
}

TEST_F(BootGettersTest, EveryGetterAsksAgainAndReturnsTheCommandsFailure) {
    // Messages are counted as a difference, so traffic sent before this point does not matter.
    const uint64_t before = messages(kHciRow, kKeyBootPartitions);
    expectValue(GetCurrentBootPartition, 0, "1");
    expectValue(GetBootCriticalCodeRedundancy, 0, "Enabled");
    expectValue(GetBootPartition1Version, 0, "16.1.25.1885");
    EXPECT_EQ(messages(kHciRow, kKeyBootPartitions), before + 3);

    // A count outside 1 to 3 and a reply whose length does not match the count.
    boot(R"("count": 4)");
    expectValue(GetCurrentBootPartition, 240, "");
    boot(R"("count": 0)");
    expectValue(GetBootPartition1Version, 240, "");
    boot(R"("count": 3)");
    expectValue(GetNextBootPartition, 240, "");

    // The count is made valid again so that the statuses below come from the injected faults and
    // not from the count check.
    boot(R"("count": 2)");
    fault(kKeyBootPartitions, R"("kind": "result", "result": 158)");
    expectValue(GetMinimumRecoveryMode, 728, "");
    fault(kKeyBootPartitions, R"("kind": "readTimeout")");
    expectValue(GetBootPartition2Version, 33, "");
    expectNothingLeft();
}

TEST_F(BootGettersTest, MissingBufferGivesThree) {
    const FeatureGetter getters[] = {
        GetBootCriticalCodeRedundancy, GetMinimumRecoveryMode,   GetReadOnlyRecoveryPartition,
        GetFactoryDefaultsRestorationStatus, GetCurrentBootPartition, GetNextBootPartition,
        GetBootPartition1Version,      GetBootPartition2Version, GetBootPartition3Version};
    const uint64_t before = messages(kHciRow);
    // The size is valid and the pointer alone is null. The unchanged count below shows that the
    // buffer is checked before a message is sent.
    for (FeatureGetter g : getters) EXPECT_EQ(g(nullptr, getterstest::kValueSize), 3u);
    EXPECT_EQ(messages(kHciRow), before);
}

}  // namespace
