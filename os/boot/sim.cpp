// Start-up of a binary on the simulated machine: the host table, the profile named by
// KAELINFO_SIM_PROFILE (or the embedded default), then the simulated entries over the host's.
// With KAELINFO_SIM_COUNTERS=<file> the run's counters are written there when the process exits.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "os/boot.h"
#include "os/host.h"
#include "os/sim/sim.h"

namespace os {
namespace {

const char* g_countersPath = nullptr;

void writeCountersAtExit() {
    if (!sim::writeCountersFile(g_countersPath))
        std::fprintf(stderr, "kaelinfo: cannot write the counters file %s\n", g_countersPath);
}

}  // namespace

bool bootstrap() {
    const Api hostTable = hostApi();
    setApi(hostTable);
    sim::ProfileError error;
    const char* path = std::getenv("KAELINFO_SIM_PROFILE");
    std::string source = "<default profile>";
    bool loaded;
    if (path && *path) {
        source = path;
        loaded = sim::loadProfileFile(path, &error);
    } else {
        loaded = sim::loadDefaultProfile(&error);
    }
    if (!loaded) {
        std::fprintf(stderr, "kaelinfo: simulated machine profile %s\n",
                     sim::describeError(source, error).c_str());
        return false;
    }
    setApi(sim::overlay(hostTable));
    const char* counters = std::getenv("KAELINFO_SIM_COUNTERS");
    if (counters && *counters) {
        g_countersPath = counters;
        std::atexit(writeCountersAtExit);
    }
    return true;
}

}  // namespace os
