// Setting tests on the simulated engine: the message path writes to the captured console,
// the engine's files come from the default machine or a test's patch, and the file requests
// the service received can be read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/setting_read.h"
#include "engine/setting_value.h"
#include "engine/settings.h"
#include "foundation/display.h"
#include "foundation/messaging.h"
#include "os/sim/mca_files.h"
#include "tests/engine/engine_sim.h"

namespace settingtest {

using Json = nlohmann::json;

inline constexpr uint32_t kSizeKey = 0x070A;
inline constexpr uint32_t kReadKey = 0x0A0A;

// A copy of the table row with that display name (FPF table first); fails the test when none.
inline SettingDefinition defNamed(const char* name) {
    SettingDefinition def = {};
    EXPECT_EQ(0u, nvar_findDefByName(name, &def, SETTING_TABLE_BOTH)) << name;
    return def;
}

// "0x%08X": the key of a file in the profile's file service.
inline std::string fileKey(uint32_t virtualFileId) {
    char text[16];
    snprintf(text, sizeof text, "0x%08X", virtualFileId);
    return text;
}

// A patch that sets one file of the file service.
inline Json filePatch(uint32_t virtualFileId, const Json& file) {
    return {{"mca", {{"fileService", {{"files", {{fileKey(virtualFileId), file}}}}}}}};
}

// Bytes as the profile's hex text.
inline std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char b[4];
    for (uint8_t v : bytes) {
        snprintf(b, sizeof b, "%02X ", v);
        out += b;
    }
    return out;
}

class SettingSim : public enginetest::EngineSimTest {
protected:
    void SetUp() override {
        enginetest::EngineSimTest::SetUp();
        messaging_init(nullptr);
        display_init(nullptr, "", 0, 0);
        // A corporate platform with the chipset and the Bristel record that settings ask for.
        platform_setAttribute(PlatformAttribute::CORP);
        platform_setAttribute(PlatformAttribute::BRISTEL);
        platform_setAttribute(PlatformAttribute::DEV_7AXX_TOLVAR_DEP);
    }

    // Changes the machine; fault scripts, counters, the request log and the console restart.
    void use(const Json& patch) {
        ASSERT_TRUE(kaeltest::patchSim(patch.dump()));
        os::sim::resetRuntime();
    }

    // Replaces one file of the file service whole (with more of the machine in `extra`).
    void useFile(uint32_t virtualFileId, const Json& file, const Json& extra = Json::object()) {
        ASSERT_TRUE(kaeltest::patchSim(filePatch(virtualFileId, nullptr).dump()));
        Json patch = filePatch(virtualFileId, file);
        patch.merge_patch(extra);
        use(patch);
    }

    static std::vector<os::sim::FileRequest> requests(uint32_t command) {
        std::vector<os::sim::FileRequest> out;
        for (const os::sim::FileRequest& r : os::sim::fileRequests())
            if (r.command == command) out.push_back(r);
        return out;
    }
    static std::vector<os::sim::FileRequest> reads() { return requests(os::sim::kFileCmdRead); }
    static uint64_t sizeRequests() { return requests(os::sim::kFileCmdSize).size(); }

    static std::string output() { return kaeltest::stdoutText(); }
    static void clearOutput() { os::sim::clearConsoleOutput(); }
};

}  // namespace settingtest
