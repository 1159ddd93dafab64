// Parts of the Linux host table, by area.
#pragma once

#include <string>

#include "os/api.h"

namespace os::posix {

void fillConsole(Api* t);   // standard handles, terminal size, colours, keys, Ctrl+C
void fillFiles(Api* t);     // attributes, paths, environment, streams, last error, messages
void fillClock(Api* t);     // sleep, monotonic ticks, UTC time, CPUID, exit

// The SGR sequence for a Windows console attribute word (foreground bits 0-3, background 4-7).
std::string sgrForAttribute(WORD attribute);

// Text-mode stream over a binary one: "\n" written as "\r\n", "\r\n" read as "\n".
FILE* openTextStream(FILE* binary);

void setLastError(DWORD error);
DWORD errnoToWindows(int error);

}  // namespace os::posix
