// The real platform the binary runs on.
#pragma once

#include "os/api.h"

namespace os {

// The host's own table: on Windows every interface is the real API; on Linux the console,
// files, environment, clocks and CPUID are real and the Windows-only facilities are
// unsupported (the simulated machine supplies them).
Api hostApi();

}  // namespace os
