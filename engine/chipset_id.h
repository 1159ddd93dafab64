// Chipset identification: the platform's device id (from the engine or the device tree), its
// chipset type through the chipset table, the identity cache and the start-up support check.
#pragma once

#include <cstdint>

#include "foundation/types.h"

// Type reported by chipset_getType when the chipset cannot be identified.
inline constexpr uint32_t CHIPSET_TYPE_UNIDENTIFIED = 23;

// The device id: the engine's chipset information unless the engine is disabled or does not
// answer, else the chipset bridge of the device tree.
StatusCode chipset_readDeviceId(uint16_t* deviceId);

// Device id and its chipset type; 39 when no table row holds the id.
StatusCode chipset_identify(uint32_t* type, uint16_t* deviceId);

// Short name for the current device id, read afresh: "UNKNOWN_TOLVAR" when no row holds it.
StatusCode chipset_getShortName(const char** name);

// Cached chipset type, identifying first when needed; 23 when identification fails.
uint32_t chipset_getType();

// out 1 when the chipset type is the supported one, else 0; an identification failure is
// returned with out 0.
StatusCode chipset_isSupportedType(uint32_t* out);

// "HW: %s. Supported HW: %s." with the long names of the current and the supported type.
StatusCode chipset_formatSupportMessage(char* text, uint32_t size);

// Cached identity for users that need both values (the platform attribute mask): identifies
// first when needed; the identification failure is returned.
StatusCode chipset_getIdentity(uint32_t* type, uint16_t* deviceId);

// The device id held in the identity cache as it stands (0 while empty); identifies nothing.
uint16_t chipset_getCachedDeviceId();

// Reached by no run mode.
uint16_t chipset_getDeviceId();
StatusCode chipset_showIdentity();

// Forgets the cached identity (process start state); for tests.
void chipset_resetCache();
