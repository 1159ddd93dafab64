// The foundation library's process state as at start, for running the tool more than once in
// one process (tests).
#pragma once

// Messaging and display not set up (the copy file closed), the run-time clock not marked.
void foundation_resetState();
