/*
 * Checks the bounded memory helpers and the time functions. The error paths matter as much as the
 * results: a refused call has to leave its destination alone or return 0, as the tests show with
 * preset buffers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/memutils.h"

namespace {

TEST(Memutils, CopyIsBoundedByTheDestination) {
    uint8_t dst[4] = {9, 9, 9, 9};
    const uint8_t src[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(memutils_copy(dst, 4, src, 4), 0u);
    EXPECT_EQ(memcmp(dst, src, 4), 0);
    uint8_t untouched[4] = {9, 9, 9, 9};
    // Five bytes do not fit in four, so the copy is refused as a whole and not cut.
    EXPECT_EQ(memutils_copy(untouched, 4, src, 5), 40u);
    EXPECT_EQ(untouched[0], 9);
    EXPECT_EQ(memutils_copy(untouched, 4, src, 0), 0u);
    EXPECT_EQ(untouched[0], 9);
    EXPECT_EQ(memutils_copy(nullptr, 4, src, 1), 3u);
    EXPECT_EQ(memutils_copy(dst, 4, nullptr, 1), 3u);
}

TEST(Memutils, AllocationFillAndCompare) {
    auto* block = static_cast<uint8_t*>(memutils_allocZeroed(32));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(block[i], 0);
    // Only the low byte of 0x1FF is used as the fill value.
    memutils_set(block, 0x1FF, 32);
    EXPECT_EQ(block[0], 0xFF);
    EXPECT_EQ(block[31], 0xFF);
    uint8_t other[32];
    memset(other, 0xFF, sizeof other);
    EXPECT_EQ(memutils_compare(block, other, 32), 0);
    other[5] = 0;
    // 0xFF has to rank above 0, so the bytes are compared as unsigned.
    EXPECT_GT(memutils_compare(block, other, 32), 0);
    memutils_free(block);
    memutils_free(nullptr);
}

TEST(Timeutils, ElapsedTimes) {
    // Seconds and milliseconds: 2 * 1000 + (100 - 900) = 1200. The elapsed seconds are the
    // difference of the seconds fields alone, so they are 2 and not 1.
    Timestamp start{10, 900}, end{12, 100};
    uint64_t ms = 0, s = 0;
    EXPECT_EQ(timeutils_elapsedMs(&start, &end, &ms), 0u);
    EXPECT_EQ(ms, 1200u);
    EXPECT_EQ(timeutils_elapsedSeconds(&start, &end, &s), 0u);
    EXPECT_EQ(s, 2u);
    EXPECT_EQ(timeutils_elapsedMs(nullptr, &end, &ms), 3u);
    EXPECT_EQ(timeutils_getTimestamp(nullptr), 3u);
}

// The return value is the length without the terminator. In "%%F" the first two characters make a
// percent sign, so the F after them is plain text.
TEST(Timeutils, FormatUtcSpellsOutTheDate) {
    struct Case {
        const char* format;
        int64_t seconds;
        const char* text;
    } cases[] = {
        {"%FT%H:%MZ", 0, "1970-01-01T00:00Z"},
        {"%FT%H:%MZ", 4294967295, "2106-02-07T06:28Z"},
        {"%F %F", 86400, "1970-01-02 1970-01-02"},
        {"%%F%H", 3600, "%F01"},
        {"plain", 0, "plain"},
    };
    for (const Case& c : cases) {
        char out[64] = {};
        EXPECT_EQ(timeutils_formatUtc(out, sizeof out, c.format, c.seconds),
                  std::strlen(c.text))
            << c.format;
        EXPECT_STREQ(out, c.text) << c.format;
    }
    char small[8] = {};
    // The result needs 17 characters and a terminator, so eight bytes give 0 and not a shortened
    // date.
    EXPECT_EQ(timeutils_formatUtc(small, sizeof small, "%FT%H:%MZ", 0), 0u);
    EXPECT_EQ(timeutils_formatUtc(nullptr, 8, "%F", 0), 0u);
    EXPECT_EQ(timeutils_formatUtc(small, sizeof small, nullptr, 0), 0u);
    EXPECT_EQ(timeutils_formatUtc(small, sizeof small, "", 0), 0u);
}

}  // namespace
