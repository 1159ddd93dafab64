/*
 * Checks the tables that turn a client's result code into a status. quorl_mapResultToStatus is
 * probed with chosen codes, while resultmap_forClient exposes the tables so that their size,
 * fallback and order can be checked directly. A code without a row gets its map's own fallback
 * status, and a client without a map gets 769 whatever the code.
 */
#include <gtest/gtest.h>

#include "engine/result_map.h"

namespace {

// One expected lookup. The same code can mean different things per client: 0x00 is success for
// client 23 but gives 765 for client 24 and 766 for client 14, so zero must not be assumed to
// succeed.
struct MapCase {
    QuorlClient client;
    uint32_t code;
    StatusCode status;
};

// Both ends of runs, falling runs, constant runs, gaps between runs and past the last row.
const MapCase kCases[] = {
    {23, 0x00, 0}, {23, 0x01, 0}, {23, 0x08, 0}, {23, 0x02, 762}, {23, 0xAB, 529},
    {23, 0xAC, 536}, {23, 0xAD, 535}, {23, 0xAE, 534}, {23, 0xAF, 762}, {23, 0xD8, 192},
    {23, 0xD9, 762},
    {24, 0x00, 765}, {24, 0x01, 0}, {24, 0x10, 0}, {24, 0x80, 630}, {10, 0x00, 765},
    {10, 0x10, 0}, {10, 0x80, 630},
    {25, 0x00, 0}, {25, 0x20A, 336}, {25, 0x20F, 336}, {25, 0x210, 349}, {25, 0x2BA, 460},
    {25, 0x2BB, 761}, {25, 0x2BC, 461}, {25, 0x2C2, 467}, {25, 0x2C3, 483}, {25, 0x2C9, 477},
    {25, 0x2CA, 777}, {25, 0x2CB, 473}, {25, 0x2D0, 468}, {25, 0x28C, 416}, {25, 0x28D, 503},
    {25, 0x302, 811}, {25, 0x308, 817}, {25, 0x309, 761}, {25, 0x26F, 761},
    {14, 0x00, 766}, {14, 0x02, 547}, {14, 0x06, 551}, {14, 0x1B, 572}, {14, 0x1C, 574},
    {14, 0x1D, 574}, {14, 0x22, 579}, {14, 0x37, 35}, {14, 0x3E, 766}, {14, 0x500, 609},
    {14, 0x503, 612}, {14, 0x504, 766},
    {7, 0x00, 0}, {7, 0xF0036, 232}, {9, 0x6006, 277}, {9, 0x01, 763},
    {0, 0x00, 0}, {0, 0x9C5, 617}, {0, 0x9C6, 767},
    {19, 0x06, 721}, {19, 0x03, 768}, {20, 0x03, 791}, {20, 0x01, 790},
    {22, 0x00, 0}, {22, 0x81, 329}, {22, 0x9E, 728}, {22, 0x01, 764},
    {21, 0x00, 769}, {5, 0x00, 769}, {99, 0x00, 769}, {26, 0x81, 769}, {1, 0x05, 769},
};

TEST(ResultMap, CodesMapToStatuses) {
    for (const MapCase& c : kCases)
        EXPECT_EQ(quorl_mapResultToStatus(c.code, c.client), c.status)
            << "client " << c.client << " code 0x" << std::hex << c.code;
}

TEST(ResultMap, CodesAreWholeWords) {
    // A code that matches a row only in its low byte is not that row.
    EXPECT_EQ(quorl_mapResultToStatus(0x100, 22), 764u);
    // Code 0x01 is success for client 24, so dropping the high bits here would turn an unmapped
    // code into 0.
    EXPECT_EQ(quorl_mapResultToStatus(0x10000001, 24), 765u);
}

TEST(ResultMap, EveryMapHoldsItsRows) {
    struct Size {
        QuorlClient client;
        uint32_t rows;
        StatusCode unmapped;
    };
    // The row counts catch a row lost or added where the sampled codes above would not notice, so
    // a deliberate table change has to be matched here.
    const Size sizes[] = {{0, 3, 767},  {7, 9, 763},   {9, 9, 763},   {10, 3, 765},
                          {14, 64, 766}, {19, 6, 768},  {20, 3, 790},  {22, 4, 764},
                          {23, 60, 762}, {24, 3, 765},  {25, 219, 761}};
    for (const Size& s : sizes) {
        const ResultMap* map = resultmap_forClient(s.client);
        // An assertion rather than an expectation, because the map is dereferenced next.
        ASSERT_NE(map, nullptr) << s.client;
        EXPECT_EQ(map->rowCount, s.rows) << s.client;
        EXPECT_EQ(map->unmappedStatus, s.unmapped) << s.client;
        // Codes rise through each map (the tables are written in code order).
        for (uint32_t i = 1; i < map->rowCount; ++i)
            if (s.client != 7 && s.client != 9) {
                // The strict comparison also rules out duplicate codes. Clients 7 and 9 are
                // exempt, so code that searches these maps must not rely on sorted rows for them.
                EXPECT_LT(map->rows[i - 1].code, map->rows[i].code) << s.client << " row " << i;
            }
    }
    for (QuorlClient none : {1u, 2u, 3u, 4u, 5u, 6u, 8u, 11u, 12u, 13u, 15u, 16u, 17u, 18u, 21u, 26u})
        EXPECT_EQ(resultmap_forClient(none), nullptr) << none;
}

}  // namespace
