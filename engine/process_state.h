// The engine library's process state as at start, for running the tool more than once in one
// process (tests).
#pragma once

// Every run cache empty: the driver version, the capability rules, the chipset information
// and identity, the wireless adapter, the Vestra token status, the Bristel record, the platform
// attribute mask, and no device walk.
void engine_resetState();
