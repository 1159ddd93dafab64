/*
 * Puts messaging, display and run-time clock back to their unstarted state.
 */
#include "foundation/process_state.h"

#include "foundation/display.h"
#include "foundation/memutils.h"
#include "foundation/messaging.h"

void foundation_resetState() {
    messaging_deinit();
    display_reset();
    timeutils_resetProcessStart();
}
