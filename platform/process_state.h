// The platform library's process state as at start, for running the tool more than once in
// one process (tests).
#pragma once

// The driver service's folder choice forgotten.
void platform_resetState();
