/*
 * Checks the string helpers: bounded composing, copying and joining, trimming, conversion between
 * hex text and bytes, predicates and splitting. Similar functions differ in their status codes and
 * in what they leave in the buffer after a failure, and the tests pin down those differences.
 * Buffers are filled with marker values beforehand, so that both a stray write and a missing one
 * show up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/strutils.h"

namespace {

TEST(StrutilsCompose, LimitsAndEmptyResults) {
    ErrorRecord r{};
    char buf[8];
    // The count excludes the terminator: 7 characters and a zero fill the 8 bytes. Cutting the
    // text still counts as success.
    EXPECT_EQ(strutils_compose(&r, buf, sizeof buf, 7, "%s", "abcdefghij"), 0u);
    EXPECT_STREQ(buf, "abcdefg");
    // The record is given the library and function name on success too, so a filled record does
    // not mean an error.
    EXPECT_STREQ(r.library, "str_utils");
    EXPECT_STREQ(r.function, "strutils_compose");

    EXPECT_EQ(strutils_compose(&r, buf, sizeof buf, 3, "%d", 123456), 0u);
    EXPECT_STREQ(buf, "123");

    memcpy(buf, "keepme!", 8);
    EXPECT_EQ(strutils_compose(&r, buf, sizeof buf, 8, "x"), 42u);  // count not below size
    EXPECT_STREQ(buf, "keepme!");
    // With both at 0 the count is not below the size, which gives 42; a count of 0 with a real
    // size gives 40.
    EXPECT_EQ(strutils_compose(&r, buf, 0, 0, "x"), 42u);
    EXPECT_EQ(strutils_compose(&r, buf, sizeof buf, 0, "x"), 40u);
    // An empty result is reported with 42 although the buffer is validly set to "".
    EXPECT_EQ(strutils_compose(&r, buf, sizeof buf, 7, "%s", ""), 42u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(strutils_compose(&r, nullptr, 8, 7, "x"), 3u);
    EXPECT_EQ(strutils_compose(&r, buf, 8, 7, nullptr), 3u);
    EXPECT_EQ(strutils_compose(nullptr, buf, 8, 7, "ok"), 0u);  // record optional
}

// The list form differs from strutils_compose: an empty result is 41 and not 42, and a size of 0
// is 40 and not 42.
TEST(StrutilsCompose, FromListReportsEmptyAsFortyOneAndStaysInsideTheBuffer) {
    ErrorRecord r{};
    char buf[8];
    FmtPack<const char*> empty("");
    EXPECT_EQ(strutils_composeFromList(&r, buf, sizeof buf, 7, "%s", empty.view()), 41u);
    EXPECT_STREQ(r.function, "strutils_composeFromList");
    EXPECT_EQ(strutils_composeFromList(&r, buf, 0, 0, "x", FmtArgs{}), 40u);
    EXPECT_EQ(strutils_composeFromList(&r, buf, sizeof buf, 0, "x", FmtArgs{}), 40u);
    // A count not below the size is a caller error; the buffer still bounds the text.
    char guarded[12];
    memset(guarded, '#', sizeof guarded);
    FmtPack<const char*> longText("0123456789");
    // The size of 4 wins over the count of 10, so three characters and the terminator are written
    // and guarded[4] keeps its marker.
    EXPECT_EQ(strutils_composeFromList(&r, guarded, 4, 10, "%s", longText.view()), 0u);
    EXPECT_STREQ(guarded, "012");
    EXPECT_EQ(guarded[4], '#');
}

TEST(StrutilsCopyConcat, NeverCutAndNeverOverflow) {
    ErrorRecord r{};
    char ten[10];
    char eleven[11];
    memcpy(ten, "unchanged", 10);
    // Ten characters need eleven bytes. The copy is refused as a whole and the old content stays.
    EXPECT_EQ(strutils_copy(&r, ten, sizeof ten, "0123456789"), 40u);
    EXPECT_STREQ(ten, "unchanged");
    EXPECT_EQ(strutils_copy(&r, eleven, sizeof eleven, "0123456789"), 0u);
    EXPECT_STREQ(eleven, "0123456789");
    EXPECT_EQ(strutils_copy(&r, ten, 0, "a"), 40u);
    EXPECT_EQ(strutils_copy(&r, nullptr, 4, "a"), 3u);
    EXPECT_EQ(strutils_copy(&r, ten, 4, nullptr), 3u);

    char join[8] = "abc";
    EXPECT_EQ(strutils_concat(&r, join, sizeof join, "defg"), 0u);
    EXPECT_STREQ(join, "abcdefg");
    // "abcdefg" already fills the 8 bytes. Unlike strutils_copy, a failed join empties the
    // destination, so the text that was there is lost.
    EXPECT_EQ(strutils_concat(&r, join, sizeof join, "h"), 45u);
    EXPECT_STREQ(join, "");
    EXPECT_STREQ(r.function, "strutils_concat");
    char full[4] = {'a', 'b', 'c', 'd'};  // no NUL within the size
    EXPECT_EQ(strutils_concat(&r, full, sizeof full, ""), 45u);
    EXPECT_EQ(full[0], 0);
    EXPECT_EQ(strutils_concat(&r, join, 0, "x"), 40u);
}

TEST(StrutilsTrim, BothEndsAndBoundedDestination) {
    struct Case { const char* text; const char* expected; };
    // With a space as the trim character, tabs and line ends are removed as well; spaces inside
    // the text stay.
    const Case cases[] = {
        {"  a b  ", "a b"}, {" ", ""}, {"\t\r\nx\n ", "x"}, {"abc", "abc"}, {"x ", "x"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        char out[16];
        memset(out, '#', sizeof out);
        ErrorRecord r{};
        EXPECT_EQ(strutils_trim(&r, text.data(), ' ', out, sizeof out), 0u) << c.text;
        EXPECT_STREQ(out, c.expected) << c.text;
    }
    // In place with the size equal to the text's length, nothing to trim.
    char inPlace[] = "abc";
    // The size leaves no room for the terminator, but source and destination are the same and
    // nothing has to move, so this is accepted.
    EXPECT_EQ(strutils_trim(nullptr, inPlace, ' ', inPlace, 3), 0u);
    EXPECT_STREQ(inPlace, "abc");
    // Another buffer of exactly the text's length: nothing is written past it.
    char text[] = "abcd";
    char dst[5] = {'#', '#', '#', '#', '@'};
    // Four characters and a terminator need five bytes, so a size of 4 is refused. The '@' just
    // behind that size shows whether it was respected.
    EXPECT_EQ(strutils_trim(nullptr, text, ' ', dst, 4), 3u);
    EXPECT_EQ(dst[4], '@');
    // Empty text: destination untouched.
    char empty[] = "";
    char keep[4] = "kep";
    EXPECT_EQ(strutils_trim(nullptr, empty, ' ', keep, sizeof keep), 0u);
    EXPECT_STREQ(keep, "kep");
    char longText[] = "toolong";
    EXPECT_EQ(strutils_trim(nullptr, longText, ' ', keep, 3), 3u);
    // A non-space trim character trims only itself.
    char stars[] = "**a *";
    char o[8];
    EXPECT_EQ(strutils_trim(nullptr, stars, '*', o, sizeof o), 0u);
    // The space before the last star stays, because only the star is trimmed here.
    EXPECT_STREQ(o, "a ");
}

TEST(StrutilsConvert, TypedValuesToBytes) {
    // Text with 0x is one number, stored low byte first, and leaves the byte count alone: 0x123
    // becomes 23 01. Text without it is a list of bytes in reading order, which sets the count:
    // "ABC" is split from the left into AB and 0C.
    struct Case {
        const char* text;
        size_t size;
        StatusCode status;
        std::vector<uint8_t> bytes;  // buffer afterwards (zeroed before)
        size_t count;                // byte count afterwards (preset to 99)
    };
    // Leading zeros do not count towards the size, so 0x000000000001 fits in one byte. A list that
    // is too long fails with 282 only after filling the buffer, so its first bytes are already
    // written while the count still has its preset value.
    const Case cases[] = {
        {"0x12", 4, 0, {0x12, 0, 0, 0}, 99},
        {"0x123", 4, 0, {0x23, 0x01, 0, 0}, 99},
        {"0x000000000001", 1, 0, {0x01}, 99},
        {"0x123456789", 4, 282, {0, 0, 0, 0}, 99},
        {"01 02 0A", 4, 0, {0x01, 0x02, 0x0A, 0}, 3},
        {"01020A", 4, 0, {0x01, 0x02, 0x0A, 0}, 3},
        {"1 2 A", 4, 0, {0x01, 0x02, 0x0A, 0}, 3},
        {"ABC", 4, 0, {0xAB, 0x0C, 0, 0}, 2},
        {"01 02 03", 2, 282, {0x01, 0x02}, 99},
        {"0x", 4, 283, {0, 0, 0, 0}, 99},
        {"", 4, 283, {0, 0, 0, 0}, 99},
        {"   ", 4, 283, {0, 0, 0, 0}, 99},
        {"01 G2", 4, 283, {0, 0, 0, 0}, 99},
        {"0x1 2", 4, 283, {0, 0, 0, 0}, 99},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> buffer(c.size, 0);
        size_t count = 99;
        ErrorRecord r{};
        EXPECT_EQ(strutils_convertToRaw(&r, c.text, c.size, &count, buffer.data()), c.status)
            << c.text;
        EXPECT_EQ(buffer, c.bytes) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
    size_t count = 0;
    uint8_t b[2];
    EXPECT_EQ(strutils_convertToRaw(nullptr, nullptr, 2, &count, b), 3u);
    // Blank text is an empty list for this function and succeeds with count 0, whereas
    // strutils_convertToRaw rejects it with 283.
    EXPECT_EQ(hexListToBin(nullptr, "  ", b, 2, &count), 0u);
    EXPECT_EQ(count, 0u);
}

TEST(StrutilsConvert, HexTextRightAlignedAndBytesToHex) {
    uint8_t buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    ErrorRecord r{};
    // Five digits make three bytes, 00 0A BC, placed at the end of the four-byte buffer.
    EXPECT_EQ(strutils_hexToBin(&r, "0x00ABC", buf, sizeof buf, 0), 0u);
    EXPECT_EQ(buf[0], 0xEE);  // bytes in front of the number keep their content
    EXPECT_EQ(buf[1], 0x00);
    EXPECT_EQ(buf[2], 0x0A);
    EXPECT_EQ(buf[3], 0xBC);
    EXPECT_EQ(strutils_hexToBin(&r, "1 2", buf, sizeof buf, 0), 283u);

    const uint8_t bytes[] = {0x0A, 0xFF};
    char text[6];
    EXPECT_EQ(strutils_convertBytesArrayToHex(&r, bytes, 2, text, 5), 0u);
    EXPECT_STREQ(text, "0AFF");
    // The size has to be exactly two characters per byte plus the terminator, here 5. A size of 6
    // is refused although the buffer has that room.
    EXPECT_EQ(strutils_convertBytesArrayToHex(&r, bytes, 2, text, 6), 3u);
    EXPECT_EQ(strutils_convertBytesArrayToHex(&r, bytes, 0, text, 1), 0u);
    EXPECT_STREQ(text, "");

    uint8_t e[] = {1, 2, 3, 4, 5};
    // With an odd length the middle byte stays in place.
    EXPECT_EQ(strutils_switchEndian(&r, e, 5), 0u);
    EXPECT_EQ(e[0], 5);
    EXPECT_EQ(e[2], 3);
    EXPECT_EQ(e[4], 1);

    size_t n = 0, odd = 0;
    // Without its leading zeros the number is 123: one whole byte and one odd digit. With the
    // zeros counted it would be three bytes and none left over.
    EXPECT_EQ(strutils_hexLength(&r, "0x000123", &n, &odd, 1), 0u);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(odd, 1u);
}

TEST(StrutilsPredicates, NumbersSuffixesAndCase) {
    EXPECT_EQ(strutils_isNumber("0x1F", 1, 0), 1);
    EXPECT_EQ(strutils_isNumber("1F", 0, 0), 0);
    EXPECT_EQ(strutils_isNumber("   ", 0, 0), 0);
    // With the last argument set, the 0x prefix is required, so "12" fails and "0x12" passes.
    EXPECT_EQ(strutils_isNumber("12", 0, 1), 0);
    EXPECT_EQ(strutils_isNumber("0x12", 0, 1), 1);
    EXPECT_EQ(strutils_isNumber(nullptr, 0, 0), 0);
    EXPECT_EQ(strutils_endsWith("abc", ""), 1);
    EXPECT_EQ(strutils_endsWith("abc", "bc"), 1);
    EXPECT_EQ(strutils_endsWith("bc", "abc"), 0);
    EXPECT_EQ(strutils_endsWith(nullptr, ""), 0);
    EXPECT_EQ(strutils_compareNoCase("FeAt", "feat"), 0);
    EXPECT_NE(strutils_compareNoCase("feat", "feats"), 0);
    // A null string compares as different instead of being read.
    EXPECT_EQ(strutils_compareNoCase(nullptr, "x"), 1);

    char word[] = "MiXeD";
    EXPECT_EQ(strutils_changeCase(nullptr, word, 1), 0u);
    EXPECT_STREQ(word, "MIXED");
    EXPECT_EQ(strutils_changeCase(nullptr, word, 0), 0u);
    EXPECT_STREQ(word, "mixed");
    // Only 1 (upper case) and 0 (lower case) are accepted, and an empty word is refused too.
    EXPECT_EQ(strutils_changeCase(nullptr, word, 2), 3u);
    char empty[] = "";
    EXPECT_EQ(strutils_changeCase(nullptr, empty, 1), 3u);
}

TEST(StrutilsToken, ReentrantSplitting) {
    char text[] = "  -FEAT,name  ";
    char* context = nullptr;
    char* token = nullptr;
    ErrorRecord r{};
    std::vector<std::string> tokens;
    // The text is passed only once. Later calls pass null and continue from context, which the
    // caller keeps, so several splits can run at the same time.
    EXPECT_EQ(strutils_token(&r, &token, text, " ,", &context), 0u);
    // Running out of tokens is not an error: the status stays 0 and token becomes null, which ends
    // the loop.
    while (token) {
        tokens.push_back(token);
        EXPECT_EQ(strutils_token(&r, &token, nullptr, " ,", &context), 0u);
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"-FEAT", "name"}));
    char* none = nullptr;
    // With neither a text nor a saved position there is nothing to continue, which gives 46.
    EXPECT_EQ(strutils_token(&r, &token, nullptr, " ", &none), 46u);
    EXPECT_EQ(strutils_token(&r, nullptr, text, " ", &context), 3u);
}

}  // namespace
