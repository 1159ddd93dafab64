// Start-up of a binary on the simulated machine: the host table, the profile named by
// KAELINFO_SIM_PROFILE (or the embedded default), then the simulated entries over the host's.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "os/boot.h"
#include "os/host.h"
#include "os/sim/sim.h"

namespace os {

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
    return true;
}

}  // namespace os
