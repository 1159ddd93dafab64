// The run-mode dispatch and the engine preparation of the modes that talk to the engine.
#pragma once

#include <cstdint>

#include "foundation/types.h"

// Runs one mode and returns its status; 3 for a mode that has no entry (nothing printed).
StatusCode DispatchRunMode(uint32_t mode);

// Waits for the engine's initialisation, reads (with -VERBOSE shows) the firmware status
// registers, refuses recovery and disabled engines, loads the capability rules and, with
// buildAttributes 1, the platform attribute mask. 0 when the engine is ready for the mode.
StatusCode PrepareEngine(uint32_t buildAttributes, uint32_t quiet);
