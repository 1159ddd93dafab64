// Getters whose values are not built yet: their rows show "Unknown".
#include "features/getters.h"

namespace {
StatusCode notBuilt(char*, uint32_t) { return STATUS_INTERNAL; }
}  // namespace

// getters_gavrel.cpp
StatusCode GetMacAddress(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWirelessMacAddress(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetIpv4Address(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWirelessIpv4Address(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetIpv6Address(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWirelessIpv6Address(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetIpv6Enablement(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWirelessIpv6Enablement(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetConfigurationState(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetProvisioningMode(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWiredGavrelLinkStatus(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetNorvikMerrow0MctpAddress(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetSystemUuid(char* v, uint32_t s) { return notBuilt(v, s); }
