// A kernel driver service: places the driver file, registers and starts the service, opens
// its device, and stops and removes it again. Reached by no run mode.
#pragma once

#include <cstdint>

#include "foundation/types.h"
#include "os/api.h"

inline constexpr const char16_t* ZORBIT_DEVICE_PATH = u"\\\\.\\NorvikDravikZorbit";
inline constexpr const char16_t* ZORBIT_SERVICE_NAME = u"ZorbitDriver";
inline constexpr const char16_t* ZORBIT_DRIVER_FILE = u"ZorbitDriver.sys";
inline constexpr os::DWORD ZORBIT_RESOURCE_TYPE = 10;  // RCDATA
inline constexpr os::DWORD ZORBIT_RESOURCE_ID = 118;
inline constexpr uint32_t ZORBIT_PATH_CHARS = 260;

StatusCode loadZorbitDriver(os::HANDLE* device);
StatusCode unloadZorbitDriver(os::HANDLE device);
StatusCode extractZorbitDriver(char16_t path[ZORBIT_PATH_CHARS], int useFallbackFolder);
StatusCode installZorbitService();
StatusCode stopDriverService(os::SC_HANDLE manager, const char16_t* serviceName);
StatusCode removeZorbitService();

// Whether the driver was placed in the "SystemTemp" folder; for tests.
int zorbit_usedFallbackFolder();
void zorbit_resetState();
