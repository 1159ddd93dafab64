/*
 * Checks the bit-field routines on small arrays in which bit 0 is the lowest bit of the first
 * element and numbering runs on into the next one. Extraction works in place, moving a field down
 * to bit 0 and zeroing the rest, and it tolerates a field that runs past the buffer. Insertion
 * refuses such a field and leaves the buffer as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/bits.h"

namespace {

TEST(Bits, ExtractMovesTheFieldToBitZero) {
    uint8_t data[2] = {0xF0, 0x0F};
    // Bits 4 to 11 are the high half of byte 0 and the low half of byte 1, both 0xF, so they join
    // to 0xFF in byte 0.
    ASSERT_EQ(bits_extractField(data, 2, 4, 8), 0u);
    EXPECT_EQ(data[0], 0xFF);
    EXPECT_EQ(data[1], 0x00);

    uint8_t wide[4] = {0x00, 0x80, 0x01, 0x00};  // bits 15 and 16
    ASSERT_EQ(bits_extractField(wide, 4, 15, 2), 0u);
    EXPECT_EQ(wide[0], 0x03);
    EXPECT_EQ(wide[1] | wide[2] | wide[3], 0);
}

TEST(Bits, ExtractWithNothingToDoLeavesTheData) {
    uint8_t data[2] = {0xA5, 0x5A};
    EXPECT_EQ(bits_extractField(data, 0, 0, 8), 0u);
    EXPECT_EQ(bits_extractField(data, 2, 3, 0), 0u);
    EXPECT_EQ(data[0], 0xA5);
    EXPECT_EQ(data[1], 0x5A);
    EXPECT_EQ(bits_extractField(nullptr, 2, 0, 1), 3u);
}

TEST(Bits, ExtractPastTheBufferReadsZeroesAndStaysInside) {
    // Exact-size heap buffers, so that a stray access shows under the sanitizer.
    struct Case {
        std::vector<uint8_t> in;
        uint32_t offset;
        uint64_t count;
        std::vector<uint8_t> out;
    };
    // Only the bits inside the buffer count: offset 12 of 16 leaves four, hence 0x0F. The huge
    // counts catch an end computed as offset + count, since 7 + 0xFFFFFFFFFFFFFFFF wraps to 6 in
    // 64 bits.
    const Case cases[] = {
        {{0xFF, 0xFF}, 12, 8, {0x0F, 0x00}},
        {{0xFF}, 0, 64, {0xFF}},
        {{0xFF, 0xFF}, 16, 4, {0x00, 0x00}},
        {{0xFF, 0xFF}, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull, {0x00, 0x00}},
        {{0x81}, 7, 0xFFFFFFFFFFFFFFFFull, {0x01}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data = c.in;
        ASSERT_EQ(bits_extractField(data.data(), data.size(), c.offset, c.count), 0u);
        EXPECT_EQ(data, c.out) << c.offset << " " << c.count;
    }
}

TEST(Bits, InsertRefusesAFieldPastTheBuffer) {
    uint8_t buffer[2] = {0xFF, 0x00};
    const uint8_t value[1] = {0x05};  // 101
    ASSERT_EQ(bits_insertField(buffer, 2, 6, 3, value), 0u);
    EXPECT_EQ(buffer[0], 0x7F);  // bit 6 set, bit 7 cleared
    EXPECT_EQ(buffer[1], 0x01);
    EXPECT_EQ(bits_insertField(buffer, 2, 14, 3, value), 288u);
    EXPECT_EQ(bits_insertField(buffer, 2, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull, value), 288u);
    // An empty buffer is success with nothing written, even though the field cannot fit; it is not
    // the 288 of the two calls above.
    EXPECT_EQ(bits_insertField(buffer, 0, 0, 8, value), 0u);
    EXPECT_EQ(bits_insertField(nullptr, 2, 0, 1, value), 3u);
    EXPECT_EQ(buffer[0], 0x7F);
    EXPECT_EQ(buffer[1], 0x01);
}

TEST(Bits, SingleBitHelpers) {
    uint8_t b[2] = {0, 0};
    EXPECT_EQ(bits_set8(b, 9), 0x02);
    EXPECT_EQ(bits_clear8(b, 9), 0x00);
    b[1] = 0x80;
    EXPECT_EQ(bits_test8(b, 15), 0x80u);
    const uint16_t w[2] = {0, 0x8000};
    EXPECT_EQ(bits_test16(w, 31), 0x8000u);
    const uint32_t d[2] = {0, 4};
    // The tests return the masked element, not 1: bit 34 is bit 2 of the second 32-bit word, so
    // the result is 4.
    EXPECT_EQ(bits_test32(d, 34), 4u);
    EXPECT_EQ(bits_test32(d, 33), 0u);
}

}  // namespace
