#include <gtest/gtest.h>

#include <cstring>

#include "foundation/bytes.h"

namespace {

// 10 bytes: 01 02 ... 0A.
constexpr uint8_t kData[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

struct ReadCase {
    unsigned width;    // bytes
    uint64_t length;   // bytes the data is said to hold
    uint64_t offset;
    bool read;
    uint64_t value;
};

constexpr ReadCase kReads[] = {
    {1, 10, 0, true, 0x01},
    {1, 10, 9, true, 0x0A},        // the last byte
    {1, 10, 10, false, 0},         // at the end
    {2, 10, 0, true, 0x0201},
    {2, 10, 8, true, 0x0A09},      // ends at the end
    {2, 10, 9, false, 0},          // one byte past
    {2, 9, 8, false, 0},           // the length, not the array, bounds it
    {4, 10, 1, true, 0x05040302},
    {4, 10, 6, true, 0x0A090807},
    {4, 10, 7, false, 0},
    {4, 3, 0, false, 0},           // a reply shorter than the field
    {8, 10, 2, true, 0x0A09080706050403},
    {8, 10, 3, false, 0},
    {8, 0, 0, false, 0},
    {4, 10, UINT64_MAX - 1, false, 0},  // offset + width would wrap
    {2, UINT64_MAX, UINT64_MAX, false, 0},
};

// Reads a field of the given width into an output filled with 0xEE; kept tells whether the
// output was left as it was.
template <typename T, typename Read>
bool readWith(Read read, const void* data, uint64_t length, uint64_t offset, uint64_t* out,
              bool* kept) {
    T v = static_cast<T>(0xEEEEEEEEEEEEEEEEu);
    const bool ok = read(data, length, offset, &v);
    *out = v;
    *kept = v == static_cast<T>(0xEEEEEEEEEEEEEEEEu);
    return ok;
}

bool readAny(unsigned width, uint64_t length, uint64_t offset, uint64_t* out, bool* kept) {
    switch (width) {
        case 1: return readWith<uint8_t>(bytes_readU8, kData, length, offset, out, kept);
        case 2: return readWith<uint16_t>(bytes_readU16, kData, length, offset, out, kept);
        case 4: return readWith<uint32_t>(bytes_readU32, kData, length, offset, out, kept);
        default: return readWith<uint64_t>(bytes_readU64, kData, length, offset, out, kept);
    }
}

// The value form of a width; 64 bits has none.
bool valueAny(unsigned width, uint64_t length, uint64_t offset, uint64_t* out) {
    switch (width) {
        case 1: *out = bytes_u8(kData, length, offset); return true;
        case 2: *out = bytes_u16(kData, length, offset); return true;
        case 4: *out = bytes_u32(kData, length, offset); return true;
        default: return false;
    }
}

TEST(Bytes, ReadsOnlyFieldsTheLengthCovers) {
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(testing::Message() << c.width << " bytes at " << c.offset << " of " << c.length);
        uint64_t got = 0;
        bool kept = false;
        EXPECT_EQ(readAny(c.width, c.length, c.offset, &got, &kept), c.read);
        if (c.read) EXPECT_EQ(got, c.value);
        else EXPECT_TRUE(kept);  // a field past the end leaves the output as it was
        // The value form reads the same field, and 0 where the length does not cover it.
        uint64_t value = 0xEE;
        if (valueAny(c.width, c.length, c.offset, &value)) {
            EXPECT_EQ(value, c.read ? c.value : 0);
        }
    }
}

TEST(Bytes, AbsentPointersReadNothing) {
    uint32_t v = 7;
    EXPECT_FALSE(bytes_readU32(nullptr, 10, 0, &v));
    EXPECT_EQ(v, 7u);
    EXPECT_FALSE(bytes_readU32(kData, 10, 0, nullptr));
    EXPECT_EQ(bytes_u32(nullptr, 10, 0), 0u);
    EXPECT_FALSE(bytes_writeU32(nullptr, 10, 0, 1));
}

TEST(Bytes, WritesLittleEndianInsideTheSize) {
    uint8_t out[10];
    std::memset(out, 0xCC, sizeof out);
    EXPECT_TRUE(bytes_writeU16(out, 10, 0, 0x0201));
    EXPECT_TRUE(bytes_writeU32(out, 10, 2, 0x06050403));
    EXPECT_FALSE(bytes_writeU64(out, 10, 3, 0));  // one byte past: nothing written
    EXPECT_TRUE(bytes_writeU32(out, 10, 6, 0x0A090807));
    EXPECT_EQ(std::memcmp(out, kData, sizeof out), 0);
    EXPECT_FALSE(bytes_writeU16(out, 10, 9, 0));
    EXPECT_FALSE(bytes_writeU8(out, 10, 10, 0));
    EXPECT_FALSE(bytes_writeU32(out, 10, UINT64_MAX - 2, 0));
    EXPECT_EQ(std::memcmp(out, kData, sizeof out), 0);
    EXPECT_TRUE(bytes_writeU8(out, 10, 9, 0xAB));  // the last byte alone
    EXPECT_EQ(out[9], 0xAB);
    EXPECT_EQ(std::memcmp(out, kData, 9), 0);
    uint8_t wide[8] = {};
    EXPECT_TRUE(bytes_writeU64(wide, 8, 0, 0x0807060504030201));
    EXPECT_EQ(std::memcmp(wide, kData, sizeof wide), 0);
}

TEST(Bytes, Covers) {
    EXPECT_TRUE(bytes_covers(0, 0, 0));
    EXPECT_TRUE(bytes_covers(10, 10, 0));
    EXPECT_FALSE(bytes_covers(10, 11, 0));
    EXPECT_TRUE(bytes_covers(6284, 1444, 4));
    EXPECT_FALSE(bytes_covers(84, 96, 4));
    EXPECT_FALSE(bytes_covers(UINT64_MAX, 1, UINT64_MAX));
}

}  // namespace
