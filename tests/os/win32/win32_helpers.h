// Windows set-up that the seam does not carry (pipe servers, temporary files, child processes),
// kept apart so that the tests themselves see only os/api.h.
#pragma once

#include <cstdint>
#include <string>

namespace win32test {

// An overlapped, duplex, byte-mode named pipe server; null on failure.
void* createPipeServer(const char16_t* name);
// Waits for the client that has opened the pipe; true when connected.
bool connectPipeServer(void* server);

// A fresh, unused path in the temporary folder ending in the given name.
std::string tempPath(const char* name);
std::u16string widen(const std::string& text);

// Runs this test binary again with the arguments and one extra environment variable;
// false when it could not be started. The exit code is the full 32-bit value.
bool runSelf(const char* arguments, const char* variable, const char* value, uint32_t* exitCode);

}  // namespace win32test
