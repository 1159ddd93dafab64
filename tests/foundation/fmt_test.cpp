/*
 * Checks the printf-style formatter, which takes its arguments as a packed list and so knows how
 * many there are. The helper packs, formats and compares the returned length with the text; the
 * tests cover conversions, missing arguments and output limits.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/fmt.h"

namespace {

// The length check holds only for results that fit in 256 bytes and contain no zero character.
template <typename... A>
std::string format(const char* f, const A&... args) {
    FmtPack<A...> pack(args...);
    char out[256];
    size_t n = fmt_format(out, sizeof out, f, pack.view());
    EXPECT_EQ(n, std::string(out).size()) << f;
    return out;
}

TEST(Fmt, ConversionsFollowTheWindowsRuntime) {
    EXPECT_EQ(format("\nError %d: ", 37u), "\nError 37: ");
    EXPECT_EQ(format("%d", 0xFFFFFFFFu), "-1");                 // int is 32 bits
    // Only the low 32 bits of 0x100000001 are kept, which leaves 1.
    EXPECT_EQ(format("%lu", uint64_t{0x100000001}), "1");        // so is long
    EXPECT_EQ(format("%llu %I64X %zu", uint64_t{1} << 40, uint64_t{0xABCDEF0123}, size_t{7}),
              "1099511627776 ABCDEF0123 7");
    // Each value is cut to its size: 0x1FF to one byte, 0x12345 to two, and -1 to 16 bits, giving
    // 65535.
    EXPECT_EQ(format("%hhx %hx %hu", 0x1FF, 0x12345, -1), "ff 2345 65535");
    EXPECT_EQ(format("%08lX|%-5d|%5s|%-4s|", 0xBEEFu, 42, "ab", "c"), "0000BEEF|42   |   ab|c   |");
    EXPECT_EQ(format("%.*s", 3, "abcdef"), "abc");
    EXPECT_EQ(format("%-*u|", 5, 7u), "7    |");
    EXPECT_EQ(format("% *c|", 3, ' '), "   |");
    EXPECT_EQ(format("%.1f %f", 1.26, 0.5), "1.3 0.500000");
    EXPECT_EQ(format("%c%c", 'o', 'k'), "ok");
    EXPECT_EQ(format("%S and %s", u"wide", "narrow"), "wide and narrow");
    EXPECT_EQ(format("%p", reinterpret_cast<const void*>(0x1234)), "0000000000001234");
    EXPECT_EQ(format("100%%"), "100%");
    EXPECT_EQ(format("%s", static_cast<const char*>(nullptr)), "(null)");
}

TEST(Fmt, PlaceholdersWithoutArgumentsPrintNothing) {
    EXPECT_EQ(format("The following Parameter is not a valid option: %s."),
              "The following Parameter is not a valid option: .");
    // The one argument goes to the first placeholder; the others vanish and the text between them
    // stays.
    EXPECT_EQ(format("%d-%d-%d", 1), "1--");
    EXPECT_EQ(format("%*d|"), "|");
    EXPECT_EQ(format("a%nb", 5), "ab");  // never writes through an argument
    FmtArgs none{};
    char out[16];
    EXPECT_EQ(fmt_format(out, sizeof out, "%s%s%d", none), 0u);
    EXPECT_STREQ(out, "");
}

TEST(Fmt, OutputIsBoundedAndTheFullLengthReturned) {
    FmtPack<const char*> pack("abcdefghij");
    char out[5] = {'x', 'x', 'x', 'x', 'x'};
    // "[abcdefghij]" has 12 characters. Five bytes hold four of them and the terminator, and the
    // return value still tells the size needed.
    EXPECT_EQ(fmt_format(out, sizeof out, "[%s]", pack.view()), 12u);
    EXPECT_STREQ(out, "[abc");
    EXPECT_EQ(fmt_format(nullptr, 0, "[%s]", pack.view()), 12u);
    char big[8];
    FmtPack<int, int> wide(300, 1);
    // Width 300 means 299 spaces and a "1", of which seven spaces fit.
    EXPECT_EQ(fmt_format(big, sizeof big, "%*d", wide.view()), 300u);
    EXPECT_STREQ(big, "       ");
}

}  // namespace
