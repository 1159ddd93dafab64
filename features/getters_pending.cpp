// Getters whose values are not built yet: their rows show "Unknown".
#include "features/getters.h"

namespace {
StatusCode notBuilt(char*, uint32_t) { return STATUS_INTERNAL; }
}  // namespace

// getters_caps.cpp
StatusCode GetNorvikGavrel(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetNorvikPextal(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetNorvikMelvo(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetNorvikQuenda(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetNorvikSarbo(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetPersistentRtcAndMemory(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetNorvikGrovan(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetFwCapabilities(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetNorvikGavrelStateInFw(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetNorvikGrovanSupported(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetPlatformType(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetFwImageType(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetHwBindingState(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetCurrentSkuType(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetOriginalImageType(char* v, uint32_t s) { return notBuilt(v, s); }

// getters_boot.cpp
StatusCode GetBootCriticalCodeRedundancy(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetMinimumRecoveryMode(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetReadOnlyRecoveryPartition(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetFactoryDefaultsRestorationStatus(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetCurrentBootPartition(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetNextBootPartition(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetBootPartition1Version(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetBootPartition2Version(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetBootPartition3Version(char* v, uint32_t s) { return notBuilt(v, s); }

// getters_hci.cpp
StatusCode GetLastKaelResetReason(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetBiosBootStateEop(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetBiosBootStateCbd(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetFwVersion(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetGbeVersion(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetLicenseInstalled(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetLicensePeriod(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetTolvarDeviceId(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetTolvarRevisionId(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetTolvarSkuType(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetTolvarReplacementState(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetTolvarReplaceableCounter(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetTolvarUnlockedState(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetSpiFlashId1(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetSpiFlashId2(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetBiosReadAccess(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetBiosWriteAccess(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetGbeReadAccess(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetGbeWriteAccess(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetKaelReadAccess(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetKaelWriteAccess(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetEcReadAccess(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetEcWriteAccess(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetAutoBistState(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWirelessNemburStatus(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetTrustedComputingBaseSvn(char* v, uint32_t s) { return notBuilt(v, s); }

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

// getters_mca.cpp
StatusCode GetFpfState(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetPlatformBindingStatus(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetStorageDeviceType(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetRpmc(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetRpmcBindCounter(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetRpmcBindStatus(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetRpmcRebind(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetRpmcReplayProtectionMaxRebind(char* v, uint32_t s) { return notBuilt(v, s); }

// getters_bristel.cpp
StatusCode GetBristelState(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetBristelId(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetLogState(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetBristelVersion(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetYarvel(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetLogStartDate(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetOemName(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetOemMake(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetOemModel(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetCountryOfManufacturer(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetS0RunTimeInSeconds(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetS0ToS5TransitionCount(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetS0ToS4TransitionCount(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetS0ToS3TransitionCount(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetWarmResetCount(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetBristelEventCount(char* v, uint32_t s) { return notBuilt(v, s); }

// getters_yarvel.cpp
StatusCode GetYarvelState(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetOsControlState(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetOemPlatformId(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetSorvanHwId(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetRefurbishmentCounter(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetPlatformGeneration(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetOemId(char* v, uint32_t s) { return notBuilt(v, s); }

// getters_vestra.cpp
StatusCode GetTokenPresent(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetTokenHandlingStatus(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetInvalidKnobDetected(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetConsent(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetDfxPolicy(char* v, uint32_t s) { return notBuilt(v, s); }

// getters_fwsts.cpp
StatusCode GetFlashProtectionMode(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetFpfCommitted(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode GetFpfTableFootnote(char* v, uint32_t s) { return notBuilt(v, s); }

// getters_files.cpp
StatusCode GetOemChipsetInit(char* v, uint32_t s) { return notBuilt(v, s); }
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

// report_lists.cpp
StatusCode ListIupVersions(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode ListArbSvnEntries(char* v, uint32_t s) { return notBuilt(v, s); }
StatusCode ListBristelEvents(char* v, uint32_t s) { return notBuilt(v, s); }
