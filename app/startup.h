// Start-up, the run and the exit status.
#pragma once

#include <cstdint>

#include "app/cmdline_records.h"
#include "foundation/types.h"
#include "os/api.h"

// Optional functions that main hands to start-up and clean-up (this tool leaves both empty).
struct StartupHooks {
    StatusCode (*init)();  // last step of a successful start-up; non-zero ends it silently
    void (*cleanup)();     // run by the error exit and by CleanupTool
};

// The tool's main: InitTool, the run mode, CleanupTool; returns the process exit code.
int kaelinfo_main(int argc, char** argv);

// 0 when the run goes on (or ended cleanly inside start-up), else the exit status word.
uint32_t InitTool(uint32_t argc, char** argv, StartupHooks* hooks, CommandLineResult* result);
void CleanupTool(StartupHooks* hooks);
os::BOOL ConsoleCtrlHandler(os::DWORD controlEvent);
// The status's exit-code byte in bits 0-7 and the deciding status above it; 2 for a clean
// run that showed a warning.
ExitStatusWord ComputeExitStatus(StatusCode runStatus);

// Kept with the start-up code; reached by no run mode.
StatusCode ConfirmOverwriteFile(const char* path, uint32_t assumeYes);
StatusCode AskYesNo(const char* question, uint32_t* answer, uint32_t assumeYes);
StatusCode HasNonZeroByte(const uint8_t* data, size_t count, uint32_t* found);
StatusCode returnZero();
StatusCode returnZeroToo();
