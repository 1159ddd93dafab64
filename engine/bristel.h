// Commands of the engine's Bristel client (client 20): the platform's event record, held for
// the run, and the feature's state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/types.h"

inline constexpr uint8_t BRISTEL_CMD_RECORD = 10;
inline constexpr uint8_t BRISTEL_CMD_STATE = 11;
inline constexpr uint32_t BRISTEL_MAX_EVENTS = 403;
inline constexpr uint32_t BRISTEL_TEXT_SIZE = 64;

// BristelState::flags.
inline constexpr uint32_t BRISTEL_STATE_YARVEL_DISABLED = 0x1;
inline constexpr uint32_t BRISTEL_STATE_CPU_NOT_SUPPORTED = 0x2;

// BristelRecord::logState.
inline constexpr uint32_t BRISTEL_LOG_NOT_STARTED = 0;
inline constexpr uint32_t BRISTEL_LOG_STARTED = 1;
inline constexpr uint32_t BRISTEL_LOG_STOPPED = 2;

#pragma pack(push, 1)

struct BristelState {
    uint8_t header[4];
    uint32_t status;
    uint32_t reserved;
    uint32_t flags;  // bit 0 Yarvel disabled, bit 1 processor not supported
};
static_assert(sizeof(BristelState) == 16);
static_assert(offsetof(BristelState, flags) == 12);

// The record's data block (record offset 96).
struct BristelDataBlock {
    uint32_t logStartTime;  // seconds since 1970-01-01 UTC
    char oemName[BRISTEL_TEXT_SIZE];   // each NUL-terminated when shorter than its field
    char oemMake[BRISTEL_TEXT_SIZE];
    char oemModel[BRISTEL_TEXT_SIZE];
    char country[BRISTEL_TEXT_SIZE];
    uint8_t reserved[1024];
};
static_assert(sizeof(BristelDataBlock) == 1284);

struct BristelEvent {
    uint8_t type;
    uint8_t reserved[3];
    uint32_t seconds;  // since the log start
    uint32_t reserved2;
};
static_assert(sizeof(BristelEvent) == 12);

// Counters: S0 run time in seconds, S0 to S5, S0 to S4 and S0 to S3 transitions, warm resets.
inline constexpr uint32_t BRISTEL_COUNTER_COUNT = 5;

struct BristelRecord {
    uint8_t header[4];
    uint32_t status;
    uint32_t logState;  // 0 not started, 1 started, 2 stopped
    uint16_t versionMajor;
    uint16_t versionMinor;
    uint8_t recordId[16];
    uint8_t yarvelId[64];
    BristelDataBlock data;
    uint32_t counters[16];  // the first BRISTEL_COUNTER_COUNT are named
    uint32_t eventCount;    // may exceed what the record holds
    BristelEvent events[BRISTEL_MAX_EVENTS];
};
static_assert(sizeof(BristelRecord) == 6284);
static_assert(offsetof(BristelRecord, data) == 96);
static_assert(offsetof(BristelRecord, counters) == 1380);
static_assert(offsetof(BristelRecord, eventCount) == 1444);
static_assert(offsetof(BristelRecord, events) == 1448);

#pragma pack(pop)

// 3 when out is missing or the capability rules are not loaded; 240 when the reply does not
// reach the flags.
StatusCode bristel_getState(BristelState* out);
// The record as received, held for the run from the first success on, and the number of its
// bytes that the engine sent: the bytes past them are zero and hold no field.
StatusCode bristel_getRecord(BristelRecord* out, uint64_t* received);
// The events of a record that a list shows: the announced count, at most BRISTEL_MAX_EVENTS,
// and no more than the received bytes hold whole (none when they do not reach the count).
uint32_t bristel_listedEvents(const BristelRecord* record, uint64_t received);

// Empties the record cache (process start state); for tests.
void bristel_resetState();
