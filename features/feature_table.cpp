// The 186 rows of the feature table, in report order.
#include "features/feature_table.h"

#include "foundation/catalogue.h"
#include "foundation/strutils.h"

namespace {

using A = PlatformAttribute;
constexpr PlatformAttributeMask kNone{{0, 0}};
constexpr PlatformAttributeMask maskOf(std::initializer_list<PlatformAttribute> bits) {
    return platform_maskOf(bits);
}

}  // namespace

static_assert(sizeof(FeatureRecord) == 56);

// {id, name, getter, excluded, required, kind, parent}
const FeatureRecord FeatureTable[] = {
    // 0 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 1 "General FW Information"
    {1, 586, nullptr, kNone, kNone, FEATURE_KIND_QUERY_ONLY, 0},
    // 2 "Platform Type"
    {2, 188, GetPlatformType, kNone, kNone, FEATURE_KIND_VALUE, 1},
    // 3 "FW Image Type"
    {3, 190, GetFwImageType, kNone, kNone, FEATURE_KIND_VALUE, 1},
    // 4 "Last Kael Reset Reason"
    {4, 191, GetLastKaelResetReason, kNone, kNone, FEATURE_KIND_VALUE, 1},
    // 5 "BIOS Boot State (EOP)"
    {6, 193, GetBiosBootStateEop, kNone, kNone, FEATURE_KIND_VALUE, 1},
    // 6 "BIOS Boot State (CBD)"
    {7, 194, GetBiosBootStateCbd, kNone, kNone, FEATURE_KIND_VALUE, 1},
    // 7 "Boot Critical Code Redundancy"
    {8, 195, GetBootCriticalCodeRedundancy, kNone, kNone, FEATURE_KIND_VALUE, 1},
    // 8 "Minimum Recovery Mode"
    {9, 197, GetMinimumRecoveryMode, kNone, maskOf({A::MRP}), FEATURE_KIND_VALUE, 1},
    // 9 "Read Only Recovery Partition"
    {10, 201, GetReadOnlyRecoveryPartition, kNone, maskOf({A::MRP}), FEATURE_KIND_VALUE, 1},
    // 10 "Current Boot Partition"
    {11, 205, GetCurrentBootPartition, kNone, kNone, FEATURE_KIND_VALUE, 1},
    // 11 "Next Boot Partition"
    {12, 206, GetNextBootPartition, kNone, maskOf({A::MRP}), FEATURE_KIND_VALUE, 1},
    // 12 "Boot Partition 1 Version"
    {13, 207, GetBootPartition1Version, kNone, maskOf({A::MRP}), FEATURE_KIND_VALUE, 1},
    // 13 "Boot Partition 2 Version"
    {14, 208, GetBootPartition2Version, kNone, maskOf({A::MRP}), FEATURE_KIND_VALUE, 1},
    // 14 "Boot Partition 3 Version"
    {15, 209, GetBootPartition3Version, kNone, maskOf({A::MRP}), FEATURE_KIND_VALUE, 1},
    // 15 "OEM Chipset Init"
    {16, 211, GetOemChipsetInit, kNone, maskOf({A::CHIPSET_INIT}), FEATURE_KIND_VALUE, 1},
    // 16 "OEM Chipset Init Version"
    {17, 212, GetOemChipsetInitVersion, kNone, maskOf({A::CHIPSET_INIT}), FEATURE_KIND_VALUE, 1},
    // 17 "Factory Defaults Restoration Status"
    {18, 213, GetFactoryDefaultsRestorationStatus, kNone, kNone, FEATURE_KIND_VALUE, 1},
    // 18 "Platform Binding Status"
    {19, 214, GetPlatformBindingStatus, kNone, maskOf({A::DEV_5188_5196_5197}), FEATURE_KIND_VALUE, 1},
    // 19 "CPUID"
    {20, 217, GetCpuid, kNone, kNone, FEATURE_KIND_VALUE, 1},
    // 20 ""
    {92, 622, nullptr, kNone, kNone, FEATURE_KIND_LIST, 1},
    // 21 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 22 "Norvik(R) Kael Code Versions"
    {21, 218, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 23 "BIOS Version"
    {22, 220, GetBiosVersion, kNone, kNone, FEATURE_KIND_VALUE, 21},
    // 24 "KaelBx Version"
    {23, 221, GetKaelBxVersion, kNone, maskOf({A::CORP}), FEATURE_KIND_VALUE, 21},
    // 25 "GbE Version"
    {24, 225, GetGbeVersion, kNone, maskOf({A::SPI_DEP, A::GBE_ENABLED}), FEATURE_KIND_VALUE, 21},
    // 26 "Kaeli Driver Version"
    {28, 226, GetKaeliDriverVersion, kNone, maskOf({A::WIN}), FEATURE_KIND_VALUE, 21},
    // 27 "FW Version"
    {26, 237, GetFwVersion, kNone, kNone, FEATURE_KIND_VALUE, 21},
    // 28 "Xandu Version"
    {27, 238, GetXanduVersion, kNone, maskOf({A::WIN, A::CORP}), FEATURE_KIND_VALUE, 21},
    // 29 "Wireless Hardware Version"
    {29, 241, GetWirelessHardwareVersion, maskOf({A::EFI, A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::CORP, A::WIFI_DEP}), FEATURE_KIND_VALUE, 21},
    // 30 "Wireless Driver Version"
    {30, 242, GetWirelessDriverVersion, maskOf({A::EFI, A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::CORP, A::WIFI_DEP}), FEATURE_KIND_VALUE, 21},
    // 31 ""
    {92, 622, nullptr, kNone, kNone, FEATURE_KIND_LIST, 21},
    // 32 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 33 "Extended Platform Services"
    {36, 244, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 34 "License Installed"
    {37, 245, GetLicenseInstalled, kNone, kNone, FEATURE_KIND_VALUE, 36},
    // 35 "License Period"
    {38, 246, GetLicensePeriod, kNone, kNone, FEATURE_KIND_VALUE, 36},
    // 36 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 37 "IUPs Information"
    {42, 247, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 38 ""
    {0, 622, ListIupVersions, kNone, kNone, FEATURE_KIND_LIST, 42},
    // 39 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 40 "Tolvar Information"
    {43, 248, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 41 "Tolvar Name"
    {44, 249, GetTolvarName, kNone, kNone, FEATURE_KIND_VALUE, 43},
    // 42 "Tolvar Device ID"
    {46, 250, GetTolvarDeviceId, kNone, kNone, FEATURE_KIND_VALUE, 43},
    // 43 "Tolvar Revision ID"
    {48, 251, GetTolvarRevisionId, kNone, kNone, FEATURE_KIND_VALUE, 43},
    // 44 "Tolvar SKU Type"
    {49, 252, GetTolvarSkuType, kNone, kNone, FEATURE_KIND_VALUE, 43},
    // 45 "Tolvar Replacement State"
    {50, 253, GetTolvarReplacementState, kNone, kNone, FEATURE_KIND_VALUE, 43},
    // 46 "Tolvar Replaceable Counter"
    {51, 257, GetTolvarReplaceableCounter, kNone, kNone, FEATURE_KIND_VALUE, 43},
    // 47 "Tolvar Unlocked State"
    {52, 261, GetTolvarUnlockedState, kNone, kNone, FEATURE_KIND_VALUE, 43},
    // 48 ""
    {0, 622, nullptr, maskOf({A::LITE}), kNone, FEATURE_KIND_VALUE, 0},
    // 49 "Transactional FW Information"
    {53, 262, nullptr, maskOf({A::LITE}), kNone, FEATURE_KIND_VALUE, 0},
    // 50 "Original image type"
    {54, 263, GetOriginalImageType, maskOf({A::LITE}), kNone, FEATURE_KIND_VALUE, 53},
    // 51 "Current sku type"
    {55, 264, GetCurrentSkuType, maskOf({A::LITE}), kNone, FEATURE_KIND_VALUE, 53},
    // 52 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 53 "Flash Information"
    {57, 270, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 54 "Storage Device Type"
    {58, 285, GetStorageDeviceType, kNone, kNone, FEATURE_KIND_VALUE, 57},
    // 55 "SPI Flash ID 1"
    {59, 286, GetSpiFlashId1, kNone, maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 56 "SPI Flash ID 2"
    {60, 287, GetSpiFlashId2, kNone, maskOf({A::SPI_DEP, A::MULTIPLE_FLASH}), FEATURE_KIND_VALUE, 57},
    // 57 "RPMC"
    {61, 290, GetRpmc, kNone, maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 58 "RPMC Bind Counter"
    {62, 291, GetRpmcBindCounter, kNone, maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 59 "RPMC Bind Status"
    {63, 292, GetRpmcBindStatus, kNone, maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 60 "RPMC Rebind"
    {64, 293, GetRpmcRebind, kNone, maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 61 "RPMC Replay Protection Max Rebind"
    {65, 294, GetRpmcReplayProtectionMaxRebind, kNone, maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 62 "BIOS Read Access"
    {66, 295, GetBiosReadAccess, kNone, maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 63 "BIOS Write Access"
    {67, 296, GetBiosWriteAccess, kNone, maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 64 "GBE Read Access"
    {68, 297, GetGbeReadAccess, kNone, maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 65 "GBE Write Access"
    {69, 322, GetGbeWriteAccess, kNone, maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 66 "Kael Read Access"
    {70, 324, GetKaelReadAccess, kNone, maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 67 "Kael Write Access"
    {71, 326, GetKaelWriteAccess, kNone, maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 68 "EC Read Access"
    {72, 327, GetEcReadAccess, maskOf({A::TYPE3_TOLVAR}), maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 69 "EC Write Access"
    {73, 330, GetEcWriteAccess, maskOf({A::TYPE3_TOLVAR}), maskOf({A::SPI_DEP}), FEATURE_KIND_VALUE, 57},
    // 70 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 71 "FW Capabilities"
    {82, 331, GetFwCapabilities, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 72 "Norvik(R) Gavrel"
    {83, 1105, GetNorvikGavrel, kNone, maskOf({A::ZUMI}), FEATURE_KIND_CAPABILITY, 82},
    // 73 "Norvik(R) Pextal"
    {84, 333, GetNorvikPextal, kNone, maskOf({A::STD}), FEATURE_KIND_CAPABILITY, 82},
    // 74 "Norvik(R) Melvo"
    {85, 614, GetNorvikMelvo, kNone, kNone, FEATURE_KIND_CAPABILITY, 82},
    // 75 "Norvik(R) Quenda"
    {86, 334, GetNorvikQuenda, kNone, kNone, FEATURE_KIND_CAPABILITY, 82},
    // 76 "Norvik(R) Sarbo"
    {88, 1039, GetNorvikSarbo, maskOf({A::LITE}), kNone, FEATURE_KIND_CAPABILITY, 82},
    // 77 "Persistent RTC and Memory"
    {89, 361, GetPersistentRtcAndMemory, kNone, kNone, FEATURE_KIND_CAPABILITY, 82},
    // 78 "Norvik(R) Grovan"
    {91, 1122, GetNorvikGrovan, maskOf({A::LITE, A::TYPE10_WS_TOLVAR_DEP}), kNone, FEATURE_KIND_CAPABILITY_HIDDEN, 82},
    // 79 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 80 "End Of Manufacturing"
    {93, 189, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 81 ""
    {92, 622, nullptr, kNone, kNone, FEATURE_KIND_LIST, 93},
    // 82 "EOM Flow"
    {96, 475, GetEomFlow, kNone, kNone, FEATURE_KIND_VALUE, 93},
    // 83 "HW Binding State"
    {97, 485, GetHwBindingState, kNone, kNone, FEATURE_KIND_VALUE, 93},
    // 84 "Flash Protection Mode"
    {99, 486, GetFlashProtectionMode, kNone, kNone, FEATURE_KIND_VALUE, 93},
    // 85 "FPF Committed"
    {100, 487, GetFpfCommitted, kNone, kNone, FEATURE_KIND_VALUE, 93},
    // 86 "RPMB Replay Protection"
    {101, 488, GetRpmc, maskOf({A::SPI_DEP, A::TYPE10_WS_TOLVAR_DEP}), kNone, FEATURE_KIND_VALUE, 93},
    // 87 "RPMB Replay Protection Bind Counter"
    {102, 489, GetRpmcBindCounter, maskOf({A::SPI_DEP, A::TYPE10_WS_TOLVAR_DEP}), kNone, FEATURE_KIND_VALUE, 93},
    // 88 "RPMB Replay Protection Bind Status"
    {103, 491, GetRpmcBindStatus, maskOf({A::SPI_DEP, A::TYPE10_WS_TOLVAR_DEP}), kNone, FEATURE_KIND_VALUE, 93},
    // 89 "RPMB Replay Protection Rebind"
    {104, 492, GetRpmcRebind, maskOf({A::SPI_DEP, A::TYPE10_WS_TOLVAR_DEP}), kNone, FEATURE_KIND_VALUE, 93},
    // 90 "RPMB Replay Protection Max Rebind"
    {105, 493, GetRpmcReplayProtectionMaxRebind, maskOf({A::SPI_DEP, A::TYPE10_WS_TOLVAR_DEP}), kNone, FEATURE_KIND_VALUE, 93},
    // 91 ""
    {0, 622, nullptr, kNone, maskOf({A::CORP}), FEATURE_KIND_VALUE, 0},
    // 92 "Norvik(R) Gavrel"
    {106, 1105, nullptr, kNone, maskOf({A::CORP}), FEATURE_KIND_VALUE, 0},
    // 93 "Norvik(R) Gavrel State in FW"
    {107, 495, GetNorvikGavrelStateInFw, kNone, maskOf({A::CORP}), FEATURE_KIND_VALUE, 106},
    // 94 "MAC Address"
    {108, 496, GetMacAddress, kNone, maskOf({A::GAVREL_MNG, A::LAN}), FEATURE_KIND_VALUE, 106},
    // 95 "IPv4 Address"
    {109, 497, GetIpv4Address, kNone, maskOf({A::GAVREL_MNG, A::LAN}), FEATURE_KIND_VALUE, 106},
    // 96 "IPv6 Enablement"
    {110, 498, GetIpv6Enablement, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::IPV6}), FEATURE_KIND_VALUE, 106},
    // 97 "Configuration State"
    {111, 499, GetConfigurationState, kNone, maskOf({A::GAVREL_MNG}), FEATURE_KIND_VALUE, 106},
    // 98 "Provisioning Mode"
    {112, 502, GetProvisioningMode, kNone, maskOf({A::GAVREL_MNG}), FEATURE_KIND_VALUE, 106},
    // 99 "Auto-BIST State"
    {113, 505, GetAutoBistState, kNone, maskOf({A::CORP}), FEATURE_KIND_VALUE, 106},
    // 100 "Wired Gavrel Link Status"
    {114, 507, GetWiredGavrelLinkStatus, kNone, maskOf({A::GAVREL_MNG}), FEATURE_KIND_VALUE, 106},
    // 101 "WLAN uCode Config ID Installed"
    {115, 509, GetWlanUcodeConfigIdInstalled, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::WLAN}), FEATURE_KIND_VALUE, 106},
    // 102 "Wireless LAN in Firmware"
    {116, 510, GetWirelessLanInFirmware, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::WLAN}), FEATURE_KIND_VALUE, 106},
    // 103 "WLAN uCode Config ID Required"
    {117, 511, GetWlanUcodeConfigIdRequired, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::WLAN}), FEATURE_KIND_VALUE, 106},
    // 104 "Wireless HW ID"
    {119, 513, nullptr, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::WLAN}), FEATURE_KIND_VALUE, 106},
    // 105 "MAC Type"
    {120, 514, GetMacType, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::WLAN}), FEATURE_KIND_SUB_ITEM, 119},
    // 106 "PHY Type"
    {121, 515, GetPhyType, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::WLAN}), FEATURE_KIND_SUB_ITEM, 119},
    // 107 "HW Step"
    {122, 522, GetHwStep, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::WLAN}), FEATURE_KIND_SUB_ITEM, 119},
    // 108 "RF Step"
    {123, 523, GetRfStep, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::WLAN}), FEATURE_KIND_SUB_ITEM, 119},
    // 109 "Wireless LAN Hardware"
    {118, 524, GetWirelessLanHardware, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::WLAN}), FEATURE_KIND_VALUE, 106},
    // 110 "Localized Language"
    {124, 525, GetLocalizedLanguage, kNone, maskOf({A::LOCL_ID_DEP}), FEATURE_KIND_VALUE, 106},
    // 111 "Wireless Nembur Status"
    {125, 526, GetWirelessNemburStatus, kNone, maskOf({A::CORP, A::ULMAR_MINOR_OUTSIDE_10_29}), FEATURE_KIND_VALUE, 106},
    // 112 "Norvik(R) Merrow0 MCTP Address"
    {126, 545, GetNorvikMerrow0MctpAddress, kNone, maskOf({A::FXVL_ENABLED}), FEATURE_KIND_VALUE, 106},
    // 113 "System UUID"
    {127, 573, GetSystemUuid, kNone, maskOf({A::GAVREL_MNG}), FEATURE_KIND_VALUE, 106},
    // 114 "Wireless MAC Address"
    {128, 580, GetWirelessMacAddress, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::IPV4_WLAN_HW}), FEATURE_KIND_VALUE, 106},
    // 115 "Wireless IPv4 Address"
    {129, 582, GetWirelessIpv4Address, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::IPV4_WLAN_HW}), FEATURE_KIND_VALUE, 106},
    // 116 "IPv6 Address"
    {130, 590, GetIpv6Address, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::IPV6_LAN_ADDR, A::GAVREL_MNG, A::IPV6, A::IPV6_LAN_HW}), FEATURE_KIND_VALUE, 106},
    // 117 "Wireless IPv6 Enablement"
    {131, 613, GetWirelessIpv6Enablement, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::GAVREL_MNG, A::IPV6, A::WLAN_MAC_ADDR_AVAIL}), FEATURE_KIND_VALUE, 106},
    // 118 "Wireless IPv6 Address"
    {132, 615, GetWirelessIpv6Address, maskOf({A::TYPE10_WS_TOLVAR_DEP}), maskOf({A::IPV6_WLAN_ADDR, A::GAVREL_MNG, A::IPV6, A::IPV6_WLAN_HW}), FEATURE_KIND_VALUE, 106},
    // 119 ""
    {92, 622, nullptr, kNone, maskOf({A::CORP}), FEATURE_KIND_LIST, 106},
    // 120 ""
    {0, 622, nullptr, maskOf({A::LITE}), maskOf({A::CORP}), FEATURE_KIND_VALUE, 0},
    // 121 "Norvik(R) Grovan"
    {134, 1122, nullptr, maskOf({A::LITE}), maskOf({A::CORP}), FEATURE_KIND_VALUE, 0},
    // 122 "Norvik(R) Grovan Supported"
    {135, 621, GetNorvikGrovanSupported, maskOf({A::LITE}), maskOf({A::CORP}), FEATURE_KIND_VALUE, 134},
    // 123 ""
    {92, 622, nullptr, maskOf({A::LITE}), kNone, FEATURE_KIND_LIST, 134},
    // 124 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 125 "Norvik(R) Melvo"
    {136, 614, nullptr, maskOf({A::TYPE10_WS_TOLVAR_DEP}), kNone, FEATURE_KIND_VALUE, 0},
    // 126 ""
    {92, 622, nullptr, kNone, kNone, FEATURE_KIND_LIST, 136},
    // 127 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 128 "Security Version Numbers"
    {142, 42, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 129 "Trusted Computing Base SVN"
    {145, 625, GetTrustedComputingBaseSvn, kNone, kNone, FEATURE_KIND_VALUE, 142},
    // 130 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 141},
    // 131 "Firmware Version Control SVNs"
    {141, 633, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 141},
    // 132 ""
    {0, 622, ListArbSvnEntries, kNone, kNone, FEATURE_KIND_LIST, 141},
    // 133 ""
    {0, 622, nullptr, maskOf({A::EFI}), kNone, FEATURE_KIND_VALUE, 0},
    // 134 "HW Glitch Detection"
    {265, 643, GetHwGlitchDetection, maskOf({A::EFI}), kNone, FEATURE_KIND_VALUE, 0},
    // 135 "TRC Polarity"
    {266, 644, GetTrcPolarity, maskOf({A::EFI}), kNone, FEATURE_KIND_VALUE, 265},
    // 136 "TRC Mode"
    {267, 645, GetTrcMode, maskOf({A::EFI}), kNone, FEATURE_KIND_VALUE, 265},
    // 137 "TRC State"
    {268, 651, GetTrcState, maskOf({A::EFI}), kNone, FEATURE_KIND_VALUE, 265},
    // 138 ""
    {0, 622, nullptr, kNone, maskOf({A::CORP}), FEATURE_KIND_VALUE, 0},
    // 139 "Norvik(R) Yarvel"
    {269, 802, nullptr, kNone, maskOf({A::CORP}), FEATURE_KIND_VALUE, 0},
    // 140 ""
    {92, 622, nullptr, kNone, maskOf({A::CORP}), FEATURE_KIND_VALUE, 269},
    // 141 "Yarvel State"
    {271, 652, GetYarvelState, kNone, maskOf({A::YARVEL}), FEATURE_KIND_VALUE, 269},
    // 142 "OS control state"
    {272, 654, GetOsControlState, kNone, maskOf({A::YARVEL}), FEATURE_KIND_VALUE, 269},
    // 143 ""
    {0, 622, nullptr, kNone, maskOf({A::YARVEL_PLAT_ID}), FEATURE_KIND_VALUE, 269},
    // 144 "Yarvel Platform ID:"
    {273, 655, nullptr, kNone, maskOf({A::YARVEL_PLAT_ID}), FEATURE_KIND_VALUE, 269},
    // 145 "OEM platform ID"
    {274, 656, GetOemPlatformId, kNone, maskOf({A::YARVEL_PLAT_ID}), FEATURE_KIND_VALUE, 269},
    // 146 "Sorvan HW ID"
    {275, 657, GetSorvanHwId, kNone, maskOf({A::YARVEL_PLAT_ID}), FEATURE_KIND_VALUE, 269},
    // 147 "Refurbish counter"
    {276, 658, GetRefurbishmentCounter, kNone, maskOf({A::YARVEL_PLAT_ID}), FEATURE_KIND_VALUE, 269},
    // 148 "Platform Generation"
    {277, 659, GetPlatformGeneration, kNone, maskOf({A::YARVEL_PLAT_ID}), FEATURE_KIND_VALUE, 269},
    // 149 "OEM ID"
    {278, 661, GetOemId, kNone, maskOf({A::YARVEL_PLAT_ID}), FEATURE_KIND_VALUE, 269},
    // 150 ""
    {0, 622, nullptr, kNone, maskOf({A::CORP}), FEATURE_KIND_VALUE, 0},
    // 151 "Bristel"
    {305, 949, nullptr, kNone, maskOf({A::CORP}), FEATURE_KIND_VALUE, 0},
    // 152 ""
    {92, 622, nullptr, kNone, maskOf({A::CORP}), FEATURE_KIND_VALUE, 305},
    // 153 "Bristel State"
    {308, 662, GetBristelState, kNone, maskOf({A::BRISTEL}), FEATURE_KIND_VALUE, 305},
    // 154 "Bristel ID"
    {309, 663, GetBristelId, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 155 "Log State"
    {307, 664, GetLogState, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 156 "Bristel Version"
    {306, 665, GetBristelVersion, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 157 "Yarvel"
    {310, 666, GetYarvel, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 158 "Log Start Date"
    {312, 667, GetLogStartDate, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 159 "OEM Name"
    {313, 668, GetOemName, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 160 "OEM Make"
    {314, 669, GetOemMake, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 161 "OEM Model"
    {315, 670, GetOemModel, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 162 "Country of Manufacturer"
    {316, 672, GetCountryOfManufacturer, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 163 "S0 Run Time in Seconds"
    {317, 673, GetS0RunTimeInSeconds, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 164 "S0 to S5 Transition Count"
    {318, 674, GetS0ToS5TransitionCount, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 165 "S0 to S4 Transition Count"
    {319, 675, GetS0ToS4TransitionCount, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 166 "S0 to S3 Transition Count"
    {320, 676, GetS0ToS3TransitionCount, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 167 "Warm Reset Count"
    {321, 677, GetWarmResetCount, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 168 "Bristel Event Count"
    {311, 682, GetBristelEventCount, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_VALUE, 305},
    // 169 ""
    {0, 622, ListBristelEvents, kNone, maskOf({A::BRISTEL_AVAILABLE}), FEATURE_KIND_LIST, 305},
    // 170 ""
    {0, 622, nullptr, maskOf({A::LITE}), kNone, FEATURE_KIND_VALUE, 0},
    // 171 "Norvik(R) Sarbo"
    {279, 1039, nullptr, maskOf({A::LITE}), kNone, FEATURE_KIND_VALUE, 0},
    // 172 ""
    {92, 622, nullptr, maskOf({A::LITE}), kNone, FEATURE_KIND_LIST, 279},
    // 173 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 174 "Debug Information"
    {298, 683, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 175 "Token Present"
    {299, 684, GetTokenPresent, kNone, kNone, FEATURE_KIND_VALUE, 298},
    // 176 "Token Handling Status"
    {300, 685, GetTokenHandlingStatus, kNone, kNone, FEATURE_KIND_VALUE, 298},
    // 177 "Invalid Knob Detected"
    {301, 686, GetInvalidKnobDetected, kNone, kNone, FEATURE_KIND_VALUE, 298},
    // 178 "Consent"
    {302, 688, GetConsent, kNone, kNone, FEATURE_KIND_VALUE, 298},
    // 179 "DFx Policy"
    {303, 697, GetDfxPolicy, kNone, kNone, FEATURE_KIND_VALUE, 298},
    // 180 ""
    {0, 622, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 181 "FW Supported FPFs                                FPF         UEP"
    {280, 702, nullptr, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 182 ""
    {0, 622, GetFpfTableFootnote, kNone, kNone, FEATURE_KIND_VALUE, 0},
    // 183 "---         ---"
    {281, 703, nullptr, kNone, kNone, FEATURE_KIND_COLUMN_HEADING, 0},
    // 184 ""
    {282, 622, nullptr, kNone, kNone, FEATURE_KIND_LIST, 0},
    // 185 "FPF State"
    {304, 704, GetFpfState, kNone, kNone, FEATURE_KIND_QUERY_ONLY, 0},
};

const uint32_t FeatureTableCount = sizeof(FeatureTable) / sizeof(FeatureTable[0]);
static_assert(sizeof(FeatureTable) / sizeof(FeatureTable[0]) == 186);

const char* feature_name(const FeatureRecord* row) { return row ? getString(row->nameId) : ""; }

const FeatureRecord* feature_findByName(const char* name) {
    if (!name) return nullptr;
    for (uint32_t i = 0; i < FeatureTableCount; ++i)
        if (strutils_compareNoCase(getString(FeatureTable[i].nameId), name) == 0)
            return &FeatureTable[i];
    return nullptr;
}

const FeatureRecord* feature_findById(uint32_t id) {
    for (uint32_t i = 0; i < FeatureTableCount; ++i)
        if (FeatureTable[i].id == id) return &FeatureTable[i];
    return nullptr;
}

const FeatureRecord* feature_nextChild(uint32_t groupId, const FeatureRecord* after) {
    const FeatureRecord* end = FeatureTable + FeatureTableCount;
    const FeatureRecord* p = after ? after + 1 : FeatureTable;
    if (p < FeatureTable || p > end) return nullptr;
    for (; p < end; ++p)
        if (p->parentId == groupId) return p;
    return nullptr;
}

StatusCode feature_testRow(const FeatureRecord* row, uint32_t* applies) {
    if (!row || !applies) return STATUS_INTERNAL;
    AttributeMatch match{};
    StatusCode s = platform_testMasks(&row->required, &row->excluded, &match);
    if (s != 0) return s;
    *applies = platform_isApplicable(&match) ? 1u : 0u;
    return 0;
}
