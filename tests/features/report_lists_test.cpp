// The report's lists and their find-and-show operations: IUP versions from the partition list,
// ARB SVN entries by usage and Bristel events with the process-wide event time mode.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/bristel.h"
#include "features/getters.h"
#include "features/report.h"
#include "features/report_lists.h"
#include "tests/features/report_fixture.h"

namespace {

using reporttest::pad;

// The patches write this key in decimal through std::to_string, as 7423.
constexpr uint32_t kPartitionsKey = 0x1CFF;  // HCI group 0xFF command 0x1C

// A child line of the report: four blanks and a 45-column label, so the value starts at column 49.
// Labels with blanks of their own, as the ARB entries have, lose those columns from the padding.
std::string child(const std::string& name, const std::string& value) {
    return "    " + pad(name, 45) + value + "\n";
}

// The list functions print their lines themselves and return only a status, so the tests compare
// the captured console. output() also empties the capture, which means that each check sees just
// what was printed since the one before it.
class ReportLists : public reporttest::ListsTest {
protected:
    // Hands the getter the process-wide value buffer, the same one that the value-only lookups
    // leave their text in. EXPECT is used because a gtest ASSERT cannot stand in a function that
    // returns a value.
    static std::string list(FeatureGetter getter, StatusCode expected = 0) {
        EXPECT_EQ(getter(feature_value(), FEATURE_VALUE_SIZE), expected);
        return output();
    }
    // Bristel events {type, seconds}, the record's log start and the announced count.
    static void events(const std::string& list, uint32_t logStart = 0, int64_t count = -1) {
        // A negative count leaves eventCount out of the patch. A test passes one to announce a
        // number that differs from the events it lists.
        std::string json = R"({"bristel": {"logStartTime": )" + std::to_string(logStart) +
                           R"(, "events": [)" + list + "]";
        if (count >= 0) json += R"(, "eventCount": )" + std::to_string(count);
        patch(json + "}}");
        bristel_resetState();
    }
};

// --- IUP versions ---

TEST_F(ReportLists, IupVersionsInTagTableOrder) {
    // The default machine: FTPR is no IUP; the others print in the tag table's order.
    EXPECT_EQ(list(ListIupVersions),
              child("PMC FW Version", "160.1.0.1034") + child("OEM FW Version", "1.0.0.0007") +
                  child("LOCL FW Version", "16.1.25.1885") +
                  child("WCOD FW Version", "23.40.0.0002") + child("IOM FW Version", "16.1.0.1021") +
                  child("NPHY FW Version", "4.1.0.0012") +
                  child("VELKOR FW Version", "16.0.0.1168") + child("PHY FW Version", "2.0.0.0045"));
}

TEST_F(ReportLists, IupVersionTextAndRepeatedTags) {
    patch(R"({"hci": {"partitions": [{"name": "ZEBC", "version": "1.2.3.45"},
                                     {"name": "ZEBC", "version": "9.9.9.9"},
                                     {"name": "OPIM", "version": "0.0.0.0"}]}})");
    EXPECT_EQ(list(ListIupVersions),
              child("ZEBC FW Version", "1.2.3.0045") + child("OPIM FW Version", "0.0.0.0000"));
}

TEST_F(ReportLists, UnknownTagsAndTheEndRowPrintNothing) {
    // Records with the end row's tag 0xFFFF and a tag no row names.
    std::string reply = "00 00 00 00 02 00 00 00";
    // Each record is 20 written bytes, the tag included, and 68 zero bytes to fill its 88. With
    // the 8 bytes in front the reply has 184 bytes.
    for (const char* tag : {"FF FF 00 00", "58 58 58 58"}) {
        reply += std::string(" ") + tag + " 00 00 00 00 00 00 00 00 01 00 02 00 03 00 04 00";
        for (int i = 0; i < 88 - 20; ++i) reply += " 00";
    }
    patch(R"({"driver": {"messageFaults": [{"row": 5, "key": )" + std::to_string(kPartitionsKey) +
          R"(, "kind": "replace", "data": ")" + reply + R"("}]}})");
    // Records without a matching row are skipped, and the list still ends with status 0.
    EXPECT_EQ(list(ListIupVersions), "");
    EXPECT_EQ(FindIupVersion("UNKNOWN FW Version", SHOW_NAME_VALUE), STATUS_FEATURE_NOT_FOUND);
    EXPECT_EQ(output(), "");
    // IupTagCount leaves out the end row, which stands directly after the counted ones. A new tag
    // has to go in before it.
    EXPECT_EQ(IupTagTable[IupTagCount].tag, IUP_TAG_END);
}

// The lookup hands on the status of the failed query instead of "not found", so a caller can tell
// the two apart. QueryFeature does not pass that on: it reports the same failure as an unknown
// name.
TEST_F(ReportLists, FailedPartitionQueryEndsTheList) {
    patch(R"({"driver": {"messageFaults": [{"row": 5, "key": )" + std::to_string(kPartitionsKey) +
          R"(, "kind": "result", "result": 129}]}})");
    const StatusCode failed = ListIupVersions(feature_value(), FEATURE_VALUE_SIZE);
    EXPECT_NE(failed, 0u);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(FindIupVersion("PMC FW Version", SHOW_NAME_VALUE), failed);
    EXPECT_EQ(output(), "");
}

// The three show modes in turn: name and value, report line, and value only, which prints nothing
// and leaves the text in feature_value().
TEST_F(ReportLists, FindIupVersionByLabelIgnoringCase) {
    EXPECT_EQ(FindIupVersion("velkor fw version", SHOW_NAME_VALUE), 0u);
    EXPECT_EQ(output(), "VELKOR FW Version: 16.0.0.1168\n");
    EXPECT_EQ(FindIupVersion("PMC FW VERSION", SHOW_REPORT_LINE), 0u);
    EXPECT_EQ(output(), child("PMC FW Version", "160.1.0.1034"));
    EXPECT_EQ(FindIupVersion("Oem Fw Version", SHOW_VALUE_ONLY), 0u);
    EXPECT_EQ(output(), "");
    EXPECT_STREQ(feature_value(), "1.0.0.0007");
    // An IUP that the engine does not report: nothing written, nothing printed.
    EXPECT_EQ(FindIupVersion("ADSP FW Version", SHOW_NAME_VALUE), 0u);
    EXPECT_EQ(output(), "");
    // The buffer still holds the OEM version from the lookup before. Status 0 alone does not prove
    // that a fresh value was written, so a caller that reads the buffer has to clear it first.
    EXPECT_STREQ(feature_value(), "1.0.0.0007");
    // The whole label is the name; the bare tag does not match.
    EXPECT_EQ(FindIupVersion("PMC", SHOW_NAME_VALUE), STATUS_FEATURE_NOT_FOUND);
    EXPECT_EQ(FindIupVersion(nullptr, SHOW_NAME_VALUE), 3u);
}

// A null record list or a null name is an internal error (3), but a count of 0 is a normal empty
// result: status 0 and no output.
TEST_F(ReportLists, ShowIupVersionArguments) {
    PartitionInfo record{};
    record.tag = hci_partitionTag("GBST");
    record.version = {7, 0, 1, 3};
    EXPECT_EQ(ShowIupVersion(record.tag, nullptr, 1, "GBST", SHOW_NAME_VALUE), 3u);
    EXPECT_EQ(ShowIupVersion(record.tag, &record, 1, nullptr, SHOW_NAME_VALUE), 3u);
    EXPECT_EQ(ShowIupVersion(record.tag, &record, 0, "GBST", SHOW_NAME_VALUE), 0u);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(ShowIupVersion(record.tag, &record, 1, "GBST", SHOW_NAME_VALUE), 0u);
    EXPECT_EQ(output(), "GBST FW Version: 7.0.1.0003\n");
}

// --- ARB SVN entries ---

TEST_F(ReportLists, ArbSvnEntriesByUsageTableOrder) {
    // The output follows the usage table and not the reply: usage 40 comes first here and prints
    // third. Flags 8 is bit 3 alone and gives N/A; flags 247 has every bit of the byte but that
    // one, so its minimum of 45 is shown. The report keeps a not-applicable entry, while
    // CompareFeatureValue passes over it.
    patch(R"({"mca": {"arbSvn": [
        {"usage": 40, "flags": 0, "executing": 2, "minimum": 1},
        {"usage": 5, "flags": 0, "executing": 5, "minimum": 3},
        {"usage": 11, "flags": 8, "executing": 7, "minimum": 2},
        {"usage": 5, "flags": 0, "executing": 9, "minimum": 9},
        {"usage": 21, "flags": 0, "executing": 1, "minimum": 1},
        {"usage": 109, "flags": 247, "executing": 123, "minimum": 45}]}})");
    // ROT KM once (the first entry), the not-applicable flag (bit 3 of byte 1) alone decides
    // N/A, usage 21 has no name; SVNs are left-aligned in three columns.
    EXPECT_EQ(list(ListArbSvnEntries),
              child("    ROT KM", "5   [minimum allowed: 3]") +
                  child("    NORVIK TOKEN", "7   [minimum allowed: N/A]") +
                  child("    OEM SMIP", "2   [minimum allowed: 1]") +
                  child("    GSC FW", "123 [minimum allowed: 45]"));
}

TEST_F(ReportLists, ArbSvnEntriesPastTheEleventhAreIgnored) {
    std::string entries;
    // Usages 0 to 11 make twelve entries. NORVIK TOKEN is usage 11, the twelfth, so it must be
    // missing, while LOCL lies within the first eleven.
    for (int usage = 0; usage < 12; ++usage)
        entries += (usage ? ", " : "") + std::string(R"({"usage": )") + std::to_string(usage) +
                   R"(, "executing": 1, "minimum": 1})";
    patch(R"({"mca": {"arbSvn": [)" + entries + "]}}");
    const std::string shown = list(ListArbSvnEntries);
    EXPECT_NE(shown.find(child("    LOCL", "1   [minimum allowed: 1]")), std::string::npos);
    EXPECT_EQ(shown.find("NORVIK TOKEN"), std::string::npos);
}

// An empty array makes the query itself fail, so the list returns an error rather than success
// without lines.
TEST_F(ReportLists, FailedArbSvnQueryEndsTheList) {
    patch(R"({"mca": {"arbSvn": []}})");
    EXPECT_NE(ListArbSvnEntries(feature_value(), FEATURE_VALUE_SIZE), 0u);
    EXPECT_EQ(output(), "");
}

// FindArbUsage takes the full usage name in any case and fills the caller's row. The suffixes that
// QueryFeature asks for, such as "IMAGE", are not part of it.
TEST_F(ReportLists, FindArbUsageAndShowItsEntry) {
    ArbUsageRow row{};
    ASSERT_EQ(FindArbUsage("rot km", &row), 0u);
    EXPECT_STREQ(row.name, "ROT KM");
    EXPECT_EQ(FindArbUsage("ROT", &row), STATUS_FEATURE_NOT_FOUND);

    // ShowArbSvnEntry sends no query of its own here: it searches the entries that the caller has
    // fetched, so one reply can serve several usages.
    ArbSvnEntry entries[ARB_SVN_ENTRY_CAPACITY] = {};
    uint64_t count = 0;
    ASSERT_EQ(mca_getArbSvnEntries(entries, ARB_SVN_ENTRY_CAPACITY, &count, ARBSVN_ALL_USAGES), 0u);
    // The label keeps its four blanks in the name-and-value form too.
    EXPECT_EQ(ShowArbSvnEntry(&row, entries, count, SHOW_NAME_VALUE), 0u);
    EXPECT_EQ(output(), "    ROT KM: 1   [minimum allowed: 1]\n");
    EXPECT_EQ(ShowArbSvnEntry(&row, entries, count, SHOW_VALUE_ONLY), 0u);
    EXPECT_EQ(output(), "");
    EXPECT_STREQ(feature_value(), "1   [minimum allowed: 1]");

    // A usage without an entry, or no entries: nothing shown.
    ASSERT_EQ(FindArbUsage("GSC FW", &row), 0u);
    EXPECT_EQ(ShowArbSvnEntry(&row, entries, count, SHOW_NAME_VALUE), 0u);
    EXPECT_EQ(ShowArbSvnEntry(&row, entries, 0, SHOW_NAME_VALUE), 0u);
    EXPECT_EQ(output(), "");
    // Null pointers are internal errors, unlike the count of 0 above, which succeeds without
    // output.
    EXPECT_EQ(ShowArbSvnEntry(&row, nullptr, count, SHOW_NAME_VALUE), 3u);
    EXPECT_EQ(ShowArbSvnEntry(nullptr, entries, count, SHOW_NAME_VALUE), 3u);
}

// --- Bristel events ---

TEST_F(ReportLists, EventsWithTheirTimesByTheEventTimeMode) {
    // Times start as UTC from the log start, here 0, so 60 seconds is 00:01Z. A PRTC reset (19) or
    // a failure (16) switches the mode and shows "Unknown" itself; the events after it count
    // seconds since that kind of event. An unnamed type such as 11 still gets its time. The
    // largest 32-bit value must print unsigned, not as -1.
    events(R"({"type": 8, "seconds": 60}, {"type": 19, "seconds": 100},
              {"type": 10, "seconds": 160}, {"type": 16, "seconds": 200},
              {"type": 11, "seconds": 300}, {"type": 19, "seconds": 400},
              {"type": 32, "seconds": 4294967295})");
    EXPECT_EQ(list(ListBristelEvents),
              child("Bristel Event [0]", "Log Started - 1970-01-01T00:01Z") +
                  child("Bristel Event [1]", "PRTC Reset - Unknown") +
                  child("Bristel Event [2]", "Log Full - 160 Seconds since PRTC Reset event") +
                  child("Bristel Event [3]", "Replay Protection Infrastructure Failure - Unknown") +
                  child("Bristel Event [4]", "Invalid Event - 300 Seconds since Failure event") +
                  child("Bristel Event [5]", "PRTC Reset - Unknown") +
                  child("Bristel Event [6]",
                        "Chassis Intrusion Detected - 4294967295 Seconds since PRTC Reset event"));
    // Event 5, the second PRTC reset, was the last to switch the mode, and its choice remains
    // after the list has ended.
    EXPECT_EQ(reportlists_eventTimeMode(), EVENT_TIME_SINCE_PRTC_RESET);
}

// 4294967295 + 86400 does not fit in 32 bits: a 32-bit sum would wrap to 86399 and show
// 1970-01-01T23:59Z. The seconds are cut off, not rounded, so 06:28:15 shows as 06:28Z.
TEST_F(ReportLists, EventTimesAsUtcPastThe32BitRange) {
    // Log start plus seconds is a 64-bit count: 2106-02-07T06:28:15 plus one day.
    events(R"({"type": 9, "seconds": 86400}, {"type": 23, "seconds": 0})", 4294967295u);
    EXPECT_EQ(list(ListBristelEvents),
              child("Bristel Event [0]", "Log Ended - 2106-02-08T06:28Z") +
                  child("Bristel Event [1]", "Bristel SVN Incremented - 2106-02-07T06:28Z"));
}

// types and names run in parallel, so a new type needs an entry at the same place in both. The
// last three types have no name of their own.
TEST_F(ReportLists, EventTypeNames) {
    std::string list_;
    const int types[] = {8, 9, 10, 16, 17, 18, 19, 20, 21, 22, 23, 32, 0, 11, 255};
    for (int t : types) list_ += (list_.empty() ? "" : ", ") + std::string(R"({"type": )") +
                                 std::to_string(t) + "}";
    events(list_);
    const char* const names[] = {"Log Started", "Log Ended", "Log Full",
                                 "Replay Protection Infrastructure Failure", "Log Missing",
                                 "Log Integrity Compromised", "PRTC Reset",
                                 "Log in Recovery State", "DAM State Entered",
                                 "Unlocked State Entered", "Bristel SVN Incremented",
                                 "Chassis Intrusion Detected", "Invalid Event", "Invalid Event",
                                 "Invalid Event"};
    const std::string shown = list(ListBristelEvents);
    size_t at = 0;
    for (size_t i = 0; i < std::size(names); ++i) {
        const std::string label = "    " + pad("Bristel Event [" + std::to_string(i) + "]", 45);
        // Each search starts at the previous match, which checks the order as well. The " - "
        // after the name rejects a longer name that merely begins the same way. The times are left
        // out because types 16 and 19 change their form along the way.
        at = shown.find(label + names[i] + " - ", at);
        EXPECT_NE(at, std::string::npos) << names[i];
    }
}

// The announced 100000 must not lead the list past the 403 events that the record holds, so the
// last index is 402. Type 17 does not switch the time mode, so even that last event still shows
// UTC.
TEST_F(ReportLists, EventCountAbove403IsTakenAs403) {
    std::string list_;
    for (int i = 0; i < 403; ++i) list_ += (i ? ", " : "") + std::string(R"({"type": 17})");
    // The default machine's Bristel client holds the whole 6284-byte record in one message.
    events(list_, 0, 100000);
    const std::string shown = list(ListBristelEvents);
    EXPECT_NE(shown.find(child("Bristel Event [402]", "Log Missing - 1970-01-01T00:00Z")),
              std::string::npos);
    EXPECT_EQ(shown.find("[403]"), std::string::npos);
    size_t lines = 0;
    // Adds 1 for every newline, which gives the number of printed lines.
    for (char c : shown) lines += c == '\n';
    EXPECT_EQ(lines, 403u);
    EXPECT_EQ(FindBristelEvent("Bristel Event [403]"), STATUS_FEATURE_NOT_FOUND);
}

// A lookup formats the one event asked for. Event 3 therefore shows UTC although the failure at
// index 2 comes before it, as that event has not been shown yet. Showing event 2 then switches the
// mode, and from there even event 0 counts from the failure. What an event prints thus depends on
// what the process showed earlier.
TEST_F(ReportLists, FindBristelEventAndTheModeThatStays) {
    events(R"({"type": 8, "seconds": 60}, {"type": 10, "seconds": 70},
              {"type": 16, "seconds": 80}, {"type": 9, "seconds": 90})");
    EXPECT_EQ(FindBristelEvent("bristel event [3]"), 0u);
    EXPECT_EQ(output(), child("Bristel Event [3]", "Log Ended - 1970-01-01T00:01Z"));
    EXPECT_EQ(FindBristelEvent("BRISTEL EVENT [2]"), 0u);
    EXPECT_EQ(output(), child("Bristel Event [2]", "Replay Protection Infrastructure Failure - Unknown"));
    // The mode lives on for the process: a later list shows every event's seconds.
    EXPECT_EQ(list(ListBristelEvents),
              child("Bristel Event [0]", "Log Started - 60 Seconds since Failure event") +
                  child("Bristel Event [1]", "Log Full - 70 Seconds since Failure event") +
                  child("Bristel Event [2]", "Replay Protection Infrastructure Failure - Unknown") +
                  child("Bristel Event [3]", "Log Ended - 90 Seconds since Failure event"));
    // Four events end at index 3, so [4] is not found, and a number without brackets is no event
    // name.
    EXPECT_EQ(FindBristelEvent("Bristel Event [4]"), STATUS_FEATURE_NOT_FOUND);
    EXPECT_EQ(FindBristelEvent("Bristel Event 1"), STATUS_FEATURE_NOT_FOUND);
    EXPECT_EQ(FindBristelEvent(nullptr), 3u);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(ShowBristelEvent(nullptr, 0, 0), 3u);
}

// As with the partition list, the lookup returns the status of the failed read and not "not
// found", and neither call prints anything.
TEST_F(ReportLists, FailedRecordEndsTheList) {
    patch(R"({"driver": {"messageFaults": [{"row": 20, "key": 10, "kind": "result", "result": 1}]}})");
    const StatusCode failed = ListBristelEvents(feature_value(), FEATURE_VALUE_SIZE);
    EXPECT_NE(failed, 0u);
    EXPECT_EQ(FindBristelEvent("Bristel Event [0]"), failed);
    EXPECT_EQ(output(), "");
}

// Only the opening bracket of the stamp is checked, since this test does not mark the process
// start or set the clock. The text after the first newline must be the usual event line, unchanged
// by the timer.
TEST_F(ReportLists, ListLinesHaveTimerLinesWithTheTimer) {
    events(R"({"type": 8, "seconds": 60})");
    timer();
    const std::string shown = list(ListBristelEvents);
    EXPECT_EQ(shown.front(), '[');
    EXPECT_EQ(shown.substr(shown.find('\n') + 1),
              child("Bristel Event [0]", "Log Started - 1970-01-01T00:01Z"));
}

}  // namespace
