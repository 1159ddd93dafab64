// Building the platform attribute mask once per run from the capability rules, engine
// queries and files, the OS, the chipset identity and the processor signature.
#pragma once

#include <cstdint>

#include "engine/platform_mask.h"
#include "foundation/types.h"

// Fills the platform mask. Runs its queries at most once per run (also when it ended early);
// fails only when rule 29 must be read here and that read fails.
StatusCode platform_computeAttributes();

// 1 once the computation has started in this run.
uint32_t platform_isComputed();

// An empty hook; the report calls it for every row.
void kaelcmd_noop();

// Reached by no run mode: the names of the set bits, joined with "|", into out.
StatusCode platform_formatAttributes(const PlatformAttributeMask* mask, char* out, uint32_t size);

// Forgets that the mask was computed (process start state); platform_resetAttributes calls it.
void platform_resetComputation();
