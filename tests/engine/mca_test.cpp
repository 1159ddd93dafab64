// MCA client commands against the simulated engine.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/mca.h"
#include "tests/engine/fwsts_sim_profile.h"
#include "tests/support/sim_machine.h"

using namespace fwststest;
using kaeltest::counters;

namespace {

// Keys that tie a message fault to one kind of request.
constexpr uint32_t kStorageKey = 0x080A;
constexpr uint32_t kBindingKey = 0x220A;
constexpr uint32_t kArbSvnKey = 0x1C0A;
// Fills entry buffers before a call, so that slots the call did not write can be recognised.
constexpr ArbSvnEntry kUntouched = 0xDEADBEEF;

// Builds a patch with a one-entry fault list. Kind-specific members such as "bytes" or "result"
// come in through extra.
Json fault(uint32_t key, const char* kind, const Json& extra = Json::object()) {
    Json f = {{"key", key}, {"kind", kind}};
    f.update(extra);
    return {{"driver", {{"messageFaults", Json::array({f})}}}};
}

Json arbSvnList(const std::vector<uint32_t>& usages) {
    Json list = Json::array();
    // Entry n, counted from 1, gets minimum n and executing n + 1. Braced initialisers are
    // evaluated left to right, so "executing" reads svn before "minimum" increments it.
    uint32_t svn = 1;
    for (uint32_t usage : usages)
        list.push_back({{"usage", usage}, {"flags", 0}, {"executing", svn + 1}, {"minimum", svn++}});
    return {{"mca", {{"arbSvn", list}}}};
}

// Patches merge into the current profile, so a fault from an earlier use would stay in force.
// Writing an empty list removes it.
Json noFaults(Json patch) {
    patch["driver"]["messageFaults"] = Json::array();
    return patch;
}

// The packed form expected from the client: usage in the low bits, executing SVN from bit 16 and
// minimum SVN from bit 24. entry(1, 2) is 0x02030001.
constexpr ArbSvnEntry entry(uint32_t usage, uint32_t svn) {
    return usage | (svn + 1) << 16 | svn << 24;
}

class Mca : public kaeltest::SimTest {
protected:
    // A new machine state: fault scripts and counters start afresh.
    void use(const Json& patch) {
        // If the patch is refused, this returns before the reset, but the calling test carries on.
        ASSERT_TRUE(kaeltest::patchSim(patch.dump()));
        os::sim::resetRuntime();
    }

    StatusCode arbSvn(std::vector<ArbSvnEntry>* entries, uint32_t capacity, uint64_t* count,
                      uint8_t usage = ARBSVN_ALL_USAGES) {
        // Allocates one slot more than the client is told about. That last slot must keep its
        // marker, which exposes a write past the given capacity.
        entries->assign(capacity + 1, kUntouched);
        return mca_getArbSvnEntries(entries->data(), capacity, count, usage);
    }
};

// 0x2A is binary 101010, and its low two bits are 2, the SPI type. The word is little-endian and
// follows a 4-byte header.
TEST_F(Mca, StorageStatusWordFields) {
    use({{"mca", {{"storageStatus", 0x2A}}}});
    uint8_t reply[8] = {};
    EXPECT_EQ(0u, mca_getStorageStatus(reply));
    const uint32_t word = reply[4] | reply[5] << 8 | reply[6] << 16 | reply[7] << 24;
    EXPECT_EQ(0x2Au, word);
    EXPECT_EQ(STORAGE_TYPE_SPI, storage_deviceType(word));
    EXPECT_EQ(1u, storage_isBound(word));
    EXPECT_EQ(0u, storage_replayProtectionSupported(word));
    EXPECT_EQ(1u, storage_bindCounter(word));

    uint32_t type = 9;
    EXPECT_EQ(0u, mca_getStorageDeviceType(&type));
    EXPECT_EQ(STORAGE_TYPE_SPI, type);
    // Reading the raw status and reading the device type send the same request, so only one key
    // appears.
    EXPECT_EQ(1u, counters().messagesPerKey.size());
    EXPECT_EQ(3u, mca_getStorageStatus(nullptr));
    EXPECT_EQ(3u, mca_getStorageDeviceType(nullptr));
}

TEST_F(Mca, StorageTypeAfterAFailureIsInvalid) {
    use({{"devices", {{"interfaces", Json::array()}}}});
    // Starts at 0, which would read as EMMC, so the check proves that a failed call writes the
    // invalid type.
    uint32_t type = 0;
    EXPECT_EQ(20u, mca_getStorageDeviceType(&type));  // no Kaeli device
    EXPECT_EQ(STORAGE_TYPE_INVALID, type);
    EXPECT_STREQ("Invalid Storage Device", storage_getTypeName(type));
}

// A refused request still leaves the received reply in the caller's buffer: the result code in
// byte 3 and the word from byte 4. The type reader maps the same failure but reports the invalid
// type instead of decoding that word.
TEST_F(Mca, StorageStatusResultCodeIsMappedAndTheReplyKept) {
    use(merged({{"mca", {{"storageStatus", 0x01}}}},
               fault(kStorageKey, "result", {{"result", 0x05}})));
    uint8_t reply[8] = {};
    EXPECT_EQ(314u, mca_getStorageStatus(reply));
    EXPECT_EQ(0x05u, reply[3]);
    EXPECT_EQ(0x01u, reply[4]);
    uint32_t type = 0;
    EXPECT_EQ(314u, mca_getStorageDeviceType(&type));
    EXPECT_EQ(STORAGE_TYPE_INVALID, type);
}

// Cutting 4 of 8 bytes leaves the bare header, which is accepted with status 0. The word then
// reads as 0, so the type comes out as EMMC although the profile says SPI.
TEST_F(Mca, HeaderOnlyStorageReplyReadsAsAZeroWord) {
    use(merged({{"mca", {{"storageStatus", 0x2E}}}}, fault(kStorageKey, "short", {{"bytes", 4}})));
    uint32_t type = 9;
    EXPECT_EQ(0u, mca_getStorageDeviceType(&type));
    EXPECT_EQ(STORAGE_TYPE_EMMC, type);
}

TEST_F(Mca, PartlyReceivedStorageWordKeepsItsReceivedByte) {
    // 5 of 8 bytes: the word's low byte 0x2E arrived, the rest reads as the zero fill.
    use(merged({{"mca", {{"storageStatus", 0x2E}}}}, fault(kStorageKey, "short", {{"bytes", 3}})));
    uint32_t type = 9;
    EXPECT_EQ(0u, mca_getStorageDeviceType(&type));
    EXPECT_EQ(STORAGE_TYPE_SPI, type);
}

TEST_F(Mca, StorageTypeNames) {
    const char* const names[] = {"EMMC", "UFS", "SPI", "No Device", "Invalid Storage Device",
                                 "Invalid Storage Device"};
    // Types 0 to 3 have names of their own; larger values share the invalid text.
    for (uint32_t type = 0; type < 6; ++type) EXPECT_STREQ(names[type], storage_getTypeName(type));
    EXPECT_STREQ("Invalid Storage Device", storage_getTypeName(0xFFFFFFFF));
}

struct BindingCase {
    uint32_t result;
    StatusCode status;
};

// The call has no output, so the status alone carries the result. 0x05 gives 314 as it does for
// storage status, and 0x02 gives 762 as it does for the entry list.
TEST_F(Mca, BindingSignatureResultIsMapped) {
    const BindingCase cases[] = {{0x00, 0}, {0x38, 312}, {0x39, 313}, {0x05, 314}, {0x37, 809},
                                 {0x02, 762}};
    for (const BindingCase& c : cases) {
        use({{"mca", {{"bindingSignatureResult", c.result}}}});
        EXPECT_EQ(c.status, mca_getBindingSignatureStatus()) << c.result;
    }
    use(fault(kBindingKey, "short", {{"bytes", 1}}));
    EXPECT_EQ(240u, mca_getBindingSignatureStatus());
}

TEST_F(Mca, ArbSvnEntriesAllUsages) {
    use(arbSvnList({0, 1, 2}));
    std::vector<ArbSvnEntry> entries;
    uint64_t count = 0;
    EXPECT_EQ(0u, arbSvn(&entries, 11, &count));
    ASSERT_EQ(3u, count);
    EXPECT_EQ(entry(0, 1), entries[0]);
    EXPECT_EQ(entry(1, 2), entries[1]);
    EXPECT_EQ(entry(2, 3), entries[2]);
    EXPECT_EQ(kUntouched, entries[3]);
    EXPECT_EQ(0u, counters().openHandles);
}

// Fifteen entries for a room of 11 is a success, not an error: the count is cut to 11 and the rest
// is dropped without notice. The last one written is entry 10, with usage 10 and minimum 11.
TEST_F(Mca, ArbSvnCountIsBoundedByTheRoom) {
    std::vector<uint32_t> usages;
    for (uint32_t i = 0; i < 15; ++i) usages.push_back(i);
    use(arbSvnList(usages));
    std::vector<ArbSvnEntry> entries;
    uint64_t count = 0;
    EXPECT_EQ(0u, arbSvn(&entries, 11, &count));
    EXPECT_EQ(11u, count);
    EXPECT_EQ(entry(10, 11), entries[10]);
    EXPECT_EQ(kUntouched, entries[11]);
}

// Filtering does not compact the output. Matches stay at their position in the reply and the count
// covers the whole list, so a caller has to skip slots that were not written: here 1 and 3 of 4.
TEST_F(Mca, ArbSvnUsageFilterKeepsTheReplyIndex) {
    use(arbSvnList({3, 1, 3, 2}));
    std::vector<ArbSvnEntry> entries;
    uint64_t count = 0;
    EXPECT_EQ(0u, arbSvn(&entries, 11, &count, 3));
    EXPECT_EQ(4u, count);
    EXPECT_EQ(entry(3, 1), entries[0]);
    EXPECT_EQ(kUntouched, entries[1]);
    EXPECT_EQ(entry(3, 3), entries[2]);
    EXPECT_EQ(kUntouched, entries[3]);

    // With no match the call fails with 3, yet the count has already been written.
    EXPECT_EQ(3u, arbSvn(&entries, 11, &count, 9));  // no entry has usage 9
    EXPECT_EQ(4u, count);
}

// The count starts at 99 to prove that 0 is written even though the call fails.
TEST_F(Mca, EmptyArbSvnListWritesCountZeroAndFails) {
    use(arbSvnList({}));
    std::vector<ArbSvnEntry> entries;
    uint64_t count = 99;
    EXPECT_EQ(3u, arbSvn(&entries, 11, &count));
    EXPECT_EQ(0u, count);
}

struct ShortCase {
    const char* what;
    Json patch;
};

TEST_F(Mca, ArbSvnReplyShorterThanItsCountIsRefused) {
    // Two entries make a 16-byte reply. In 32 bits, 8 + 4 * n would come out as 8 for 2^30, 4 for
    // 2^32-1 and 0 for 2^32-2, and each would pass as covered by those 16 bytes. The length
    // therefore has to be computed in a wider type.
    const ShortCase cases[] = {
        // Three entries announced, 16 bytes received.
        {"one entry cut", merged(arbSvnList({0, 1, 2}), fault(kArbSvnKey, "short", {{"bytes", 4}}))},
        {"header only", merged(arbSvnList({0, 1, 2}), fault(kArbSvnKey, "short", {{"bytes", 12}}))},
        // Counts whose length would wrap in 32 bits: 8 + 4 * n.
        {"count 2^30", merged(noFaults(arbSvnList({0, 1})), {{"mca", {{"arbSvnCount", 0x40000000}}}})},
        {"count 2^32-1", merged(noFaults(arbSvnList({0, 1})), {{"mca", {{"arbSvnCount", 0xFFFFFFFFu}}}})},
        {"count 2^32-2", merged(noFaults(arbSvnList({0, 1})), {{"mca", {{"arbSvnCount", 0xFFFFFFFEu}}}})},
    };
    for (const ShortCase& c : cases) {
        use(c.patch);
        std::vector<ArbSvnEntry> entries;
        // Unlike the empty list, a reply refused for its length leaves both the count and the
        // entries untouched.
        uint64_t count = 99;
        EXPECT_EQ(240u, arbSvn(&entries, 11, &count)) << c.what;
        EXPECT_EQ(99u, count) << c.what;
        EXPECT_EQ(kUntouched, entries[0]) << c.what;
        EXPECT_EQ(0u, counters().openHandles) << c.what;
    }
}

// Covers a refusal by the engine and a machine without a device. Neither may leave a handle open,
// and a refusal leaves the count as it was.
TEST_F(Mca, ArbSvnFailuresReleaseTheConnection) {
    use(merged(arbSvnList({0, 1}), fault(kArbSvnKey, "result", {{"result", 0x02}})));
    std::vector<ArbSvnEntry> entries;
    uint64_t count = 99;
    EXPECT_EQ(762u, arbSvn(&entries, 11, &count));
    EXPECT_EQ(99u, count);
    EXPECT_EQ(0u, counters().openHandles);
    // The vector was filled by the call above, so data() is not null and the second check tests
    // the null count alone.
    EXPECT_EQ(3u, mca_getArbSvnEntries(nullptr, 11, &count, ARBSVN_ALL_USAGES));
    EXPECT_EQ(3u, mca_getArbSvnEntries(entries.data(), 11, nullptr, ARBSVN_ALL_USAGES));

    use({{"devices", {{"interfaces", Json::array()}}}});
    EXPECT_EQ(20u, arbSvn(&entries, 11, &count));
    EXPECT_EQ(0u, counters().openHandles);
}

// Returns the index of the first match, or the given count when nothing matches or the list is
// null. The result has to be compared with the count before it is used as an index: the 1 for
// three entries is a position, the 1 for one entry means not found.
TEST(ArbSvn, FindUsage) {
    const ArbSvnEntry entries[] = {entry(4, 1), entry(7, 2), entry(7, 3)};
    EXPECT_EQ(1u, arbsvn_findUsage(entries, 3, 7));
    EXPECT_EQ(0u, arbsvn_findUsage(entries, 3, 4));
    EXPECT_EQ(3u, arbsvn_findUsage(entries, 3, 9));
    EXPECT_EQ(1u, arbsvn_findUsage(entries, 1, 7));  // only the first entry is searched
    EXPECT_EQ(3u, arbsvn_findUsage(nullptr, 3, 7));
}

}  // namespace
