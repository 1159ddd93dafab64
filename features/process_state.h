// The features library's process state as at start, for running the tool more than once in
// one process (tests).
#pragma once

// The value buffer cleared, the report options off, the event time mode back at 0 and the
// Vestra debug policy forgotten.
void features_resetState();
