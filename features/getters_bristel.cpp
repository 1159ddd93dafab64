// Bristel getters: the feature's state, the held record's identity, version and log state, the
// log start date, the OEM texts of its data block, the power-state counters and the event count.
#include <cstddef>
#include <cstring>

#include "engine/bristel.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/value_text.h"
#include "foundation/memutils.h"

namespace {

constexpr StringId STR_VERSION = 123;        // "%d.%d"
constexpr StringId STR_STARTED = 952;
constexpr StringId STR_STOPPED = 953;
constexpr StringId STR_DECIMAL = 962;        // "%d"
constexpr StringId STR_YARVEL_DISABLED = 1013;
constexpr StringId STR_CPU_NOT_SUPPORTED = 1014;
constexpr StringId STR_EMPTY_TEXT = 1026;    // two double quotes

constexpr size_t kYarvelIdBytes = sizeof(BristelRecord::yarvelId);

StatusCode readRecord(char* value, BristelRecord* record) {
    if (value == nullptr) return STATUS_INTERNAL;
    *record = BristelRecord{};
    return bristel_getRecord(record);
}

uint16_t getU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t getU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A u32 of the record (a counter or the event count): shown only while the log runs.
StatusCode logNumber(char* value, uint32_t size, size_t offset) {
    BristelRecord record;
    StatusCode status = readRecord(value, &record);
    if (status != STATUS_SUCCESS) return status;
    if (record.logState != BRISTEL_LOG_STARTED)
        return value_string(value, size, STR_NOT_AVAILABLE);
    const uint32_t number = getU32(reinterpret_cast<const uint8_t*>(&record) + offset);
    return value_compose(value, size, getString(STR_DECIMAL), static_cast<int32_t>(number));
}

StatusCode counter(char* value, uint32_t size, size_t index) {
    return logNumber(value, size, offsetof(BristelRecord, counters) + 4 * index);
}

// One OEM text field: up to its first NUL, at most the field's 64 characters.
StatusCode oemText(char* value, uint32_t size, size_t offset) {
    if (value == nullptr) return STATUS_INTERNAL;
    BristelDataBlock block;
    StatusCode status = GetBristelDataBlock(&block);
    if (status != STATUS_SUCCESS && status != STATUS_BRISTEL_NOT_STARTED) return status;
    char text[BRISTEL_TEXT_SIZE + 1] = {};
    std::memcpy(text, reinterpret_cast<const uint8_t*>(&block) + offset, BRISTEL_TEXT_SIZE);
    if (strutils_compareNoCase(text, "") == 0) return value_string(value, size, STR_EMPTY_TEXT);
    return value_text(value, size, text);
}

}  // namespace

StatusCode GetBristelDataBlock(BristelDataBlock* block) {
    if (block == nullptr) return STATUS_INTERNAL;
    BristelRecord record = {};
    StatusCode status = bristel_getRecord(&record);
    if (status != STATUS_SUCCESS) return status;
    memutils_set(block, 0, sizeof *block);
    status = memutils_copy(block, sizeof *block, &record.data, sizeof record.data);
    if (status != STATUS_SUCCESS) return status;
    return record.logState == BRISTEL_LOG_NOT_STARTED ? STATUS_BRISTEL_NOT_STARTED
                                                       : STATUS_SUCCESS;
}

StatusCode GetBristelState(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    BristelState state = {};
    StatusCode status = bristel_getState(&state);
    if (status != STATUS_SUCCESS) return status;
    StringId text = STR_ENABLED;
    if (state.flags & BRISTEL_STATE_CPU_NOT_SUPPORTED) text = STR_CPU_NOT_SUPPORTED;
    else if (state.flags & BRISTEL_STATE_YARVEL_DISABLED) text = STR_YARVEL_DISABLED;
    else if (state.flags != 0) text = STR_DISABLED;
    return value_string(value, size, text);
}

StatusCode GetBristelId(char* value, uint32_t size) {
    BristelRecord record;
    StatusCode status = readRecord(value, &record);
    if (status != STATUS_SUCCESS) return status;
    if (record.logState == BRISTEL_LOG_NOT_STARTED)
        return value_string(value, size, STR_NOT_AVAILABLE);
    const uint8_t* id = record.recordId;
    return value_compose(value, size, getString(STR_UUID), getU32(id), getU16(id + 4),
                         getU16(id + 6), id[8], id[9], id[10], id[11], id[12], id[13], id[14],
                         id[15]);
}

StatusCode GetLogState(char* value, uint32_t size) {
    BristelRecord record;
    StatusCode status = readRecord(value, &record);
    if (status != STATUS_SUCCESS) return status;
    switch (record.logState) {
        case BRISTEL_LOG_NOT_STARTED: return value_string(value, size, STR_NOT_STARTED);
        case BRISTEL_LOG_STARTED: return value_string(value, size, STR_STARTED);
        case BRISTEL_LOG_STOPPED: return value_string(value, size, STR_STOPPED);
        default: return STATUS_INTERNAL;
    }
}

StatusCode GetBristelVersion(char* value, uint32_t size) {
    BristelRecord record;
    StatusCode status = readRecord(value, &record);
    if (status != STATUS_SUCCESS) return status;
    return value_compose(value, size, getString(STR_VERSION),
                         static_cast<int>(record.versionMajor),
                         static_cast<int>(record.versionMinor));
}

StatusCode GetYarvel(char* value, uint32_t size) {
    BristelRecord record;
    StatusCode status = readRecord(value, &record);
    if (status != STATUS_SUCCESS) return status;
    if (record.logState == BRISTEL_LOG_NOT_STARTED)
        return value_string(value, size, STR_NOT_AVAILABLE);
    char hex[2 * kYarvelIdBytes + 1] = {};
    status = strutils_convertBytesArrayToHex(nullptr, record.yarvelId, kYarvelIdBytes, hex,
                                             sizeof hex);
    if (status != STATUS_SUCCESS) return status;
    return value_compose(value, size, getString(STR_TEXT), hex);
}

StatusCode GetLogStartDate(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    BristelDataBlock block;
    StatusCode status = GetBristelDataBlock(&block);
    if (status == STATUS_BRISTEL_NOT_STARTED) return value_string(value, size, STR_NOT_AVAILABLE);
    if (status != STATUS_SUCCESS) return status;
    if (timeutils_formatUtc(value, size, getString(STR_UTC_TIME), block.logStartTime) == 0)
        return STATUS_INTERNAL;
    return STATUS_SUCCESS;
}

StatusCode GetOemName(char* value, uint32_t size) {
    return oemText(value, size, offsetof(BristelDataBlock, oemName));
}

StatusCode GetOemMake(char* value, uint32_t size) {
    return oemText(value, size, offsetof(BristelDataBlock, oemMake));
}

StatusCode GetOemModel(char* value, uint32_t size) {
    return oemText(value, size, offsetof(BristelDataBlock, oemModel));
}

StatusCode GetCountryOfManufacturer(char* value, uint32_t size) {
    return oemText(value, size, offsetof(BristelDataBlock, country));
}

StatusCode GetS0RunTimeInSeconds(char* value, uint32_t size) { return counter(value, size, 0); }

StatusCode GetS0ToS5TransitionCount(char* value, uint32_t size) {
    return counter(value, size, 1);
}

StatusCode GetS0ToS4TransitionCount(char* value, uint32_t size) {
    return counter(value, size, 2);
}

StatusCode GetS0ToS3TransitionCount(char* value, uint32_t size) {
    return counter(value, size, 3);
}

StatusCode GetWarmResetCount(char* value, uint32_t size) { return counter(value, size, 4); }

StatusCode GetBristelEventCount(char* value, uint32_t size) {
    return logNumber(value, size, offsetof(BristelRecord, eventCount));
}
