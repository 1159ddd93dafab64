/*
 * Checks the two setting definition tables, FPF fuses and NVAR files, as constant data; no engine
 * is simulated and no file is read. Some tests walk whole tables for rules such as unique keys,
 * fields that fit their files and consistent file data. Others compare chosen rows, addressed by
 * index, with literal copies of their cells. The tests share only constants and small helpers, so
 * they can run in any order. Because rows are found by index, inserting or moving one in a table
 * shifts the expectations of several tests together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/settings.h"
#include "foundation/catalogue.h"
#include "foundation/strutils.h"

namespace {

// Lets one loop walk both tables. The label appears only in failure messages; a test that needs to
// know which table it has compares the rows pointer.
struct Table {
    const char* label;
    const SettingDefinition* rows;
    uint32_t count;
};

const Table kTables[] = {
    {"FPF", FpfDefinitions, FpfDefinitionCount},
    {"NVAR", NvarDefinitions, NvarDefinitionCount},
};

// Number of names up to the first empty one.
uint32_t nameCount(const SettingDefinition& d) {
    // The bound is tested before the name is read, so a row with all SETTING_ENUM_COUNT names
    // filled ends the loop without reading past the array. Names after a gap are not counted,
    // which is why EveryRowIsWellFormed checks the remaining slots separately.
    uint32_t n = 0;
    while (n < SETTING_ENUM_COUNT && d.enumNames[n][0] != '\0') ++n;
    return n;
}

// The search is limited to the array's own size, so it also gives an answer for a text that fills
// its array, where strlen would run on into the next member.
bool terminated(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

struct Value {
    uint32_t value;
    const char* name;
};

// The two lists hold the same words with opposite meaning. Under kDE a set bit reads "Enabled";
// under kED it reads "Disabled", as for the "CPU Debugging" fuse. Picking the wrong list inverts
// the setting.
const std::vector<Value> kDE = {{0, "Disabled"}, {1, "Enabled"}};
const std::vector<Value> kED = {{0, "Enabled"}, {1, "Disabled"}};
// An empty list makes expectRow look for the 255 marker in the first value instead of comparing
// names.
const std::vector<Value> kNoNames = {};

// The literal cells of one row. The cases fill it by position, so a member added or moved here
// needs the same change in each initializer; neighbouring integers that are swapped would still
// compile.
struct Expected {
    uint32_t fileId;
    const char* path;
    uint32_t virtualFileId;
    // Counted in bits, like width and bitOffset: the "1st OEM Public Key Hash" row has a 384-bit
    // value in a file of size 384.
    uint64_t fileSize;
    uint32_t subId;
    const char* name;
    // Counted in bytes, unlike the members around it. "OEMSkuRule" at offset 336 therefore starts
    // at bit 2688 of its 5280-bit file.
    uint32_t offset;
    uint64_t width;
    uint32_t bitOffset;
    uint32_t kind;
    std::vector<Value> values;
    uint32_t flags;
    PlatformAttributeMask required;
    PlatformAttributeMask excluded;
    uint32_t listing;
    StringId group;
};

// Compares a table row cell by cell. Most checks are EXPECT, so one run reports all differing
// cells before the name count. Failures carry the line numbers of this helper, so callers set a
// SCOPED_TRACE with the row index.
void expectRow(const SettingDefinition& d, const Expected& e) {
    EXPECT_EQ(d.fileId, e.fileId);
    EXPECT_STREQ(d.filePath, e.path);
    EXPECT_EQ(d.virtualFileId, e.virtualFileId);
    EXPECT_EQ(d.fileSize, e.fileSize);
    EXPECT_EQ(d.subId, e.subId);
    EXPECT_STREQ(d.name, e.name);
    EXPECT_EQ(d.offsetInFile, e.offset);
    EXPECT_EQ(d.valueWidth, e.width);
    EXPECT_EQ(d.bitOffset, e.bitOffset);
    EXPECT_EQ(d.kind, e.kind);
    // Has to stop here on a mismatch, because the loop below indexes the row's arrays by the
    // expected count. ASSERT returns from this helper only; the caller still goes on to its next
    // row.
    ASSERT_EQ(nameCount(d), e.values.size());
    if (e.values.empty()) {
        EXPECT_EQ(d.enumValues[0], 255u);
    }
    for (size_t k = 0; k < e.values.size(); ++k) {
        EXPECT_EQ(d.enumValues[k], e.values[k].value) << k;
        EXPECT_STREQ(d.enumNames[k], e.values[k].name) << k;
    }
    EXPECT_EQ(d.flags, e.flags);
    // Has no counterpart in Expected, since zero is the only value accepted for any row.
    EXPECT_EQ(d.reserved, 0u);
    EXPECT_EQ(d.required.word[0], e.required.word[0]);
    EXPECT_EQ(d.required.word[1], e.required.word[1]);
    EXPECT_EQ(d.excluded.word[0], e.excluded.word[0]);
    EXPECT_EQ(d.excluded.word[1], e.excluded.word[1]);
    EXPECT_EQ(d.listingMask, e.listing);
    EXPECT_EQ(d.displayGroup, e.group);
}

// The masks are written as bit numbers, not built from PlatformAttribute, so the expectations stay
// put if the enumeration is renumbered. A mask has two 64-bit words; bits 7 and 11 both lie in the
// first.
constexpr PlatformAttributeMask kNone = {{0, 0}};
constexpr PlatformAttributeMask kCorp = {{uint64_t{1} << 7, 0}};
constexpr PlatformAttributeMask kLite = {{uint64_t{1} << 11, 0}};

// A changed count is the first sign that the row indexes used below need another look: they run up
// to 130 for NVAR and 101 for FPF, the last row of each table.
TEST(SettingTables, RowCounts) {
    EXPECT_EQ(NvarDefinitionCount, 131u);
    EXPECT_EQ(FpfDefinitionCount, 102u);
}

// A setting is identified by file id and sub id together, or by its name. Neither id is enough
// alone: file 28 has eight rows here, and sub id 100 occurs in many files. Names must differ
// across both tables because a lookup with SETTING_TABLE_BOTH searches them together.
TEST(SettingTables, KeysAndNamesAreUniqueAcrossBothTables) {
    std::vector<const SettingDefinition*> all;
    for (const Table& t : kTables)
        for (uint32_t i = 0; i < t.count; ++i) all.push_back(&t.rows[i]);
    for (size_t i = 0; i < all.size(); ++i) {
        // Stopping below i visits each pair once and never compares a row with itself. With 102 +
        // 131 = 233 rows that makes 27028 pairs.
        for (size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(all[i]->fileId == all[j]->fileId && all[i]->subId == all[j]->subId)
                << all[i]->fileId << "/" << all[i]->subId;
            // Rows without a name are exempt, as several of them may share the empty text. Case is
            // ignored, so two names that differ only in capitals count as duplicates.
            if (all[i]->name[0] != '\0') {
                EXPECT_NE(strutils_compareNoCase(all[i]->name, all[j]->name), 0) << all[i]->name;
            }
        }
    }
}

TEST(SettingTables, EveryRowIsWellFormed) {
    for (const Table& t : kTables) {
        // kTables stores the array's address, so comparing pointers identifies the fuse table
        // without relying on the label.
        const bool fuse = t.rows == FpfDefinitions;
        for (uint32_t i = 0; i < t.count; ++i) {
            const SettingDefinition& d = t.rows[i];
            SCOPED_TRACE(::testing::Message() << t.label << " row " << i);
            // A bit set in both masks would ask for the same attribute to be present and absent at
            // once, a condition no platform can meet.
            EXPECT_EQ(d.required.word[0] & d.excluded.word[0], 0u);
            EXPECT_EQ(d.required.word[1] & d.excluded.word[1], 0u);
            // Every field lies inside its file.
            EXPECT_LE(uint64_t{d.offsetInFile} * 8 + d.bitOffset + d.valueWidth, d.fileSize);
            // The bound above still accepts a zero width, so that is ruled out separately. Example
            // for the bound: "Key Manifest ID" has byte offset 0, bit offset 6 and width 4, which
            // ends at bit 10 of a 16-bit file.
            EXPECT_GT(d.valueWidth, 0u);
            // Other tests hand these arrays to string comparisons that read up to the terminator,
            // so a text filling its whole array must be caught.
            EXPECT_TRUE(terminated(d.filePath, sizeof d.filePath));
            EXPECT_TRUE(terminated(d.name, sizeof d.name));
            EXPECT_LE(d.kind, uint32_t{SETTING_KIND_WLAN_RECORD});
            EXPECT_EQ(d.reserved, 0u);
            // Comparing both sides as booleans checks two directions: fuse rows must carry the
            // flag, and NVAR rows must not.
            EXPECT_EQ((d.flags & SETTING_FLAG_FUSE) != 0, fuse);
            // An offered setting has a name to be found by.
            if (d.listingMask & SETTING_LISTED) {
                EXPECT_NE(d.name[0], '\0');
            }
            // Names run without gaps; a row without names holds 255 in the first value.
            uint32_t names = nameCount(d);
            for (uint32_t k = names; k < SETTING_ENUM_COUNT; ++k)
                EXPECT_EQ(d.enumNames[k][0], '\0') << k;
            if (names == 0) {
                EXPECT_EQ(d.enumValues[0], 255u);
            }
            if (fuse) {
                // Fuse file ids end at 94 and NVAR ids start at 101, so the ranges cannot meet and
                // a file id alone tells which table it belongs to.
                EXPECT_LE(d.fileId, 94u);
                // 12 is the length of the prefix without its terminator, so only the directory is
                // compared and the rest of the path is free. The same holds for the 6 characters
                // of "/home/" below.
                EXPECT_EQ(std::strncmp(d.filePath, "/fpf/norvik/", 12), 0);
                // Fuse fields are placed by bit offset alone, even when several share a file.
                EXPECT_EQ(d.offsetInFile, 0u);
                EXPECT_EQ(d.kind, uint32_t{SETTING_KIND_NUMBER});
                EXPECT_EQ(d.excluded.word[0] | d.excluded.word[1], 0u);
            } else {
                EXPECT_TRUE(d.fileId >= 101 && d.fileId <= 155);
                EXPECT_EQ(std::strncmp(d.filePath, "/home/", 6), 0);
            }
        }
    }
}

// Works in two steps: the listed ids must give these texts, then each row's group must be one of
// the listed ids. A new group therefore has to be added here as well as in the tables.
TEST(SettingTables, DisplayGroupsAreTheirStringTableTexts) {
    struct Group {
        StringId id;
        const char* text;
    };
    const Group groups[] = {
        {586, "General FW Information"}, {1105, "Norvik(R) Gavrel"}, {1122, "Norvik(R) Grovan"},
        {189, "End Of Manufacturing"},   {949, "Bristel"},           {1039, "Norvik(R) Sarbo"},
        {614, "Norvik(R) Melvo"},        {802, "Norvik(R) Yarvel"},
        {42, "Security Version Numbers"}, {1123, ""},
    };
    for (const Group& g : groups) EXPECT_STREQ(getString(g.id), g.text) << g.id;
    for (const Table& t : kTables) {
        for (uint32_t i = 0; i < t.count; ++i) {
            StringId id = t.rows[i].displayGroup;
            bool known = false;
            for (const Group& g : groups) known = known || g.id == id;
            EXPECT_TRUE(known) << t.label << " row " << i << " group " << id;
        }
    }
}

// Holds for the NVAR table only; fuse rows may be offered without a group. Example: row 75 has
// listing mask 6 and no group, while row 44 has mask 7 and group 1122, so it is bit 0 that
// separates them.
TEST(SettingTables, NvarRowsAreListedExactlyWhenTheyHaveAGroup) {
    for (uint32_t i = 0; i < NvarDefinitionCount; ++i) {
        const SettingDefinition& d = NvarDefinitions[i];
        EXPECT_EQ((d.listingMask & SETTING_LISTED) != 0, d.displayGroup != SETTING_NO_GROUP) << i;
    }
}

// The boundary is a fixed index: rows 89 to 101 carry group 42. A fuse row inserted before them
// moves it.
TEST(SettingTables, FpfSecurityVersionRowsFormTheLastGroup) {
    // The fuse table is offered without groups; only the version numbers at its end have one.
    for (uint32_t i = 0; i < FpfDefinitionCount; ++i)
        EXPECT_EQ(FpfDefinitions[i].displayGroup, i >= 89 ? 42 : SETTING_NO_GROUP) << i;
}

// File data is repeated in each row of a file, so one mistyped cell would make rows of the same
// file disagree. Rows 59 to 66, for instance, all repeat file 28.
TEST(SettingTables, FpfRowsOfOneFileAgree) {
    for (uint32_t i = 0; i < FpfDefinitionCount; ++i) {
        for (uint32_t j = 0; j < i; ++j) {
            const SettingDefinition& a = FpfDefinitions[i];
            const SettingDefinition& b = FpfDefinitions[j];
            // Comparing the two equalities catches both kinds of error: one file id with two
            // virtual ids, and one virtual id used under two file ids.
            EXPECT_EQ(a.fileId == b.fileId, a.virtualFileId == b.virtualFileId) << i << " " << j;
            if (a.fileId != b.fileId) continue;
            EXPECT_STREQ(a.filePath, b.filePath) << i;
            EXPECT_EQ(a.fileSize, b.fileSize) << i;
        }
    }
}

// Lists the NVAR files with the run of rows each one owns. The runs must follow one another
// without gap or overlap and end exactly at the table's end, so no row escapes the check.
TEST(SettingTables, NvarRowsMatchTheirFiles) {
    struct File {
        uint32_t id;
        const char* path;
        uint32_t virtualFileId;
        uint64_t size;
        uint32_t firstRow;
        uint32_t rowCount;
    };
    const File files[] = {
    {101, "/home/gavrel/rtfd/hashes.state", 0x10080D00, 8, 0, 1},
    {102, "/home/gavrel/rtfd/re.state", 0x10080300, 32, 1, 4},
    {103, "/home/gavrel/rtfd/UC.Config", 0x10080700, 128, 5, 1},
    {104, "/home/gavrel/rtfd/WDResetState", 0x10080500, 8, 6, 1},
    {105, "/home/secureboot/ostreldbgdata", 0x10059100, 32, 7, 1},
    {106, "/home/bup/si_features", 0x10040000, 160, 8, 2},
    {107, "/home/gavrel/rtfd/hshStr.crt19", 0x10081000, 792, 10, 4},
    {108, "/home/gavrel/skip_rtfd/hshStr.crt20", 0x10081100, 792, 14, 4},
    {109, "/home/gavrel/skip_rtfd/hshStr.crt21", 0x10081200, 792, 18, 4},
    {110, "/home/gavrel/skip_rtfd/hshStr.crt22", 0x10081300, 792, 22, 4},
    {111, "/home/gavrel/rtfd/hshStr.crt23", 0x10081400, 792, 26, 4},
    {112, "/home/gavrel/rtfd/hshStr.crt24", 0x10081500, 792, 30, 4},
    {113, "/home/gavrel/rtfd/hshStr.crt25", 0x10081600, 792, 34, 4},
    {114, "/home/gavrel/rtfd/hshStr.crt26", 0x10081700, 792, 38, 4},
    {115, "/home/bup/data_clear_allowed", 0x10029500, 8, 42, 1},
    {116, "/home/rbe/MANAGEABILITY_HW_DIS", 0x1000C100, 8, 43, 1},
    {117, "/home/gavrel/skip_rtfd/ds.sealdefs", 0x10003400, 40, 44, 2},
    {118, "/home/gavrel/skip_rtfd/ds.sealstate", 0x1003EF00, 32, 46, 1},
    {119, "/home/fwupdate/fwuoemid", 0x10030000, 128, 47, 1},
    {120, "/home/gpio/sorvan_pins", 0x10010000, 9600, 48, 1},
    {121, "/home/mca/host_sw_sqnc_mode", 0x10025000, 8, 49, 1},
    {122, "/home/vestra/dbg_dam_req", 0x10050000, 8, 50, 1},
    {123, "/home/chipsetinit/mphytbl", 0x10038900, 98304, 51, 1},
    {124, "/home/mca/rupen", 0x10020600, 32, 52, 1},
    {125, "/home/iunit/iunit_privacy_mode", 0x1001F300, 128, 53, 1},
    {126, "/home/mca/eom", 0x10020000, 8, 54, 1},
    {127, "/home/mca/manuf_lock", 0x10020100, 8, 55, 1},
    {128, "/home/mca/mca_oem_version", 0x1001F000, 64, 56, 1},
    {129, "/home/mctp/device_ports", 0x10060000, 32, 57, 1},
    {130, "/home/mctp/smt2_devices", 0x10009300, 96, 58, 2},
    {131, "/home/mctp/smt3_devices", 0x10060100, 48, 60, 1},
    {132, "/home/gavrel/skip_rtfd/ncsi", 0x10068800, 160, 61, 8},
    {133, "/home/gavrel/rtfd/host.fqdn", 0x10080400, 2048, 69, 2},
    {134, "/home/melvo/hdcp_ports", 0x10070000, 8, 71, 1},
    {135, "/home/gavrel/rtfd/gavrel.wol", 0x10080E00, 16, 72, 1},
    {136, "/home/bup/phy_oem_cfg", 0x1001F200, 5696, 73, 1},
    {137, "/home/policy/Bist/auto_config", 0x10090300, 32, 74, 1},
    {138, "/home/policy/cfgmgr/cfg_rules", 0x10090100, 5280, 75, 33},
    {139, "/home/policy/hmrfpo_state", 0x10090200, 8, 108, 1},
    {140, "/home/policy/msrmnt_sup", 0x1000B900, 8, 109, 1},
    {141, "/home/policy/pwdmgr/segreto", 0x10090000, 256, 110, 1},
    {142, "/home/gavrel/rtfd/PrivacyLvl", 0x10080A00, 8, 111, 1},
    {143, "/home/gavrel/rtfd/prv.srv.port", 0x10080900, 16, 112, 1},
    {144, "/home/gavrel/skip_rtfd/prov.state", 0x10080200, 32, 113, 1},
    {145, "/home/gavrel/rtfd/srv.fqdn", 0x10080100, 2048, 114, 1},
    {146, "/home/gavrel/skip_rtfd/pki.suffix", 0x10080B00, 1784, 115, 1},
    {147, "/home/gavrel/rtfd/prv.srv.adr", 0x10080800, 480, 116, 1},
    {148, "/home/bristel/genesis_info", 0x10032000, 10272, 117, 6},
    {149, "/home/sarbo/sarbo_smx_disable", 0x10017900, 8, 123, 2},
    {150, "/home/gavrel/rtfd/rsb.state", 0x10080600, 8, 125, 1},
    {151, "/home/secureboot/brm_cfg", 0x1001AC00, 32, 126, 1},
    {152, "/home/yarvel/platform_id_actual_support", 0x1001B900, 8, 127, 1},
    {153, "/home/yarvel/platform_id_support", 0x10020400, 8, 128, 1},
    {154, "/home/wlan_drv/nicSupport", 0x10062300, 40, 129, 1},
    {155, "/home/mca/eom_config", 0x1001EE00, 16, 130, 1},
    };
    // One entry for each id from 101 to 155.
    ASSERT_EQ(sizeof files / sizeof files[0], 55u);
    uint32_t next = 0;
    for (const File& f : files) {
        // Example: file 138 starts at row 75 and has 33 rows, so file 139 must start at 108. The
        // test stops at the first break, because the later runs would then be compared with the
        // wrong rows.
        ASSERT_EQ(f.firstRow, next) << f.id;
        for (uint32_t r = f.firstRow; r < f.firstRow + f.rowCount; ++r) {
            // Must be an ASSERT: going on would read beyond the table.
            ASSERT_LT(r, NvarDefinitionCount);
            const SettingDefinition& d = NvarDefinitions[r];
            EXPECT_EQ(d.fileId, f.id) << r;
            EXPECT_STREQ(d.filePath, f.path) << r;
            EXPECT_EQ(d.virtualFileId, f.virtualFileId) << r;
            EXPECT_EQ(d.fileSize, f.size) << r;
        }
        next = f.firstRow + f.rowCount;
    }
    EXPECT_EQ(next, NvarDefinitionCount);
}

// A rule record takes 12 bytes, and the tables address it by its start: offset 12 times the rule
// id. "OEMSkuRule" at 336 is rule 28 and "Processor Emulation" at 480 is rule 40. The file's 5280
// bits are 660 bytes, room for 55 records.
TEST(SettingTables, NvarRulesFileRowsReadWholeRuleRecords) {
    const uint32_t ruleIds[] = {0, 7, 9, 15, 16, 17, 28, 32, 33, 38, 40, 43, 48};
    for (uint32_t i = 0; i < NvarDefinitionCount; ++i) {
        const SettingDefinition& d = NvarDefinitions[i];
        if (d.fileId != SETTING_RULES_FILE_ID) continue;
        bool known = false;
        for (uint32_t id : ruleIds) known = known || d.offsetInFile == 12 * id;
        EXPECT_TRUE(known) << i;
        // The bit offset counts within the record's 32-bit value, not from the record's start, so
        // offset and width together may not exceed 32.
        EXPECT_LE(d.bitOffset + d.valueWidth, 32u) << i;
    }
}

TEST(SettingTables, NvarRowCells) {
    // The lowest bit adds "on 1st Boot" to the name of the even value below it: 4 is "Lock(Flash)"
    // and 5 is "Lock(Flash) on 1st Boot". The eight names use up the 3-bit width of row 130.
    const std::vector<Value> lockNames = {
        {0, "Lock(Flash,Config)"}, {1, "Lock(Flash,Config) on 1st Boot"},
        {2, "Lock(Config)"},       {3, "Lock(Config) on 1st Boot"},
        {4, "Lock(Flash)"},        {5, "Lock(Flash) on 1st Boot"},
        {6, "Lock(none)"},         {7, "Lock(none) on 1st Boot"},
    };
    struct Case {
        uint32_t row;
        Expected e;
    };
    // The samples differ in kind: the table's first and last rows, one with both a required and an
    // excluded attribute, and one rule value without names.
    const Case cases[] = {
        {0, {101, "/home/gavrel/rtfd/hashes.state", 0x10080D00, 8, 100,
             "Disable All Pre-Installed Cert Hashes", 0, 1, 0, 0, kDE, 0x42, kCorp, kNone, 2,
             1123}},
        {44, {117, "/home/gavrel/skip_rtfd/ds.sealdefs", 0x10003400, 40, 115,
              "Norvik(R) Signing Policy", 0, 8, 0, 0,
              {{0, "Seal Signing Required"},
               {1, "PMF Signing Required"},
               {2, "No Signing Required"}},
              0xD2, kCorp, kLite, 7, 1122}},
        {75, {138, "/home/policy/cfgmgr/cfg_rules", 0x10090100, 5280, 139, "OEMSkuRule", 336, 32,
              0, 0, kNoNames, 0x82, kNone, kNone, 6, 1123}},
        {130, {155, "/home/mca/eom_config", 0x1001EE00, 16, 100, "EOM Settings", 0, 3, 0, 0,
               lockNames, 0xD2, kNone, kNone, 7, 189}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "NVAR row " << c.row);
        expectRow(NvarDefinitions[c.row], c.e);
    }
}

// The field is 3 bits wide but only 0 to 6 have names, leaving 7 unnamed. Only the first name is
// compared literally; the others just have to differ from one another.
TEST(SettingTables, NvarProcessorEmulationNamesSevenValues) {
    const SettingDefinition& d = NvarDefinitions[94];
    EXPECT_EQ(d.fileId, 138u);
    EXPECT_STREQ(d.filePath, "/home/policy/cfgmgr/cfg_rules");
    EXPECT_EQ(d.virtualFileId, 0x10090100u);
    EXPECT_EQ(d.fileSize, 5280u);
    EXPECT_EQ(d.subId, 144u);
    EXPECT_STREQ(d.name, "Processor Emulation");
    EXPECT_EQ(d.offsetInFile, 480u);
    EXPECT_EQ(d.valueWidth, 3u);
    EXPECT_EQ(d.bitOffset, 0u);
    EXPECT_EQ(d.kind, 0u);
    EXPECT_EQ(d.flags, 0xC0u);
    EXPECT_EQ(d.required.word[0] | d.required.word[1], 0u);
    EXPECT_EQ(d.excluded.word[0] | d.excluded.word[1], 0u);
    EXPECT_EQ(d.listingMask, 6u);
    EXPECT_EQ(d.displayGroup, 1123);
    ASSERT_EQ(nameCount(d), 7u);
    EXPECT_STREQ(d.enumNames[0], "No Emulation");
    for (uint32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(d.enumValues[k], k);
        for (uint32_t j = 0; j < k; ++j) EXPECT_STRNE(d.enumNames[j], d.enumNames[k]);
    }
}

TEST(SettingTables, FpfRowCells) {
    const char* policy = "/fpf/norvik/SbPolicies";
    struct Case {
        uint32_t row;
        Expected e;
    };
    // Rows 59 to 66 describe one 16-bit file: row 59 is the whole value, the others are parts of
    // it. Sub ids do not always follow bit positions: sub ids 1 to 5 sit at the bit of the same
    // number, 6 covers bits 6 to 9, and 7 is bit 0.
    const Case cases[] = {
        {25, {80, "/fpf/norvik/OemKH0", 0x40005B00, 384, 100, "1st OEM Public Key Hash", 0, 384, 0,
              0, kNoNames, 0x63, kNone, kNone, 31, 1123}},
        {59, {28, policy, 0x40001900, 16, 100, "OEM Secure Boot Policy", 0, 16, 0, 0, kNoNames,
              0x03, kNone, kNone, 31, 1123}},
        {60, {28, policy, 0x40001900, 16, 1, "CPU Debugging", 0, 1, 1, 0, kED, 0x53, kNone, kNone,
              3, 1123}},
        {61, {28, policy, 0x40001900, 16, 2, "BSP Initialization", 0, 1, 2, 0, kED, 0x53, kNone,
              kNone, 3, 1123}},
        {62, {28, policy, 0x40001900, 16, 3, "Protect BIOS Environment", 0, 1, 3, 0, kDE, 0x53,
              kNone, kNone, 3, 1123}},
        {63, {28, policy, 0x40001900, 16, 4, "Measured Boot", 0, 1, 4, 0, kDE, 0x53, kNone, kNone,
              3, 1123}},
        {64, {28, policy, 0x40001900, 16, 5, "Verified Boot", 0, 1, 5, 0, kDE, 0x53, kNone, kNone,
              3, 1123}},
        {65, {28, policy, 0x40001900, 16, 6, "Key Manifest ID", 0, 4, 6, 0, kNoNames, 0x53, kNone,
              kNone, 7, 1123}},
        {66, {28, policy, 0x40001900, 16, 7, "Force Ostrel ACM", 0, 1, 0, 0, kDE, 0x53, kNone,
              kNone, 7, 1123}},
        {101, {89, "/fpf/norvik/UcodeMSvn", 0x40004400, 15, 100, "Ucode SVN", 0, 1, 0, 0, kNoNames,
               0x43, kNone, kNone, 5, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "FPF row " << c.row);
        expectRow(FpfDefinitions[c.row], c.e);
    }
}

// Exact equality with bit 9 means a listed row may require nothing else, and the comparison with 0
// means an unlisted row may require nothing at all.
TEST(SettingTables, FpfAutomotiveRowsRequireOnlyThatBit) {
    const uint32_t automotive[] = {0, 1, 10, 11, 12, 34, 52, 69, 70, 93, 95};
    for (uint32_t i = 0; i < FpfDefinitionCount; ++i) {
        bool expected = false;
        for (uint32_t r : automotive) expected = expected || r == i;
        EXPECT_EQ(FpfDefinitions[i].required.word[0], expected ? uint64_t{1} << 9 : 0u) << i;
        EXPECT_EQ(FpfDefinitions[i].required.word[1], 0u) << i;
    }
}

}  // namespace
