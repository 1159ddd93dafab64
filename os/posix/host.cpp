// The Linux host table: console, files, environment, clocks and CPUID are real; every
// Windows-only facility stays unsupported (the simulated machine supplies those).
#include "os/host.h"
#include "os/posix/posix.h"

namespace os {

Api hostApi() {
    Api t = unsupportedApi();
    posix::fillConsole(&t);
    posix::fillFiles(&t);
    posix::fillClock(&t);
    return t;
}

}  // namespace os
