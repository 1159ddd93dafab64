// The single-feature query and the value compare on the default simulated machine: the order in
// which a name is tried, what each kind of name prints and the statuses.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/caps.h"
#include "features/query.h"
#include "features/report.h"
#include "tests/features/report_fixture.h"

namespace {

using A = PlatformAttribute;
using reporttest::pad;

constexpr uint32_t kPartitionsKey = 0x1CFF;  // HCI group 0xFF command 0x1C
constexpr const char* kOemIdFuse = "0x40000D00";
constexpr const char* kDnxSvnFuse = "0x40003F00";
constexpr const char* kKeyHashFuse = "0x40005B00";  // 1st OEM Public Key Hash
constexpr const char* kNvarConfigState = "0x10020100";

const char kFwVersion[] = "16.1.25.1885 Corporate";
const char kBiosVersion[] = "TLVKS.0532.2024.0611.1402";
// The firmware version query refused: the FW Version getter fails.
const char kFwVersionRefused[] =
    R"({"driver": {"messageFaults": [{"key": "0x02FF", "kind": "result", "result": 137}]}})";

std::string child(const std::string& name, const std::string& value) {
    return "    " + pad(name, 45) + value + "\n";
}

class QueryTest : public reporttest::ListsTest {
protected:
    static void file(const std::string& id, const std::string& json) {
        patch(R"({"mca": {"fileService": {"files": {")" + id + R"(": )" + json + "}}}}");
    }
    // The name in a buffer of the options' size, as the run modes hand it over.
    StatusCode query(const std::string& name) {
        setName(name);
        return QueryFeature(name_);
    }
    StatusCode compare(const std::string& name, const char* expected) {
        setName(name);
        return CompareFeatureValue(name_, expected);
    }
    const char* name() const { return name_; }

private:
    void setName(const std::string& name) {
        std::memset(name_, 0, sizeof name_);
        std::memcpy(name_, name.data(), name.size() < sizeof name_ ? name.size() : sizeof name_ - 1);
    }
    char name_[200] = {};
};

std::string error(StatusCode s, const std::string& text) {
    return "\nError " + std::to_string(s) + ": " + text + "\n";
}
const std::string kNotFound = error(67, "Feature not found.");
const std::string kNotAvailable = error(68, "Feature not available.");

std::string matches(const std::string& name) {
    return name + ": Success - Value matches FW value.\n";
}
std::string differs(const std::string& label, const std::string& value) {
    return error(69, label + " actual value is - " + value + ".");
}

// --- the query: feature rows ---

TEST_F(QueryTest, ValueRowByAnyCaseShowsTheTableNameThenABlankLine) {
    EXPECT_EQ(query(" \tfw version  "), 0u);
    EXPECT_EQ(output(), std::string("FW Version: ") + kFwVersion + "\n\n");
    // The name was trimmed and upper-cased in place.
    EXPECT_STREQ(name(), "FW VERSION");
}

TEST_F(QueryTest, GroupShowsABlankLineAndItsDirectChildrenAsTheReportDoes) {
    EXPECT_EQ(query("norvik(r) kael code versions"), 0u);
    const std::string children = child("BIOS Version", kBiosVersion) + child("FW Version", kFwVersion);
    EXPECT_EQ(output(), "\n" + children);

    // A child that is a heading itself prints as its own line; its children do not follow.
    EXPECT_EQ(query("IUPs Information"), 0u);
    const std::string iups = output();
    EXPECT_EQ(iups.rfind("\n    PMC FW Version", 0), 0u) << iups;
}

TEST_F(QueryTest, GroupWithoutChildrenOrWithNoneThatApplies) {
    EXPECT_EQ(query("Yarvel Platform ID:"), STATUS_FEATURE_NOT_AVAILABLE);
    EXPECT_EQ(output(), "\n" + kNotAvailable);

    // The group row's own masks are not tested; its rows all need LITE clear.
    platform_setAttribute(A::LITE);
    EXPECT_EQ(query("Transactional FW Information"), 0u);
    EXPECT_EQ(output(), "\n");
}

TEST_F(QueryTest, ValueRowThatDoesNotApplyOrWhoseGetterFails) {
    // "Norvik(R) Gavrel" needs ZUMI.
    EXPECT_EQ(query("norvik(r) gavrel"), STATUS_FEATURE_NOT_AVAILABLE);
    EXPECT_EQ(output(), kNotAvailable);

    // A getter failure shows "Unknown" and no blank line.
    patch(kFwVersionRefused);
    EXPECT_EQ(query("fw version"), 0u);
    EXPECT_EQ(output(), "FW Version: Unknown\n");
}

TEST_F(QueryTest, CapabilityRowShowsItsLineWithoutTheGroupItHeads) {
    platform_setAttribute(A::ZUMI);
    ASSERT_EQ(caps_loadRules(), 0u);
    EXPECT_EQ(query("norvik(r) gavrel"), 0u);
    const std::string out = output();
    EXPECT_EQ(out.rfind("Norvik(R) Gavrel: ", 0), 0u) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 2) << out;  // one line, then the blank line
}

TEST_F(QueryTest, QueryOnlyRowsAreReached) {
    EXPECT_EQ(query("fpf state"), 0u);
    EXPECT_EQ(output(), "FPF State: Clean - No blown fuses\n\n");
    EXPECT_EQ(query("General FW Information"), 0u);
    EXPECT_EQ(output().rfind("\n    Platform Type  ", 0), 0u);
}

TEST_F(QueryTest, NameLengthAndMissingName) {
    // 70 characters: not found at once, before the blanks are trimmed.
    EXPECT_EQ(query("fw version" + std::string(60, ' ')), STATUS_FEATURE_NOT_FOUND);
    EXPECT_EQ(output(), kNotFound);
    EXPECT_EQ(kaeltest::counters().connectAttempts, 0u);
    // 69 characters go through every kind of name.
    EXPECT_EQ(query(std::string(69, 'Q')), STATUS_FEATURE_NOT_FOUND);
    EXPECT_EQ(output(), kNotFound);

    EXPECT_EQ(QueryFeature(nullptr), STATUS_INTERNAL);
    EXPECT_EQ(output(), error(3, "Internal Error. Unexpected error occurred."));
    // Nothing left after the trim: the upper-casing fails, silently.
    EXPECT_EQ(query("   "), STATUS_INTERNAL);
    EXPECT_EQ(output(), "");
}

// --- the query: list entries and settings ---

TEST_F(QueryTest, IupVersionByLabel) {
    EXPECT_EQ(query("velkor fw version"), 0u);
    EXPECT_EQ(output(), "VELKOR FW Version: 16.0.0.1168\n");
    // An IUP that the engine does not report prints nothing.
    EXPECT_EQ(query("SPHY FW Version"), 0u);
    EXPECT_EQ(output(), "");

    // Without the partition list the label is no name at all.
    patch(R"({"driver": {"messageFaults": [{"key": )" + std::to_string(kPartitionsKey) +
          R"(, "kind": "result", "result": 129}]}})");
    EXPECT_EQ(query("velkor fw version"), STATUS_FEATURE_NOT_FOUND);
    EXPECT_EQ(output(), kNotFound);
}

TEST_F(QueryTest, BristelEventAsItsReportLine) {
    EXPECT_EQ(query("bristel event [0]"), 0u);
    EXPECT_EQ(output(), child("Bristel Event [0]", "Log Started - 2025-01-01T12:00Z"));
    // The event that sets the time mode shows "Unknown" itself.
    EXPECT_EQ(query("Bristel Event [4]"), 0u);
    EXPECT_EQ(output(), child("Bristel Event [4]", "PRTC Reset - Unknown"));
    EXPECT_EQ(query("Bristel Event [6]"), STATUS_FEATURE_NOT_FOUND);
}

TEST_F(QueryTest, ArbUsageNeedsOneOfTheThreeSuffixes) {
    for (const char* name : {"ROT KM IMAGE", "rot km minimum", "Rot Km Source"}) {
        EXPECT_EQ(query(name), 0u) << name;
        EXPECT_EQ(output(), "    ROT KM: 1   [minimum allowed: 1]\n") << name;
    }
    // A usage without an entry prints nothing.
    EXPECT_EQ(query("cove image"), 0u);
    EXPECT_EQ(output(), "");
    // The plain usage name is no query name.
    EXPECT_EQ(query("ROT KM"), STATUS_FEATURE_NOT_FOUND);
    EXPECT_EQ(output(), kNotFound);
}

TEST_F(QueryTest, NvarSettingWithItsDisplayName) {
    EXPECT_EQ(query("nvar configuration state"), 0u);
    EXPECT_EQ(output(), "NVAR Configuration State: Locked\n");
}

TEST_F(QueryTest, FpfSettingByFuseOrUepName) {
    EXPECT_EQ(query("oem id fpf"), 0u);
    EXPECT_EQ(output(), "OEM ID FPF: 0x1D7A\n\n");
    file(kDnxSvnFuse, R"({"data": "01 00 00 00", "uep": "07 00 00 00", "fuse": "00 00 00 00"})");
    EXPECT_EQ(query("DNX SVN UEP"), 0u);
    EXPECT_EQ(output(), "DNX SVN UEP: 0x07\n\n");
    // A fuse of 0 is "Not set" until the fuses are committed.
    EXPECT_EQ(query("DNX SVN FPF"), 0u);
    EXPECT_EQ(output(), "DNX SVN FPF: Not set\n\n");
    platform_setAttribute(A::SOC_CL);
    EXPECT_EQ(query("DNX SVN FPF"), 0u);
    EXPECT_EQ(output(), "DNX SVN FPF: 0x00\n\n");

    for (const char* name : {"DNX SVN", "DNX SVN FUSE", "NO SUCH SETTING FPF"}) {
        EXPECT_EQ(query(name), STATUS_FEATURE_NOT_FOUND) << name;
        EXPECT_EQ(output(), kNotFound) << name;
    }
}

TEST_F(QueryTest, LongFpfValueWrapsUnderItsFirstCharacter) {
    platform_setAttribute(A::SOC_CL);
    const std::string digits =
        "445379FBCBE35A8382F093A71915432468" "50A3D3BCCED8F9738AE363F93AE69761BBB1F59461A59264A449B69180A144";
    ASSERT_EQ(digits.size(), 96u);
    // 96 characters: the long form, one chunk and no blank line.
    EXPECT_EQ(query("1st OEM Public Key Hash FPF"), 0u);
    EXPECT_EQ(output(), "1st OEM Public Key Hash FPF: " + digits + "\n");

    std::string bytes;
    for (int i = 0; i < 50; ++i) bytes += i ? " AB" : "AB";
    file(kKeyHashFuse, R"({"data": ")" + bytes + R"("})");
    EXPECT_EQ(query("1st OEM Public Key Hash FPF"), 0u);
    const std::string label = "1st OEM Public Key Hash FPF: ";
    std::string hex;
    for (int i = 0; i < 50; ++i) hex += "AB";
    EXPECT_EQ(output(), label + hex.substr(0, 96) + "\n" + std::string(label.size(), ' ') +
                            hex.substr(96) + "\n");
}

TEST_F(QueryTest, ShowGroupChildrenTellsWhetherTheGroupHasRows) {
    uint32_t hasChildren = 7;
    platform_setAttribute(A::LITE);
    EXPECT_EQ(ShowGroupChildren(feature_findByName("Transactional FW Information")->id, &hasChildren),
              0u);
    EXPECT_EQ(hasChildren, 1u);  // rows that are then skipped count
    EXPECT_EQ(ShowGroupChildren(feature_findByName("Yarvel Platform ID:")->id, &hasChildren), 0u);
    EXPECT_EQ(hasChildren, 0u);
    EXPECT_EQ(output(), "\n\n");
    EXPECT_EQ(ShowGroupChildren(1, nullptr), STATUS_INTERNAL);
}

// --- the compare ---

TEST_F(QueryTest, CompareRowIgnoresCaseAndKeepsTheUsersName) {
    EXPECT_EQ(compare("  fw version ", "16.1.25.1885 CORPORATE"), 0u);
    EXPECT_EQ(output(), matches("fw version"));
    EXPECT_STREQ(name(), "fw version");  // trimmed, not upper-cased
    EXPECT_EQ(compare("fw version", "16.1.25.1885"), STATUS_VALUE_MISMATCH);
    EXPECT_EQ(output(), differs("fw version", kFwVersion));
    // Blanks in the expected text count.
    EXPECT_EQ(compare("FW Version", " 16.1.25.1885 Corporate"), STATUS_VALUE_MISMATCH);
    output();

    EXPECT_EQ(compare("FPF State", "clean - no blown fuses"), 0u);
    EXPECT_EQ(output(), matches("FPF State"));

    // A getter failure is compared as "Unknown".
    patch(kFwVersionRefused);
    EXPECT_EQ(compare("FW Version", "unknown"), 0u);
    EXPECT_EQ(output(), matches("FW Version"));
}

TEST_F(QueryTest, CompareRowsThatHaveNoValue) {
    for (const char* name : {"Tolvar Information", "", "Norvik(R) Gavrel"}) {
        EXPECT_EQ(compare(name, "x"), STATUS_FEATURE_NOT_AVAILABLE) << name;
        EXPECT_EQ(output(), kNotAvailable) << name;
    }
    EXPECT_EQ(CompareFeatureValue(nullptr, "x"), STATUS_INTERNAL);
    EXPECT_EQ(compare("FW Version", nullptr), STATUS_INTERNAL);
    output();
    // Unknown names end in the FPF step; so do names of a usage without a suffix-free match.
    for (const char* name : {"no such thing", "ROT KM IMAGE", "Bristel Event [0]"}) {
        EXPECT_EQ(compare(name, "x"), STATUS_FEATURE_NOT_FOUND) << name;
        EXPECT_EQ(output(), kNotFound) << name;
    }
}

TEST_F(QueryTest, CompareIupVersion) {
    EXPECT_EQ(compare("pmc fw version", "160.1.0.1034"), 0u);
    EXPECT_EQ(output(), matches("pmc fw version"));
    EXPECT_EQ(compare("PMC FW Version", "160.1.0.1035"), STATUS_VALUE_MISMATCH);
    EXPECT_EQ(output(), differs("PMC FW Version", "160.1.0.1034"));
    // An IUP that the engine does not report compares as the empty text.
    EXPECT_EQ(compare("SPHY FW Version", "1.0"), STATUS_VALUE_MISMATCH);
    EXPECT_EQ(output(), differs("SPHY FW Version", ""));
}

TEST_F(QueryTest, CompareNvarSetting) {
    EXPECT_EQ(compare("nvar configuration state", "LOCKED"), 0u);
    EXPECT_EQ(output(), matches("nvar configuration state"));
    EXPECT_EQ(compare("NVAR Configuration State", "0x1"), 0u);
    output();
    EXPECT_EQ(compare("NVAR Configuration State", "Unlocked"), STATUS_VALUE_MISMATCH);
    const std::string out = output();
    EXPECT_NE(out.find("Data Mismatch!"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.find("\nError")), differs("NVAR Configuration State", "Locked"));

    // A setting this tool does not offer is no name.
    EXPECT_EQ(compare("SPHY Configuration", "00"), STATUS_FEATURE_NOT_FOUND);
    EXPECT_EQ(output(), kNotFound);
}

TEST_F(QueryTest, CompareEmptyNvarSettingThatShowsDisabled) {
    // The setting's own compare reports the empty file; the displayed "Disabled" still matches.
    file(kNvarConfigState, R"({"data": ""})");
    const std::string empty = error(147, "File size is zero.");
    EXPECT_EQ(compare("NVAR Configuration State", "disabled"), 0u);
    EXPECT_EQ(output(), empty + matches("NVAR Configuration State"));
    EXPECT_EQ(compare("NVAR Configuration State", "Locked"), STATUS_VALUE_MISMATCH);
    EXPECT_EQ(output(), empty + differs("NVAR Configuration State", "Disabled"));
}

TEST_F(QueryTest, CompareArbUsageByItsPlainName) {
    patch(R"({"mca": {"arbSvn": [{"usage": 5, "flags": 8, "executing": 9, "minimum": 9},
                                 {"usage": 5, "flags": 0, "executing": 5, "minimum": 3},
                                 {"usage": 11, "flags": 8, "executing": 2, "minimum": 0}]}})");
    // The first entry of the usage whose not-applicable flag is clear.
    EXPECT_EQ(compare("rot km", "5   [MINIMUM ALLOWED: 3]"), 0u);
    EXPECT_EQ(output(), matches("rot km"));
    EXPECT_EQ(compare("ROT KM", "5"), STATUS_VALUE_MISMATCH);
    EXPECT_EQ(output(), differs("ROT KM", "5   [minimum allowed: 3]"));
    // Only a not-applicable entry: the name falls through to the FPF step.
    EXPECT_EQ(compare("NORVIK TOKEN", "2"), STATUS_FEATURE_NOT_FOUND);
    EXPECT_EQ(output(), kNotFound);
}

TEST_F(QueryTest, CompareLongNameEndsSilentlyWith40) {
    EXPECT_EQ(compare(std::string(70, 'Q'), "x"), STATUS_INVALID_SIZE);
    EXPECT_EQ(compare(std::string(150, 'Q'), "x"), STATUS_INVALID_SIZE);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(compare(std::string(69, 'Q'), "x"), STATUS_FEATURE_NOT_FOUND);
    EXPECT_EQ(output(), kNotFound);
    // A long name that is a row still compares: the length is not tested first.
    EXPECT_EQ(compare("FW Version" + std::string(80, ' '), kFwVersion), 0u);
    EXPECT_EQ(output(), matches("FW Version"));
}

TEST_F(QueryTest, CompareFuseAsTextWithoutCommittedFuses) {
    EXPECT_EQ(compare("oem id fpf", "0x1d7a"), 0u);
    EXPECT_EQ(output(), matches("oem id fpf"));
    // A difference names the setting as the table does.
    EXPECT_EQ(compare("oem id fpf", "0x1D7B"), STATUS_VALUE_MISMATCH);
    EXPECT_EQ(output(), differs("OEM ID FPF", "0x1D7A"));
    file(kOemIdFuse, R"({"data": "00 00"})");
    EXPECT_EQ(compare("OEM ID FPF", "not set"), 0u);
    output();
    file(kOemIdFuse, R"({"data": "7A 1D", "fuseResult": 15})");
    EXPECT_EQ(compare("OEM ID FPF", "Not Set"), 0u);
    output();
    EXPECT_EQ(compare("DNX SVN", "0x1"), STATUS_FEATURE_NOT_FOUND);
    EXPECT_EQ(output(), kNotFound);
}

TEST_F(QueryTest, CompareFuseAndUepBySettingRules) {
    platform_setAttribute(A::SOC_CL);
    file(kDnxSvnFuse, R"({"data": "01 00 00 00", "uep": "07 00 00 00"})");
    EXPECT_EQ(compare("dnx svn fpf", "0x1"), 0u);
    EXPECT_EQ(output(), matches("dnx svn fpf"));
    EXPECT_EQ(compare("dnx svn uep", "0x7"), 0u);
    EXPECT_EQ(output(), matches("dnx svn uep"));

    // A difference shows the firmware's text of that source with the user's name.
    EXPECT_EQ(compare("dnx svn uep", "0x1"), STATUS_VALUE_MISMATCH);
    std::string out = output();
    EXPECT_EQ(out.substr(out.rfind("\nError")), differs("dnx svn uep", "0x07"));

    // A failed read: error 48 with the name, after the read's own error.
    file(kDnxSvnFuse, R"({"data": "01 00 00 00", "uepResult": 3})");
    EXPECT_EQ(compare("DNX SVN UEP", "0x7"), STATUS_VARIABLE_READ);
    out = output();
    EXPECT_EQ(out.substr(out.rfind("\nError")),
              error(48, "Failed getting variable \"DNX SVN UEP\" value."));
}

}  // namespace
