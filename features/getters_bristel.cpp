// Bristel getters: the feature's state, the held record's identity, version and log state, the
// log start date, the OEM texts of its data block, the power-state counters and the event count.
#include <cstddef>

#include "engine/bristel.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/value_text.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"

namespace {

constexpr StringId STR_VERSION = 123;        // "%d.%d"
constexpr StringId STR_STARTED = 952;
constexpr StringId STR_STOPPED = 953;
constexpr StringId STR_DECIMAL = 962;        // "%d"
constexpr StringId STR_YARVEL_DISABLED = 1013;
constexpr StringId STR_CPU_NOT_SUPPORTED = 1014;
constexpr StringId STR_EMPTY_TEXT = 1026;    // two double quotes

// Sizes and offsets are taken from BristelRecord itself, so the length checks below follow a
// change in its layout.
constexpr size_t kYarvelIdBytes = sizeof(BristelRecord::yarvelId);
constexpr size_t kRecordIdBytes = sizeof(BristelRecord::recordId);
constexpr size_t kDataBlockOffset = offsetof(BristelRecord, data);

// The held record with the number of its bytes that the engine sent.
struct HeldRecord {
    // The structure has its full size even when the engine sent less, so a field may be used only
    // after a check against length.
    BristelRecord record;
    uint64_t length;
};

// Takes the caller's text buffer just to test it for null, which spares the getters built on it
// their own check.
StatusCode readRecord(char* value, HeldRecord* held) {
    if (value == nullptr) return STATUS_INTERNAL;
    *held = HeldRecord{};
    return bristel_getRecord(&held->record, &held->length);
}

// The record and its log state; 240 when the record stops before the log state.
StatusCode readLogState(char* value, HeldRecord* held, uint32_t* logState) {
    // Passes on the null check and the engine's status unchanged.
    StatusCode status = readRecord(value, held);
    if (status != STATUS_SUCCESS) return status;
    // The read is bounded by the received length. Without that, a log state that was not sent
    // could be read from the cleared structure as 0.
    return bytes_readU32(&held->record, held->length, offsetof(BristelRecord, logState), logState)
               ? STATUS_SUCCESS
               : STATUS_SHORT_REPLY;
}

// A u32 of the record (a counter or the event count): shown only while the log runs. An event
// count stands for the events it announces (at most the record's 403): they must have come too.
StatusCode logNumber(char* value, uint32_t size, size_t offset, bool eventCount) {
    HeldRecord held;
    uint32_t logState = 0;
    StatusCode status = readLogState(value, &held, &logState);
    if (status != STATUS_SUCCESS) return status;
    // A stopped log hides the numbers too, whereas the record id and yarvelId are refused only for
    // a log not yet started.
    if (logState != BRISTEL_LOG_STARTED) return value_string(value, size, STR_NOT_AVAILABLE);
    uint32_t number = 0;
    if (!bytes_readU32(&held.record, held.length, offset, &number)) return STATUS_SHORT_REPLY;
    // With a count of 10, ten listed events must have come, and 8 give a short reply. With a count
    // of 500 the requirement is capped at 403, but the number printed is still 500.
    if (eventCount &&
        bristel_listedEvents(&held.record, held.length) <
            (number < BRISTEL_MAX_EVENTS ? number : BRISTEL_MAX_EVENTS))
        return STATUS_SHORT_REPLY;
    // The cast gives the variadic call the signed type that %d expects.
    return value_compose(value, size, getString(STR_DECIMAL), static_cast<int32_t>(number));
}

StatusCode counter(char* value, uint32_t size, size_t index) {
    // Each counter takes 4 bytes, so index 2 lies 8 bytes after the start of the array.
    return logNumber(value, size, offsetof(BristelRecord, counters) + 4 * index, false);
}

// One OEM text field: up to its first NUL, at most the field's 64 characters.
StatusCode oemText(char* value, uint32_t size, size_t offset) {
    if (value == nullptr) return STATUS_INTERNAL;
    BristelDataBlock block;
    uint64_t received = 0;
    StatusCode status = GetBristelDataBlock(&block, &received);
    // The data block is filled for both of these statuses, so a log not yet started does not hide
    // the OEM texts.
    if (status != STATUS_SUCCESS && status != STATUS_BRISTEL_NOT_STARTED) return status;
    // One byte more than the field, because a text that uses all 64 characters has no NUL of its
    // own.
    char text[BRISTEL_TEXT_SIZE + 1] = {};
    // Bounded by the received bytes of the block, so a field that was cut off gives a short reply
    // instead of a partial text.
    if (!value_fieldText(&block, received, offset, BRISTEL_TEXT_SIZE, text, sizeof text))
        return STATUS_SHORT_REPLY;
    if (strutils_compareNoCase(text, "") == 0) return value_string(value, size, STR_EMPTY_TEXT);
    return value_text(value, size, text);
}

}  // namespace

// Hands out the data block of the held record. Both output arguments are filled for STATUS_SUCCESS
// and for STATUS_BRISTEL_NOT_STARTED; with another status, received is not written, so the caller
// must not use it.
StatusCode GetBristelDataBlock(BristelDataBlock* block, uint64_t* received) {
    if (block == nullptr || received == nullptr) return STATUS_INTERNAL;
    BristelRecord record = {};
    uint64_t length = 0;
    StatusCode status = bristel_getRecord(&record, &length);
    if (status != STATUS_SUCCESS) return status;
    uint32_t logState = 0;
    if (!bytes_readU32(&record, length, offsetof(BristelRecord, logState), &logState))
        return STATUS_SHORT_REPLY;
    memutils_set(block, 0, sizeof *block);
    // Copies the block at its full size, whatever the engine sent. The received count set below
    // tells the caller how much of it is real.
    status = memutils_copy(block, sizeof *block, &record.data, sizeof record.data);
    if (status != STATUS_SUCCESS) return status;
    *received = length > kDataBlockOffset ? length - kDataBlockOffset : 0;
    // Caps the count when the record runs on past the block. The line above has already turned a
    // record that ends before the block into 0, which keeps the unsigned subtraction from
    // wrapping.
    if (*received > sizeof *block) *received = sizeof *block;
    // The log state changes just the status here; the block is delivered either way.
    return logState == BRISTEL_LOG_NOT_STARTED ? STATUS_BRISTEL_NOT_STARTED : STATUS_SUCCESS;
}

StatusCode GetBristelState(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    BristelState state = {};
    StatusCode status = bristel_getState(&state);
    if (status != STATUS_SUCCESS) return status;
    // No flag set means enabled, so this start value survives when all the tests below fail.
    StringId text = STR_ENABLED;
    // The order matters when several flags are set: the CPU reason wins over the yarvel reason,
    // and the plain disabled text is left for the remaining flags.
    if (state.flags & BRISTEL_STATE_CPU_NOT_SUPPORTED) text = STR_CPU_NOT_SUPPORTED;
    else if (state.flags & BRISTEL_STATE_YARVEL_DISABLED) text = STR_YARVEL_DISABLED;
    else if (state.flags != 0) text = STR_DISABLED;
    return value_string(value, size, text);
}

StatusCode GetBristelId(char* value, uint32_t size) {
    HeldRecord held;
    uint32_t logState = 0;
    StatusCode status = readLogState(value, &held, &logState);
    if (status != STATUS_SUCCESS) return status;
    if (logState == BRISTEL_LOG_NOT_STARTED) return value_string(value, size, STR_NOT_AVAILABLE);
    // u32, u16, u16, then eight single bytes.
    constexpr size_t kId = offsetof(BristelRecord, recordId);
    const BristelRecord& r = held.record;
    uint32_t first = 0;
    uint16_t second = 0;
    uint16_t third = 0;
    // The last eight bytes are taken straight from the array further down, so the whole id must be
    // covered first. The three bounded reads take offsets 0, 4 and 6, and the single bytes start
    // at offset 8.
    if (!bytes_covers(held.length, kId, kRecordIdBytes) ||
        !bytes_readU32(&r, held.length, kId, &first) ||
        !bytes_readU16(&r, held.length, kId + 4, &second) ||
        !bytes_readU16(&r, held.length, kId + 6, &third))
        return STATUS_SHORT_REPLY;
    const uint8_t* id = r.recordId;
    return value_compose(value, size, getString(STR_UUID), first, second, third, id[8], id[9],
                         id[10], id[11], id[12], id[13], id[14], id[15]);
}

StatusCode GetLogState(char* value, uint32_t size) {
    HeldRecord held;
    uint32_t logState = 0;
    StatusCode status = readLogState(value, &held, &logState);
    if (status != STATUS_SUCCESS) return status;
    switch (logState) {
        case BRISTEL_LOG_NOT_STARTED: return value_string(value, size, STR_NOT_STARTED);
        case BRISTEL_LOG_STARTED: return value_string(value, size, STR_STARTED);
        case BRISTEL_LOG_STOPPED: return value_string(value, size, STR_STOPPED);
        default: return STATUS_INTERNAL;
    }
}

StatusCode GetBristelVersion(char* value, uint32_t size) {
    HeldRecord held;
    StatusCode status = readRecord(value, &held);
    if (status != STATUS_SUCCESS) return status;
    uint16_t major = 0;
    uint16_t minor = 0;
    // Both halves must have been received; a major number alone is not shown.
    if (!bytes_readU16(&held.record, held.length, offsetof(BristelRecord, versionMajor), &major) ||
        !bytes_readU16(&held.record, held.length, offsetof(BristelRecord, versionMinor), &minor))
        return STATUS_SHORT_REPLY;
    return value_compose(value, size, getString(STR_VERSION), static_cast<int>(major),
                         static_cast<int>(minor));
}

StatusCode GetYarvel(char* value, uint32_t size) {
    HeldRecord held;
    uint32_t logState = 0;
    StatusCode status = readLogState(value, &held, &logState);
    if (status != STATUS_SUCCESS) return status;
    if (logState == BRISTEL_LOG_NOT_STARTED) return value_string(value, size, STR_NOT_AVAILABLE);
    if (!bytes_covers(held.length, offsetof(BristelRecord, yarvelId), kYarvelIdBytes))
        return STATUS_SHORT_REPLY;
    // Two hex digits for each byte and one place for the NUL, so n bytes need 2n + 1 characters.
    char hex[2 * kYarvelIdBytes + 1] = {};
    status = strutils_convertBytesArrayToHex(nullptr, held.record.yarvelId, kYarvelIdBytes, hex,
                                             sizeof hex);
    if (status != STATUS_SUCCESS) return status;
    return value_compose(value, size, getString(STR_TEXT), hex);
}

StatusCode GetLogStartDate(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    BristelDataBlock block;
    uint64_t received = 0;
    StatusCode status = GetBristelDataBlock(&block, &received);
    // Must come before the general status test, which would otherwise pass this ordinary state on
    // as a failure.
    if (status == STATUS_BRISTEL_NOT_STARTED) return value_string(value, size, STR_NOT_AVAILABLE);
    if (status != STATUS_SUCCESS) return status;
    uint32_t start = 0;
    if (!bytes_readU32(&block, received, offsetof(BristelDataBlock, logStartTime), &start))
        return STATUS_SHORT_REPLY;
    // A result of 0 from the formatter is treated as failure.
    if (timeutils_formatUtc(value, size, getString(STR_UTC_TIME), start) == 0)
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

// The argument is a position in the record's counter array, not a byte offset.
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
    // The last argument turns on the check that the announced events were received; the counters
    // pass false.
    return logNumber(value, size, offsetof(BristelRecord, eventCount), true);
}
