// The whole tool run in-process for the full report, over random engine message faults on
// every client: each run ends with its exit status word, and nothing is left open.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "app/startup.h"
#include "foundation/catalogue.h"
#include "foundation/messaging.h"
#include "os/sim/sim.h"
#include "tests/app/app_fixture.h"

namespace {

using apptest::AppTest;
using apptest::Argv;
using Json = os::sim::Json;

struct ClientKeys {
    int row;
    std::vector<uint32_t> keys;  // request keys the report sends to the row
};

// The default machine's client rows and what the full report asks of each.
const ClientKeys kClients[] = {
    {0, {0x04000048, 0x04000052, 0x0400002B, 0x04000011, 0x0400008A, 0x0400005C, 0x01000001}},
    {1, {0x001A}},
    {5, {0x12F0, 0x0203, 0x02FF, 0x0AFF, 0x1FFF, 0x24FF, 0x1CF0, 0x1CFF, 0x1100, 0x0107, 0x0221}},
    {6, {0x080A, 0x1C0A, 0x070A, 0x0A0A}},
    {10, {0x0007, 0x0008}},
    {19, {0x0001, 0x0003, 0x0005}},
    {20, {0x000A, 0x000B}},
};

const char* const kKinds[] = {"result", "short", "long", "noReply", "readTimeout",
                              "readFail", "writeTimeout", "writeFail"};

// One random fault: a client (now and then any), one of its keys (now and then any), a few
// messages passed over, then one, a few or all that match.
Json randomFault(std::mt19937& random) {
    const ClientKeys& client = kClients[random() % std::size(kClients)];
    Json fault = Json::object();
    if (random() % 8 != 0) fault["row"] = static_cast<unsigned>(client.row);
    if (random() % 6 != 0) fault["key"] = client.keys[random() % client.keys.size()];
    fault["skip"] = random() % 4;
    fault["count"] = random() % 4;
    const std::string kind = kKinds[random() % std::size(kKinds)];
    fault["kind"] = kind;
    if (kind == "result") fault["result"] = random() % 256;
    if (kind == "short") fault["bytes"] = 1 + random() % 64;
    if (kind == "long") fault["bytes"] = 1 + random() % 128;
    if (kind == "readFail" || kind == "writeFail") fault["error"] = random() % 2 ? 31u : 1167u;
    return fault;
}

TEST_F(AppTest, FullReportUnderRandomMessageFaults) {
    std::mt19937 random(0x4B41454C);
    constexpr int kRuns = 300;
    for (int run = 0; run < kRuns; ++run) {
        Json faults = Json::array();
        for (unsigned n = 1 + random() % 4; n > 0; --n) faults.push_back(randomFault(random));
        const Json patch = {{"driver", {{"messageFaults", faults}}}};
        os::sim::ProfileError error;
        ASSERT_TRUE(os::sim::patchProfileJson(patch, &error))
            << error.field << error.problem << patch.dump();
        app_resetProcessState();
        os::sim::clearConsoleOutput();

        Argv args({});
        const uint32_t word =
            static_cast<uint32_t>(kaelinfo_main(static_cast<int>(args.argc()), args.argv()));
        const std::string script = faults.dump();

        // The word carries the first error shown. A run that showed none went through the
        // whole report, whose getter failures show as values: it ends with 0, or 2 after a
        // warning.
        const StatusCode shown = messaging_getFirstError();
        if (shown != 0) {
            EXPECT_EQ(word, shown << 8 | getStatusExitCode(shown)) << script;
        } else {
            EXPECT_TRUE(word == 0 || word == 2) << word << " " << script;
            const std::string lastRow = "\n2nd OEM Public Key Hash UEP ";
            EXPECT_NE(kaeltest::stdoutText().find(lastRow), std::string::npos) << script;
        }
        ASSERT_EQ(kaeltest::counters().openHandles, 0u) << script;
        ASSERT_EQ(kaeltest::counters().liveEvents, 0u) << script;
        ASSERT_EQ(kaeltest::counters().pendingOperations, 0u) << script;
        ASSERT_EQ(kaeltest::counters().heapBlocks, 0u) << script;
        ASSERT_EQ(kaeltest::counters().deadlocks, 0u) << script;
    }
}

}  // namespace
