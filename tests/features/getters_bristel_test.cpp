/*
 * Runs the Bristel getters against a simulated engine and compares the status and text of each
 * with the expected ones. A case patches the machine's JSON, then calls the getters, which fetch
 * the Bristel record over row 20. A record that came well is held and shared by later getters, so
 * a test that changes it must start a new run first; a failed one is not held. The state flags
 * travel in a message of their own and need the capability rules loaded beforehand, while the
 * record getters work without them.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/bristel.h"
#include "engine/caps.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "tests/features/getters_sim.h"

namespace {

using getterstest::expectValue;
using getterstest::run;

constexpr int kRow = 20;
// Full length of the record. The "short" fault takes the number of bytes to drop, so a test that
// wants n bytes to arrive passes 6284 - n.
constexpr uint32_t kRecordSize = 6284;
// Where the OEM name begins in the record. The make follows 64 bytes later, at 164.
constexpr uint32_t kOemNameOffset = 100;

// The default machine's record.
constexpr const char* kDefaultId = "09c2416e-3f8d-124b-9a77-5e10c42b88d1";
constexpr const char* kDefaultYarvel =
    "0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A69788796A5B4C3D2E1F0"
    "0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A69788796A5B4C3D2E1F0";

const FeatureGetter kRecordGetters[] = {
    GetBristelId, GetLogState, GetBristelVersion, GetYarvel, GetLogStartDate,
    GetOemName, GetOemMake, GetOemModel, GetCountryOfManufacturer, GetS0RunTimeInSeconds,
    GetS0ToS5TransitionCount, GetS0ToS4TransitionCount, GetS0ToS3TransitionCount,
    GetWarmResetCount, GetBristelEventCount,
};

class BristelGettersTest : public getterstest::GetterSimTest {
protected:
    using enginetest::EngineSimTest::fault;

    // The members over the default record, read afresh.
    void bristel(const std::string& members) {
        // A record read earlier in the test is still held; without a new run the getters would
        // answer from it and miss the patch.
        newRun();
        patch(R"({"bristel": {)" + members + "}}");
    }
    // Row 20 as on the default machine, whose messages hold the whole record.
    void wholeRecords() {
        std::string rows = enginetest::kDriverRows;
        const std::string row = R"({"row": 20, "maxMessageLength": 4096})";
        // The row is found by its exact text, spacing included, so it must match kDriverRows to
        // the character. With 8192 bytes per message the 6284-byte record fits; with 4096 it is
        // cut.
        const size_t at = rows.find(row);
        ASSERT_NE(at, std::string::npos);
        rows.replace(at, row.size(), R"({"row": 20, "maxMessageLength": 8192})");
        patch("{" + rows + "}");
    }
};

TEST_F(BristelGettersTest, DefaultMachineGivesEveryRow) {
    ASSERT_EQ(caps_loadRules(), 0u);
    struct Case {
        FeatureGetter getter;
        const char* text;
    } cases[] = {
        {GetBristelState, "Enabled"},
        {GetBristelId, kDefaultId},
        {GetLogState, "Started"},
        {GetBristelVersion, "2.1"},
        {GetYarvel, kDefaultYarvel},
        {GetLogStartDate, "2025-01-01T12:00Z"},
        {GetOemName, "Halvard Systems"},
        {GetOemMake, "Halvard"},
        {GetOemModel, "Fjordbook 14 G3"},
        {GetCountryOfManufacturer, "NO"},
        {GetS0RunTimeInSeconds, "5184000"},
        {GetS0ToS5TransitionCount, "212"},
        {GetS0ToS4TransitionCount, "0"},
        {GetS0ToS3TransitionCount, "1480"},
        {GetWarmResetCount, "37"},
        {GetBristelEventCount, "6"},
    };
    for (const Case& c : cases) expectValue(c.getter, 0, c.text, c.text);
    // One record exchange for all of them.
    EXPECT_EQ(messages(kRow, BRISTEL_CMD_RECORD), 1u);
    expectNothingLeft();
}

// Log state 0 hides the id, the Yarvel, the date and the counters behind "Not Available", still
// with status 0. States 1 to 3 show the first three, but the counters only in state 1. State 3 has
// no text, so GetLogState fails with 3 while the others go on reading the same record.
TEST_F(BristelGettersTest, LogStateDecidesWhatShows) {
    struct Case {
        const char* logState;
        StatusCode stateStatus;
        const char* state;
        const char* id;
        const char* yarvel;
        const char* date;
        const char* counters;  // the counters and the event count
    } cases[] = {
        {"0", 0, "Not Started", "Not Available", "Not Available", "Not Available",
         "Not Available"},
        {"1", 0, "Started", kDefaultId, kDefaultYarvel, "2025-01-01T12:00Z", nullptr},
        {"2", 0, "Stopped", kDefaultId, kDefaultYarvel, "2025-01-01T12:00Z", "Not Available"},
        {"3", 3, "", kDefaultId, kDefaultYarvel, "2025-01-01T12:00Z", "Not Available"},
    };
    for (const Case& c : cases) {
        bristel(std::string(R"("logState": )") + c.logState);
        expectValue(GetLogState, c.stateStatus, c.state, c.logState);
        expectValue(GetBristelId, 0, c.id, c.logState);
        expectValue(GetYarvel, 0, c.yarvel, c.logState);
        expectValue(GetLogStartDate, 0, c.date, c.logState);
        // The OEM texts and the version show whatever the log state.
        expectValue(GetOemName, 0, "Halvard Systems", c.logState);
        expectValue(GetBristelVersion, 0, "2.1", c.logState);
        if (c.counters == nullptr) continue;
        for (FeatureGetter g : {GetS0RunTimeInSeconds, GetS0ToS5TransitionCount,
                                GetS0ToS4TransitionCount, GetS0ToS3TransitionCount,
                                GetWarmResetCount, GetBristelEventCount})
            expectValue(g, 0, c.counters, c.logState);
    }
}

// A log that has not started gives status 794, yet the block and the received count are filled in,
// unlike the date getter, which hides the value.
TEST_F(BristelGettersTest, DataBlockIsCopiedAlsoBeforeTheLogStarts) {
    bristel(R"("logState": 0, "logStartTime": 86400, "oemModel": "M1")");
    BristelDataBlock block = {};
    uint64_t received = 0;
    EXPECT_EQ(GetBristelDataBlock(&block, &received), 794u);
    EXPECT_EQ(block.logStartTime, 86400u);
    EXPECT_STREQ(block.oemModel, "M1");
    EXPECT_EQ(received, sizeof block);
    EXPECT_EQ(GetBristelDataBlock(nullptr, &received), 3u);
    EXPECT_EQ(GetBristelDataBlock(&block, nullptr), 3u);
}

// The block begins at byte 96 of the record and received counts its bytes only: length 97 gives 1,
// and 1380 gives 1380 - 96 = 1284. The record is accepted once its first 12 bytes came, where the
// log state ends; 11 bytes fail with 240.
TEST_F(BristelGettersTest, DataBlockOfACutRecordCountsWhatCame) {
    struct Case {
        uint32_t length;  // of the record received
        StatusCode status;
        uint64_t received;
    } cases[] = {
        {11, 240, 0},  // inside the log state
        {12, 0, 0},
        {96, 0, 0},
        {97, 0, 1},
        {1380, 0, 1284},
    };
    for (const Case& c : cases) {
        bristel("");
        fault(kRow, BRISTEL_CMD_RECORD,
              R"("kind": "short", "bytes": )" + std::to_string(kRecordSize - c.length));
        BristelDataBlock block = {};
        uint64_t received = 99;
        EXPECT_EQ(GetBristelDataBlock(&block, &received), c.status) << c.length;
        if (c.status == 0) {
            EXPECT_EQ(received, c.received) << c.length;
        }
    }
}

// The name is a 64-byte field that has a NUL only when the text is shorter. An empty name shows as
// two quote characters, a full one must stop before the make that follows directly, and percent
// signs must come through as plain text.
TEST_F(BristelGettersTest, OemTextsStayInsideTheirFields) {
    const std::string full64(64, 'N');
    struct Case {
        const char* name;
        std::string members;
        std::string text;
    } cases[] = {
        {"empty", R"("oemName": "")", "\"\""},
        {"64 characters", R"("oemName": ")" + full64 + R"(", "oemMake": "MAKE")", full64},
        {"format characters", R"("oemName": "%s%d%n%%")", "%s%d%n%%"},
        {"upper case", R"("oemName": "halvard AS")", "halvard AS"},
    };
    for (const Case& c : cases) {
        bristel(c.members);
        expectValue(GetOemName, 0, c.text, c.name);
    }

    // A record cut inside a text: the text shows only when its NUL came, or all 64 bytes.
    struct Cut {
        uint32_t end;  // bytes received after the name's start
        const char* name;
        const char* make;
    } cuts[] = {
        {10, nullptr, nullptr},
        {16, nullptr, nullptr},  // all the characters but not the NUL
        {17, "ABCDEFGHIJKLMNOP", nullptr},
        {64, "ABCDEFGHIJKLMNOP", nullptr},
        {66, "ABCDEFGHIJKLMNOP", nullptr},
        {69, "ABCDEFGHIJKLMNOP", "MAKE"},
    };
    for (const Cut& c : cuts) {
        bristel(R"("oemName": "ABCDEFGHIJKLMNOP", "oemMake": "MAKE")");
        // For end 17 the fault drops 6284 - 100 - 17 = 6167 bytes, which leaves 117: up to the
        // sixteen letters and their NUL. The make needs 64 + 5 = 69 bytes after the name's start,
        // and the country lies beyond these cuts.
        fault(kRow, BRISTEL_CMD_RECORD,
              R"("kind": "short", "bytes": )" + std::to_string(kRecordSize - kOemNameOffset - c.end));
        const std::string what = std::to_string(c.end);
        expectValue(GetOemName, c.name ? 0 : 240, c.name ? c.name : "", what);
        expectValue(GetOemMake, c.make ? 0 : 240, c.make ? c.make : "", what);
        expectValue(GetCountryOfManufacturer, 240, "", what);
    }
    // 64 characters without a NUL need the whole field.
    for (uint32_t end : {63u, 64u}) {
        bristel(R"("oemName": ")" + full64 + R"(")");
        fault(kRow, BRISTEL_CMD_RECORD,
              R"("kind": "short", "bytes": )" + std::to_string(kRecordSize - kOemNameOffset - end));
        // After 63 bytes there is neither a NUL nor a full field, so the text might still go on
        // and the getter gives 240.
        expectValue(GetOemName, end == 64 ? 0 : 240, end == 64 ? full64 : "", std::to_string(end));
    }
}

// The time is an unsigned 32-bit count of seconds since 1970, and the odd seconds are dropped, not
// rounded: 86399 is 23:59:59 and shows 23:59. Read as signed, 4294967295 would be -1 and not a
// date in 2106.
TEST_F(BristelGettersTest, StartDateInUtc) {
    struct Case {
        const char* time;
        const char* text;
    } cases[] = {
        {"0", "1970-01-01T00:00Z"},
        {"86399", "1970-01-01T23:59Z"},
        {"951782400", "2000-02-29T00:00Z"},
        {"4294967295", "2106-02-07T06:28Z"},
    };
    for (const Case& c : cases) {
        bristel(std::string(R"("logStartTime": )") + c.time);
        expectValue(GetLogStartDate, 0, c.text, c.time);
    }
    char small[8] = {};
    EXPECT_EQ(GetLogStartDate(small, sizeof small), 3u);  // the date does not fit
}

// The values stand in the order run time, S5, S4, S3, warm resets. Their 32 bits are read as two's
// complement, so 0xFFFFFFFF gives -1 and 0x80000000 gives -2147483648.
TEST_F(BristelGettersTest, CountersAreSignedDecimals) {
    bristel(R"("counters": ["0xFFFFFFFF", "0x7FFFFFFF", "0x80000000", 1, 0],
               "events": [{"type": 8, "seconds": 0}], "eventCount": 500)");
    expectValue(GetS0RunTimeInSeconds, 0, "-1");
    expectValue(GetS0ToS5TransitionCount, 0, "2147483647");
    expectValue(GetS0ToS4TransitionCount, 0, "-2147483648");
    expectValue(GetS0ToS3TransitionCount, 0, "1");
    expectValue(GetWarmResetCount, 0, "0");
    // The test rows carry 4096 bytes per message: the record's first 220 events. A count that
    // promises more than came is no value.
    expectValue(GetBristelEventCount, 240, "");
    bristel(R"("events": [], "eventCount": 220)");
    expectValue(GetBristelEventCount, 0, "220");
    bristel(R"("events": [], "eventCount": 221)");
    expectValue(GetBristelEventCount, 240, "");

    // With the whole record, the announced count, also above what the record can hold.
    wholeRecords();
    // The row patch outlives the new run that bristel() starts, so this record comes whole and its
    // count is reported as announced.
    bristel(R"("events": [{"type": 8, "seconds": 0}], "eventCount": 500)");
    expectValue(GetBristelEventCount, 0, "500");
    bristel(R"("events": [], "eventCount": 403)");
    expectValue(GetBristelEventCount, 0, "403");
}

// The first three groups of the id are little-endian and the last two stand in byte order: ff ee
// dd cc gives ccddeeff, while 77 66 stays 7766.
TEST_F(BristelGettersTest, RecordIdAndVersionFormats) {
    bristel(R"("recordId": "ff ee dd cc bb aa 99 88 77 66 55 44 33 22 11 00",
               "versionMajor": 65535, "versionMinor": 0)");
    expectValue(GetBristelId, 0, "ccddeeff-aabb-8899-7766-554433221100");
    expectValue(GetBristelVersion, 0, "65535.0");
    bristel(R"("recordId": "", "yarvelId": "")");
    expectValue(GetBristelId, 0, "00000000-0000-0000-0000-000000000000");
    expectValue(GetYarvel, 0, std::string(128, '0'));
}

// Bit 1 goes before bit 0, so flags 3 name the CPU and not Yarvel. Flags 4, with neither bit, give
// plain "Disabled", and bit 31 beside bit 0 changes nothing.
TEST_F(BristelGettersTest, StateFlags) {
    struct Case {
        const char* flags;
        const char* text;
    } cases[] = {
        {"0", "Enabled"},
        {"1", "Disabled (Yarvel Disabled)"},
        {"2", "Disabled (CPU not Supported)"},
        {"3", "Disabled (CPU not Supported)"},
        {"4", "Disabled"},
        {"\"0x80000001\"", "Disabled (Yarvel Disabled)"},
    };
    // Before the capability rules are loaded nothing is sent.
    expectValue(GetBristelState, 3, "");
    EXPECT_EQ(messages(kRow), 0u);
    ASSERT_EQ(caps_loadRules(), 0u);
    for (const Case& c : cases) {
        // No new run is needed between the cases, since the flags are asked for at each call and
        // not held like the record.
        patch(std::string(R"({"bristel": {"stateFlags": )") + c.flags + "}}");
        expectValue(GetBristelState, 0, c.text, c.flags);
    }
    fault(kRow, BRISTEL_CMD_STATE, R"("kind": "result", "result": 3)");
    expectValue(GetBristelState, 791, "");
}

// Engine results turn into statuses, 2 into 537 and 9 into 790. A record of 6284 - 6280 = 4 bytes
// ends before the log state does and gives 240.
TEST_F(BristelGettersTest, FailedRecordIsReturnedAndAskedAgain) {
    struct Case {
        const char* fault;
        StatusCode status;
    } cases[] = {
        {R"("kind": "result", "result": 2)", 537},
        {R"("kind": "result", "result": 9)", 790},
        {R"("kind": "short", "bytes": 6280)", 240},
    };
    for (const Case& c : cases) {
        newRun();
        fault(kRow, BRISTEL_CMD_RECORD, c.fault);
        const uint64_t before = messages(kRow, BRISTEL_CMD_RECORD);
        for (FeatureGetter g : kRecordGetters) expectValue(g, c.status, "", c.fault);
        // Nothing held: each getter asks again.
        EXPECT_EQ(messages(kRow, BRISTEL_CMD_RECORD) - before, std::size(kRecordGetters))
            << c.fault;
    }
    noFaults();
    // No new run comes before this call: a failure leaves nothing behind that would block the next
    // read.
    expectValue(GetLogState, 0, "Started");
    expectNothingLeft();
}

TEST_F(BristelGettersTest, MissingBufferGivesThreeAndSendsNothing) {
    // With the rules loaded, the 3 from GetBristelState must come from the null buffer and not
    // from missing rules.
    ASSERT_EQ(caps_loadRules(), 0u);
    for (FeatureGetter g : kRecordGetters) EXPECT_EQ(g(nullptr, getterstest::kValueSize), 3u);
    EXPECT_EQ(GetBristelState(nullptr, getterstest::kValueSize), 3u);
    EXPECT_EQ(messages(kRow), 0u);
}

}  // namespace
