/*
 * Checks the catalogue's lookup functions against expected tables and fixed cases: status to exit
 * code, message and exit text, id to string or warning, and message type to its colour and lookup.
 * Most tests call the lookups directly and need no setup. The last one goes through a fixture with
 * a faked console, because an id outside the string or warning table also prints an error. Table
 * edges are tested on both sides, so growing a table means moving those cases too.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/catalogue.h"
#include "foundation/display.h"
#include "foundation/messaging.h"
#include "tests/foundation/catalogue_expected.h"
#include "tests/foundation/fake_os.h"

namespace {

TEST(Catalogue, EveryProducedStatusRowHasItsExitCodeAndMessage) {
    size_t rows = 0;
    for (const auto& row : kExpectedStatuses) {
        EXPECT_EQ(getStatusExitCode(row.status), row.exitCode) << "status " << row.status;
        EXPECT_STREQ(getStatusMessage(row.status), row.message) << "status " << row.status;
        ++rows;
    }
    // The count keeps a shortened expected table from passing unnoticed.
    EXPECT_EQ(rows, 456u);
}

TEST(Catalogue, EveryQuotedStringAndWarningHoldsItsText) {
    for (const auto& entry : kExpectedStrings)
        EXPECT_STREQ(getString(entry.id), entry.text) << "string " << entry.id;
    for (const auto& entry : kExpectedWarnings)
        EXPECT_STREQ(getWarningString(entry.id), entry.text) << "warning " << entry.id;
}

TEST(Catalogue, BannerTakesTitleVersionAndYear) {
    const char* banner = getString(STR_BANNER);
    // The first line of the format is 37 characters long including its newline, so banner + 37
    // below is where the notice starts.
    EXPECT_EQ(strncmp(banner, "Norvik (R) %s Version: %d.%d.%d.%04d\n", 37), 0);
    const char* notice = banner + 37;
    EXPECT_NE(strstr(notice, "%s"), nullptr);
    EXPECT_EQ(strchr(strstr(notice, "%s") + 2, '%'), nullptr) << "one placeholder only";
    size_t n = strlen(banner);
    ASSERT_GT(n, 40u);
    EXPECT_EQ(strcmp(banner + n - 2, "\n\n"), 0);
}

// Row 818 is the last one; from 819 up to the largest uint32_t a lookup answers with row 3, which
// has exit code 1 and the internal error text.
TEST(Catalogue, StatusLookupsPastTheTableUseRowThree) {
    struct Case { uint32_t status; uint8_t exitCode; const char* message; };
    const Case cases[] = {
        {0, 0, "Success."},
        {37, 12, "Invalid command line option(s)."},
        {74, 23, nullptr},
        {781, 46, "Missing format string for this message."},
        {782, 46, "Incorrect Messaging API parameter."},
        {818, getStatusExitCode(818), ""},
        {819, 1, "Internal Error. Unexpected error occurred."},
        {5000, 1, "Internal Error. Unexpected error occurred."},
        {0xFFFFFFFFu, 1, "Internal Error. Unexpected error occurred."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getStatusExitCode(c.status), c.exitCode) << c.status;
        // A null message marks a case that checks the exit code alone, as for status 74.
        if (c.message) {
            EXPECT_STREQ(getStatusMessage(c.status), c.message) << c.status;
        }
    }
    EXPECT_STREQ(getStatusMessage(1), "");
    EXPECT_STREQ(getStatusMessage(2), "");
    EXPECT_EQ(getStatusExitCode(2), 2);
    EXPECT_EQ(getStatusExitCode(1), 42);
}

TEST(Catalogue, ExitTextsFollowTheExitCodeTable) {
    EXPECT_STREQ(getStatusExitText(37), "Invalid CLI parameters.");
    EXPECT_STREQ(getStatusExitText(2), "Passed with warnings.");
    EXPECT_STREQ(getStatusExitText(781), "Messaging Library.");
    EXPECT_STREQ(getStatusExitText(782), "Messaging Library.");
    EXPECT_EQ(getStatusExitCode(807), 36);
    EXPECT_STREQ(getStatusExitText(807), "Internal tool execution error.");
    for (uint32_t s = 0; s < kStatusCount; ++s) {
        uint8_t code = getStatusExitCode(s);
        // These three have texts that don't follow their exit code: 807 carries code 36 but shows
        // the text of row 1.
        if (s == 781 || s == 782 || s == 807) continue;
        // Codes up to 45 are their own row. Code 46 has no row, so later codes sit one lower: 47
        // reads row 46 and 48 reads row 47. Any other code gives -1 and stops the test.
        int row = code <= 45 ? code : code == 47 ? 46 : code == 48 ? 47 : -1;
        ASSERT_GE(row, 0) << "status " << s << " carries code " << int(code);
        EXPECT_STREQ(getStatusExitText(s), getExitCodeText(row)) << "status " << s;
    }
}

// Row 47 is the last and is empty; 48 and -1 both fall back to the text of row 1.
TEST(Catalogue, ExitCodeTextIsLookedUpByRow) {
    struct Case { int32_t row; const char* text; };
    const Case cases[] = {
        {0, ""},
        {1, "Internal tool execution error."},
        {12, "Invalid CLI parameters."},
        {43, "FW returned an error on ICC command."},
        {46, "FWU Recovery Image Failure."},
        {47, ""},
        {48, "Internal tool execution error."},
        {-1, "Internal tool execution error."},
    };
    for (const auto& c : cases) EXPECT_STREQ(getExitCodeText(c.row), c.text) << c.row;
}

TEST(Catalogue, MessageTypeTableBindsColourAndLookup) {
    // Indexed by message type. These are catalogue codes, which getConsoleColor turns into console
    // colours: 1 becomes 4, and -1 stays -1, meaning no colour change.
    const int32_t colours[kMessageTypeCount] = {-1, -1, 1, 5, 5, 2, 0};
    for (uint32_t t = 0; t < kMessageTypeCount; ++t) {
        const MessageTypeEntry* e = getMessageTypeEntry(t);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type, t);
        EXPECT_EQ(e->colourCode, colours[t]) << t;
    }
    EXPECT_EQ(getMessageTypeEntry(7), nullptr);
    // EXPECT_EQ on char pointers compares addresses, so the entry's lookup must return the very
    // same string, not an equal copy.
    EXPECT_EQ(getMessageTypeEntry(0)->lookup(282), getString(282));
    EXPECT_EQ(getMessageTypeEntry(2)->lookup(37), getStatusMessage(37));
    EXPECT_EQ(getMessageTypeEntry(3)->lookup(42), getWarningString(42));
}

// Starts messaging and display on the fake console, without copy file or paging, so that the error
// printed by a failed lookup can be read back.
class CatalogueOutOfRange : public ::testing::Test {
protected:
    void SetUp() override {
        fake::install();
        ASSERT_EQ(messaging_init(nullptr), 0u);
        ASSERT_EQ(display_init(nullptr, "", 0, 0), 0u);
    }
    void TearDown() override { fake::uninstall(); }
};

// The last ids are 1123 for strings and 50 for warnings. Id 622 is valid but empty, which shows
// that empty text alone does not raise the error.
TEST_F(CatalogueOutOfRange, IdsOutsideTheTablesShowErrorThreeAndGiveEmptyText) {
    struct Case { const char* (*lookup)(int32_t); int32_t id; bool error; };
    const Case cases[] = {
        {getString, 1124, true},   {getString, -1, true},        {getString, 622, false},
        {getString, 1123, false},  {getWarningString, 51, true}, {getWarningString, 50, false},
        {getWarningString, -5, true},
    };
    for (const auto& c : cases) {
        // Without this, a case would also see the errors printed by the cases before it.
        fake::clearOutput();
        EXPECT_STREQ(c.lookup(c.id), "") << c.id;
        std::string shown = fake::stdoutText();
        if (c.error)
            EXPECT_EQ(shown, "\nError 3: Internal Error. Unexpected error occurred.\n") << c.id;
        else
            EXPECT_EQ(shown, "") << c.id;
    }
    EXPECT_EQ(messaging_getFirstError(), 3u);
}

}  // namespace
