// Setting definition lookups, predicates and the listing of supported settings.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/settings.h"
#include "tests/engine/setting_sim.h"

using settingtest::SettingSim;

namespace {

// The lookup folds case but otherwise compares the whole name, so one trailing blank turns a hit
// into 58. Three statuses appear here: 0 for a found row, 58 when nothing in the searched tables
// matches, and 3 when the name or the output pointer is null.
TEST(SettingLookup, NameIgnoresCaseButNotBlanks) {
    SettingDefinition def = {};
    ASSERT_EQ(0u, nvar_findDefByName("crypto hw SUPPORT", &def, SETTING_TABLE_NVAR));
    // The row comes back with the table's own spelling, not the caller's, so this comparison can
    // be case sensitive.
    EXPECT_STREQ("Crypto HW Support", def.name);
    EXPECT_EQ(138u, def.fileId);
    EXPECT_EQ(58u, nvar_findDefByName("Crypto HW Support ", &def, SETTING_TABLE_NVAR));
    // Each selector searches only its tables.
    EXPECT_EQ(58u, nvar_findDefByName("Crypto HW Support", &def, SETTING_TABLE_FPF));
    EXPECT_EQ(0u, nvar_findDefByName("FW TYPE", &def, SETTING_TABLE_FPF));
    EXPECT_EQ(0u, nvar_findDefByName("FW TYPE", &def, SETTING_TABLE_BOTH));
    EXPECT_EQ(0u, nvar_findDefByName("Crypto HW Support", &def, SETTING_TABLE_BOTH));
    // Selector 3 is neither NVAR nor BOTH, since either would find this name. It is answered with
    // the not-found status 58, not with the bad-argument status 3.
    EXPECT_EQ(58u, nvar_findDefByName("Crypto HW Support", &def, 3));
    EXPECT_EQ(3u, nvar_findDefByName(nullptr, &def, SETTING_TABLE_NVAR));
    // The name exists in the fuse table, so the 3 can come only from the null output pointer.
    EXPECT_EQ(3u, nvar_findDefByName("FW TYPE", nullptr, SETTING_TABLE_FPF));
}

// A key is the pair of file id and sub id. The same pair is tried with different selectors, so any
// change in status comes from the choice of tables and not from the key.
TEST(SettingLookup, KeyFindsFuseRowsOnlyWhereTheFuseTableIsSearched) {
    SettingDefinition def = {};
    // "OEM Secure Boot Policy" is fuse 28, sub id 100.
    ASSERT_EQ(0u, nvar_findDefByKey(28, 100, &def, SETTING_TABLE_BOTH));
    EXPECT_STREQ("OEM Secure Boot Policy", def.name);
    // The flag travels with the copied row, so a caller that searched both tables can still tell
    // that it was handed a fuse.
    EXPECT_NE(0u, def.flags & SETTING_FLAG_FUSE);
    EXPECT_EQ(0u, nvar_findDefByKey(28, 100, &def, SETTING_TABLE_FPF));
    EXPECT_EQ(58u, nvar_findDefByKey(28, 100, &def, SETTING_TABLE_NVAR));
    // The row was found above with the same key, so 58 here means that the unknown selector 7
    // searched no table holding it.
    EXPECT_EQ(58u, nvar_findDefByKey(28, 100, &def, 7));
    ASSERT_EQ(0u, nvar_findDefByKey(138, 109, &def, SETTING_TABLE_NVAR));
    EXPECT_STREQ("Crypto HW Support", def.name);
    EXPECT_EQ(3u, nvar_findDefByKey(138, 109, nullptr, SETTING_TABLE_NVAR));
}

// Two fields of the first result are overwritten before the same name is looked up again. The
// second result must show the table's values, 9600 and RAW, not the 8 and TEXT written by the
// caller, so callers may edit their copy without changing later lookups.
TEST(SettingLookup, LookupsHandOutCopies) {
    SettingDefinition def = {};
    ASSERT_EQ(0u, nvar_findDefByName("GPIO", &def, SETTING_TABLE_NVAR));
    def.valueWidth = 8;
    def.kind = SETTING_KIND_TEXT;
    SettingDefinition again = {};
    ASSERT_EQ(0u, nvar_findDefByName("GPIO", &again, SETTING_TABLE_NVAR));
    EXPECT_EQ(9600u, again.valueWidth);
    EXPECT_EQ(static_cast<uint32_t>(SETTING_KIND_RAW), again.kind);
}

// A zeroed definition has empty name slots and counts as having no value names, the same answer as
// a null pointer. The slots are then all filled, so the later zeros come from the index check or
// from the slot blanked on purpose.
TEST(SettingPredicates, ValueNames) {
    SettingDefinition def = {};
    EXPECT_EQ(0, nvar_hasValueNames(nullptr));
    EXPECT_EQ(0, nvar_hasValueNames(&def));
    for (uint32_t k = 0; k < SETTING_ENUM_COUNT; ++k) std::strcpy(def.enumNames[k], "Name");
    EXPECT_EQ(1, nvar_hasValueNames(&def));
    EXPECT_EQ(1, nvar_hasValueName(&def, 29));
    // Index 29 was accepted just above and 30 gives 0, so the index is bounded instead of reading
    // past the names.
    EXPECT_EQ(0, nvar_hasValueName(&def, 30));
    EXPECT_EQ(0, nvar_hasValueName(nullptr, 0));
    // An empty string marks a missing name: clearing the first byte of slot 3 is enough, although
    // the remaining characters are still there.
    def.enumNames[3][0] = '\0';
    EXPECT_EQ(0, nvar_hasValueName(&def, 3));
}

// A value is partial when it covers fewer bits than its file holds: 3 of 3 bits is whole, 1 of 5
// is partial. Sharing a file overrides that comparison, and a null definition gives 0.
TEST(SettingPredicates, PartialValue) {
    SettingDefinition def = {};
    ASSERT_EQ(0u, nvar_findDefByName("FW TYPE", &def, SETTING_TABLE_FPF));  // 3 of 3 bits
    EXPECT_EQ(0, nvar_isPartialValue(&def));
    ASSERT_EQ(0u, nvar_findDefByName("PID Refurbish Counter", &def, SETTING_TABLE_FPF));  // 1 of 5
    EXPECT_EQ(1, nvar_isPartialValue(&def));
    // A field of a shared file is never a partial value.
    ASSERT_EQ(0u, nvar_findDefByName("CPU Debugging", &def, SETTING_TABLE_FPF));
    EXPECT_EQ(0, nvar_isPartialValue(&def));
    EXPECT_EQ(0, nvar_isPartialValue(nullptr));
}

TEST(SettingPredicates, CustomCertificateFilesAndNames) {
    // Both neighbours of the range are tried, which fixes it as 108 to 110 with both ends
    // included.
    EXPECT_EQ(0, nvar_isCustomCertFile(107));
    EXPECT_EQ(1, nvar_isCustomCertFile(108));
    EXPECT_EQ(1, nvar_isCustomCertFile(110));
    EXPECT_EQ(0, nvar_isCustomCertFile(111));
    EXPECT_EQ(0u, nvar_noop());

    const char* names[] = {"beta", "Alpha", "gamma", "ALPHA2", "Beta"};
    // The pointers are reordered in place, ignoring case. Plain byte order would put "ALPHA2"
    // before "Alpha", because 'L' sorts before 'l'; with case folded, "Alpha" is a prefix of
    // "ALPHA2" and comes first.
    nvar_sortByName(names, 5);
    EXPECT_STREQ("Alpha", names[0]);
    EXPECT_STREQ("ALPHA2", names[1]);
    EXPECT_STREQ("beta", names[2]);  // equal names keep their order
    EXPECT_STREQ("Beta", names[3]);
    EXPECT_STREQ("gamma", names[4]);
}

class SettingListing : public SettingSim {};

TEST_F(SettingListing, SortedNamesOfTheApplicableRowsAndTheCertificateNote) {
    // Restricted listing of mask 0x02 on a corporate segment-4 platform.
    EXPECT_EQ(0u, nvar_listSupported(1, SETTING_TABLE_NVAR, 0x02));
    const std::string out = output();
    // Searching backwards from position 0 can match only at the very start, so the result is 0
    // when the output begins with this heading and npos otherwise.
    EXPECT_EQ(0u, out.rfind("\nSupported Variables:\n====================\n\n", 0)) << out;
    const size_t gavrel = out.find("\"Norvik(R) Gavrel Idle Timeout\"\n");
    const size_t automatic = out.find("\"Delayed Authentication Mode Config\"\n");
    EXPECT_NE(std::string::npos, gavrel);
    EXPECT_NE(std::string::npos, automatic);
    // The order check relies on the two checks before it: a missing Gavrel line would give npos,
    // the largest value, and this comparison would pass by itself.
    EXPECT_LT(automatic, gavrel);
    // Flag 0x04 rows are never listed; rows without flag 0x02 are not in a restricted list.
    EXPECT_EQ(std::string::npos, out.find("\"End of Manufacturing Enable\""));
    EXPECT_EQ(std::string::npos, out.find("\"Norvik(R) Seal State\""));
    EXPECT_NE(std::string::npos, out.find("Each certificate name above stands for three settings"));

    // Without clearing, the first listing would still stand at the front and the heading check at
    // position 0 would fail.
    clearOutput();
    EXPECT_EQ(0u, nvar_listSupported(0, SETTING_TABLE_FPF, 0x01));
    EXPECT_EQ(0u, output().rfind(" FPF Name \n ---------------------------------\n", 0));
    EXPECT_NE(std::string::npos, output().find("\"Verified Boot\"\n"));
    // The listing takes one table at a time, so the selector that the lookups accept for both
    // tables is refused here with 3.
    EXPECT_EQ(3u, nvar_listSupported(0, SETTING_TABLE_BOTH, 0x01));
}

}  // namespace
