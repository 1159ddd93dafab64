// Getter tests on the simulated machine: each test starts from the process state of a fresh run,
// and a getter's value and status are read back through one 4096-byte value buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/caps.h"
#include "engine/chipset_id.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/process_state.h"
#include "tests/engine/engine_sim.h"

namespace getterstest {

inline constexpr uint32_t kValueSize = 4096;

struct GetterResult {
    StatusCode status;
    std::string text;
};

// Runs the getter on a zeroed value buffer.
inline GetterResult run(FeatureGetter getter) {
    static char value[kValueSize];
    std::memset(value, 0, sizeof value);
    StatusCode status = getter(value, kValueSize);
    return {status, std::string(value)};
}

class GetterSimTest : public enginetest::EngineSimTest {
protected:
    void patch(const std::string& json) { ASSERT_TRUE(kaeltest::patchSim(json)); }

    // A message fault on the HCI and MCA row (5, protocol version 1) for one request key.
    void fault(uint32_t key, const std::string& rest) {
        patch(R"({"driver": {"messageFaults": [{"row": 5, "key": )" + std::to_string(key) + ", " +
              rest + "}]}}");
    }

    // The run's caches emptied, as at the start of another run; the message path stays.
    static void newRun() {
        features_resetState();
        engine_resetState();
    }
};

// The getter's value and status, for EXPECT_EQ on both.
inline void expectValue(FeatureGetter getter, StatusCode status, const std::string& text,
                        const std::string& what = "") {
    GetterResult r = run(getter);
    EXPECT_EQ(r.status, status) << what;
    EXPECT_EQ(r.text, text) << what;
}

}  // namespace getterstest
