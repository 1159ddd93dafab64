// The full report and its row steps: applicability, value buffer, getter outcomes, list rows,
// NVAR group and FPF table rows, and the order of the report's headings on simulated platforms.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/feature_table.h"
#include "features/report.h"
#include "foundation/catalogue.h"
#include "foundation/memutils.h"
#include "tests/features/report_fixture.h"

namespace {

using A = PlatformAttribute;
using reporttest::blanks;
using reporttest::pad;

// Lets a test prove that a row was settled without asking its getter. It adds up over several
// run() calls in one test; unterminatedGetter does not count.
int g_calls = 0;

// Checks the first and last byte, so a row that hands over an uncleared buffer gets a failure and
// prints "Unknown" where the tests expect "Value".
StatusCode okGetter(char* value, uint32_t size) {
    ++g_calls;
    // The buffer comes cleared.
    if (value[0] != 0 || value[size - 1] != 0) return STATUS_INTERNAL;
    std::strcpy(value, "Value");
    return 0;
}
// Succeeds without writing, so the printed value is whatever the buffer held before the call.
StatusCode emptyGetter(char*, uint32_t) { ++g_calls; return 0; }
StatusCode irrelevantGetter(char*, uint32_t) { ++g_calls; return STATUS_NOT_RELEVANT; }
// Writes text before it fails, so a row that printed the buffer regardless of the status would
// show "partial".
StatusCode failingGetter(char* value, uint32_t) {
    ++g_calls;
    std::strcpy(value, "partial");
    return STATUS_COMMUNICATION;
}
// Fills the whole buffer and leaves no terminating zero, so the row step has to bound the text
// itself.
StatusCode unterminatedGetter(char* value, uint32_t size) {
    std::memset(value, 'x', size);
    return 0;
}
// A list getter prints its own lines and leaves the value buffer alone. The nonzero parent 42
// makes them child lines, indented by four blanks.
StatusCode listGetter(char*, uint32_t) {
    ++g_calls;
    const FeatureRecord line = feature_lineRecord(0, FEATURE_KIND_VALUE, 42);
    DisplayFeatureLine(&line, "1.2.3.0045", "PMC FW Version");
    DisplayFeatureLine(&line, "4.5.6.0007", "OEM FW Version");
    return 0;
}
StatusCode failingListGetter(char*, uint32_t) { ++g_calls; return STATUS_COMMUNICATION; }

// Builds a row that applies on the bare test platform; tests that need masks set them on the
// returned copy. A parent of 0 gives a top-level line, another parent an indented child line.
FeatureRecord record(uint32_t id, uint32_t kind, uint32_t parent, FeatureGetter getter,
                     StringId name = 188) {
    FeatureRecord r = feature_lineRecord(id, kind, parent);
    r.nameId = name;  // "Platform Type"
    r.getter = getter;
    return r;
}

class ReportRow : public reporttest::ReportTest {
protected:
    // g_calls lives outside the fixture, so without this reset counts would carry over between
    // tests run in one process.
    void SetUp() override {
        reporttest::ReportTest::SetUp();
        g_calls = 0;
    }
    // Clears the console first, so the returned text belongs to this row alone. Platform
    // attributes, options and g_calls are not reset here and build up across calls within a test.
    std::string run(const FeatureRecord& row, StatusCode expected = 0) {
        os::sim::clearConsoleOutput();
        EXPECT_EQ(DisplayFeatureRow(&row), expected);
        return kaeltest::stdoutText();
    }
};

// Four blanks and 45 columns make 49, so a child's value starts in the same column as that of a
// top-level row, whose name is padded to 49.
const std::string kChild = "    " + pad("Platform Type", 45);

TEST_F(ReportRow, GetterOutcomes) {
    EXPECT_EQ(run(record(2, 0, 1, okGetter)), kChild + "Value\n");
    EXPECT_EQ(run(record(2, 0, 1, irrelevantGetter)), "");
    // A failed getter shows "Unknown", whatever it wrote, and fails neither the row nor the run.
    EXPECT_EQ(run(record(2, 0, 1, failingGetter)), kChild + "Unknown\n");
    // A failed getter must not leave a first error behind, as the run would then count as failed.
    EXPECT_EQ(messaging_getFirstError(), 0u);
    // Three calls for three rows: the irrelevant row did ask its getter and printed nothing
    // because of the answer.
    EXPECT_EQ(g_calls, 3);
    // A row without a getter prints its name with an empty value.
    EXPECT_EQ(run(record(0, 0, 0, nullptr, FEATURE_NAME_EMPTY)), blanks(49) + "\n");
    // Rows of the real table are picked by position, so inserting or removing an earlier entry
    // shifts this index.
    EXPECT_EQ(run(FeatureTable[40]), pad("Tolvar Information", 49) + "\n");
}

TEST_F(ReportRow, ValueBufferClearedBeforeEachRow) {
    // emptyGetter would leave "stale" in place, and it would then print after the name.
    std::strcpy(feature_value(), "stale");
    EXPECT_EQ(run(record(2, 0, 1, emptyGetter)), kChild + "\n");
    std::strcpy(feature_value(), "stale");
    EXPECT_EQ(run(record(2, 0, 1, okGetter)), kChild + "Value\n");
}

TEST_F(ReportRow, UnterminatedValueEndsInsideTheBuffer) {
    // With parent 0 the name fills 49 columns on the first line, while continuation lines are
    // indented by 45 blanks.
    const std::string out = run(record(2, 0, 0, unterminatedGetter));
    // 4095 characters: the label line and 42 further chunks, the last of 63 characters.
    std::string expected = pad("Platform Type", 49) + std::string(96, 'x') + "\n";
    // Adds 41 full lines. With the label line that is 42 * 96 = 4032 characters, and 4095 - 4032
    // leaves 63 for the last line.
    for (int i = 1; i < 42; ++i) expected += blanks(45) + std::string(96, 'x') + "\n";
    expected += blanks(45) + std::string(63, 'x') + "\n";
    EXPECT_EQ(out, expected);
}

TEST_F(ReportRow, MasksDecideWhetherTheRowIsShown) {
    FeatureRecord row = record(2, 0, 1, okGetter);
    row.required = platform_maskOf({A::CORP});
    EXPECT_EQ(run(row), "");
    // Attributes stay set for the rest of the test, so CORP still holds in the steps below.
    platform_setAttribute(A::CORP);
    EXPECT_EQ(run(row), kChild + "Value\n");
    row.excluded = platform_maskOf({A::LITE});
    platform_setAttribute(A::LITE);
    // The required CORP is present, yet the excluded LITE wins.
    EXPECT_EQ(run(row), "");
    // Three runs but one call: the masks are checked before the getter is asked.
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(messaging_getFirstError(), 0u);

    // Masks that share a bit: error 3, the row fails, its getter is not asked.
    row.excluded = platform_maskOf({A::CORP});
    // The message is the whole output; no row line comes before or after it.
    EXPECT_EQ(run(row, 3), "\nError 3: Internal Error. Unexpected error occurred.\n");
    EXPECT_EQ(messaging_getFirstError(), 3u);
    EXPECT_EQ(g_calls, 1);
}

TEST_F(ReportRow, VerboseAndQueryOnlyRows) {
    EXPECT_EQ(run(record(2, FEATURE_KIND_VERBOSE, 1, okGetter)), "");
    EXPECT_EQ(run(record(2, FEATURE_KIND_QUERY_ONLY, 0, okGetter)), "");
    EXPECT_EQ(g_calls, 0);
    verbose();
    // A verbose row prints as a top-level line although its parent is 1: the name takes 49 columns
    // with no indent.
    EXPECT_EQ(run(record(2, FEATURE_KIND_VERBOSE, 1, okGetter)), pad("Platform Type", 49) + "Value\n");
    // Verbose mode does not bring out a query-only row; it stays hidden and its getter is not
    // called.
    EXPECT_EQ(run(record(2, FEATURE_KIND_QUERY_ONLY, 0, okGetter)), "");
    EXPECT_EQ(run(FeatureTable[185]), "");
    EXPECT_EQ(g_calls, 1);
}

TEST_F(ReportRow, ListRows) {
    const std::string lines = "    " + pad("PMC FW Version", 45) + "1.2.3.0045\n" + "    " +
                              pad("OEM FW Version", 45) + "4.5.6.0007\n";
    EXPECT_EQ(run(record(0, FEATURE_KIND_LIST, 42, listGetter, FEATURE_NAME_EMPTY)), lines);
    // Unlike a value row, a failed list row prints no "Unknown" line, and its status is still 0.
    EXPECT_EQ(run(record(0, FEATURE_KIND_LIST, 42, failingListGetter, FEATURE_NAME_EMPTY)), "");
    timer();
    // The start has to be marked before the clock moves: the 20 ms that follow are what the timer
    // line shows as 0.020000 seconds.
    timeutils_markProcessStart();
    os::sim::advanceMs(20);
    // A failed list row prints its timer line alone.
    EXPECT_EQ(run(record(0, FEATURE_KIND_LIST, 42, failingListGetter, FEATURE_NAME_EMPTY)), "[0.020000]\n");
    EXPECT_EQ(messaging_getFirstError(), 0u);
}

TEST_F(ReportRow, NvarGroupAndFpfTableRowsGoByIdWhateverTheirKind) {
    // Chosen by id: neither the kind nor a getter is looked at.
    platform_setAttribute(A::CORP);
    // The output of the real rows serves as the reference. The records built below must match it,
    // so their parent 269 has to name the same group as this row.
    const std::string group = run(FeatureTable[140]);
    const std::string table = run(FeatureTable[184]);
    // Guards the comparisons below, which two empty outputs would also satisfy.
    EXPECT_NE(group, "");
    EXPECT_NE(table, "");
    for (uint32_t kind : {FEATURE_KIND_VALUE, FEATURE_KIND_LIST}) {
        EXPECT_EQ(run(record(FEATURE_ID_NVAR_GROUP, kind, 269, okGetter, FEATURE_NAME_EMPTY)), group);
        EXPECT_EQ(run(record(FEATURE_ID_FPF_TABLE, kind, 0, okGetter, FEATURE_NAME_EMPTY)), table);
    }
    EXPECT_EQ(g_calls, 0);
}

// --- The whole report ---

// Headings, blank rows and the FPF heading lines of the report, as they print.
const std::string kBlank = blanks(49);
std::string heading(const std::string& name) { return pad(name, 49); }
std::string childHeading(const std::string& name) { return "    " + pad(name, 45); }
// Headings without a value. A line is matched with its padding, so a heading absent from these
// lists is dropped by structure() and cannot be checked.
const char* const kTopHeadings[] = {
    "Norvik(R) Kael Code Versions", "Extended Platform Services", "IUPs Information",
    "Tolvar Information", "Transactional FW Information", "Flash Information",
    "End Of Manufacturing", "Norvik(R) Gavrel", "Norvik(R) Grovan", "Norvik(R) Melvo",
    "Security Version Numbers", "Norvik(R) Yarvel", "Bristel", "Norvik(R) Sarbo",
    "Debug Information"};
const char* const kChildHeadings[] = {"Wireless HW ID", "Firmware Version Control SVNs",
                                      "Yarvel Platform ID:"};
// Top-level groups whose heading row has a value of its own.
const char* const kValueHeadings[] = {"FW Capabilities", "HW Glitch Detection"};
const std::string kFpfHeading = "FW Supported FPFs                                FPF         UEP";
// Three dashes and nine blanks span the 12 columns of the fuse cell, so the second group of dashes
// stands over the UEP cell.
const std::string kFpfDashes = blanks(49) + "---         ---";
const std::string kFootnote = "<footnote>";

// The report's structure lines in output order; value, list, NVAR and FPF lines are dropped.
std::vector<std::string> structure(const std::string& out) {
    // Reduces the report to its skeleton, so the tests check the order of groups without depending
    // on the values the simulated machine returns.
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        bool keep = line == kBlank || line == kFpfHeading || line == kFpfDashes;
        // The dashes line also starts with 49 blanks, so it must be recognised first through keep,
        // or it would be taken for a footnote.
        if (!keep && line.size() > 49 && line.compare(0, 49, kBlank) == 0) {
            lines.push_back(kFootnote);
            continue;
        }
        for (const char* h : kTopHeadings) keep = keep || line == heading(h);
        for (const char* h : kChildHeadings) keep = keep || line == childHeading(h);
        for (const char* h : kValueHeadings) {
            // Compares the name columns alone and replaces the value by a marker, so the expected
            // list holds for whatever value is printed.
            if (line.size() > 49 && line.compare(0, 49, heading(h)) == 0) {
                lines.push_back(heading(h) + "<value>");
                keep = false;
                break;
            }
        }
        if (keep) lines.push_back(line);
    }
    return lines;
}

// The brackets make trailing blanks visible, and one entry per line lets a failed comparison point
// at the entry that differs.
std::string show(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "[" + l + "]\n";
    return s;
}

class FullReport : public reporttest::ReportTest {
protected:
    std::string report(StatusCode expected = 0) {
        os::sim::clearConsoleOutput();
        EXPECT_EQ(DisplayAllFeatures(), expected);
        return kaeltest::stdoutText();
    }
};

TEST_F(FullReport, CorporatePlatformInTableOrder) {
    for (A bit : {A::CORP, A::WIN, A::GAVREL_MNG, A::WLAN, A::LAN, A::SPI_DEP, A::YARVEL,
                  A::YARVEL_PLAT_ID, A::BRISTEL_AVAILABLE})
        platform_setAttribute(bit);
    const std::string out = report();
    // The two blank rows at the start are not adjacent in the output: the value lines of the first
    // group stand between them and were dropped by structure().
    const std::vector<std::string> expected = {
        kBlank,
        kBlank, heading("Norvik(R) Kael Code Versions"),
        kBlank, heading("Extended Platform Services"),
        kBlank, heading("IUPs Information"),
        kBlank, heading("Tolvar Information"),
        kBlank, heading("Transactional FW Information"),
        kBlank, heading("Flash Information"),
        kBlank, heading("FW Capabilities") + "<value>",
        kBlank, heading("End Of Manufacturing"),
        kBlank, heading("Norvik(R) Gavrel"),
        childHeading("Wireless HW ID"),
        kBlank, heading("Norvik(R) Grovan"),
        kBlank, heading("Norvik(R) Melvo"),
        kBlank, heading("Security Version Numbers"),
        kBlank, childHeading("Firmware Version Control SVNs"),
        kBlank, heading("HW Glitch Detection") + "<value>",
        kBlank, heading("Norvik(R) Yarvel"),
        kBlank, childHeading("Yarvel Platform ID:"),
        kBlank, heading("Bristel"),
        kBlank, heading("Norvik(R) Sarbo"),
        kBlank, heading("Debug Information"),
        kBlank, kFpfHeading, kFootnote, kFpfDashes,
    };
    EXPECT_EQ(show(structure(out)), show(expected)) << out;
    // The report opens with the blank row and the first child of "General FW Information",
    // whose own heading is never printed.
    EXPECT_EQ(out.rfind(kBlank + "\n" + childHeading("Platform Type"), 0), 0u) << out;
    EXPECT_EQ(out.find("General FW Information"), std::string::npos);
    EXPECT_EQ(out.find("FPF State"), std::string::npos);
    EXPECT_EQ(messaging_getFirstError(), 0u);
}

TEST_F(FullReport, GroupsThatDoNotApplyLeaveNoBlankLine) {
    // Without CORP and the other attributes of the test above, groups such as Gavrel, Grovan and
    // Bristel must vanish together with the blank row in front of them.
    for (A bit : {A::LITE, A::EFI, A::TYPE10_WS_TOLVAR_DEP}) platform_setAttribute(bit);
    const std::string out = report();
    const std::vector<std::string> expected = {
        kBlank,
        kBlank, heading("Norvik(R) Kael Code Versions"),
        kBlank, heading("Extended Platform Services"),
        kBlank, heading("IUPs Information"),
        kBlank, heading("Tolvar Information"),
        kBlank, heading("Flash Information"),
        kBlank, heading("FW Capabilities") + "<value>",
        kBlank, heading("End Of Manufacturing"),
        kBlank,  // the Melvo group's blank row applies everywhere, its heading does not
        kBlank, heading("Security Version Numbers"),
        kBlank, childHeading("Firmware Version Control SVNs"),
        kBlank, heading("Debug Information"),
        kBlank, kFpfHeading, kFootnote, kFpfDashes,
    };
    EXPECT_EQ(show(structure(out)), show(expected)) << out;
}

}  // namespace
