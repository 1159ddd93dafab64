// Firmware-update client commands against the simulated engine: the 1000-byte partition table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fwupdate.h"
#include "engine/hci.h"
#include "tests/engine/engine_sim.h"

namespace {

// Checks that the partition table reply is validated before its records are used, and that the
// list and the WCOD ids are taken from it correctly. Tests either give the simulated engine a
// partition list, so that it builds the reply, or replace the reply with bytes from table()
// through fault(). The raw table call comes first; the list and WCOD tests then rely on the same
// request, so a fault on its row and key reaches them too.
constexpr int kRow = 1;
constexpr uint32_t kTableKey = 26;

class FwUpdateTest : public enginetest::EngineSimTest {
protected:
    void patch(const std::string& json) { ASSERT_TRUE(kaeltest::patchSim(json)); }
    // A whole 1000-byte reply of the given type, status and count.
    static std::string table(uint32_t type, uint32_t status, uint32_t count) {
        std::vector<uint8_t> bytes(FWUPDATE_TABLE_REPLY_SIZE, 0);
        // Writes a 32-bit value with its lowest byte first: 0x12345 becomes 45 23 01 00.
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        put(0, type);
        put(4, status);
        put(FWUPDATE_COUNT_OFFSET, count);
        // Each byte becomes two digits, high half first, so the 1000-byte reply is 2000 digits
        // long.
        std::string hex;
        static const char* digits = "0123456789abcdef";
        for (uint8_t b : bytes) {
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        // This is only the inside of a JSON object; fault() puts the row and key before it and
        // closes the brace.
        return R"("kind": "replace", "data": ")" + hex + "\"";
    }
};

TEST_F(FwUpdateTest, TableChecksLengthTypeThenStatus) {
    uint8_t reply[FWUPDATE_TABLE_REPLY_SIZE] = {};
    ASSERT_EQ(fwupdate_getPartitionTable(reply), 0u);
    // The type is the reply's first word, low byte first, so 27 is in byte 0. The request's own 26
    // is refused as a reply type below.
    EXPECT_EQ(reply[0], 27);
    EXPECT_EQ(fwupdate_getPartitionTable(nullptr), 3u);

    fault(kRow, kTableKey, R"("kind": "short", "bytes": 1)");
    EXPECT_EQ(fwupdate_getPartitionTable(reply), 240u);
    // The type is checked before the status.
    fault(kRow, kTableKey, table(26, 5, 0));
    EXPECT_EQ(fwupdate_getPartitionTable(reply), 328u);
    fault(kRow, kTableKey, table(27, 5, 0));
    EXPECT_EQ(fwupdate_getPartitionTable(reply), 335u);
    // Engine statuses are translated and not passed on: 5 gives 335 and this one gives 761.
    fault(kRow, kTableKey, table(27, 0x12345, 0));
    EXPECT_EQ(fwupdate_getPartitionTable(reply), 761u);
    expectNothingLeft();
}

TEST_F(FwUpdateTest, PartitionListRecords) {
    patch(R"({"fwupdate": {"partitions": [{"name": "LOCL", "id": 3},
                                          {"name": "WCOD", "id": 17, "secondId": 18}]}})");
    FwUpdatePartitionRecord records[FWUPDATE_MAX_RECORDS] = {};
    uint32_t count = 0;
    ASSERT_EQ(fwupdate_getPartitionList(records, FWUPDATE_MAX_RECORDS, &count), 0u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(records[0].tag, hci_partitionTag("LOCL"));
    EXPECT_EQ(records[0].id, 3u);
    EXPECT_EQ(records[1].secondId, 18u);
    EXPECT_EQ(fwupdate_getPartitionList(nullptr, 1, &count), 3u);
    EXPECT_EQ(fwupdate_getPartitionList(records, 1, nullptr), 3u);
}

struct CountCase {
    const char* name;
    uint32_t count;     // announced by the engine
    uint32_t capacity;  // records the caller has room for
    StatusCode status;
};

// GoogleTest finds this function through the namespace of CountCase and prints the case name in
// place of the raw bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class FwUpdateCounts : public FwUpdateTest, public ::testing::WithParamInterface<CountCase> {};

// The count is checked against both the caller's room and the reply. Twenty-one records of 48
// bytes are 1008 bytes, more than the 1000-byte reply, so they are refused even with room for 30.
TEST_P(FwUpdateCounts, CountNeverOutgrowsTheRoomOrTheReply) {
    const CountCase& c = GetParam();
    fault(kRow, kTableKey, table(27, 0, c.count));
    // One slot more than the capacity passed on; the mark in it must survive, or the copying went
    // too far.
    std::vector<FwUpdatePartitionRecord> records(c.capacity + 1);
    records.back().tag = 0xFEEDFACE;  // the slot past the caller's room
    uint32_t count = 0;
    EXPECT_EQ(fwupdate_getPartitionList(records.data(), c.capacity, &count), c.status);
    EXPECT_EQ(count, c.count);  // written in every case
    EXPECT_EQ(records.back().tag, 0xFEEDFACEu);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FwUpdateCounts,
    ::testing::Values(CountCase{"Empty", 0, 20, 0}, CountCase{"Full", 20, 20, 0},
                      CountCase{"OneOverTheRoom", 3, 2, 40},
                      CountCase{"MoreThanTheReplyHolds", 21, 30, 40},
                      // 0x05555556 x 48 wraps to 32 in 32 bits.
                      CountCase{"WrapsInThirtyTwoBits", 0x05555556, 20, 40},
                      CountCase{"Largest", 0xFFFFFFFF, 20, 40}));

TEST_F(FwUpdateTest, WcodIdsFromTheFirstWcodRecord) {
    patch(R"({"fwupdate": {"partitions": [{"name": "LOCL", "id": 1},
                                          {"name": "WCOD", "id": 17, "secondId": 18},
                                          {"name": "WCOD", "id": 27, "secondId": 28}]}})");
    uint32_t installed = 0, second = 0;
    ASSERT_EQ(fwupdate_getWcodConfigIds(&installed, &second), 0u);
    // The second WCOD record, with 27 and 28, must not replace the values of the first.
    EXPECT_EQ(installed, 17u);
    EXPECT_EQ(second, 18u);

    // No "WCOD" record, or no record at all: success with both outputs untouched.
    for (const char* list : {R"([{"name": "LOCL", "id": 1}])", "[]"}) {
        // The new list replaces the old one as a whole, so no WCOD record remains from before.
        patch(std::string(R"({"fwupdate": {"partitions": )") + list + "}}");
        installed = second = 0xAAAA;
        EXPECT_EQ(fwupdate_getWcodConfigIds(&installed, &second), 0u) << list;
        EXPECT_EQ(installed, 0xAAAAu);
        EXPECT_EQ(second, 0xAAAAu);
    }
    // A failure to get the list is passed on as it is, which keeps it apart from the success that
    // means no WCOD record was found.
    fault(kRow, kTableKey, table(27, 0, 21));
    EXPECT_EQ(fwupdate_getWcodConfigIds(&installed, &second), 40u);
    expectNothingLeft();
}

}  // namespace
