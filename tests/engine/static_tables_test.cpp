// The wireless adapter, language and ARB usage tables and their lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/arb_usage.h"
#include "engine/language.h"
#include "engine/wlan.h"

namespace {

// The flag totals and the id count pin the table as a whole: 66 rows with one id used twice leave
// 65 distinct ids. Adding a row means updating each total it affects.
TEST(WirelessAdapterTable, RowsAndFlags) {
    ASSERT_EQ(WirelessAdapterCount, 66u);
    uint32_t capable = 0, second = 0;
    std::set<uint32_t> ids;
    uint32_t shared = 0;
    for (uint32_t i = 0; i < WirelessAdapterCount; ++i) {
        const WirelessAdapterRecord& r = WirelessAdapterTable[i];
        // Finding a zero byte inside the fixed-size array shows that the text is terminated there,
        // so it can be read as a C string without running into the next field.
        EXPECT_NE(std::memchr(r.name, 0, sizeof r.name), nullptr) << i;
        EXPECT_NE(std::memchr(r.secondText, 0, sizeof r.secondText), nullptr) << i;
        EXPECT_NE(r.name[0], 0) << i;
        EXPECT_LE(r.capable, 1u);
        EXPECT_LE(r.secondFlag, 1u);
        capable += r.capable;
        second += r.secondFlag;
        if (r.id == 0x0085) ++shared;
        ids.insert(r.id);
    }
    EXPECT_EQ(capable, 55u);
    EXPECT_EQ(second, 29u);
    EXPECT_EQ(shared, 2u);
    EXPECT_EQ(ids.size(), 65u);  // every id once, but 0x0085

    // The closing row has id 0 and serves as the "Unknown" entry. Looking up id 0 therefore
    // succeeds and returns this row.
    const WirelessAdapterRecord& last = WirelessAdapterTable[65];
    EXPECT_EQ(last.id, 0u);
    EXPECT_STREQ(last.name, "Unknown");
    EXPECT_STREQ(last.secondText, "UNKNOWN");
    EXPECT_EQ(last.capable, 0u);
    EXPECT_EQ(last.secondFlag, 0u);
}

TEST(WirelessAdapterTable, LookupTakesTheFirstRow) {
    WirelessAdapterRecord r = {};
    ASSERT_EQ(wlan_lookupAdapter(0x0085, &r), 0u);
    // The position is searched for instead of written down, so the test still holds if rows are
    // moved, as long as the lookup returns the earlier of the two rows with this id.
    uint32_t first = 0;
    while (WirelessAdapterTable[first].id != 0x0085) ++first;
    EXPECT_STREQ(r.name, WirelessAdapterTable[first].name);
    EXPECT_EQ(r.capable, 1u);

    ASSERT_EQ(wlan_lookupAdapter(0, &r), 0u);
    EXPECT_STREQ(r.name, "Unknown");
    // An id without a row gives 3, the same status as a null output, so a caller cannot tell the
    // two apart by the status.
    EXPECT_EQ(wlan_lookupAdapter(0xFFFFFFFF, &r), 3u);
    EXPECT_EQ(wlan_lookupAdapter(0, nullptr), 3u);
}

TEST(LanguageTable, LookupById) {
    ASSERT_EQ(LanguageCount, 28u);
    for (uint32_t i = 0; i < LanguageCount; ++i) {
        // Ids equal positions, 0 to 27, which makes 28 below the first id past the end.
        EXPECT_EQ(LanguageTable[i].id, i);
    }
    LanguageRecord r = {};
    struct Case {
        uint32_t id;
        const char* name;
    };
    const Case cases[] = {{0, "Unknown"}, {3, "German"}, {9, "Brazilian Portuguese"},
                          {17, "Hebrew"}, {27, "Turkish"}};
    for (const Case& c : cases) {
        ASSERT_EQ(locale_lookupLanguage(c.id, &r), 0u) << c.id;
        EXPECT_STREQ(r.name, c.name);
    }
    // Unlike the adapter lookup, an unknown language has its own status, 50, apart from the 3 for
    // a null output.
    EXPECT_EQ(locale_lookupLanguage(28, &r), 50u);
    EXPECT_EQ(locale_lookupLanguage(0x40, &r), 50u);
    EXPECT_EQ(locale_lookupLanguage(1, nullptr), 3u);
}

TEST(ArbUsageTable, RowsAndLookups) {
    ASSERT_EQ(ArbUsageCount, 53u);
    EXPECT_EQ(ArbUsageTable[0].usage, 0u);
    EXPECT_STREQ(ArbUsageTable[0].name, "BUP");
    EXPECT_EQ(ArbUsageTable[52].usage, 109u);
    EXPECT_STREQ(ArbUsageTable[52].name, "GSC FW");
    std::set<uint32_t> usages;
    for (uint64_t i = 0; i < ArbUsageCount; ++i) {
        usages.insert(ArbUsageTable[i].usage);
        if (i > 0) {
            // Usages must rise strictly, which also rules out duplicates. They have gaps: 53 rows
            // span 0 to 109.
            EXPECT_LT(ArbUsageTable[i - 1].usage, ArbUsageTable[i].usage);
        }
    }
    EXPECT_EQ(usages.size(), 53u);

    ArbUsageRow row = {};
    ASSERT_EQ(FindArbUsage("tcss velkor", &row), 0u);
    EXPECT_EQ(row.usage, 8u);
    ASSERT_EQ(FindArbUsage("Sorvan Bootstrap", &row), 0u);
    EXPECT_EQ(row.usage, 20u);
    // Case is ignored but a prefix is not enough: "TCSS" begins the name found above and still
    // gives 67.
    EXPECT_EQ(FindArbUsage("TCSS", &row), 67u);
    EXPECT_EQ(FindArbUsage(nullptr, &row), 3u);
    EXPECT_EQ(FindArbUsage("BUP", nullptr), 3u);

    ASSERT_NE(arbusage_forUsage(57), nullptr);
    EXPECT_STREQ(arbusage_forUsage(57)->name, "OEM FDV");
    // Usage 21 falls in a gap between rows, and this lookup reports that with a null pointer
    // instead of a status.
    EXPECT_EQ(arbusage_forUsage(21), nullptr);
}

}  // namespace
