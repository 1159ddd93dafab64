// System modules that the Windows backend keeps loaded for look-ups by name.
#pragma once

namespace os::win32 {

// The module that exports the firmware table call.
inline constexpr const char kSysinfoModule[] = "api-ms-win-core-sysinfo-l1-2-1.dll";

// Loads them from the system folder, once; hostApi() calls it first.
void loadSystemModules();

}  // namespace os::win32
