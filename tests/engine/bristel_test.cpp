// Bristel client commands against the simulated engine: the state needs loaded rules, the
// record is held from the first success on.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "engine/bristel.h"
#include "engine/caps.h"
#include "tests/engine/engine_sim.h"

namespace {

// The driver row on which these tests count messages and inject faults.
constexpr int kRow = 20;

class BristelTest : public enginetest::EngineSimTest {
protected:
    // A failed ASSERT_TRUE in a helper returns from the helper only, so the test body goes on
    // after a bad patch, already marked as failed.
    void patch(const std::string& json) { ASSERT_TRUE(kaeltest::patchSim(json)); }
};

TEST_F(BristelTest, StateNeedsLoadedRules) {
    patch(R"({"bristel": {"stateFlags": 3}})");
    BristelState state = {};
    // Without loaded rules the call fails before anything is sent, which the message count of 0
    // confirms.
    EXPECT_EQ(bristel_getState(&state), 3u);
    EXPECT_EQ(messages(kRow), 0u);

    ASSERT_EQ(caps_loadRules(), 0u);
    ASSERT_EQ(bristel_getState(&state), 0u);
    EXPECT_EQ(state.flags, 3u);
    EXPECT_EQ(messages(kRow, BRISTEL_CMD_STATE), 1u);
    EXPECT_EQ(bristel_getState(nullptr), 3u);

    fault(kRow, BRISTEL_CMD_STATE, R"("kind": "result", "result": 2)");
    EXPECT_EQ(bristel_getState(&state), 537u);
    fault(kRow, BRISTEL_CMD_STATE, R"("kind": "result", "result": 9)");
    EXPECT_EQ(bristel_getState(&state), 790u);
    // "bytes" is the number cut from the end of the reply: 9 cut leaves 7, so the full reply has
    // 16.
    fault(kRow, BRISTEL_CMD_STATE, R"("kind": "short", "bytes": 9)");  // 7 bytes
    EXPECT_EQ(bristel_getState(&state), 240u);
    // The status came, the flags did not.
    fault(kRow, BRISTEL_CMD_STATE, R"("kind": "short", "bytes": 1)");
    EXPECT_EQ(bristel_getState(&state), 240u);
    expectNothingLeft();
}

TEST_F(BristelTest, RecordFields) {
    // The patch lists two events but claims 500, and the last counter is the largest 32-bit value,
    // to show that neither number is corrected or sign-extended on the way.
    patch(R"({"bristel": {"logState": 2, "versionMajor": 3, "versionMinor": 4,
                          "recordId": "01 02 03", "logStartTime": 86400,
                          "oemName": "Halvard", "country": "NO",
                          "counters": [10, 20, 30, 40, 4294967295],
                          "events": [{"type": 8, "seconds": 60}, {"type": 19, "seconds": 100}],
                          "eventCount": 500}})");
    BristelRecord record = {};
    uint64_t received = 0;
    ASSERT_EQ(bristel_getRecord(&record, &received), 0u);
    // The length counts the bytes that arrived, not the size of the record, so a caller needs it
    // to tell received events from the zeroes after them.
    EXPECT_EQ(received, 4096u);  // the test rows' maximum message length
    EXPECT_EQ(record.logState, 2u);
    EXPECT_EQ(record.versionMajor, 3);
    EXPECT_EQ(record.versionMinor, 4);
    EXPECT_EQ(record.recordId[2], 3);
    EXPECT_EQ(record.data.logStartTime, 86400u);
    EXPECT_STREQ(record.data.oemName, "Halvard");
    EXPECT_STREQ(record.data.country, "NO");
    EXPECT_EQ(record.counters[4], 0xFFFFFFFFu);
    EXPECT_EQ(record.eventCount, 500u);  // passed on as the engine gave it
    EXPECT_EQ(record.events[1].type, 19);
    EXPECT_EQ(record.events[1].seconds, 100u);
}

TEST_F(BristelTest, RecordHeldAfterSuccessAskedAgainAfterFailure) {
    BristelRecord record = {};
    uint64_t received = 0;
    fault(kRow, BRISTEL_CMD_RECORD, R"("kind": "result", "result": 3, "count": 1)");
    EXPECT_EQ(bristel_getRecord(&record, &received), 791u);
    // Cutting 6280 bytes leaves 4, too few to hold the status. Cutting 6276, as in
    // ShortRecordIsHeldAsReceived, leaves 8 and is accepted.
    fault(kRow, BRISTEL_CMD_RECORD, R"("kind": "short", "bytes": 6280, "count": 1)");
    EXPECT_EQ(bristel_getRecord(&record, &received), 240u);
    // Each failed call sent its own request, so a failure leaves nothing held and the next call
    // asks again.
    EXPECT_EQ(messages(kRow, BRISTEL_CMD_RECORD), 2u);

    noFaults();
    ASSERT_EQ(bristel_getRecord(&record, &received), 0u);
    EXPECT_EQ(record.logState, 1u);  // the default machine's record
    EXPECT_EQ(messages(kRow, BRISTEL_CMD_RECORD), 3u);

    // Held: a later engine answer changes nothing and nothing is sent.
    patch(R"({"bristel": {"logState": 0}})");
    BristelRecord again = {};
    ASSERT_EQ(bristel_getRecord(&again, &received), 0u);
    EXPECT_EQ(std::memcmp(&record, &again, sizeof record), 0);
    EXPECT_EQ(messages(kRow, BRISTEL_CMD_RECORD), 3u);
    // The pointers are checked even when a record is held, so null gives 3 here too.
    EXPECT_EQ(bristel_getRecord(nullptr, &received), 3u);
    EXPECT_EQ(bristel_getRecord(&record, nullptr), 3u);
    expectNothingLeft();
}

TEST_F(BristelTest, ShortRecordIsHeldAsReceived) {
    // The header and status alone are accepted and held with their length; the rest is zero.
    fault(kRow, BRISTEL_CMD_RECORD, R"("kind": "short", "bytes": 6276)");
    BristelRecord record = {};
    // The non-zero fill proves that the call overwrites what the engine did not send: without it,
    // the zero in logState could be left over from before the call.
    std::memset(&record, 0xAB, sizeof record);
    uint64_t received = 0;
    ASSERT_EQ(bristel_getRecord(&record, &received), 0u);
    EXPECT_EQ(received, 8u);
    EXPECT_EQ(record.logState, 0u);
    // The engine would now answer in full, yet the length stays 8 and the message count 1: a
    // truncated record is held just like a whole one, until the state is reset.
    noFaults();
    received = 0;
    ASSERT_EQ(bristel_getRecord(&record, &received), 0u);
    EXPECT_EQ(received, 8u);
    EXPECT_EQ(messages(kRow, BRISTEL_CMD_RECORD), 1u);
}

TEST_F(BristelTest, ListedEventsStopAtTheLastWholeEvent) {
    // The length at which the event count is complete and the first event begins; the cases below
    // add 12 bytes for each event.
    constexpr uint64_t kEvents = offsetof(BristelRecord, events);
    constexpr uint64_t kWhole = sizeof(BristelRecord);
    // The result is bounded by the claimed count, by the array size and by the whole events
    // received. With 12 * 3 + 11 = 47 bytes of events, 47 / 12 gives 3, and the cut fourth event
    // is not listed.
    struct Case {
        uint32_t count;
        uint64_t received;
        uint32_t listed;
    } cases[] = {
        {6, kWhole, 6},
        {500, kWhole, BRISTEL_MAX_EVENTS},
        {6, kEvents + 12 * 6, 6},
        {6, kEvents + 12 * 3 + 11, 3},
        {6, kEvents, 0},
        {6, kEvents - 1, 0},  // the count itself is cut
        {0, kWhole, 0},
    };
    static BristelRecord record;
    for (const Case& c : cases) {
        // The record is static and keeps its contents from one case to the next, so it is cleared
        // before the count is set.
        record = BristelRecord{};
        record.eventCount = c.count;
        EXPECT_EQ(bristel_listedEvents(&record, c.received), c.listed)
            << c.count << " " << c.received;
    }
    EXPECT_EQ(bristel_listedEvents(nullptr, kWhole), 0u);
}

}  // namespace
