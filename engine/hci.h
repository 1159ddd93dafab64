// Commands of the engine's HCI client (client 22).
#pragma once

#include <cstdint>

#include "foundation/types.h"

#pragma pack(push, 1)

// One version as the engine stores it; shown as major.minor.hotfix.build.
struct FwVersionQuad {
    uint16_t minor;
    uint16_t major;
    uint16_t build;
    uint16_t hotfix;
};

// Bytes 4 to 27 of the firmware version reply.
struct FwVersion {
    FwVersionQuad code;    // firmware code version
    FwVersionQuad second;  // not read
    FwVersionQuad ulmar;   // the Ulmar version
};
static_assert(sizeof(FwVersion) == 24);

struct BootPartitionRecord {
    uint16_t major;
    uint16_t minor;
    uint16_t hotfix;
    uint16_t build;
    uint32_t state;  // 0 present, 2 not present
    uint8_t reserved[20];
};
static_assert(sizeof(BootPartitionRecord) == 32);

// The whole boot partition reply, header included.
struct BootPartitionInfo {
    uint32_t header;
    uint8_t count;             // 1 to 3
    uint8_t currentPartition;  // counted from 0
    uint8_t nextPartition;
    uint8_t flags;  // bit 0 redundancy, 1 minimum recovery, 2 read-only recovery, 3 restoration
    BootPartitionRecord records[3];
};
static_assert(sizeof(BootPartitionInfo) == 104);

// The whole chipset information reply, header included.
struct ChipsetInfo {
    uint32_t header;
    uint16_t deviceId;   // 4
    uint8_t reserved6[3];
    uint8_t revision;    // 9
    uint8_t reserved10[2];
    uint8_t flags;       // 12: bits 0-1 SKU type, bit 4 unlocked
    uint8_t reserved13[3];
    uint32_t replacement;  // 16: bits 0-6 counter, bit 7 state
};
static_assert(sizeof(ChipsetInfo) == 20);

// Flash region access words: 0 BIOS, 1 Kael, 2 GbE, 3, 4 EC, 5.
struct RegionAccessTable {
    uint32_t words[6];
};
static_assert(sizeof(RegionAccessTable) == 24);

struct SpiFlashInfo {
    uint32_t componentCount;
    uint32_t jedecId1;
    uint32_t jedecId2;
};
static_assert(sizeof(SpiFlashInfo) == 12);

struct PartitionVersion {
    uint16_t major;
    uint16_t minor;
    uint16_t hotfix;
    uint16_t build;
};

struct PartitionInfo {
    uint32_t tag;  // four characters in storage order
    uint8_t reserved4[8];
    PartitionVersion version;  // 12
    uint8_t reserved20[4];
    uint32_t tcbSvn;  // 24
    uint8_t reserved28[60];
};
static_assert(sizeof(PartitionInfo) == 88);

#pragma pack(pop)

// Requests carry their u32 argument (information type, partition tag) at offset 4; the reset
// reason, boot state and one-byte replies carry their value there too.
inline constexpr uint32_t HCI_ARGUMENT_OFFSET = 4;
inline constexpr uint32_t HCI_VALUE_OFFSET = 4;
// Partition records reply: MessageHeader, u32 record count, the records.
inline constexpr uint32_t HCI_PARTITION_COUNT_OFFSET = 4;
inline constexpr uint32_t HCI_PARTITION_RECORDS_OFFSET = 8;

// HCI information types of group 0xFF command 0x24.
inline constexpr uint32_t HCI_HWINFO_REGION_ACCESS = 0;
inline constexpr uint32_t HCI_HWINFO_GBE_VERSION = 1;
inline constexpr uint32_t HCI_HWINFO_SPI_FLASH = 2;

// Partition tag from its four characters ("LOCL" -> 0x4C434F4C).
constexpr uint32_t hci_partitionTag(const char (&name)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[3])) << 24;
}

StatusCode hci_getFwVersion(FwVersion* out);
StatusCode hci_getLastResetReason(uint32_t* out);
// which 0: 1 when boot state bit 0 is clear (EOP); which 1: the same for bit 1 (CBD).
StatusCode hci_getBiosBootState(uint32_t which, uint32_t* out);
// type 0: RegionAccessTable, 1: u16 GbE version, 2: SpiFlashInfo.
StatusCode hci_getHwInfo(uint32_t type, void* out);
StatusCode hci_getRegionAccess(uint32_t index, uint32_t* out);
StatusCode hci_getGbeVersion(uint16_t* out);
// size must be sizeof(BootPartitionInfo); out holds the reply also when a check fails.
StatusCode hci_getBootPartitionInfo(BootPartitionInfo* out, uint32_t size);
// Held for the run from the first success on.
StatusCode hci_getChipsetInfo(ChipsetInfo* out);
// tag 0 asks for every partition; capacity in records.
StatusCode hci_getPartitionInfo(PartitionInfo* out, uint32_t capacity, uint32_t* count,
                                uint32_t tag);

// Reached by no run mode.
StatusCode hci_queryF0Cmd14(uint32_t* out);
StatusCode kaelcmd_stubByteValue(uint32_t* out);

// Empties the chipset information cache (process start state); for tests.
void hci_resetState();
