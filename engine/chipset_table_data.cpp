// The chipset table: device-id ranges (inclusive), names and chipset type, searched in
// stored order. The names are this project's own placeholders.
#include "engine/chipset_table.h"

// Maps PCI device ids to names and a chipset type, one inclusive range per row. Order matters
// where ranges overlap: 0x5698 lies in both the 0x5698 to 0x569A row of type 22 and the wider
// 0x5690 row of type 18, and gets type 22 because that row is stored first, while 0x5697 falls
// through to type 18. The type is not the row index, and one type may span several rows, such as
// the four of type 12. A new row needs kChipsetTableRows raised with it; a count above the rows
// given would add zero-filled rows that match device id 0.
const ChipsetRecord ChipsetTable[kChipsetTableRows] = {
    {0x9D00, 0x9D7F, "Tolvar Aster-LP", "TAL", 0},  // 0
    {0xA100, 0xA17F, "Tolvar Aster-LP", "TAL", 0},  // 1
    {0xA380, 0xA3FF, "Tolvar Birch-H", "TBH", 7},  // 2
    {0x9D80, 0x9DFF, "Tolvar Aster-H", "TAH", 1},  // 3
    {0xA300, 0xA37F, "Tolvar Aster-H", "TAH", 1},  // 4
    {0x3480, 0x34FF, "Tolvar Cedar-LP", "TCL", 2},  // 5
    {0x3880, 0x38FF, "Tolvar Cedar-LP", "TCL", 2},  // 6
    {0x3D80, 0x3DFF, "Tolvar Cedar-LP", "TCL", 2},  // 7
    {0x9880, 0x98FF, "Tolvar Dunmore-LP", "TDL", 3},  // 8
    {0xA080, 0xA0FF, "Tolvar Elmira-H", "TEH", 4},  // 9
    {0x4380, 0x43FF, "Tolvar Elmira-H", "TEH", 4},  // 10
    {0x4B00, 0x4BFF, "Tolvar Fenwick-N", "TFN", 5},  // 11
    {0x0280, 0x02FF, "Tolvar Garnet-LP", "TGL", 6},  // 12
    {0x0680, 0x06FF, "Tolvar Garnet-LP", "TGL", 6},  // 13
    {0x4D80, 0x4DFF, "Tolvar Harlow-N", "THN", 8},  // 14
    {0x1880, 0x18FF, "Tolvar Ivory-S", "TIS", 9},  // 15
    {0x1B80, 0x1BFF, "Tolvar Juniper-WS", "TJW", 10},  // 16
    {0x4905, 0x4909, "Norvik Vela Graphics", "NVG", 11},  // 17
    {0x7A80, 0x7AFF, "Tolvar Kestrel-S", "TKS", 12},  // 18
    {0x5180, 0x51FF, "Tolvar Kestrel-S", "TKS", 12},  // 19
    {0x5480, 0x54FF, "Tolvar Kestrel-S", "TKS", 12},  // 20
    {0x7A00, 0x7A7F, "Tolvar Kestrel-S", "TKSP", 12},  // 21
    {0x7E00, 0x7EFF, "Tolvar Linden-M", "TLM", 13},  // 22
    {0x7F00, 0x7F7F, "Tolvar Marram-S", "TMS", 14},  // 23
    {0x7700, 0x77FF, "Tolvar Nettle-H", "TNH", 15},  // 24
    {0x0201, 0x027F, "Norvik Orla Graphics", "NOG", 16},  // 25
    {0x0D59, 0x0D59, "Norvik Pell Graphics", "NPG", 17},  // 26
    {0x4F89, 0x4F89, "Norvik Umber Graphics", "NUG", 22},  // 27
    {0x4F8C, 0x4F8C, "Norvik Umber Graphics", "NUG", 22},  // 28
    {0x5698, 0x569A, "Norvik Umber Graphics", "NUG", 22},  // 29
    {0x56A7, 0x56AA, "Norvik Umber Graphics", "NUG", 22},  // 30
    {0x5690, 0x56CF, "Norvik Quill Graphics", "NQG", 18},  // 31
    {0x4F80, 0x4F87, "Norvik Quill Graphics", "NQG", 18},  // 32
    {0xE201, 0xE201, "Norvik Rook Graphics", "NRG", 19},  // 33
    {0x0B60, 0x0BEF, "Norvik Sable Graphics", "NSG", 20},  // 34
    {0x0B63, 0x0B63, "Norvik Tarn Graphics", "NTG", 21},  // 35
};
