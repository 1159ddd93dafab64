// The full report in-process on the default machine: the Gavrel messages it sends, each with
// its reason.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "app/cmdline_tables.h"
#include "app/run_mode.h"
#include "tests/app/app_fixture.h"

namespace {

using apptest::AppTest;

constexpr int kGavrelRow = 0;

TEST_F(AppTest, FullReportGavrelMessages) {
    EXPECT_EQ(DispatchRunMode(RUNMODE_FULL_REPORT), 0u);
    std::map<uint32_t, uint64_t> sent;
    for (const auto& [key, count] : kaeltest::counters().messagesPerKey)
        if (key.first == kGavrelRow) sent[key.second] = count;
    const std::map<uint32_t, uint64_t> expected = {
        // Mask: IPv4 of both interfaces; rows: MAC and IPv4 of both interfaces.
        {0x04000048, 2 + 4},
        // Mask: IPv6 of both interfaces; rows: enablement and addresses of both interfaces.
        {0x04000052, 2 + 4},
        // Mask: the wireless MAC address availability; row: the provisioning mode.
        {0x0400002B, 1 + 1},
        // Mask: the same availability; row: the configuration state.
        {0x04000011, 1 + 1},
        // Mask: the FXVL flags; row: the MCTP address.
        {0x0400008A, 1 + 1},
        // Row: the system UUID.
        {0x0400005C, 1},
        // Row: the wired link status.
        {0x01000001, 1},
    };
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(messaging_getFirstError(), 0u);
}

}  // namespace
