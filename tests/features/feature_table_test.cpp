/*
 * Checks the feature table both as raw data and through the lookups built on it. Some tests walk
 * the rows directly to pin counts, ids, masks and getters; others use the name, id and child
 * lookups, which return pointers into the same table, so a row's position follows by subtraction.
 * Many positions are written as plain numbers, and inserting or moving a row therefore shifts
 * expectations in several tests at once. The last test uses the report fixture, because whether a
 * row applies depends on shared platform attributes that it sets step by step.
 */
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "features/feature_table.h"
#include "foundation/catalogue.h"
#include "tests/features/report_fixture.h"

namespace {

using A = PlatformAttribute;

// Rows carry a string id instead of text, so the name is fetched from the catalogue. Returning
// std::string makes the comparisons in these tests compare contents, not pointers.
std::string name(const FeatureRecord& row) { return getString(row.nameId); }

TEST(FeatureTable, RowCountAndKinds) {
    ASSERT_EQ(FeatureTableCount, 186u);
    std::map<uint32_t, int> kinds;
    for (uint32_t i = 0; i < FeatureTableCount; ++i) ++kinds[FeatureTable[i].kind];
    const std::map<uint32_t, int> expected = {{0, 161}, {10, 11}, {8, 6}, {1, 4},
                                              {7, 2},   {9, 1},   {2, 1}};
    // Comparing whole maps also catches a kind that is not listed. The expected counts add up to
    // the 186 rows, so a row that changes kind upsets two entries.
    EXPECT_EQ(kinds, expected);
}

// Id 0 marks rows that cannot be addressed by id, and the group id is shared by 9 rows. Other ids
// must be unique, because a lookup by id returns the first match and would hide a second row.
TEST(FeatureTable, OnlyIdsZeroAndNinetyTwoRepeat) {
    std::map<uint32_t, int> ids;
    for (uint32_t i = 0; i < FeatureTableCount; ++i) ++ids[FeatureTable[i].id];
    EXPECT_EQ(ids[0], 25);
    EXPECT_EQ(ids[FEATURE_ID_NVAR_GROUP], 9);
    for (const auto& [id, count] : ids) {
        if (id != 0 && id != FEATURE_ID_NVAR_GROUP) {
            EXPECT_EQ(count, 1) << "id " << id;
        }
    }
    // No row takes an id of the FPF line records.
    EXPECT_LT(ids.rbegin()->first, FEATURE_ID_FPF_FIRST);
}

// A row that required and excluded the same bit could not apply on any platform, and
// feature_testRow answers such a row with 3. A status of 0 for each row confirms the two mask
// checks; whether the row applies is left open, since that depends on the platform.
TEST(FeatureTable, NoRowRequiresAndExcludesOneBit) {
    for (uint32_t i = 0; i < FeatureTableCount; ++i) {
        const FeatureRecord& r = FeatureTable[i];
        EXPECT_EQ(r.required.word[0] & r.excluded.word[0], 0u) << i;
        EXPECT_EQ(r.required.word[1] & r.excluded.word[1], 0u) << i;
        uint32_t applies = 7;
        EXPECT_EQ(feature_testRow(&r, &applies), 0u) << i;
    }
}

// Four names stand on two rows each, one under the capabilities heading 82 and one with a group id
// of its own. A search by name returns the capability row, so code that wants the group must look
// it up by id.
TEST(FeatureTable, NamesThatAppearTwiceFindTheCapabilityRows) {
    struct Case { const char* name; uint32_t capabilityId; uint32_t groupId; };
    const Case cases[] = {{"Norvik(R) Gavrel", 83, 106},
                          {"Norvik(R) Melvo", 85, 136},
                          {"Norvik(R) Sarbo", 88, 279},
                          {"Norvik(R) Grovan", 91, 134}};
    for (const Case& c : cases) {
        int seen = 0;
        // Each comparison yields 0 or 1, so the sum counts the rows with this name.
        for (uint32_t i = 0; i < FeatureTableCount; ++i) seen += name(FeatureTable[i]) == c.name;
        EXPECT_EQ(seen, 2) << c.name;
        const FeatureRecord* row = feature_findByName(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->id, c.capabilityId) << c.name;
        EXPECT_EQ(row->parentId, 82u) << c.name;
        EXPECT_EQ(feature_name(feature_findById(c.groupId)), std::string(c.name));
    }
    const FeatureRecord* lower = feature_findByName("norvik(r) gavrel");
    ASSERT_NE(lower, nullptr);
    // The difference of the two pointers is the row's position. This works because the lookup
    // returns the table's own row and not a copy.
    EXPECT_EQ(lower - FeatureTable, 72);
}

TEST(FeatureTable, LookupsByNameAndId) {
    EXPECT_EQ(feature_findByName(nullptr), nullptr);
    EXPECT_EQ(feature_findByName("No Such Feature"), nullptr);
    // The empty name is the first, blank, row; a non-empty name never finds an empty one.
    EXPECT_EQ(feature_findByName(""), &FeatureTable[0]);
    EXPECT_EQ(feature_findByName(" "), nullptr);
    const FeatureRecord* fpf = feature_findByName("fpf state");
    ASSERT_NE(fpf, nullptr);
    EXPECT_EQ(fpf->id, 304u);
    EXPECT_EQ(fpf->kind, FEATURE_KIND_QUERY_ONLY);
    // Nine rows share id 92; the lookup stops at the first of them, position 20.
    EXPECT_EQ(feature_findById(92), &FeatureTable[20]);
    EXPECT_EQ(feature_findById(0), &FeatureTable[0]);
    EXPECT_EQ(feature_findById(5), nullptr);
    // The SVN group is its own parent.
    const FeatureRecord* svn = feature_findById(141);
    ASSERT_NE(svn, nullptr);
    // A climb through parentId that stops only at 0 would not end on this row, so such a loop has
    // to stop when a row is its own parent.
    EXPECT_EQ(svn->parentId, 141u);
    EXPECT_EQ(feature_findById(svn->parentId), svn);
}

TEST(FeatureTable, ChildrenInTableOrder) {
    const char* const hwId[] = {"MAC Type", "PHY Type", "HW Step", "RF Step"};
    // Passing null starts the walk, passing the previous child continues it, and a null result
    // ends it.
    const FeatureRecord* child = feature_nextChild(119, nullptr);
    for (const char* expected : hwId) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(name(*child), expected);
        EXPECT_EQ(child->kind, FEATURE_KIND_SUB_ITEM);
        child = feature_nextChild(119, child);
    }
    EXPECT_EQ(child, nullptr);

    // The SVN group: a blank child row, itself, the ARB SVN list.
    const FeatureRecord* a = feature_nextChild(141, nullptr);
    const FeatureRecord* b = feature_nextChild(141, a);
    const FeatureRecord* c = feature_nextChild(141, b);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a - FeatureTable, 130);
    EXPECT_EQ(b - FeatureTable, 131);
    EXPECT_EQ(c - FeatureTable, 132);
    EXPECT_EQ(feature_nextChild(141, c), nullptr);

    int general = 0;
    for (const FeatureRecord* r = feature_nextChild(1, nullptr); r; r = feature_nextChild(1, r))
        ++general;
    EXPECT_EQ(general, 19);
    // A parent id without children gives null on the first call, so a loop like the one above runs
    // zero times.
    EXPECT_EQ(feature_nextChild(273, nullptr), nullptr);
}

// Spot checks of rows against the table as written, one per shape of row.
TEST(FeatureTable, Rows) {
    // One expected row, keyed by its position because id 0 and the empty name do not identify a
    // row. All fields are compared, with the position as the failure message.
    struct Row {
        int position;
        uint32_t id;
        const char* name;
        uint32_t kind;
        uint32_t parent;
        PlatformAttributeMask required;
        PlatformAttributeMask excluded;
        FeatureGetter getter;
    };
    // A mask without bits: as the required mask it asks for nothing, as the excluded mask it rules
    // nothing out.
    const PlatformAttributeMask none{{0, 0}};
    const Row rows[] = {
        {0, 0, "", 0, 0, none, none, nullptr},
        {1, 1, "General FW Information", 7, 0, none, none, nullptr},
        {8, 9, "Minimum Recovery Mode", 0, 1, platform_maskOf({A::MRP}), none, GetMinimumRecoveryMode},
        {18, 19, "Platform Binding Status", 0, 1, platform_maskOf({A::DEV_5188_5196_5197}), none,
         GetPlatformBindingStatus},
        {20, 92, "", 10, 1, none, none, nullptr},
        {26, 28, "Kaeli Driver Version", 0, 21, platform_maskOf({A::WIN}), none, GetKaeliDriverVersion},
        {29, 29, "Wireless Hardware Version", 0, 21, platform_maskOf({A::CORP, A::WIFI_DEP}),
         platform_maskOf({A::EFI, A::TYPE10_WS_TOLVAR_DEP}), GetWirelessHardwareVersion},
        {38, 0, "", 10, 42, none, none, ListIupVersions},
        {48, 0, "", 0, 0, none, platform_maskOf({A::LITE}), nullptr},
        {57, 61, "RPMC", 0, 57, platform_maskOf({A::SPI_DEP}), none, GetRpmc},
        {68, 72, "EC Read Access", 0, 57, platform_maskOf({A::SPI_DEP}),
         platform_maskOf({A::TYPE3_TOLVAR}), GetEcReadAccess},
        {71, 82, "FW Capabilities", 0, 0, none, none, GetFwCapabilities},
        {78, 91, "Norvik(R) Grovan", 9, 82, none, platform_maskOf({A::LITE, A::TYPE10_WS_TOLVAR_DEP}),
         GetNorvikGrovan},
        {86, 101, "RPMB Replay Protection", 0, 93, none,
         platform_maskOf({A::SPI_DEP, A::TYPE10_WS_TOLVAR_DEP}), GetRpmc},
        {104, 119, "Wireless HW ID", 0, 106, platform_maskOf({A::GAVREL_MNG, A::WLAN}),
         platform_maskOf({A::TYPE10_WS_TOLVAR_DEP}), nullptr},
        {116, 130, "IPv6 Address", 0, 106,
         platform_maskOf({A::IPV6_LAN_ADDR, A::GAVREL_MNG, A::IPV6, A::IPV6_LAN_HW}),
         platform_maskOf({A::TYPE10_WS_TOLVAR_DEP}), GetIpv6Address},
        {111, 125, "Wireless Nembur Status", 0, 106,
         platform_maskOf({A::CORP, A::ULMAR_MINOR_OUTSIDE_10_29}), none, GetWirelessNemburStatus},
        {132, 0, "", 10, 141, none, none, ListArbSvnEntries},
        {140, 92, "", 0, 269, platform_maskOf({A::CORP}), none, nullptr},
        {147, 276, "Refurbish counter", 0, 269, platform_maskOf({A::YARVEL_PLAT_ID}), none,
         GetRefurbishmentCounter},
        {169, 0, "", 10, 305, platform_maskOf({A::BRISTEL_AVAILABLE}), none, ListBristelEvents},
        {181, 280, "FW Supported FPFs                                FPF         UEP", 0, 0, none, none,
         nullptr},
        {182, 0, "", 0, 0, none, none, GetFpfTableFootnote},
        {183, 281, "---         ---", 2, 0, none, none, nullptr},
        {184, 282, "", 10, 0, none, none, nullptr},
        {185, 304, "FPF State", 7, 0, none, none, GetFpfState},
    };
    for (const Row& e : rows) {
        const FeatureRecord& r = FeatureTable[e.position];
        EXPECT_EQ(r.id, e.id) << e.position;
        EXPECT_EQ(name(r), e.name) << e.position;
        EXPECT_EQ(r.kind, e.kind) << e.position;
        EXPECT_EQ(r.parentId, e.parent) << e.position;
        EXPECT_EQ(r.required.word[0], e.required.word[0]) << e.position;
        EXPECT_EQ(r.required.word[1], e.required.word[1]) << e.position;
        EXPECT_EQ(r.excluded.word[0], e.excluded.word[0]) << e.position;
        EXPECT_EQ(r.excluded.word[1], e.excluded.word[1]) << e.position;
        EXPECT_EQ(r.getter, e.getter) << e.position;
    }
    // The FPF heading puts "FPF" at column 49 and "UEP" at 61; the dashes below stand there
    // once the column-heading line has put them 49 columns in.
    const std::string heading = name(FeatureTable[181]);
    // The trailing blank in the search text matters: it skips the "FPFs" earlier in the heading,
    // where an 's' follows, and finds the column title.
    EXPECT_EQ(heading.find("FPF "), 49u);
    EXPECT_EQ(heading.find("UEP"), 61u);
    // Starting at 1 skips the first group of dashes. The second starts at 12, and 49 + 12 = 61,
    // the column of "UEP".
    EXPECT_EQ(name(FeatureTable[183]).find("---", 1), 12u);
}

TEST(FeatureTable, GettersAndSpecialRows) {
    // Counts the rows per getter; rows without one are left out. With 129 distinct getters, five
    // of them used twice, 134 of the 186 rows have a getter.
    std::map<FeatureGetter, int> uses;
    for (uint32_t i = 0; i < FeatureTableCount; ++i) {
        const FeatureRecord& r = FeatureTable[i];
        // The group rows and the FPF table row carry neither a getter nor a name, so code that
        // prints rows has to recognise them by id before it calls a getter.
        if (r.id == FEATURE_ID_NVAR_GROUP || r.id == FEATURE_ID_FPF_TABLE) {
            EXPECT_EQ(r.getter, nullptr) << i;
            EXPECT_EQ(r.nameId, FEATURE_NAME_EMPTY) << i;
        }
        // List rows without a fixed id all have a list getter.
        if (r.kind == FEATURE_KIND_LIST && r.id == 0) {
            EXPECT_NE(r.getter, nullptr) << i;
        }
        if (r.getter) ++uses[r.getter];
    }
    EXPECT_EQ(uses.size(), 129u);
    std::set<FeatureGetter> twice;
    for (const auto& [getter, n] : uses) {
        EXPECT_LE(n, 2);
        if (n == 2) twice.insert(getter);
    }
    // Sharing is deliberate for these five getters. GetRpmc, for example, serves "RPMC" at
    // position 57 and "RPMB Replay Protection" at 86. A getter that appears twice without being
    // listed here fails the test.
    const std::set<FeatureGetter> shared = {GetRpmc, GetRpmcBindCounter, GetRpmcBindStatus,
                                            GetRpmcRebind, GetRpmcReplayProtectionMaxRebind};
    EXPECT_EQ(twice, shared);
}

class FeatureApplicability : public reporttest::ReportTest {};

TEST_F(FeatureApplicability, RequiredAndExcludedBits) {
    // Picked by position because the row is blank. It requires nothing and excludes LITE, so it
    // applies until that attribute is set further down.
    const FeatureRecord* transactionalBlank = &FeatureTable[48];
    const FeatureRecord* gbe = feature_findByName("GbE Version");
    uint32_t applies = 0;
    EXPECT_EQ(feature_testRow(transactionalBlank, &applies), 0u);
    EXPECT_EQ(applies, 1u);
    EXPECT_EQ(feature_testRow(gbe, &applies), 0u);
    EXPECT_EQ(applies, 0u);
    platform_setAttribute(A::SPI_DEP);
    EXPECT_EQ(feature_testRow(gbe, &applies), 0u);
    // Required bits are combined with "and": SPI_DEP alone is not enough, and the row applies once
    // GBE_ENABLED joins it.
    EXPECT_EQ(applies, 0u);  // both required bits
    platform_setAttribute(A::GBE_ENABLED);
    EXPECT_EQ(feature_testRow(gbe, &applies), 0u);
    EXPECT_EQ(applies, 1u);
    // Attributes add up within the test. Setting LITE now removes the blank row, which applied
    // before, through its excluded mask alone.
    platform_setAttribute(A::LITE);
    EXPECT_EQ(feature_testRow(transactionalBlank, &applies), 0u);
    EXPECT_EQ(applies, 0u);

    // A copy is altered so that the table stays intact. The one bit present in both masks makes
    // the row contradictory, and the call returns 3 without writing, so applies keeps its 5.
    FeatureRecord overlap = FeatureTable[2];
    overlap.required = platform_maskOf({A::TYPE3_TOLVAR});
    overlap.excluded = platform_maskOf({A::TYPE3_TOLVAR, A::LITE});
    applies = 5;
    EXPECT_EQ(feature_testRow(&overlap, &applies), 3u);
    EXPECT_EQ(applies, 5u);
    EXPECT_EQ(feature_testRow(nullptr, &applies), 3u);
    EXPECT_EQ(feature_testRow(gbe, nullptr), 3u);
}

}  // namespace
