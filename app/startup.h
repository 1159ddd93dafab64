// Start-up, the run and the exit status.
#pragma once

#include "foundation/types.h"

// The tool's main: InitTool, the run mode, CleanupTool; returns the process exit code.
int kaelinfo_main(int argc, char** argv);
