/*
 * Checks how messages are looked up, framed, filtered by type and counted. The fixture installs
 * the fake, initialises messaging and then display, and reads back what reached standard output.
 * The lifecycle tests do without the fixture because they need messaging in its state before
 * initialisation. Type switches, redirections and the first and last error are process state,
 * which a fresh install resets for each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/catalogue.h"
#include "foundation/display.h"
#include "foundation/messaging.h"
#include "tests/foundation/fake_os.h"

namespace {

class Messaging : public ::testing::Test {
protected:
    void SetUp() override {
        fake::install();
        // Set before display_init, so that display starts up with output that is not a console.
        fake::console().isConsole = false;  // plain redirected output
        ASSERT_EQ(messaging_init(nullptr), 0u);
        ASSERT_EQ(display_init(nullptr, "", 0, 0), 0u);
    }
    void TearDown() override { fake::uninstall(); }
    // Empties the output after reading, so each check sees only what was printed since the
    // previous one.
    static std::string take() {
        std::string s = fake::stdoutText();
        fake::clearOutput();
        return s;
    }
};

// Errors and warnings get a line break and a prefix in front and a line break behind. The success
// message also ends with text that is not among its arguments.
TEST_F(Messaging, ErrorsAndWarningsAreFramed) {
    ErrorRecord r{};
    EXPECT_EQ(messaging_printMessage(&r, MSG_ERROR, 38, "-BOGUS"), 0u);
    EXPECT_EQ(take(), "\nError 38: The following Parameter is not a valid option: -BOGUS.\n");
    EXPECT_EQ(messaging_printMessage(&r, MSG_WARNING, 6), 0u);
    EXPECT_EQ(take(), "\nWarning: Incorrect SM BIOS table format found.\n");
    EXPECT_EQ(messaging_printMessage(&r, MSG_WARNING_NOCOUNT, 42, "Overwrite?"), 0u);
    EXPECT_EQ(take(), "Overwrite? <Y/N>: \n");
    EXPECT_EQ(messaging_printMessage(&r, MSG_NORMAL, 344, "Name", "Value"), 0u);
    EXPECT_EQ(take(), "Name: Value\n");
    EXPECT_EQ(messaging_printMessage(&r, MSG_SUCCESS, 110, "FW Version"), 0u);
    EXPECT_EQ(take(), "FW Version: Success - Value matches FW value.\n");
}

TEST_F(Messaging, PlaceholdersWithoutArgumentsAreSafe) {
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_ERROR, 38), 0u);
    EXPECT_EQ(take(), "\nError 38: The following Parameter is not a valid option: .\n");
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_ERROR, 7), 0u);  // "... Windows Error Code: %d."
    EXPECT_EQ(take(),
              "\nError 7: The function \"GetSystemFirmwareTable\" failed with Windows Error Code: .\n");
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_NORMAL, 1086), 0u);
    EXPECT_EQ(take(), "    FW 0x\n");
}

TEST_F(Messaging, FirstAndLastErrorAndTheEmptyMessages) {
    // Number 0 is accepted but neither printed nor recorded as an error.
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_ERROR, 0), 0u);
    EXPECT_EQ(messaging_getFirstError(), 0u);
    // These numbers have no text. The call fails with 41, and the first error has to stay 0.
    for (uint32_t empty : {1u, 2u, 818u}) {
        ErrorRecord r{};
        EXPECT_EQ(messaging_printMessage(&r, MSG_ERROR, empty), 41u) << empty;
        EXPECT_EQ(messaging_getFirstError(), 0u) << empty;
    }
    EXPECT_EQ(take(), "");
    messaging_printMessage(nullptr, MSG_ERROR, 38, "x");
    messaging_printMessage(nullptr, MSG_ERROR, 37);
    // The first error is kept once set, while the last one follows each new error.
    EXPECT_EQ(messaging_getFirstError(), 38u);
    EXPECT_EQ(messaging_getLastError(), 37u);
}

// A warning of the other type is printed without touching the flag, and a type 3 warning that is
// switched off does neither.
TEST_F(Messaging, WarningFlagCountsTypeThreeOnly) {
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_WARNING_NOCOUNT, 6), 0u);
    EXPECT_EQ(messaging_getWarningFlag(), 0u);
    EXPECT_NE(take(), "");
    messaging_configureType(nullptr, MSG_WARNING, 0);
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_WARNING, 6), 0u);
    EXPECT_EQ(messaging_getWarningFlag(), 0u);
    EXPECT_EQ(take(), "");
    messaging_configureType(nullptr, MSG_WARNING, 1);
    // With type 3 switched on again, a warning without text still sets the flag although the call
    // fails with 41. Errors without text, by contrast, are not recorded.
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_WARNING, 50), 41u);  // empty warning
    EXPECT_EQ(messaging_getWarningFlag(), 1u);
    EXPECT_EQ(take(), "");
}

TEST_F(Messaging, TypeSwitches) {
    // A type that is switched off is not an error: the call returns 0 and prints nothing.
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_VERBOSE, 586), 0u);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(messaging_configureType(nullptr, MSG_VERBOSE, 1), 0u);
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_VERBOSE, 586), 0u);
    EXPECT_EQ(take(), "General FW Information");
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_DEBUG, 586), 0u);
    EXPECT_EQ(messaging_printDebug(nullptr, "trace %d\n", 1), 0u);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(fake::stderrText(), "");
    // Success messages need bit 5, which the other types also need.
    messaging_configureType(nullptr, MSG_SUCCESS, 0);
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_NORMAL, 586), 0u);
    EXPECT_EQ(take(), "");
    // The bit has to be set again here, or the warning below would stay silent for the wrong
    // reason.
    messaging_configureType(nullptr, MSG_SUCCESS, 1);
    // Switching type 4 changes nothing; its warnings follow type 3's bit.
    messaging_configureType(nullptr, MSG_WARNING_NOCOUNT, 0);
    messaging_printMessage(nullptr, MSG_WARNING_NOCOUNT, 6);
    EXPECT_NE(take(), "");
    ErrorRecord r{};
    // A type outside the known range is rejected with 782, and the record names the library that
    // refused it.
    EXPECT_EQ(messaging_printMessage(&r, 7, 1), 782u);
    EXPECT_STREQ(r.library, "messaging");
}

// The caller gets 41 for the failed lookup. The error 3 shown in its place counts as a real error
// and becomes the first one.
TEST_F(Messaging, LookupOutsideTheStringTableShowsErrorThreeInstead) {
    ErrorRecord r{};
    EXPECT_EQ(messaging_printMessage(&r, MSG_NORMAL, 1124), 41u);
    EXPECT_EQ(take(), "\nError 3: Internal Error. Unexpected error occurred.\n");
    EXPECT_EQ(messaging_getFirstError(), 3u);
}

TEST_F(Messaging, CompositionLimit) {
    std::string big(9000, 'a');
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_NORMAL, 860, big.c_str()), 0u);
    // A plain message that is too long is cut to 8191 characters and still succeeds.
    EXPECT_EQ(take(), std::string(8191, 'a'));
    // "\nError 38: " is 11 characters and the message adds 48 around the argument: this
    // argument fills the buffer exactly, leaving no room for the closing line end.
    std::string fills(8191 - 11 - 48, 'b');
    ErrorRecord r{};
    // Here the length is 11 + 48 + 8132 = 8191, with no room for the line end. The error is
    // dropped whole with 45: nothing is printed and it does not count as the first error.
    EXPECT_EQ(messaging_printMessage(&r, MSG_ERROR, 38, fills.c_str()), 45u);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(messaging_getFirstError(), 0u);
    // One character less gives 8190, and the line end brings it to exactly 8191.
    std::string fits(fills.size() - 1, 'b');
    EXPECT_EQ(messaging_printMessage(&r, MSG_ERROR, 38, fits.c_str()), 0u);
    EXPECT_EQ(take().size(), 8191u);
}

TEST_F(Messaging, RedirectionUsesTheOtherRowsLookupWithoutTheFrame) {
    // The second argument names the row whose lookup is used and the third the type being
    // redirected, so errors now print like normal messages, with no prefix or line end.
    EXPECT_EQ(messaging_changePrintType(nullptr, MSG_NORMAL, MSG_ERROR), 0u);
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_ERROR, 586), 0u);
    EXPECT_EQ(take(), "General FW Information");
    // The call still returns 0. Error 37 finds its own text again but stays without the frame,
    // because the type counts as redirected.
    EXPECT_EQ(messaging_changePrintType(nullptr, 99, MSG_ERROR), 0u);  // no such row: own lookup
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_ERROR, 37), 0u);
    EXPECT_EQ(take(), "Invalid command line option(s).");
    // A redirected warning type serves both warning types; warnings keep their frame.
    for (uint32_t redirected : {MSG_WARNING, MSG_WARNING_NOCOUNT}) {
        EXPECT_EQ(messaging_changePrintType(nullptr, MSG_NORMAL, redirected), 0u);
        for (uint32_t type : {MSG_WARNING, MSG_WARNING_NOCOUNT}) {
            EXPECT_EQ(messaging_printMessage(nullptr, type, 586), 0u);
            EXPECT_EQ(take(), "\nWarning: General FW Information\n") << redirected << " " << type;
        }
    }
}

TEST(MessagingLifecycle, EntryPointsBeforeInitAndSecondInit) {
    fake::install();
    ErrorRecord r{};
    // Calls made too early return 74 and fill in the record, while the three getters below simply
    // answer 0.
    EXPECT_EQ(messaging_printMessage(&r, MSG_NORMAL, 282), 74u);
    EXPECT_STREQ(r.function, "messaging_printMessage");
    EXPECT_EQ(messaging_printDebug(&r, "x"), 74u);
    EXPECT_EQ(messaging_configureType(&r, 1, 1), 74u);
    EXPECT_EQ(messaging_changePrintType(&r, 0, 0), 74u);
    ErrorRecord e{};
    EXPECT_EQ(messaging_printError(&r, &e), 74u);
    EXPECT_EQ(messaging_getFirstError(), 0u);
    EXPECT_EQ(messaging_getLastError(), 0u);
    EXPECT_EQ(messaging_getWarningFlag(), 0u);
    EXPECT_EQ(messaging_init(&r), 0u);
    // A second initialisation is refused with the same status as a call before the first.
    EXPECT_EQ(messaging_init(&r), 74u);
    // The missing error record is noticed only now; before initialisation, even a valid one gave
    // 74.
    EXPECT_EQ(messaging_printError(&r, nullptr), 781u);
    fake::uninstall();
}

TEST(MessagingLifecycle, InitDeletesErrorLog) {
    fake::install();
    // The name is relative, so the file is created in, and deleted from, the folder the tests run
    // in.
    FILE* f = fopen("error.log", "w");
    ASSERT_NE(f, nullptr);
    fputs("old", f);
    fclose(f);
    EXPECT_EQ(messaging_init(nullptr), 0u);
    EXPECT_EQ(fopen("error.log", "r"), nullptr);
    fake::uninstall();
}

}  // namespace
