/*
 * Resets the platform library's state by passing the call to zorbit_resetState.
 */
#include "platform/process_state.h"

#include "platform/driver_service.h"

void platform_resetState() { zorbit_resetState(); }
