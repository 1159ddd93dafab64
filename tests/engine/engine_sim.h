// Engine tests on the simulated machine: each test starts from the process state of a fresh run.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/bristel.h"
#include "engine/caps.h"
#include "engine/hci.h"
#include "engine/platform_mask.h"
#include "engine/process_state.h"
#include "engine/quorl.h"
#include "engine/vestra.h"
#include "engine/wlan.h"
#include "foundation/display.h"
#include "foundation/messaging.h"
#include "os/sim/mca_files.h"
#include "tests/support/sim_machine.h"

namespace enginetest {

// Client rows of the driver that the tests use; a test's profile() may replace them.
inline const char* const kDriverRows =
    R"("driver": {"version": [2406, 5, 5, 0], "clients": [
        {"row": 0, "maxMessageLength": 4096}, {"row": 1, "maxMessageLength": 4096},
        {"row": 5, "maxMessageLength": 4096, "protocolVersion": 1},
        {"row": 6, "maxMessageLength": 4096, "protocolVersion": 2},
        {"row": 10, "maxMessageLength": 4096}, {"row": 19, "maxMessageLength": 4096},
        {"row": 20, "maxMessageLength": 4096}]})";

class EngineSimTest : public kaeltest::SimTest {
protected:
    std::string profile() const override { return std::string("{") + kDriverRows + "}"; }

    // The engine's run caches emptied, as at the start of another run.
    static void resetEngine() { engine_resetState(); }

    // Requests written to a client row, and those with one HCI key (group | command << 8).
    static uint64_t messages(int row) { return kaeltest::counters().messagesPerRow[row]; }
    static uint64_t messages(int row, uint32_t key) {
        return kaeltest::counters().messagesPerKey[std::make_pair(row, key)];
    }
    // Makes one client row answer (row, key) messages with a fault, replacing earlier faults.
    static void fault(int row, uint32_t key, const std::string& rest) {
        ASSERT_TRUE(kaeltest::patchSim(R"({"driver": {"messageFaults": [{"row": )" +
                                       std::to_string(row) + R"(, "key": )" +
                                       std::to_string(key) + ", " + rest + "}]}}"));
    }
    static void noFaults() {
        ASSERT_TRUE(kaeltest::patchSim(R"({"driver": {"messageFaults": []}})"));
    }
    static uint64_t connects(int row) { return kaeltest::counters().connectsPerRow[row]; }
    // File requests (size and read) the engine has received for one virtual file id.
    static size_t fileRequests(uint32_t virtualFileId) {
        size_t n = 0;
        for (const os::sim::FileRequest& r : os::sim::fileRequests())
            if (r.virtualFileId == virtualFileId) ++n;
        return n;
    }

    // Nothing of the driver left behind by the call just made.
    static void expectNothingLeft() {
        EXPECT_EQ(kaeltest::counters().openHandles, 0u);
        EXPECT_EQ(kaeltest::counters().pendingOperations, 0u);
        EXPECT_EQ(kaeltest::counters().liveEvents, 0u);
    }
};

// The same with the message path set up, writing to the captured console, verbose lines shown.
class VerboseEngineSimTest : public EngineSimTest {
protected:
    void SetUp() override {
        EngineSimTest::SetUp();
        messaging_init(nullptr);
        display_init(nullptr, "", 0, 0);
        messaging_configureType(nullptr, MSG_VERBOSE, 1);
        os::sim::clearConsoleOutput();
    }
};

}  // namespace enginetest
