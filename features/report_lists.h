// The report's lists (IUP versions, ARB SVN entries, Bristel events) and the operations that
// find one entry by its label and show it. The list getters are declared in getters.h.
#pragma once

#include <cstdint>

#include "engine/arb_usage.h"
#include "engine/bristel.h"
#include "engine/hci.h"
#include "engine/mca.h"
#include "features/settings_display.h"
#include "foundation/types.h"

// IUPs: partitions of the engine's partition list that this table names, in listing order.
struct IupTagRow {
    uint32_t tag;  // four characters as stored in a PartitionInfo record
    char name[12];
};
// The rows, then the end row {0xFFFF, "UNKNOWN"}, which names no partition and is not listed.
extern const IupTagRow IupTagTable[];
extern const uint32_t IupTagCount;  // 22, the end row not counted
inline constexpr uint32_t IUP_TAG_END = 0xFFFF;
inline constexpr uint32_t IUP_PARTITION_CAPACITY = 22;

// Bristel event types: the name of each and how it changes the event time mode.
struct BristelEventType {
    uint8_t type;
    StringId name;
    uint32_t timeMode;  // 0: leaves the mode; 1 or 2: the mode it sets
};
extern const BristelEventType BristelEventTypes[];
extern const uint32_t BristelEventTypeCount;  // 12
inline constexpr StringId BRISTEL_INVALID_EVENT_NAME = 988;

// How an event's time is shown; process-wide, changed only by ShowBristelEvent.
enum BristelEventTimeMode : uint32_t {
    EVENT_TIME_UTC = 0,                // log start + seconds, as UTC
    EVENT_TIME_AT_PRTC_RESET = 1,      // "Unknown", then EVENT_TIME_SINCE_PRTC_RESET
    EVENT_TIME_AT_FAILURE = 2,         // "Unknown", then EVENT_TIME_SINCE_FAILURE
    EVENT_TIME_SINCE_PRTC_RESET = 3,   // "<seconds> Seconds since PRTC Reset event"
    EVENT_TIME_SINCE_FAILURE = 4,      // "<seconds> Seconds since Failure event"
};
uint32_t reportlists_eventTimeMode();

inline constexpr uint32_t ARB_SVN_ENTRY_CAPACITY = 11;

// The IUP whose "<name> FW Version" label equals name ignoring case, shown by mode.
// 3 without a name; the partition query's failure; 67 when no IUP has that label.
StatusCode FindIupVersion(const char* name, uint32_t mode);
// The version of the first record with the tag, labelled "<name> FW Version", shown by mode;
// 0 with nothing written when no record has the tag. 3 without records or name.
StatusCode ShowIupVersion(uint32_t tag, const PartitionInfo* records, uint32_t count,
                          const char* name, uint32_t mode);

// The first entry of the row's usage (at most the first 11 entries), labelled "    <usage>",
// shown by mode; 0 with nothing shown when there is none. 3 without entries or row.
StatusCode ShowArbSvnEntry(const ArbUsageRow* row, const ArbSvnEntry* entries, uint64_t count,
                           uint32_t mode);
// FindArbUsage (engine/arb_usage.h) finds the usage row by name.

// The event whose "Bristel Event [i]" label equals name ignoring case, as a report line.
// 3 without a name; the record's failure; 67 when no event has that label.
StatusCode FindBristelEvent(const char* name);
// Event `index` as a report child line "Bristel Event [index]" with its name and time.
StatusCode ShowBristelEvent(const BristelEvent* event, uint32_t index, uint32_t logStartTime);

// The event time mode back at 0 (process start state); for tests.
void reportlists_resetState();
