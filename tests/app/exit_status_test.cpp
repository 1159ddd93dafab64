/*
 * Checks how the process exit word follows from the first error shown, the status the run returned
 * and whether a counted warning was shown. Messages go through the messaging layer, which keeps
 * them for the rest of the test, so the order of the calls decides the expected words.
 */
#include "app/startup.h"
#include "tests/app/app_fixture.h"

namespace {

using apptest::AppTest;

void showError(StatusCode s) { messaging_printMessage(nullptr, MSG_ERROR, s); }

TEST_F(AppTest, ExitStatusWordOfTheDecidingStatus) {
    EXPECT_EQ(ComputeExitStatus(0), 0u);
    // Nothing shown: the run status decides.
    EXPECT_EQ(ComputeExitStatus(61), 0x3D0Au);
    // The status sits above the low byte: 61 is 0x3D and gives 0x3D0A, while 5000 gets 1 as its
    // low byte.
    EXPECT_EQ(ComputeExitStatus(5000), (5000u << 8) | 1u);

    showError(37);
    EXPECT_EQ(ComputeExitStatus(37), 0x250Cu);
    // The first error shown wins over the run status.
    EXPECT_EQ(ComputeExitStatus(0), 0x250Cu);
    EXPECT_EQ(ComputeExitStatus(74), 0x250Cu);
}

TEST_F(AppTest, FirstErrorShownDecides) {
    showError(38);
    showError(37);
    EXPECT_EQ(ComputeExitStatus(37), 0x260Cu);
}

TEST_F(AppTest, NotAdministratorWord) {
    showError(74);
    EXPECT_EQ(ComputeExitStatus(74), 0x4A17u);
}

TEST_F(AppTest, WarningOnlyGivesTwo) {
    messaging_printMessage(nullptr, MSG_WARNING, 13);
    EXPECT_EQ(ComputeExitStatus(0), 2u);
    // A failed run status still decides over the warning.
    EXPECT_EQ(ComputeExitStatus(61), 0x3D0Au);
}

TEST_F(AppTest, WarningThatDoesNotCountLeavesZero) {
    messaging_printMessage(nullptr, MSG_WARNING_NOCOUNT, 13);
    EXPECT_EQ(ComputeExitStatus(0), 0u);
}

TEST_F(AppTest, ErrorShownThenCleanRunGivesTheErrorsWord) {
    showError(280);
    messaging_printMessage(nullptr, MSG_WARNING, 13);
    EXPECT_EQ(ComputeExitStatus(0), 0x1180Au);
}

}  // namespace
