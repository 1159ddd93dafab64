// The tool's process state as at start for the fixtures of the test binaries below app/,
// which do not link its one reset (app_resetProcessState): the same library resets in the
// same order, from the binary's own library down.
#pragma once

#include "engine/process_state.h"
#include "features/process_state.h"
#include "foundation/process_state.h"
#include "platform/process_state.h"

namespace kaeltest {

inline void resetUpToFoundation() { foundation_resetState(); }

inline void resetUpToPlatform() {
    platform_resetState();
    resetUpToFoundation();
}

inline void resetUpToEngine() {
    engine_resetState();
    resetUpToPlatform();
}

inline void resetUpToFeatures() {
    features_resetState();
    resetUpToEngine();
}

}  // namespace kaeltest
