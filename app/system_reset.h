// The engine reset followed by a Windows restart. Reached by no run mode. It sends an engine
// message and restarts Windows, so it sits above both the engine and the platform libraries.
#pragma once

#include "foundation/types.h"

// With bypass set the restart is left to the user; the reset request's status is returned.
StatusCode performSystemReset(int bypass);
