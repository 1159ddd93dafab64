// The report's line formatter, kind by kind, against the layouts of the report.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/feature_table.h"
#include "features/report.h"
#include "foundation/memutils.h"
#include "tests/features/report_fixture.h"

namespace {

using reporttest::blanks;
using reporttest::pad;

// Letters repeat every 26, and a 96-character chunk is no multiple of that (96 % 26 = 18, so index
// 96 is 's'). A wrap at the wrong column therefore shows up as wrong letters, which a run of one
// repeated character would hide.
std::string chars(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

// One call of the formatter and the exact console text it must give. A nonzero parentId selects
// the child layout for kind 0: four blanks and a 45-column label, so the value still starts at
// column 49.
struct LineCase {
    const char* what;
    uint32_t kind;
    uint32_t parentId;
    std::string label;
    std::string value;
    std::string expected;
};

// print clears the console before the call, so the text it returns belongs to that one line. check
// builds a bare record with id 0 and always passes the label, so the names in the feature table
// play no part in the case tables.
class ReportLine : public reporttest::ReportTest {
protected:
    std::string print(const FeatureRecord& row, const std::string& value, const char* label) {
        os::sim::clearConsoleOutput();
        DisplayFeatureLine(&row, value.c_str(), label);
        return kaeltest::stdoutText();
    }
    void check(const std::vector<LineCase>& cases) {
        for (const LineCase& c : cases) {
            // Names the failing case in the test log, since all cases share the same expectation
            // line.
            SCOPED_TRACE(c.what);
            const FeatureRecord row = feature_lineRecord(0, c.kind, c.parentId);
            EXPECT_EQ(print(row, c.value, c.label.c_str()), c.expected);
        }
    }
};

// The three lengths sit around the 96-character chunk: 96 fills one line exactly, 97 leaves a
// single character for the second line, and 250 splits into 96 + 96 + 58.
const std::string k96 = chars(96);
const std::string k97 = chars(97);
const std::string k250 = chars(250);

// Continuation lines start at column 45 although the value itself starts at 49, and at 53 for kind
// 12. Only kinds 0 without a parent and 12 are shown to wrap; child and verbose lines with a
// parent stay on one line. The cell kinds 4, 5 and 6 end without a newline so that several calls
// build one table row. Capability kinds 8 and 9 match "not present" in any case.
TEST_F(ReportLine, EveryKind) {
    check({
        {"top-level value", 0, 0, "BIOS Version", "1.2.3", pad("BIOS Version", 49) + "1.2.3\n"},
        {"top-level heading", 0, 0, "Tolvar Information", "", pad("Tolvar Information", 49) + "\n"},
        {"child line", 0, 43, "Tolvar Name", "X", "    " + pad("Tolvar Name", 45) + "X\n"},
        {"long child line not wrapped", 0, 43, "Tolvar Name", k250,
         "    " + pad("Tolvar Name", 45) + k250 + "\n"},
        {"95 characters", 0, 0, "Key", chars(95), pad("Key", 49) + chars(95) + "\n"},
        {"96 characters", 0, 0, "Key", k96, pad("Key", 49) + k96 + "\n"},
        {"97 characters", 0, 0, "Key", k97,
         pad("Key", 49) + k96 + "\n" + blanks(45) + k97.substr(96) + "\n"},
        {"250 characters", 0, 0, "Key", k250,
         pad("Key", 49) + k250.substr(0, 96) + "\n" + blanks(45) + k250.substr(96, 96) + "\n" +
             blanks(45) + k250.substr(192) + "\n"},
        {"label wider than its column", 0, 0, chars(52), "v", chars(52) + "v\n"},
        {"sub-item", 1, 119, "MAC Type", "0x12", blanks(8) + pad("MAC Type", 41) + "0x12\n"},
        {"column heading", 2, 0, "---         ---", "ignored", blanks(49) + "---         ---\n"},
        {"verbose line with a parent, not wrapped", 3, 43, "Label", k97, pad("Label", 49) + k97 + "\n"},
        {"FPF cell", 4, 0, "Fuse", "0x01", pad("Fuse", 49) + pad("0x01", 12)},
        {"UEP cell", 5, 0, "Fuse", "0x01", pad("0x01", 14)},
        {"Kael FW cell", 6, 0, "Fuse", "Unknown", pad("Unknown", 14)},
        {"query only", 7, 0, "FPF State", "x", ""},
        {"capability present", 8, 82, "Norvik(R) Melvo", "Present/Enabled",
         "    " + pad("Norvik(R) Melvo", 45) + "Present/Enabled\n"},
        {"capability absent, not verbose", 8, 82, "Norvik(R) Melvo", "not present", ""},
        {"hidden capability present", 9, 82, "Norvik(R) Grovan", "Present/Disabled",
         "    " + pad("Norvik(R) Grovan", 45) + "Present/Disabled\n"},
        {"hidden capability absent", 9, 82, "Norvik(R) Grovan", "NOT PRESENT", ""},
        {"list row", 10, 42, "", "Unknown", ""},
        {"nothing", 11, 0, "Label", "v", ""},
        {"indented value", 12, 0, "Label", "v", "    " + pad("Label", 49) + "v\n"},
        {"indented long value", 12, 0, "Label", k97,
         "    " + pad("Label", 49) + k96 + "\n" + blanks(45) + k97.substr(96) + "\n"},
        {"kind past the table", 13, 0, "Label", "v", ""},
    });
}

// verbose() has to run before the lines are printed. It brings back absent capabilities of kind 8
// only; kind 9 drops them in both modes.
TEST_F(ReportLine, VerboseCapabilities) {
    verbose();
    check({
        {"absent capability shows", 8, 82, "Norvik(R) Quenda", "NOT PRESENT",
         "    " + pad("Norvik(R) Quenda", 45) + "NOT PRESENT\n"},
        {"hidden capability stays hidden", 9, 82, "Norvik(R) Grovan", "Not Present", ""},
    });
}

// The rows are addressed by position, so a row inserted into or removed from FeatureTable before
// one of these indexes breaks this test until the numbers are adapted.
TEST_F(ReportLine, TableRowsAndTheirNames) {
    // The blank first row, a blank child row and the footnote row under the FPF heading.
    EXPECT_EQ(print(FeatureTable[0], "", nullptr), blanks(49) + "\n");
    EXPECT_EQ(print(FeatureTable[130], "", nullptr), blanks(49) + "\n");
    EXPECT_EQ(print(FeatureTable[182], "*In Use", nullptr), blanks(49) + "*In Use\n");
    // Leading blanks of the value are kept: 49 columns plus its own 10 put the text at column 59.
    EXPECT_EQ(print(FeatureTable[182], blanks(10) + "*In Use", nullptr), blanks(59) + "*In Use\n");
    // Without a label the row's display name is used; with one, the label.
    EXPECT_EQ(print(FeatureTable[41], "Tolvar-X", nullptr),
              "    " + pad("Tolvar Name", 45) + "Tolvar-X\n");
    EXPECT_EQ(print(FeatureTable[41], "v", "Other"), "    " + pad("Other", 45) + "v\n");
    // The heading's columns have to agree with the cells below it: FPF starts at 49 and UEP at 61,
    // which is the 49-column label plus the 12-column FPF cell.
    EXPECT_EQ(print(FeatureTable[181], "", nullptr),
              "FW Supported FPFs                                FPF         UEP\n");
    EXPECT_EQ(print(FeatureTable[183], "", nullptr), blanks(49) + "---         ---\n");
    // An FPF line record past the FPF table has an empty label.
    const FeatureRecord fpf = feature_lineRecord(FEATURE_ID_FPF_FIRST + 5000, FEATURE_KIND_FPF_CELL, 0);
    EXPECT_EQ(print(fpf, "0x00", nullptr), pad("", 49) + pad("0x00", 12));

    // Both calls share one capture: the null record prints nothing, while the null value counts as
    // empty text and the null label falls back to the row's name.
    os::sim::clearConsoleOutput();
    DisplayFeatureLine(nullptr, "v", "Label");
    DisplayFeatureLine(&FeatureTable[41], nullptr, nullptr);
    EXPECT_EQ(kaeltest::stdoutText(), "    " + pad("Tolvar Name", 45) + "\n");
}

TEST_F(ReportLine, TimerLines) {
    timer();
    timeutils_markProcessStart();
    os::sim::advanceMs(1500);
    const std::string stamp = "[1.500000]\n";
    check({
        {"value line", 0, 0, "Key", "v", stamp + pad("Key", 49) + "v\n"},
        {"child line", 0, 43, "Key", "v", stamp + "    " + pad("Key", 45) + "v\n"},
        {"sub-item", 1, 119, "Key", "v", blanks(8) + pad("Key", 41) + "v\n"},
        {"column heading", 2, 0, "Key", "v", stamp + blanks(49) + "Key\n"},
        {"verbose line", 3, 0, "Key", "v", pad("Key", 49) + "v\n"},
        {"FPF cell", 4, 0, "Key", "v", stamp + pad("Key", 49) + pad("v", 12)},
        {"UEP cell", 5, 0, "Key", "v", pad("v", 14)},
        {"capability", 8, 82, "Key", "Present/Enabled", stamp + "    " + pad("Key", 45) + "Present/Enabled\n"},
        {"absent capability, not verbose", 8, 82, "Key", "NOT PRESENT", stamp},
        {"hidden capability", 9, 82, "Key", "Present/Enabled", "    " + pad("Key", 45) + "Present/Enabled\n"},
        {"failed list row", 10, 42, "", "Unknown", stamp},
        {"indented value", 12, 0, "Key", "v", "    " + pad("Key", 49) + "v\n"},
        {"query only", 7, 0, "Key", "v", ""},
    });
    // The stamp is worked out anew for each line: 1500 + 250 ms gives 1.750000.
    os::sim::advanceMs(250);
    EXPECT_EQ(print(feature_lineRecord(0, 0, 0), "v", "Key"), "[1.750000]\n" + pad("Key", 49) + "v\n");
}

}  // namespace
