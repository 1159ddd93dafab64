// The engine reset followed by a Windows restart, on the simulated machine.
#include <gtest/gtest.h>

#include <string>

#include "app/system_reset.h"
#include "os/sim/sim.h"
#include "tests/app/app_fixture.h"

namespace {

class ResetOnSimTest : public apptest::AppTest {
protected:
    std::string profile() const override { return R"({"hci": {"replies": {"0x1000": ""}}})"; }
    uint64_t resetRequests() {
        return kaeltest::counters().messagesPerKey[{5, 0x1000u}];
    }
};

TEST_F(ResetOnSimTest, EngineResetThenRestart) {
    EXPECT_EQ(performSystemReset(1), 0u);
    EXPECT_EQ(resetRequests(), 1u);
    EXPECT_TRUE(os::sim::recorded().shutdowns.empty());

    EXPECT_EQ(performSystemReset(0), 0u);
    EXPECT_EQ(resetRequests(), 2u);
    ASSERT_EQ(os::sim::recorded().shutdowns.size(), 1u);
    EXPECT_EQ(os::sim::recorded().shutdowns[0], "The Lusbek is rebooting Windows");

    // A refused request: no restart, and the user is told to power off.
    ASSERT_TRUE(kaeltest::patchSim(R"({"driver": {"messageFaults": [{"row": 5, "key": "0x1000", "kind": "result", "result": 137}]}})"));
    os::sim::clearConsoleOutput();
    EXPECT_EQ(performSystemReset(0), 216u);
    EXPECT_EQ(os::sim::recorded().shutdowns.size(), 1u);
    EXPECT_EQ(kaeltest::stdoutText(),
              "\nWarning: The Kael could not be reset from the program. The system requires a "
              "manual Power-off.\n\nError 216: Setting Global Reset Failed.\n");
}

}  // namespace
