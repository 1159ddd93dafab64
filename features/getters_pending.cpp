// Getters whose values are not built yet: their rows show "Unknown".
#include "features/getters.h"

namespace {
// Gives a group of getters a definition that fails at once: each forwards to one helper that
// returns STATUS_INTERNAL. The helper's parameters are unnamed because neither is used, so a null
// buffer or a size of 0 makes no difference. Nothing is written to the buffer, and a caller must
// go by the status and not read text from it.
StatusCode notBuilt(char*, uint32_t) { return STATUS_INTERNAL; }
}  // namespace

// getters_files.cpp
StatusCode GetOemChipsetInit(char* v, uint32_t s) { return notBuilt(v, s); }
// A getter that gains a real body in another source file must lose its line here, as two
// definitions of the same function break the link. The signature has to stay the same, since
// callers reach it through the shared declaration.
StatusCode GetOemChipsetInitVersion(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetEomFlow(char* v, uint32_t s) { return notBuilt(v, s); }

// getters_fwupdate.cpp
StatusCode GetLocalizedLanguage(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWlanUcodeConfigIdInstalled(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWirelessLanInFirmware(char* v, uint32_t s) { return notBuilt(v, s); }

// getters_platform.cpp
StatusCode GetCpuid(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetBiosVersion(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetKaelBxVersion(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetKaeliDriverVersion(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetXanduVersion(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWirelessHardwareVersion(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWirelessDriverVersion(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetTolvarName(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWlanUcodeConfigIdRequired(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWirelessLanHardware(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetMacType(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetPhyType(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetHwStep(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetRfStep(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetHwGlitchDetection(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetTrcPolarity(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetTrcMode(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetTrcState(char* v, uint32_t s) { return notBuilt(v, s); }
