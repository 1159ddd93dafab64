/*
 * Checks the chipset table and the lookups over it: device id to row, type to long name or size,
 * and vendor plus device id to a support verdict. Expected rows are written as indexes into
 * ChipsetTable, so inserting or moving rows changes these numbers even when the lookups still
 * work.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/chipset_table.h"
#include "os/kaeli.h"

namespace {

TEST(ChipsetTable, FirstRowHoldingTheIdWins) {
    struct Case {
        uint16_t id;
        int row;  // -1: none
        int type;
    };
    // Row 31 answers for both 0x5690 and 0x56CF, so its range also spans 0x5698 and 0x56A7. Those
    // two ids give rows 29 and 30 only because these rows come earlier in the table.
    const Case cases[] = {
        {0x7A80, 18, 12}, {0x7AFF, 18, 12}, {0x7A00, 21, 12}, {0x7A7F, 21, 12},
        {0x7F80, -1, -1}, {0x0B63, 34, 20}, {0x5698, 29, 22}, {0x569A, 29, 22},
        {0x569B, 31, 18}, {0x5690, 31, 18}, {0x56A7, 30, 22}, {0x56CF, 31, 18},
        {0x9D00, 0, 0},   {0xA3FF, 2, 7},   {0x0201, 25, 16}, {0x0200, -1, -1},
        {0x0D59, 26, 17}, {0xE201, 33, 19}, {0x0000, -1, -1}, {0xFFFF, -1, -1},
    };
    for (const Case& c : cases) {
        const ChipsetRecord* row = chipset_findRecordByDeviceId(c.id);
        if (c.row < 0) {
            EXPECT_EQ(row, nullptr) << std::hex << c.id;
            continue;
        }
        ASSERT_NE(row, nullptr) << std::hex << c.id;
        EXPECT_EQ(row - ChipsetTable, c.row) << std::hex << c.id;
        EXPECT_EQ(row->type, c.type) << std::hex << c.id;
    }
}

TEST(ChipsetTable, NamesAreSharedWithinAType) {
    for (uint32_t i = 0; i < kChipsetTableRows; ++i) {
        const ChipsetRecord& r = ChipsetTable[i];
        EXPECT_LE(r.lowId, r.highId) << i;
        size_t longLen = std::strlen(r.longName);
        size_t shortLen = std::strlen(r.shortName);
        EXPECT_TRUE(longLen >= 3 && longLen <= 35) << i;
        EXPECT_TRUE(shortLen >= 3 && shortLen <= 5) << i;
        for (uint32_t j = 0; j < i; ++j) {
            if (ChipsetTable[j].type != r.type) continue;
            EXPECT_STREQ(ChipsetTable[j].longName, r.longName) << i;
            // Row 21 is exempt: it shares type 12 and the long name with row 18 but has its own
            // short name.
            if (i != 21 && j != 21) { EXPECT_STREQ(ChipsetTable[j].shortName, r.shortName) << i; }
        }
    }
    EXPECT_STRNE(ChipsetTable[21].shortName, ChipsetTable[18].shortName);
}

TEST(ChipsetTable, LongNameByType) {
    const char* name = nullptr;
    ASSERT_EQ(chipset_getLongNameByType(12, &name), 0u);
    EXPECT_STREQ(name, ChipsetTable[18].longName);
    ASSERT_EQ(chipset_getLongNameByType(21, &name), 0u);
    EXPECT_STREQ(name, ChipsetTable[35].longName);
    name = nullptr;
    EXPECT_EQ(chipset_getLongNameByType(23, &name), 319u);
    EXPECT_EQ(name, nullptr);
}

TEST(ChipsetTable, SupportedDeviceNeedsVendorAndType) {
    EXPECT_EQ(chipset_getSupportedType(), 12u);
    EXPECT_EQ(chipset_isSupportedDevice(NorvikPciVendorId, 0x7A80), 1);
    EXPECT_EQ(chipset_isSupportedDevice(NorvikPciVendorId, 0x51FF), 1);
    // The device id is a supported one here, so the 0 comes from the vendor alone.
    EXPECT_EQ(chipset_isSupportedDevice(0x1234, 0x7A80), 0);
    EXPECT_EQ(chipset_isSupportedDevice(NorvikPciVendorId, 0x7E00), 0);  // type 13
    EXPECT_EQ(chipset_isSupportedDevice(NorvikPciVendorId, 0x7F80), 0);  // no row
    EXPECT_EQ(chipset_getSizeByType(20), 0x285000u);
    EXPECT_EQ(chipset_getSizeByType(17), 0x259000u);
    // A type of -1, the value used for no row, still gets a size.
    EXPECT_EQ(chipset_getSizeByType(-1), 0x374000u);
}

}  // namespace
