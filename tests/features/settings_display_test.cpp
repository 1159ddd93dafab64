// NVAR group listings, the NVAR value text, the FPF table's two passes with its legend, and
// the FPF value text, on the simulated machine's engine files.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/setting_read.h"
#include "features/report.h"
#include "features/settings_display.h"
#include "foundation/catalogue.h"
#include "tests/features/report_fixture.h"

namespace {

using A = PlatformAttribute;
using reporttest::pad;

// Virtual file ids of the files the tests set.
constexpr const char* kNvarConfigState = "0x10020100";  // file 127, "NVAR Configuration State"
constexpr const char* kEomSettings = "0x1001EE00";      // file 155, "EOM Settings"
// One file serves two settings: in "01 1E 00 00 00" the first byte is the signing policy and the
// timeout starts at the second, which gives 0x1e.
constexpr const char* kGrovanPolicy = "0x10003400";     // file 117, signing policy, reseal timeout
constexpr const char* kSealState = "0x1003EF00";        // file 118
constexpr const char* kOemFwVersion = "0x1001F000";     // file 128, a text
constexpr const char* kSphyConfig = "0x1001F200";       // file 136, a raw dump

// The indent of 4 and the name's 45 columns put the value in column 49, as in the report's other
// child lines.
std::string child(const std::string& name, const std::string& value) {
    return "    " + pad(name, 45) + value + "\n";
}
// The cells are padded even at the end, so a line without a legend closes with blanks: "0x04" is
// followed by ten of them to fill its 14 columns.
std::string fpfLine(const std::string& name, const std::string& fuse, const std::string& uep,
                    const std::string& legend = "") {
    return pad(name, 49) + pad(fuse, 12) + pad(uep, 14) + legend + "\n";
}

class SettingsDisplay : public reporttest::ReportTest {
protected:
    // Replaces (or adds) one engine file of the machine.
    void file(const std::string& id, const std::string& json) {
        // json must be a complete object, as the closing braces added here belong to the levels
        // around it. A failed ASSERT leaves this helper only: the test is marked as failed but
        // goes on with the old file.
        ASSERT_TRUE(kaeltest::patchSim(R"({"mca": {"fileService": {"files": {")" + id +
                                       R"(": )" + json + "}}}}"));
    }
    // Returns the definition by value, so a test can change its kind for one case. An unknown name
    // records a failure and yields whatever the lookup left in the zeroed definition.
    static SettingDefinition nvar(const char* name) {
        SettingDefinition def{};
        EXPECT_EQ(nvar_findDefByName(name, &def, SETTING_TABLE_NVAR), 0u) << name;
        return def;
    }
    // ShowFpfValue takes a position in the table, so tests look it up by name and do not depend on
    // the table's order. An unknown name records a failure and returns 0, the first entry.
    static uint32_t fpfIndex(const char* name) {
        for (uint32_t i = 0; i < FpfDefinitionCount; ++i)
            if (std::strcmp(FpfDefinitions[i].name, name) == 0) return i;
        ADD_FAILURE() << name;
        return 0;
    }
    // Reads and then clears, so a call returns what was printed since the previous one. A test
    // that skips a call finds the earlier text in its next comparison.
    static std::string output() {
        std::string text = kaeltest::stdoutText();
        os::sim::clearConsoleOutput();
        return text;
    }
    // The NVAR group row under the heading of that name.
    static const FeatureRecord* groupRow(const char* heading) {
        // The NVAR group rows share one id, so the parent's name tells them apart. The null check
        // must come before feature_name, since a parent id may match no row.
        for (uint32_t i = 0; i < FeatureTableCount; ++i) {
            const FeatureRecord* parent = feature_findById(FeatureTable[i].parentId);
            if (FeatureTable[i].id == FEATURE_ID_NVAR_GROUP && parent != nullptr &&
                std::strcmp(feature_name(parent), heading) == 0)
                return &FeatureTable[i];
        }
        ADD_FAILURE() << heading;
        return nullptr;
    }
};

// --- NVAR groups ---

TEST_F(SettingsDisplay, NvarGroupListsItsSettingsAsChildLinesInTableOrder) {
    file(kNvarConfigState, R"({"data": "01"})");
    file(kEomSettings, R"({"data": "05 00"})");
    EXPECT_EQ(ListNvarGroup(groupRow("End Of Manufacturing")), 0u);
    // The lines come from two different files; their order follows the settings table.
    EXPECT_EQ(output(), child("NVAR Configuration State", "Locked") +
                            child("EOM Settings", "Lock(Flash) on 1st Boot"));

    // With -TIMER every NVAR line has its own timer line.
    timer();
    // The files and the fixture state are unchanged, so the timer lines are the one expected
    // difference from the first listing.
    EXPECT_EQ(ListNvarGroup(groupRow("End Of Manufacturing")), 0u);
    const std::string timed = output();
    EXPECT_EQ(timed.substr(0, 1), "[");
    // The closing bracket and line break directly before the second setting show that it has a
    // timer line of its own, not just the group.
    EXPECT_NE(timed.find("]\n" + child("EOM Settings", "Lock(Flash) on 1st Boot")),
              std::string::npos);
}

TEST_F(SettingsDisplay, NvarGroupTakesOnlySettingsThatApply) {
    // Both files hold valid data from the start, so the empty listing below can come only from the
    // settings not applying, not from a failed read.
    file(kGrovanPolicy, R"({"data": "01 1E 00 00 00"})");
    file(kSealState, R"({"data": "01 00 00 00"})");
    // The Grovan settings need CORP.
    EXPECT_EQ(ListNvarGroup(groupRow("Norvik(R) Grovan")), 0u);
    // Nothing to list is a success with no output, not an error.
    EXPECT_EQ(output(), "");
    platform_setAttribute(A::CORP);
    EXPECT_EQ(ListNvarGroup(groupRow("Norvik(R) Grovan")), 0u);
    EXPECT_EQ(output(), child("Norvik(R) Signing Policy", "PMF Signing Required") +
                            child("Norvik(R) Reseal Timeout", "0x1e") +
                            child("Norvik(R) Seal State", "Enabled And Intact"));
    // ... and none of them on LITE.
    platform_setAttribute(A::LITE);
    // CORP is still set here, so this shows that LITE excludes the settings even when what they
    // require is present.
    EXPECT_EQ(ListNvarGroup(groupRow("Norvik(R) Grovan")), 0u);
    EXPECT_EQ(output(), "");
}

TEST_F(SettingsDisplay, NvarGroupWithoutItsGroupRowFails) {
    // The parent id matches no row, so the group's name cannot be found. That is error 3, in
    // contrast to the group further down that exists but has no settings.
    FeatureRecord row = feature_lineRecord(FEATURE_ID_NVAR_GROUP, FEATURE_KIND_LIST, 9999);
    EXPECT_EQ(ListNvarGroup(&row), 3u);
    EXPECT_EQ(ListNvarGroup(nullptr), 3u);
    EXPECT_EQ(output(), "");
    // A group that no setting names lists nothing.
    row.parentId = feature_findByName("Norvik(R) Kael Code Versions")->id;
    EXPECT_EQ(ListNvarGroup(&row), 0u);
    EXPECT_EQ(output(), "");
}

// --- NVAR value text ---

struct NvarCase {
    const char* what;
    const char* name;       // NVAR definition
    const char* fileId;
    const char* fileJson;
    const char* expected;   // the value text
    // -1 keeps the kind from the table; a value of 0 or more replaces it in the test's own copy.
    int kind = -1;          // the definition's kind changed for the case
    bool sharedValue = false;  // names 0 and 1 both stand for 0
};
// Found by GoogleTest through the argument's type; failures then show the case's name and not the
// bytes of the struct.
void PrintTo(const NvarCase& c, std::ostream* os) { *os << c.what; }

class NvarText : public SettingsDisplay, public ::testing::WithParamInterface<NvarCase> {};

TEST_P(NvarText, ShowsTheValueAsThePartSays) {
    const NvarCase& c = GetParam();
    platform_setAttribute(A::CORP);
    file(c.fileId, c.fileJson);
    SettingDefinition def = nvar(c.name);
    if (c.kind >= 0) def.kind = static_cast<uint32_t>(c.kind);
    // For the configuration state, both "Disabled" and "Locked" then stand for 0, which makes the
    // choice between two matching names visible.
    if (c.sharedValue) def.enumValues[1] = def.enumValues[0];
    // Leaves no zero byte in the buffer, so the expected text, its terminator included, has to be
    // written by the call.
    std::memset(feature_value(), 'x', FEATURE_VALUE_SIZE);
    // The status is 0 for failed reads too: the failure appears as "Unknown" in the text, and no
    // first error is set.
    EXPECT_EQ(ShowNvarValue(&def, SHOW_VALUE_ONLY), 0u);
    EXPECT_STREQ(feature_value(), c.expected);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(messaging_getFirstError(), 0u);
}

const char* const kConfig = "NVAR Configuration State";
// With two names for 0, data 00 gives "Locked", the later one. A value that no name matches gives
// "Unknown", while a number without names prints in lower-case hex with at least two digits, 0A as
// "0x0a". Empty data counts as 0 for a number, hence "Disabled".
INSTANTIATE_TEST_SUITE_P(
    Cases, NvarText,
    ::testing::Values(
        NvarCase{"EnumName", kConfig, kNvarConfigState, R"({"data": "01"})", "Locked"},
        NvarCase{"LaterOfTwoNamesWins", kConfig, kNvarConfigState, R"({"data": "00"})",
                 "Locked", -1, true},
        NvarCase{"NoNameMatches", "Norvik(R) Seal State", kSealState, R"({"data": "03 00 00 00"})",
                 "Unknown"},
        NvarCase{"NumberInHex", "Norvik(R) Reseal Timeout", kGrovanPolicy,
                 R"({"data": "00 0A 00 00 00"})", "0x0a"},
        NvarCase{"EmptyNumber", kConfig, kNvarConfigState, R"({"data": ""})", "Disabled"},
        NvarCase{"EmptyText", "OEM FW Version", kOemFwVersion, R"({"data": ""})", "\"\""},
        NvarCase{"EmptyRaw", kConfig, kNvarConfigState, R"({"data": ""})", "", 2},
        NvarCase{"Text", "OEM FW Version", kOemFwVersion, R"({"data": "48 61 6C 76 61 72 64"})",
                 "Halvard"},
        NvarCase{"FailedRead", kConfig, kNvarConfigState, R"({"data": "01", "readResult": 3})",
                 "Unknown"},
        NvarCase{"MissingFile", kConfig, kNvarConfigState, R"({"size": 1, "sizeResult": 3})",
                 "Unknown"}),
    [](const ::testing::TestParamInfo<NvarCase>& info) { return std::string(info.param.what); });

TEST_F(SettingsDisplay, NvarValueModes) {
    file(kNvarConfigState, R"({"data": "01"})");
    const SettingDefinition def = nvar(kConfig);
    EXPECT_EQ(ShowNvarValue(&def, SHOW_NAME_VALUE), 0u);
    EXPECT_EQ(output(), "NVAR Configuration State: Locked\n");
    EXPECT_EQ(ShowNvarValue(&def, SHOW_REPORT_LINE), 0u);
    // The report form is the same child line that a group listing prints; the name and value form
    // uses a colon and no padding.
    EXPECT_EQ(output(), child(kConfig, "Locked"));
    EXPECT_EQ(ShowNvarValue(nullptr, SHOW_REPORT_LINE), 3u);
    EXPECT_EQ(output(), "");
}

TEST_F(SettingsDisplay, RawDumpIsPrintedByTheReaderAndItsFailureFails) {
    platform_setAttribute(A::DEV_7AXX_TOLVAR_DEP);
    const SettingDefinition def = nvar("SPHY Configuration");
    file(kSphyConfig, R"({"data": "01 02 03 04"})");
    EXPECT_EQ(ShowNvarValue(&def, SHOW_REPORT_LINE), 0u);
    const std::string dump = output();
    // The name's 18 characters and two line breaks make 20: the dump has a heading line and a
    // blank line before its bytes.
    EXPECT_EQ(dump.substr(0, 20), "SPHY Configuration\n\n");
    EXPECT_GT(dump.size(), 20u);
    // The reader has already printed the bytes, so the value text stays empty and there is no
    // value line to add.
    EXPECT_STREQ(feature_value(), "");

    file(kSphyConfig, R"({"data": "01 02 03 04", "readResult": 3})");
    const StatusCode s = ShowNvarValue(&def, SHOW_REPORT_LINE);
    // A raw dump passes its read failure on and records it as the first error, whereas a failed
    // read of an ordinary setting shows "Unknown" and returns 0.
    EXPECT_NE(s, 0u);
    EXPECT_EQ(messaging_getFirstError(), s);
    // The heading is printed even when the read fails.
    EXPECT_EQ(output().substr(0, 20), "SPHY Configuration\n\n");
}

// --- FPF table ---

// The "Security Version Numbers" fuses alone: the table of a row under that heading.
class FpfTable : public SettingsDisplay {
protected:
    void SetUp() override {
        SettingsDisplay::SetUp();
        // The fuse and the UEP get different values, so cells in the wrong order would be noticed.
        // The SVN fuses not set here keep the machine's own values.
        file("0x40003F00", R"({"data": "05 00 00 00", "uep": "04 00 00 00"})");     // DNX SVN
        file("0x40002400", R"({"data": "01 00 00 00", "uepResult": 3})");          // IDLM SVN
        file("0x40004100", R"({"data": "00 00", "fuseResult": 15})");              // PMC SVN
        file("0x40002000", R"({"data": "00 00", "fuseResult": 15, "uepResult": 3})");  // ACM
        file("0x40004900", R"({"data": "00 00"})");                                // ROT KM SVN
    }
    std::string svnTable() {
        // The row's parent selects the fuses: a record with the table's id under another heading
        // lists that group alone.
        FeatureRecord row = feature_lineRecord(FEATURE_ID_FPF_TABLE, FEATURE_KIND_LIST,
                                               feature_findByName("Security Version Numbers")->id);
        EXPECT_EQ(DisplayFpfTable(&row), 0u);
        return output();
    }
    // Only the ROT KM cell is a parameter: its fuse is read successfully as 0, so its text depends
    // on SOC_CL. PMC and ACM show "Not set" because of their fuse read result 15, whatever the
    // platform. The line breaks at both ends are the blank lines around the group.
    static std::string svnLines(const std::string& rotKmFuse) {
        return "\n" + fpfLine("DNX SVN", "0x05", "0x04") + fpfLine("IDLM SVN", "0x01", "Unknown") +
               fpfLine("OEM KM SVN", "0x01", "0x01") + fpfLine("PMC SVN", "Not set", "0x00") +
               fpfLine("ROT KM SVN", rotKmFuse, "0x00") +
               fpfLine("Secure boot ACM SVN", "Not set", "Unknown") +
               fpfLine("Secure boot BSMM SVN", "0x01", "0x01") +
               fpfLine("Secure boot KM SVN", "0x01", "0x01") + fpfLine("Ucode SVN", "0x01", "0x01") +
               "\n";
    }
};

TEST_F(FpfTable, GroupOfFusesWithTheirFuseAndUepCells) {
    // A fuse of 0 shows "Not set" unless the fuses are committed (SOC_CL).
    EXPECT_EQ(svnTable(), svnLines("Not set"));
    platform_setAttribute(A::SOC_CL);
    EXPECT_EQ(svnTable(), svnLines("0x00"));
    // Two fuses need AUTOMOTIVE.
    platform_setAttribute(A::AUTOMOTIVE);
    // SOC_CL is still set, so the two added fuses show "0x00" and not "Not set".
    const std::string all = svnTable();
    // Searching for both lines as one text also proves that OCIM follows IDLM directly.
    EXPECT_NE(all.find(fpfLine("IDLM SVN", "0x01", "Unknown") + fpfLine("OCIM SVN", "0x00", "0x00")),
              std::string::npos);
    EXPECT_NE(all.find(fpfLine("OPIM SVN", "0x00", "0x00")), std::string::npos);
}

TEST_F(FpfTable, WholeTablePassesAndTheLegendOnlyWithVerbose) {
    platform_setAttribute(A::SOC_CL);
    const FeatureRecord* row = feature_findById(FEATURE_ID_FPF_TABLE);
    ASSERT_EQ(DisplayFpfTable(row), 0u);
    const std::string plain = output();
    const std::string revoked = fpfLine("1st OEM Key Hash Revoked", "Not set", "Disabled");
    EXPECT_EQ(plain.substr(0, revoked.size()), revoked);
    // The SVN fuses follow the others after one blank line; the key hashes come last, after
    // another, each a value line of its own (96 hexadecimal digits fill one line).
    const std::string lastFuse = fpfLine("uCode Firmware Version Control", "Disabled", "Disabled");
    EXPECT_NE(plain.find(lastFuse + "\n" + fpfLine("DNX SVN", "0x05", "0x04")), std::string::npos);
    // lastFuse ends with a line break, so the -1 points at that break. The first blank line of the
    // output must start there, which rules out an earlier one.
    EXPECT_EQ(plain.find("\n\n"), plain.find(lastFuse) + lastFuse.size() - 1);
    const std::string hash1 =
        "445379FBCBE35A8382F093A7191543246850A3D3BCCED8F9738AE363F93AE69761BBB1F59461A59264A449B69180A144";
    const std::string hash2 =
        "BB7EFE7C522A0C7D31EF3491EF08A1E84FDE0DFC80BA49CE417D8586CC229E292E8A53A51B324D04B9C62497F93E014F";
    const std::string tail = fpfLine("Ucode SVN", "0x01", "0x01") + "\n" +
                             pad("1st OEM Public Key Hash FPF", 49) + hash1 + "\n" +
                             pad("1st OEM Public Key Hash UEP", 49) + hash1 + "\n" +
                             pad("2nd OEM Public Key Hash FPF", 49) + "Not set\n" +
                             pad("2nd OEM Public Key Hash UEP", 49) + hash2 + "\n";
    // The sizes are unsigned, so for a shorter output the subtraction below would wrap round and
    // substr would throw.
    ASSERT_GE(plain.size(), tail.size());
    EXPECT_EQ(plain.substr(plain.size() - tail.size()), tail);
    // The legend starts with #, so its absence shows that no line has a legend without verbose.
    EXPECT_EQ(plain.find("#"), std::string::npos);

    verbose();
    ASSERT_EQ(DisplayFpfTable(row), 0u);
    const std::string withLegend = output();
    // The legend goes between the last cell and the line break, so the common part of both lines
    // ends one character before the end of revoked.
    EXPECT_EQ(withLegend.substr(0, revoked.size() - 1), revoked.substr(0, revoked.size() - 1));
    // Four blanks, the 23 characters of the legend and the line break make 28.
    EXPECT_EQ(withLegend.substr(revoked.size() - 1, 28), "    # Disabled=0, Enabled=1\n");
    EXPECT_NE(withLegend.find("# Not Revoked=0, Revoked=1\n"), std::string::npos);
    // Fuses without value names get no legend.
    EXPECT_NE(withLegend.find(fpfLine("DNX SVN", "0x05", "0x04")), std::string::npos);
}

TEST_F(FpfTable, OnlyTheFuseCellHasATimerLine) {
    platform_setAttribute(A::SOC_CL);
    timer();
    // The two cells of a line are printed by separate calls: the fuse call writes the name and its
    // cell, the UEP call continues the same line.
    EXPECT_EQ(ShowFpfValue(fpfIndex("DNX SVN"), SETTING_SOURCE_FUSE, 1, 0), 0u);
    EXPECT_EQ(ShowFpfValue(fpfIndex("DNX SVN"), SETTING_SOURCE_UEP, 1, 0), 0u);
    const std::string cells = output();
    EXPECT_EQ(cells.front(), '[');
    // After the timer line there is a single unfinished line. A second timer line would show up
    // between the cells, and the line break is left to the caller.
    EXPECT_EQ(cells.substr(cells.find('\n') + 1), pad("DNX SVN", 49) + pad("0x05", 12) + pad("0x04", 14));
}

TEST_F(FpfTable, FpfValueOperation) {
    const uint32_t dnx = fpfIndex("DNX SVN");
    // With 0 as the third argument nothing is printed and the text is left in the shared value
    // buffer.
    EXPECT_EQ(ShowFpfValue(dnx, SETTING_SOURCE_UEP, 0, 0), 0u);
    EXPECT_STREQ(feature_value(), "0x04");
    EXPECT_EQ(output(), "");
    // The count itself is the first index past the table. It is refused with error 3, as is a
    // source that is neither fuse nor UEP.
    EXPECT_EQ(ShowFpfValue(FpfDefinitionCount, SETTING_SOURCE_FUSE, 1, 0), 3u);
    EXPECT_EQ(ShowFpfValue(dnx, 3, 1, 0), 3u);
    EXPECT_EQ(output(), "");
    // A key hash asked for with an indent prints as an indented value line.
    EXPECT_EQ(ShowFpfValue(fpfIndex("1st OEM Public Key Hash"), SETTING_SOURCE_UEP, 1, 1), 0u);
    // The name keeps its 49 columns after the indent, so the value starts at 4 + 49 = 53 and not
    // at 49 as in the report's child lines.
    EXPECT_EQ(output().substr(0, 53), "    " + pad("1st OEM Public Key Hash UEP", 49));
    // Names past the table have none.
    EXPECT_EQ(FpfDefinitionName(FpfDefinitionCount), nullptr);
    EXPECT_STREQ(FpfDefinitionName(dnx), "DNX SVN");
}

// --- FPF value text ---

struct FpfTextCase {
    const char* what;
    // The status of the read is passed in, so the rules are tested without an engine file.
    StatusCode read;
    uint32_t source;
    bool socCl;
    uint8_t number;
    // The name of the value, if it has one; when it is empty, the number is shown instead.
    const char* text;  // the formatted text
    const char* expected;
};
void PrintTo(const FpfTextCase& c, std::ostream* os) { *os << c.what; }

class FpfText : public reporttest::ReportTest, public ::testing::WithParamInterface<FpfTextCase> {};

TEST_P(FpfText, Rules) {
    const FpfTextCase& c = GetParam();
    if (c.socCl) platform_setAttribute(A::SOC_CL);
    SettingValue value{};
    // Sets the lowest byte; the others stay 0 from the initialisation, so the number is c.number.
    value.value[0] = c.number;
    std::strcpy(value.text, c.text);
    char text[64] = {};
    // A failed read is not an error of this function: it returns 0 and puts the outcome into the
    // text.
    EXPECT_EQ(FpfValueText(c.read, &value, c.source, text, sizeof text), 0u);
    EXPECT_STREQ(text, c.expected);
}

// Status 273 means "Not set" for a fuse, even with a name and number at hand, but "Unknown" for a
// UEP. A fuse read as 0 depends on SOC_CL: "Not set" without it, the name or "0x00" with it. A UEP
// of 0 shows its number in either case tested here. Hex digits are upper case, unlike in NVAR
// values.
INSTANTIATE_TEST_SUITE_P(
    Cases, FpfText,
    ::testing::Values(
        FpfTextCase{"UnwrittenFuse", 273, SETTING_SOURCE_FUSE, true, 1, "Enabled", "Not set"},
        FpfTextCase{"ZeroFuseNotCommitted", 0, SETTING_SOURCE_FUSE, false, 0, "Disabled", "Not set"},
        FpfTextCase{"ZeroFuseCommitted", 0, SETTING_SOURCE_FUSE, true, 0, "Disabled", "Disabled"},
        FpfTextCase{"ZeroNumberWithoutName", 0, SETTING_SOURCE_FUSE, true, 0, "", "0x00"},
        FpfTextCase{"NumberUpperCaseHex", 0, SETTING_SOURCE_UEP, false, 0xAB, "", "0xAB"},
        FpfTextCase{"ZeroUepShowsItsNumber", 0, SETTING_SOURCE_UEP, false, 0, "", "0x00"},
        FpfTextCase{"UnwrittenUepReadsUnknown", 273, SETTING_SOURCE_UEP, true, 0, "", "Unknown"},
        FpfTextCase{"FailedFuseRead", 267, SETTING_SOURCE_FUSE, true, 0, "", "Unknown"},
        FpfTextCase{"FailedUepRead", 267, SETTING_SOURCE_UEP, false, 0, "", "Unknown"}),
    [](const ::testing::TestParamInfo<FpfTextCase>& info) { return std::string(info.param.what); });

TEST(FpfTextArguments, MissingBuffers) {
    SettingValue value{};
    char text[8] = {};
    EXPECT_EQ(FpfValueText(0, nullptr, SETTING_SOURCE_UEP, text, sizeof text), 3u);
    // The size is a valid one, so the refusal comes from the null pointer itself.
    EXPECT_EQ(FpfValueText(0, &value, SETTING_SOURCE_UEP, nullptr, sizeof text), 3u);
}

}  // namespace
