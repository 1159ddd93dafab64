// Commands of the engine's firmware-update client (client 25): the firmware partition table.
#pragma once

#include <cstdint>

#include "foundation/types.h"

inline constexpr uint32_t FWUPDATE_TABLE_REPLY_SIZE = 1000;
inline constexpr uint32_t FWUPDATE_COUNT_OFFSET = 20;
inline constexpr uint32_t FWUPDATE_RECORDS_OFFSET = 24;
inline constexpr uint32_t FWUPDATE_MAX_RECORDS = 20;  // what the 1000-byte reply can hold

#pragma pack(push, 1)
struct FwUpdatePartitionRecord {
    uint32_t tag;  // four characters as stored ("WCOD", "LOCL")
    uint8_t reserved4[12];
    uint32_t id;  // 16: "WCOD" installed configuration id, "LOCL" language id
    uint8_t reserved20[4];
    uint32_t secondId;  // 24: "WCOD" second configuration id
    uint8_t reserved28[20];
};
static_assert(sizeof(FwUpdatePartitionRecord) == 48);
#pragma pack(pop)

// The whole 1000-byte reply; a reply of another message type gives 328.
StatusCode fwupdate_getPartitionTable(uint8_t reply[FWUPDATE_TABLE_REPLY_SIZE]);
// The records of the table: count gets the engine's record count; 40 when it exceeds the
// capacity or what the reply can hold (the count stays written).
StatusCode fwupdate_getPartitionList(FwUpdatePartitionRecord* records, uint32_t capacity,
                                     uint32_t* count);
// The two ids of the first "WCOD" record; both outputs untouched when there is none.
StatusCode fwupdate_getWcodConfigIds(uint32_t* installedId, uint32_t* secondId);
