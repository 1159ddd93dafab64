/*
 * Checks the HCI client calls against a simulated engine: decoded values, status codes and the
 * number of messages sent. A test merges JSON into the simulated machine's profile, makes a call,
 * and often merges a message fault to cut, lengthen or replace the next reply. Patches build on
 * one another within a test, so a later step still sees values set earlier. Message counts also
 * run on, which is how the tests tell a refusal before the exchange from one after it, and a kept
 * answer from a new request.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/hci.h"
#include "engine/result_map.h"
#include "tests/engine/engine_sim.h"

namespace {

// Must equal the literal row 5 in the fixture's fault text and in the unconnectable profile near
// the end, since those strings are not built from this constant.
constexpr int kHciRow = 5;
// These keys select a request both when counting messages and when attaching a fault.
constexpr uint32_t kKeyFwVersion = 0x02FF;
constexpr uint32_t kKeyBootState = 0x0AFF;
constexpr uint32_t kKeyPartitions = 0x1CFF;
constexpr uint32_t kKeyResetReason = 0x1FFF;
constexpr uint32_t kKeyHwInfo = 0x24FF;
constexpr uint32_t kKeyChipset = 0x12F0;
constexpr uint32_t kKeyBootPartitions = 0x1CF0;

class HciTest : public enginetest::EngineSimTest {
protected:
    // A failed assertion here ends the helper but not the calling test, which then goes on with
    // the old profile.
    void patch(const std::string& json) { ASSERT_TRUE(kaeltest::patchSim(json)); }
    // Hides the base fixture's fault, which also takes a row. The fault list is written with a
    // single entry, and a later call for the same key takes over: the firmware version test gets
    // 240, then 727, then 764 from three calls in a row.
    void fault(uint32_t key, const std::string& rest) {
        patch(R"({"driver": {"messageFaults": [{"row": 5, "key": )" + std::to_string(key) + ", " +
              rest + "}]}}");
    }
};

TEST_F(HciTest, FirmwareVersionsAndShortReply) {
    patch(R"({"hci": {"fwVersion": {"code": "16.1.25.1885", "ulmar": "3.4.5.6"}}})");
    FwVersion version = {};
    ASSERT_EQ(hci_getFwVersion(&version), 0u);
    EXPECT_EQ(version.code.major, 16);
    EXPECT_EQ(version.code.minor, 1);
    EXPECT_EQ(version.code.hotfix, 25);
    EXPECT_EQ(version.code.build, 1885);
    EXPECT_EQ(version.ulmar.major, 3);
    EXPECT_EQ(version.ulmar.build, 6);
    // The null output is refused before sending, so the count below is still 1.
    EXPECT_EQ(hci_getFwVersion(nullptr), 3u);
    EXPECT_EQ(messages(kHciRow, kKeyFwVersion), 1u);

    fault(kKeyFwVersion, R"("kind": "short", "bytes": 1)");
    EXPECT_EQ(hci_getFwVersion(&version), 240u);
    fault(kKeyFwVersion, R"("kind": "result", "result": 137)");
    EXPECT_EQ(hci_getFwVersion(&version), 727u);
    fault(kKeyFwVersion, R"("kind": "result", "result": 5)");
    EXPECT_EQ(hci_getFwVersion(&version), 764u);
    expectNothingLeft();
}

// The reported value is the inverse of the stored bit. Boot state 2 is binary 10: bit 0 is clear
// and gives 1, bit 1 is set and gives 0.
TEST_F(HciTest, BootStateBitsReadAsPostBootWhenClear) {
    patch(R"({"hci": {"bootState": 2}})");
    uint32_t value = 9;
    ASSERT_EQ(hci_getBiosBootState(0, &value), 0u);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(hci_getBiosBootState(1, &value), 0u);
    EXPECT_EQ(value, 0u);
    value = 9;
    // Selector 2 is out of range. The output keeps its 9 although the request was sent.
    EXPECT_EQ(hci_getBiosBootState(2, &value), 3u);
    EXPECT_EQ(value, 9u);
    EXPECT_EQ(messages(kHciRow, kKeyBootState), 3u);  // the selector is tested after the exchange
    fault(kKeyBootState, R"("kind": "short", "bytes": 1)");
    EXPECT_EQ(hci_getBiosBootState(0, &value), 240u);
}

TEST_F(HciTest, ResetReasonAndOneByteQuery) {
    patch(R"({"hci": {"lastResetReason": 4, "f0Cmd14": 7}})");
    uint32_t value = 0;
    ASSERT_EQ(hci_getLastResetReason(&value), 0u);
    EXPECT_EQ(value, 4u);
    ASSERT_EQ(hci_queryF0Cmd14(&value), 0u);
    EXPECT_EQ(value, 7u);
    fault(kKeyResetReason, R"("kind": "short", "bytes": 1)");
    EXPECT_EQ(hci_getLastResetReason(&value), 240u);
    // This stub refuses even a valid pointer.
    EXPECT_EQ(kaelcmd_stubByteValue(&value), 3u);
}

// Hardware information comes in several reply types under one key. The reply length has to match
// the requested type exactly, so one byte less or one byte more both give 240.
TEST_F(HciTest, HardwareInformationNeedsExactLengths) {
    patch(R"({"hci": {"regionAccess": [1, 2, 3, 4, 5, 6], "gbeVersion": "0x0305",
              "spiFlash": {"components": 2, "jedec1": "0xEF4018", "jedec2": "0xC22017"}}})");
    RegionAccessTable table = {};
    ASSERT_EQ(hci_getHwInfo(HCI_HWINFO_REGION_ACCESS, &table), 0u);
    EXPECT_EQ(table.words[0], 1u);
    EXPECT_EQ(table.words[5], 6u);
    uint16_t gbe = 0;
    ASSERT_EQ(hci_getGbeVersion(&gbe), 0u);
    EXPECT_EQ(gbe, 0x0305);
    SpiFlashInfo spi = {};
    ASSERT_EQ(hci_getHwInfo(HCI_HWINFO_SPI_FLASH, &spi), 0u);
    EXPECT_EQ(spi.componentCount, 2u);
    EXPECT_EQ(spi.jedecId2, 0xC22017u);
    uint32_t word = 0;
    ASSERT_EQ(hci_getRegionAccess(4, &word), 0u);
    EXPECT_EQ(word, 5u);

    // Earlier queries in this test share the key, so the checks below compare with this snapshot
    // rather than with a fixed number.
    uint64_t sent = messages(kHciRow, kKeyHwInfo);
    // The table has six words, 0 to 5. Index 6 is refused without asking the engine, unlike the
    // unknown type below.
    EXPECT_EQ(hci_getRegionAccess(6, &word), 3u);
    EXPECT_EQ(messages(kHciRow, kKeyHwInfo), sent);

    // An accepted reply of another type: the type is refused after the exchange.
    fault(kKeyHwInfo, R"("kind": "result", "result": 0)");
    uint8_t any[32] = {};
    EXPECT_EQ(hci_getHwInfo(3, any), 3u);
    EXPECT_EQ(messages(kHciRow, kKeyHwInfo), sent + 1);

    // The GbE reply must be exactly 6 bytes: 28 is refused.
    fault(kKeyHwInfo, R"("kind": "long", "bytes": 22)");
    EXPECT_EQ(hci_getGbeVersion(&gbe), 240u);
    fault(kKeyHwInfo, R"("kind": "short", "bytes": 1)");
    EXPECT_EQ(hci_getHwInfo(HCI_HWINFO_REGION_ACCESS, &table), 240u);
    fault(kKeyHwInfo, R"("kind": "long", "bytes": 1)");
    EXPECT_EQ(hci_getHwInfo(HCI_HWINFO_SPI_FLASH, &spi), 240u);
}

TEST_F(HciTest, BootPartitionCountAndLength) {
    BootPartitionInfo info = {};
    // The size has to match the 72-byte record: 100 is refused although it offers more room, and
    // nothing is sent.
    EXPECT_EQ(hci_getBootPartitionInfo(&info, 100), 3u);
    EXPECT_EQ(messages(kHciRow, kKeyBootPartitions), 0u);

    patch(R"({"hci": {"bootPartitions": {"current": 1, "next": 0, "flags": 2, "partitions": [
        {"version": "16.1.25.1885", "state": 0}, {"version": "16.0.10.1000", "state": 2}]}}})");
    ASSERT_EQ(hci_getBootPartitionInfo(&info, sizeof(info)), 0u);  // 72 bytes, count 2
    EXPECT_EQ(info.count, 2);
    EXPECT_EQ(info.currentPartition, 1);
    EXPECT_EQ(info.flags, 2);
    EXPECT_EQ(info.records[1].major, 16);
    EXPECT_EQ(info.records[1].build, 1000);
    EXPECT_EQ(info.records[1].state, 2u);

    // None of these counts agrees with the two records in the reply. The patch changes the count
    // alone, so flags 2 from the earlier patch is still answered.
    for (int count : {3, 0, 4}) {
        patch(R"({"hci": {"bootPartitions": {"count": )" + std::to_string(count) + "}}}");
        // Clearing the record first proves that the fields read below come from the refused reply
        // and not from the previous call.
        std::memset(&info, 0, sizeof(info));
        EXPECT_EQ(hci_getBootPartitionInfo(&info, sizeof(info)), 240u) << count;
        // The reply stays in the caller's record all the same.
        EXPECT_EQ(info.count, count);
        EXPECT_EQ(info.flags, 2);
    }
}

// A successful answer is kept and serves later calls; a failed one is not. The fault has count 1,
// so the first call fails, the second asks again and succeeds, and the third leaves the message
// count at 2.
TEST_F(HciTest, ChipsetInformationIsAskedOnceAfterSuccess) {
    patch(R"({"hci": {"chipset": {"deviceId": "0x7A84", "revision": 17, "flags": 19,
              "replacement": "0x85"}}})");
    fault(kKeyChipset, R"("count": 1, "kind": "result", "result": 158)");
    ChipsetInfo info = {};
    EXPECT_EQ(hci_getChipsetInfo(&info), 728u);
    EXPECT_EQ(messages(kHciRow, kKeyChipset), 1u);
    ASSERT_EQ(hci_getChipsetInfo(&info), 0u);
    EXPECT_EQ(messages(kHciRow, kKeyChipset), 2u);
    EXPECT_EQ(info.deviceId, 0x7A84);
    EXPECT_EQ(info.revision, 17);
    EXPECT_EQ(info.flags, 19);
    EXPECT_EQ(info.replacement, 0x85u);
    ChipsetInfo again = {};
    ASSERT_EQ(hci_getChipsetInfo(&again), 0u);
    EXPECT_EQ(messages(kHciRow, kKeyChipset), 2u);
    EXPECT_EQ(std::memcmp(&info, &again, sizeof(info)), 0);
    // Null is still refused once an answer has been kept.
    EXPECT_EQ(hci_getChipsetInfo(nullptr), 3u);
}

// A reply one byte short must not be stored as the kept answer, or the second call would return it
// without sending a new message.
TEST_F(HciTest, ShortChipsetReplyIsNotKept) {
    fault(kKeyChipset, R"("count": 1, "kind": "short", "bytes": 1)");
    ChipsetInfo info = {};
    EXPECT_EQ(hci_getChipsetInfo(&info), 240u);
    EXPECT_EQ(hci_getChipsetInfo(&info), 0u);
    EXPECT_EQ(messages(kHciRow, kKeyChipset), 2u);
}

// Replies are 8 bytes plus 88 per record: 96 for one and 184 for two. The count starts at byte 4,
// so the 5-byte reply below ends just inside it.
TEST_F(HciTest, PartitionRecords) {
    patch(R"({"hci": {"partitions": [{"name": "FTPR", "version": "16.1.25.1885", "tcbSvn": 3},
              {"name": "LOCL", "version": "1.2.3.4", "tcbSvn": 9}]}})");
    PartitionInfo records[4] = {};
    uint32_t count = 0;
    ASSERT_EQ(hci_getPartitionInfo(records, 4, &count, 0), 0u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(records[0].tag, hci_partitionTag("FTPR"));
    // The tag holds the first character in its lowest byte: "LOCL" is 4C 4F 43 4C in memory and
    // reads as 0x4C434F4C.
    EXPECT_EQ(records[1].tag, 0x4C434F4Cu);
    EXPECT_EQ(records[1].version.major, 1);
    EXPECT_EQ(records[1].version.build, 4);
    EXPECT_EQ(records[1].tcbSvn, 9u);

    count = 0;
    // Filtering by tag makes room for one record enough, while the same room without a filter is
    // refused below. A tag that matches no partition gives 329.
    ASSERT_EQ(hci_getPartitionInfo(records, 1, &count, hci_partitionTag("LOCL")), 0u);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(hci_getPartitionInfo(records, 1, &count, 0), 3u);  // two records, room for one
    EXPECT_EQ(hci_getPartitionInfo(records, 1, &count, hci_partitionTag("ZEBC")), 329u);

    fault(kKeyPartitions, R"("kind": "short", "bytes": 46)");  // 50 of 96 bytes
    EXPECT_EQ(hci_getPartitionInfo(records, 1, &count, hci_partitionTag("FTPR")), 240u);
    // 5 of 184 bytes: the count's low byte (2) arrived, its other bytes read as the zero fill.
    fault(kKeyPartitions, R"("kind": "short", "bytes": 179)");
    EXPECT_EQ(hci_getPartitionInfo(records, 4, &count, 0), 240u);
    EXPECT_EQ(hci_getPartitionInfo(nullptr, 1, &count, 0), 3u);
    EXPECT_EQ(hci_getPartitionInfo(records, 1, nullptr, 0), 3u);
    expectNothingLeft();
}

// A rejected patch reports the path of the offending value, with the array index where there is
// one. The cases cover a key in the wrong case, values too large for their field, a version with
// three parts, lists too short or too long, a three-letter name, an absent name, and text that is
// not hex.
TEST_F(HciTest, ProfileSectionErrorsNameTheField) {
    const struct {
        const char* patch;
        const char* field;
    } cases[] = {
        {R"({"hci": {"bootstate": 1}})", "/hci/bootstate"},
        {R"({"hci": {"lastResetReason": 256}})", "/hci/lastResetReason"},
        {R"({"hci": {"fwVersion": {"code": "16.1.25"}}})", "/hci/fwVersion/code"},
        {R"({"hci": {"regionAccess": [1, 2, 3]}})", "/hci/regionAccess"},
        {R"({"hci": {"chipset": {"deviceId": 65536}}})", "/hci/chipset/deviceId"},
        {R"({"hci": {"partitions": [{"name": "FTP"}]}})", "/hci/partitions/0/name"},
        {R"({"hci": {"partitions": [{"version": "1.2.3.4"}]}})", "/hci/partitions/0/name"},
        {R"({"hci": {"bootPartitions": {"partitions": [{}, {}, {}, {}]}}})",
         "/hci/bootPartitions/partitions"},
        {R"({"hci": {"rules": {"zero": 1}}})", "/hci/rules/zero"},
        {R"({"hci": {"replies": {"0x1100": "0g"}}})", "/hci/replies/0x1100"},
    };
    for (const auto& c : cases) {
        // Calls the simulator directly because the fixture's patch treats a rejected profile as a
        // test failure.
        os::sim::ProfileError error;
        EXPECT_FALSE(os::sim::patchProfile(c.patch, &error)) << c.patch;
        EXPECT_EQ(error.field, c.field) << c.patch;
    }
}

// Request bytes 00 11 are the profile key 0x1100 in little-endian order. The reply is a 4-byte
// header followed by the two profile bytes, hence length 6, and its second byte repeats the
// command with the top bit set.
TEST_F(HciTest, OtherRequestsAnswerFromTheProfile) {
    patch(R"({"hci": {"replies": {"0x1100": "01 02"}}})");
    const uint8_t request[4] = {0x00, 0x11, 0x00, 0x00};
    uint8_t reply[16] = {};
    uint64_t length = sizeof(reply);
    ASSERT_EQ(quorl_transact(QUORL_CLIENT_HCI, request, 4, reply, &length, 4, 1000), 0u);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(reply[1] & 0x7F, 0x11);
    EXPECT_EQ(reply[1] & 0x80, 0x80);
    EXPECT_EQ(reply[3], 0);
    EXPECT_EQ(reply[4], 1);
    EXPECT_EQ(reply[5], 2);
    const uint8_t unknown[4] = {0x07, 0x7E, 0x00, 0x00};
    length = sizeof(reply);
    // An unknown command still succeeds at transport level. The refusal is in the header's result
    // byte, so a caller has to map that byte as well as check the status.
    ASSERT_EQ(quorl_transact(QUORL_CLIENT_HCI, unknown, 4, reply, &length, 4, 1000), 0u);
    EXPECT_EQ(quorl_mapResultToStatus(reply[3], QUORL_CLIENT_HCI), 727u);
}

class HciPartitionConnectTest : public enginetest::EngineSimTest {
protected:
    // The row is made unconnectable in the fixture's own profile, so no test body has to patch it.
    std::string profile() const override {
        return R"({"driver": {"clients": [{"row": 5, "connectable": false}]}})";
    }
};

TEST_F(HciPartitionConnectTest, FailedConnectReleasesEverything) {
    PartitionInfo record = {};
    uint32_t count = 0;
    EXPECT_EQ(hci_getPartitionInfo(&record, 1, &count, 0), 23u);
    expectNothingLeft();
    // Besides handles and connections, no heap block may be left behind when the connect fails.
    EXPECT_EQ(kaeltest::counters().heapBlocks, 0u);
}

}  // namespace
