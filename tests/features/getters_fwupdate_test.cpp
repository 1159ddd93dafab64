/*
 * Tests the getters that read the firmware update partition table and pick the language and
 * wireless microcode ids out of it. A case patches the partition records or puts a fault on the
 * table request, then calls the getters. Each call sends one table request and holds nothing, so a
 * patch takes effect at the next call without a new run.
 */
#include <gtest/gtest.h>

#include <string>

#include "features/getters.h"
#include "features/getters_extra.h"
#include "tests/features/getters_sim.h"

namespace {

using getterstest::expectValue;

constexpr int kFwUpdateRow = 1;
constexpr uint32_t kKeyTable = 26;  // the table request's message type

class FwUpdateGettersTest : public getterstest::GetterSimTest {
protected:
    // The partition records, as {"name", id, secondId} objects, and optionally the count the
    // table announces.
    void partitions(const std::string& records, const std::string& count = "") {
        // The count goes in only when given, so a test can announce fewer or more records than it
        // lists.
        patch(R"({"fwupdate": {"partitions": [)" + records + "]" +
              (count.empty() ? "" : R"(, "count": )" + count) + "}}");
    }
    // A message fault on the table request.
    static void tableFault(const std::string& rest) {
        EngineSimTest::fault(kFwUpdateRow, kKeyTable, rest);
    }
    // The ids are pasted into the JSON as they are: a decimal goes in bare, but a hex value must
    // bring its own quotes, as in "\"0x85\"".
    static std::string record(const char* name, const std::string& id, const std::string& second = "0") {
        return std::string(R"({"name": ")") + name + R"(", "id": )" + id + R"(, "secondId": )" +
               second + "}";
    }
};

TEST_F(FwUpdateGettersTest, DefaultMachine) {
    expectValue(GetLocalizedLanguage, 0, "English");
    expectValue(GetWlanUcodeConfigIdInstalled, 0, "0x00000085");
    expectValue(GetWirelessLanInFirmware, 0, "Norvik Corran 1200 Dual Band");
    expectValue(GetWcodConfigIdsDiffer, 0, "No");
    // Asked anew each time.
    EXPECT_EQ(messages(kFwUpdateRow), 4u);
    for (FeatureGetter g : {GetLocalizedLanguage, GetWlanUcodeConfigIdInstalled,
                            GetWirelessLanInFirmware, GetWcodConfigIdsDiffer})
        EXPECT_EQ(g(nullptr, 4096), 3u);
    EXPECT_EQ(messages(kFwUpdateRow), 4u);
    expectNothingLeft();
}

// The name must match in full and in case, so "locl" and "LOCX" are passed over and the status is
// 3. Ids 3 and 27 have names, 28 falls outside and is shown in hex as 0x1C, but 0 gives "Unknown"
// without a number.
TEST_F(FwUpdateGettersTest, LanguageOfTheFirstLoclRecord) {
    struct Case {
        std::string records;
        StatusCode status;
        const char* text;
    } cases[] = {
        {record("LOCL", "3"), 0, "German"},
        {record("LOCL", "27"), 0, "Turkish"},
        {record("LOCL", "0"), 0, "Unknown"},
        {record("LOCL", "28"), 0, "Unknown (0x1C)"},
        {record("LOCL", "64"), 0, "Unknown (0x40)"},
        {record("LOCL", "\"0x12345678\""), 0, "Unknown (0x12345678)"},
        {record("WCOD", "3") + ", " + record("LOCL", "5") + ", " + record("LOCL", "2"), 0, "Japanese"},
        {record("locl", "3") + ", " + record("LOCX", "3"), 3, ""},
        {record("WCOD", "3"), 3, ""},
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        partitions(c.records);
        expectValue(GetLocalizedLanguage, c.status, c.text, c.records);
    }
}

// A count of 1 hides the LOCL record in second place, which gives 3. Up to 20 records are
// accepted; 21 is refused with 40 before any record is used, also by the getters that could do
// without a match.
TEST_F(FwUpdateGettersTest, OnlyTheRecordsTheTableAnnounces) {
    const std::string records = record("FTPR", "0") + ", " + record("LOCL", "3");
    partitions(records, "1");
    expectValue(GetLocalizedLanguage, 3, "");
    partitions(records, "20");  // the records past the two are zero
    expectValue(GetLocalizedLanguage, 0, "German");
    partitions(records, "21");
    expectValue(GetLocalizedLanguage, 40, "");
    expectValue(GetWlanUcodeConfigIdInstalled, 40, "");
    partitions(records, "\"0xFFFFFFFF\"");
    expectValue(GetWirelessLanInFirmware, 40, "");
}

// A missing WCOD record is no failure: the id counts as 0, which the name table knows as
// "Unknown". An id the table lacks, such as 0xEEEEEEEE, gives 3, though its number is still shown.
// The last column compares the two ids of the first WCOD record, so 0x00000110 with the default
// second id 0 gives "Yes".
TEST_F(FwUpdateGettersTest, WirelessMicrocodeConfiguration) {
    struct Case {
        std::string records;
        const char* installed;
        StatusCode inFirmwareStatus;
        const char* inFirmware;
        const char* differ;
    } cases[] = {
        // No "WCOD" record: id 0, which names the table's last row.
        {record("LOCL", "1"), "0x00000000", 0, "Unknown", "No"},
        {"", "0x00000000", 0, "Unknown", "No"},
        {record("WCOD", "\"0x00030413\"", "\"0x00000085\""), "0x00030413", 0, "Norvik Aerowave 1400",
         "Yes"},
        {record("WCOD", "\"0xEEEEEEEE\"", "\"0xEEEEEEEE\""), "0xEEEEEEEE", 3, "", "No"},
        // The first "WCOD" record decides.
        {record("WCOD", "\"0x00000110\"") + ", " + record("WCOD", "\"0x00000085\""), "0x00000110", 0,
         "Norvik Aerowave 1100", "Yes"},
    };
    for (const Case& c : cases) {
        partitions(c.records);
        expectValue(GetWlanUcodeConfigIdInstalled, 0, c.installed, c.records);
        expectValue(GetWirelessLanInFirmware, c.inFirmwareStatus, c.inFirmware, c.records);
        expectValue(GetWcodConfigIdsDiffer, 0, c.differ, c.records);
    }
}

// The replaced reply has the right message type, 26 or 0x1a, but only four bytes, so it fails with
// 240 like the one cut by a single byte.
TEST_F(FwUpdateGettersTest, TableFailuresAreReturned) {
    struct Case {
        const char* fault;
        StatusCode status;
    } cases[] = {
        {R"("kind": "result", "result": 5)", 335},
        {R"("kind": "result", "result": 4660)", 761},  // not in the result map
        {R"("kind": "short", "bytes": 1)", 240},
        {R"("kind": "long", "bytes": 4)", 35},  // more than the 1000 bytes read
        {R"("kind": "replace", "data": "1a 00 00 00")", 240},
        {R"("kind": "readTimeout")", 33},
    };
    for (const Case& c : cases) {
        tableFault(c.fault);
        for (FeatureGetter g : {GetLocalizedLanguage, GetWlanUcodeConfigIdInstalled,
                                GetWirelessLanInFirmware, GetWcodConfigIdsDiffer}) {
            // One fault serves all four getters, as each sends its own request and meets it again.
            getterstest::GetterResult r = getterstest::run(g);
            EXPECT_EQ(r.status, c.status) << c.fault;
            EXPECT_EQ(r.text, "") << c.fault;
        }
    }
    expectNothingLeft();
}

TEST_F(FwUpdateGettersTest, ReplyOfAnotherMessageType) {
    // A full-length reply whose message type is not the table's.
    std::string data = "1c 00 00 00";
    // Fills the reply up to 1000 bytes, the four given above included. A shorter one would fail
    // with 240 for its length and not reach 328 for its type.
    for (int i = 4; i < 1000; ++i) data += " 00";
    tableFault(R"("kind": "replace", "data": ")" + data + "\"");
    expectValue(GetLocalizedLanguage, 328, "");
    expectValue(GetWlanUcodeConfigIdInstalled, 328, "");
}

}  // namespace
