// The tool's process state as at start, for running the tool more than once in one process
// (tests).
#pragma once

// The app library's own: empty options, the syntax tables' parse marks cleared, no parser
// registration.
void app_resetState();

// The whole process state, library by library from the top: app, features, engine, platform,
// foundation. The seam and the machine behind it are the caller's.
void app_resetProcessState();
