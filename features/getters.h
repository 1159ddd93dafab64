// The value getters of the feature table. Each writes one feature's value as text into the
// caller's buffer (size bytes, normally the 4096-byte value buffer) and returns a status:
// 0 success, 171 nothing to show on this platform, any other status shows "Unknown".
// A null buffer gives 3. The list getters print their own lines and ignore the buffer.
#pragma once

#include <cstdint>

#include "foundation/types.h"

using FeatureGetter = StatusCode (*)(char* value, uint32_t size);

// Capability rules (getters_caps.cpp).
StatusCode GetNorvikGavrel(char* value, uint32_t size);
// A FeatureRecord row keeps a function of this exact signature in its getter field, so a getter
// with other parameters or another return type could not be stored in the table without a cast.
StatusCode GetNorvikPextal(char* value, uint32_t size);
StatusCode GetNorvikMelvo(char* value, uint32_t size);
StatusCode GetNorvikQuenda(char* value, uint32_t size);
StatusCode GetNorvikSarbo(char* value, uint32_t size);
StatusCode GetPersistentRtcAndMemory(char* value, uint32_t size);
StatusCode GetNorvikGrovan(char* value, uint32_t size);
StatusCode GetFwCapabilities(char* value, uint32_t size);
StatusCode GetNorvikGavrelStateInFw(char* value, uint32_t size);
StatusCode GetNorvikGrovanSupported(char* value, uint32_t size);
StatusCode GetPlatformType(char* value, uint32_t size);
StatusCode GetFwImageType(char* value, uint32_t size);
StatusCode GetHwBindingState(char* value, uint32_t size);
StatusCode GetCurrentSkuType(char* value, uint32_t size);
StatusCode GetOriginalImageType(char* value, uint32_t size);

// Boot partitions (getters_boot.cpp).
StatusCode GetBootCriticalCodeRedundancy(char* value, uint32_t size);
// Tests bit 1 of the boot record's flags byte. With flags 0x02 this getter reports the feature as
// on, while redundancy, which tests bit 0, reports off.
StatusCode GetMinimumRecoveryMode(char* value, uint32_t size);
// Tests bit 2 of the same flags byte, so flags 0x06 turns on both this value and the minimum
// recovery mode.
StatusCode GetReadOnlyRecoveryPartition(char* value, uint32_t size);
// Tests bit 3, independently of the other three flags. A failed engine query is returned as its
// own status and is not shown as a disabled state.
StatusCode GetFactoryDefaultsRestorationStatus(char* value, uint32_t size);
// The engine counts partitions from 0 and the report from 1, so a stored 0 is printed as "1".
StatusCode GetCurrentBootPartition(char* value, uint32_t size);
// Counted from 1 like the current partition. Each of the two getters makes its own engine query,
// so their values come from separate replies.
StatusCode GetNextBootPartition(char* value, uint32_t size);
// Partition 1 is entry 0 of the engine's record array. The result is a four-part version, the "not
// present" text, or an error status when the entry's state is neither of the two known values.
StatusCode GetBootPartition1Version(char* value, uint32_t size);
// Needs a reply that announces at least two partitions. A smaller count gives STATUS_SHORT_REPLY,
// not the "not present" text, which is kept for an entry that exists and is marked so.
StatusCode GetBootPartition2Version(char* value, uint32_t size);
// Reads entry 2, the last index that the shared version reader accepts.
StatusCode GetBootPartition3Version(char* value, uint32_t size);

// HCI queries (getters_hci.cpp).
StatusCode GetLastKaelResetReason(char* value, uint32_t size);
StatusCode GetBiosBootStateEop(char* value, uint32_t size);
StatusCode GetBiosBootStateCbd(char* value, uint32_t size);
StatusCode GetFwVersion(char* value, uint32_t size);
StatusCode GetGbeVersion(char* value, uint32_t size);
StatusCode GetLicenseInstalled(char* value, uint32_t size);
StatusCode GetLicensePeriod(char* value, uint32_t size);
StatusCode GetTolvarDeviceId(char* value, uint32_t size);
StatusCode GetTolvarRevisionId(char* value, uint32_t size);
StatusCode GetTolvarSkuType(char* value, uint32_t size);
StatusCode GetTolvarReplacementState(char* value, uint32_t size);
StatusCode GetTolvarReplaceableCounter(char* value, uint32_t size);
StatusCode GetTolvarUnlockedState(char* value, uint32_t size);
StatusCode GetSpiFlashId1(char* value, uint32_t size);
StatusCode GetSpiFlashId2(char* value, uint32_t size);
StatusCode GetBiosReadAccess(char* value, uint32_t size);
StatusCode GetBiosWriteAccess(char* value, uint32_t size);
StatusCode GetGbeReadAccess(char* value, uint32_t size);
StatusCode GetGbeWriteAccess(char* value, uint32_t size);
StatusCode GetKaelReadAccess(char* value, uint32_t size);
StatusCode GetKaelWriteAccess(char* value, uint32_t size);
StatusCode GetEcReadAccess(char* value, uint32_t size);
StatusCode GetEcWriteAccess(char* value, uint32_t size);
StatusCode GetAutoBistState(char* value, uint32_t size);
StatusCode GetWirelessNemburStatus(char* value, uint32_t size);
StatusCode GetTrustedComputingBaseSvn(char* value, uint32_t size);

// Gavrel network (getters_gavrel.cpp).
StatusCode GetMacAddress(char* value, uint32_t size);
StatusCode GetWirelessMacAddress(char* value, uint32_t size);
StatusCode GetIpv4Address(char* value, uint32_t size);
StatusCode GetWirelessIpv4Address(char* value, uint32_t size);
StatusCode GetIpv6Address(char* value, uint32_t size);
StatusCode GetWirelessIpv6Address(char* value, uint32_t size);
StatusCode GetIpv6Enablement(char* value, uint32_t size);
StatusCode GetWirelessIpv6Enablement(char* value, uint32_t size);
StatusCode GetConfigurationState(char* value, uint32_t size);
StatusCode GetProvisioningMode(char* value, uint32_t size);
StatusCode GetWiredGavrelLinkStatus(char* value, uint32_t size);
StatusCode GetNorvikMerrow0MctpAddress(char* value, uint32_t size);
StatusCode GetSystemUuid(char* value, uint32_t size);

// MCA (getters_mca.cpp).
StatusCode GetFpfState(char* value, uint32_t size);
StatusCode GetPlatformBindingStatus(char* value, uint32_t size);
StatusCode GetStorageDeviceType(char* value, uint32_t size);
StatusCode GetRpmc(char* value, uint32_t size);
StatusCode GetRpmcBindCounter(char* value, uint32_t size);
StatusCode GetRpmcBindStatus(char* value, uint32_t size);
StatusCode GetRpmcRebind(char* value, uint32_t size);
StatusCode GetRpmcReplayProtectionMaxRebind(char* value, uint32_t size);

// Bristel (getters_bristel.cpp).
StatusCode GetBristelState(char* value, uint32_t size);
// Shows "not available" until the log has been started. The id stays visible after the log is
// stopped, unlike the counters below.
StatusCode GetBristelId(char* value, uint32_t size);
// Started, stopped and not started each have a text. Another state value from the engine ends in
// STATUS_INTERNAL.
StatusCode GetLogState(char* value, uint32_t size);
// Does not look at the log state, so the version can be shown before the log is started.
StatusCode GetBristelVersion(char* value, uint32_t size);
// Prints the record's yarvelId bytes as hex text, under the same log state condition as the record
// id.
StatusCode GetYarvel(char* value, uint32_t size);
// The start time is formatted as UTC. A log that has not been started gives the "not available"
// text with a success status.
StatusCode GetLogStartDate(char* value, uint32_t size);
// The four OEM texts are shown even when the log has not been started, because their reader
// accepts STATUS_BRISTEL_NOT_STARTED as well as success.
StatusCode GetOemName(char* value, uint32_t size);
StatusCode GetOemMake(char* value, uint32_t size);
StatusCode GetOemModel(char* value, uint32_t size);
// Read in the same way as the OEM name, make and model, from the country field of the data block.
StatusCode GetCountryOfManufacturer(char* value, uint32_t size);
// First of five u32 counters held in one array of the record, at index 0. The getters down to the
// warm reset count follow the array order, so their indexes must move together with that layout.
StatusCode GetS0RunTimeInSeconds(char* value, uint32_t size);
// Counter index 1. Like the other counters it is shown while the log is in the started state, and
// is "not available" when the log is stopped or not started.
StatusCode GetS0ToS5TransitionCount(char* value, uint32_t size);
StatusCode GetS0ToS4TransitionCount(char* value, uint32_t size);
StatusCode GetS0ToS3TransitionCount(char* value, uint32_t size);
// Counter index 4, the last one that these getters read.
StatusCode GetWarmResetCount(char* value, uint32_t size);
// Stricter than the counters: the events that the count announces must have arrived too, otherwise
// the status is STATUS_SHORT_REPLY.
StatusCode GetBristelEventCount(char* value, uint32_t size);

// Yarvel (getters_yarvel.cpp).
StatusCode GetYarvelState(char* value, uint32_t size);
StatusCode GetOsControlState(char* value, uint32_t size);
StatusCode GetOemPlatformId(char* value, uint32_t size);
StatusCode GetSorvanHwId(char* value, uint32_t size);
StatusCode GetRefurbishmentCounter(char* value, uint32_t size);
StatusCode GetPlatformGeneration(char* value, uint32_t size);
StatusCode GetOemId(char* value, uint32_t size);

// Vestra (getters_vestra.cpp).
StatusCode GetTokenPresent(char* value, uint32_t size);
StatusCode GetTokenHandlingStatus(char* value, uint32_t size);
StatusCode GetInvalidKnobDetected(char* value, uint32_t size);
StatusCode GetConsent(char* value, uint32_t size);
StatusCode GetDfxPolicy(char* value, uint32_t size);

// Firmware status registers (getters_fwsts.cpp).
StatusCode GetFlashProtectionMode(char* value, uint32_t size);
StatusCode GetFpfCommitted(char* value, uint32_t size);
StatusCode GetFpfTableFootnote(char* value, uint32_t size);

// Engine files (getters_files.cpp).
StatusCode GetOemChipsetInit(char* value, uint32_t size);
StatusCode GetOemChipsetInitVersion(char* value, uint32_t size);
StatusCode GetEomFlow(char* value, uint32_t size);

// Firmware-update partitions (getters_fwupdate.cpp).
StatusCode GetLocalizedLanguage(char* value, uint32_t size);
StatusCode GetWlanUcodeConfigIdInstalled(char* value, uint32_t size);
StatusCode GetWirelessLanInFirmware(char* value, uint32_t size);

// Platform and OS (getters_platform.cpp).
StatusCode GetCpuid(char* value, uint32_t size);
StatusCode GetBiosVersion(char* value, uint32_t size);
StatusCode GetKaelBxVersion(char* value, uint32_t size);
StatusCode GetKaeliDriverVersion(char* value, uint32_t size);
StatusCode GetXanduVersion(char* value, uint32_t size);
StatusCode GetWirelessHardwareVersion(char* value, uint32_t size);
StatusCode GetWirelessDriverVersion(char* value, uint32_t size);
StatusCode GetTolvarName(char* value, uint32_t size);
StatusCode GetWlanUcodeConfigIdRequired(char* value, uint32_t size);
StatusCode GetWirelessLanHardware(char* value, uint32_t size);
StatusCode GetMacType(char* value, uint32_t size);
StatusCode GetPhyType(char* value, uint32_t size);
StatusCode GetHwStep(char* value, uint32_t size);
StatusCode GetRfStep(char* value, uint32_t size);
StatusCode GetHwGlitchDetection(char* value, uint32_t size);
StatusCode GetTrcPolarity(char* value, uint32_t size);
StatusCode GetTrcMode(char* value, uint32_t size);
StatusCode GetTrcState(char* value, uint32_t size);

// Report lists (print their own lines, ignore the buffer) (report_lists.cpp).
StatusCode ListIupVersions(char* value, uint32_t size);
// The two parameters are here so that a list function fits the getter field of a table row like
// the others.
StatusCode ListArbSvnEntries(char* value, uint32_t size);
StatusCode ListBristelEvents(char* value, uint32_t size);
