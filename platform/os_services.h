// What the tool reads from Windows itself: the administrator and WinPE checks, the wireless
// adapter's versions, a service's file version, and a few services no run mode reaches.
#pragma once

#include <cstdint>

#include "foundation/types.h"

inline constexpr const char* XANDU_SERVICE_NAME = "Xandu";

// 1 when the process may act as a member of the Administrators group, else 0.
uint32_t isUserAdmin();
// 1 when Windows runs as the preinstallation environment, else 0.
uint32_t isWinPE();

// 1 when the maker's wireless adapter was found and both versions were read, else 0.
int findWirelessAdapter(char* hardwareVersion, uint32_t hardwareSize, char* driverVersion,
                        uint32_t driverSize);
// Both texts filled ("Not Available" where nothing was read); 0 or 3.
StatusCode getWirelessVersions(char* hardwareVersion, uint32_t hardwareSize, char* driverVersion,
                               uint32_t driverSize);

// The product version of a service's executable as "a.b.c.d"; 0 or 3.
StatusCode getServiceFileVersion(char* buffer, uint32_t size, const char* serviceName);
StatusCode getXanduServiceVersion(char* buffer, uint32_t size);

// Reads a registry value under HKEY_LOCAL_MACHINE into buffer, always NUL-terminated within
// size; *valueSize receives the bytes the value holds. Windows error number, 0 on success; a
// value that does not fit leaves an empty buffer and gives ERROR_MORE_DATA.
uint32_t platform_readRegistryValue(const char* keyPath, const char* valueName, char* buffer,
                                    uint32_t size, uint32_t* valueSize);

// Reached by no run mode.
StatusCode checkOsVersion();
StatusCode rebootSystem(const char* message);
StatusCode readRegistryWord(const char* keyPath, const char* valueName, uint16_t* out);
StatusCode hibernateSystem();
StatusCode isSleepStateSupported(int state);
uint32_t isWinPEEnvironment();
int64_t toInt64(int value);
