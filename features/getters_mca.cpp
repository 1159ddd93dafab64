// MCA getters: the fuse state check, the platform binding signature status, the storage
// device type and the replay-protection state of the flash.
#include <cstring>
#include <ctime>

#include "engine/mca.h"
#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/value_text.h"
#include "foundation/bytes.h"
#include "foundation/fileio.h"
#include "foundation/memutils.h"

namespace {

constexpr StringId STR_CANNOT_RETRIEVE_FUSES = 113;
constexpr StringId STR_FUSES_CLEAN = 114;
constexpr StringId STR_FUSES_DIRTY = 115;
constexpr StringId STR_SUPPORTED = 150;
constexpr StringId STR_VERIFICATION_SUCCESSFUL = 964;
constexpr StringId STR_INVALID_SIGNATURE = 965;
constexpr StringId STR_MISMATCHING_SIGNATURE = 966;
constexpr StringId STR_SIGNATURE_READ_FAILED = 967;
constexpr StringId STR_POST_BIND = 1113;
constexpr StringId STR_PRE_BIND = 1114;

constexpr MessageHeader kFuseDumpRequest = messageHeader_make(MCA_GROUP, MCA_CMD_FUSE_DUMP);
constexpr uint32_t kFuseGroupSize = 4;
// The dump text holds at most 4094 characters: 454 lines of eight digits and a line end.
constexpr size_t kDumpTextSize = 4095;
constexpr const char* kDumpLineFormat = "%x%x%x%x%x%x%x%x\n";
constexpr const char* kDumpFileFormat = "FpfState_%Y-%m-%d_%H-%M-%S.txt";

// Fuse words that may be set: four data bytes at group * 128 + word index * 4.
struct ExpectedFuse {
    uint32_t group;
    uint32_t wordIndex;
    uint32_t unused;
};
struct ExpectedFuses {
    uint32_t count;
    ExpectedFuse rows[3];
};
constexpr ExpectedFuses ExpectedFuseTable = {3, {{0, 28, 0}, {0, 31, 0}, {2, 0, 0}}};
constexpr uint64_t kFuseGroupBytes = 128;

constexpr uint8_t kArbSvnUsage = 3;
constexpr uint32_t kArbSvnCapacity = 1024;

// One line per 4-byte group: low then high nibble of each byte. Bytes past the data, in a
// last short group, read as 0.
StatusCode buildDumpText(const uint8_t* data, uint64_t length, char* text) {
    text[0] = '\0';
    for (uint64_t start = 0; start < length; start += kFuseGroupSize) {
        uint8_t group[kFuseGroupSize] = {};
        for (uint32_t i = 0; i < kFuseGroupSize && start + i < length; ++i) group[i] = data[start + i];
        char line[16] = {};
        StatusCode status = strutils_compose(
            nullptr, line, sizeof line, sizeof line - 1, kDumpLineFormat, group[0] & 0xFu,
            group[0] >> 4, group[1] & 0xFu, group[1] >> 4, group[2] & 0xFu, group[2] >> 4,
            group[3] & 0xFu, group[3] >> 4);
        if (status != STATUS_SUCCESS) return status;
        status = strutils_concat(nullptr, text, kDumpTextSize, line);
        if (status != STATUS_SUCCESS) return status;
    }
    return STATUS_SUCCESS;
}

// Clears the expected fuse words and tells whether any data byte is still set.
bool unexpectedFusesSet(uint8_t* data, uint64_t length) {
    for (uint32_t r = 0; r < ExpectedFuseTable.count; ++r) {
        const ExpectedFuse& row = ExpectedFuseTable.rows[r];
        const uint64_t position = row.group * kFuseGroupBytes + uint64_t{row.wordIndex} * 4;
        if (position + 3 < length) memutils_set(data + position, 0, kFuseGroupSize);
    }
    for (uint64_t i = 0; i < length; ++i) {
        if (data[i] != 0) return true;
    }
    return false;
}

// The dump text into "FpfState_<UTC date and time>.txt" in the current directory.
StatusCode writeDumpFile(const char* text) {
    Timestamp now = {};
    StatusCode status = timeutils_getTimestamp(&now);
    if (status != STATUS_SUCCESS) return status;
    const std::time_t seconds = static_cast<std::time_t>(now.seconds);
    const std::tm* utc = std::gmtime(&seconds);
    if (utc == nullptr) return STATUS_INTERNAL;
    char name[64] = {};
    if (std::strftime(name, sizeof name, kDumpFileFormat, utc) == 0) return STATUS_INTERNAL;
    return fileio_writeFile(name, text, static_cast<uint32_t>(std::strlen(text)));
}

// The fuse dump exchange on a kept connection; buffer and connection are the caller's.
StatusCode fuseState(char* value, uint32_t size, QuorlConnection* connection, void** buffer) {
    StatusCode status = quorl_connectClient(QUORL_CLIENT_MCA, connection);
    if (status != STATUS_SUCCESS) return status;
    uint64_t capacity = 0;
    status = quorl_allocMessageBuffer(connection, buffer, &capacity);
    if (status != STATUS_SUCCESS) return status;
    const MessageHeader request = kFuseDumpRequest;
    uint64_t received = capacity;
    status = quorl_sendReceive(connection, &request, sizeof request, *buffer, &received,
                               QUORL_TIMEOUT_MS);
    if (status != STATUS_SUCCESS) return status;
    uint8_t* reply = static_cast<uint8_t*>(*buffer);
    // The buffer is zero-filled: a result code the reply does not reach reads as 0.
    const uint8_t code = bytes_u8(reply, capacity, MESSAGE_HEADER_RESULT_OFFSET);
    if (quorl_mapResultToStatus(code, QUORL_CLIENT_MCA) != STATUS_SUCCESS)
        return value_string(value, size, STR_CANNOT_RETRIEVE_FUSES);

    // The engine's length is tested in 64 bits, so no length can wrap the test.
    if (received < MCA_FUSE_DUMP_DATA_OFFSET) return STATUS_SHORT_REPLY;
    const uint64_t length = bytes_u32(reply, received, MCA_FUSE_DUMP_LENGTH_OFFSET);
    if (length == 0 || length + MCA_FUSE_DUMP_DATA_OFFSET > received) return STATUS_SHORT_REPLY;
    uint8_t* data = reply + MCA_FUSE_DUMP_DATA_OFFSET;

    static char text[kDumpTextSize];
    status = buildDumpText(data, length, text);
    if (status != STATUS_SUCCESS) return status;
    if (!unexpectedFusesSet(data, length)) return value_string(value, size, STR_FUSES_CLEAN);
    status = value_string(value, size, STR_FUSES_DIRTY);
    if (status != STATUS_SUCCESS) return status;
    return writeDumpFile(text);
}

// The storage status word (reply bytes 4-7).
StatusCode storageWord(char* value, uint32_t* word) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint8_t reply[MCA_STORAGE_STATUS_REPLY_SIZE] = {};
    StatusCode status = mca_getStorageStatus(reply);
    if (status != STATUS_SUCCESS) return status;
    *word = bytes_u32(reply, sizeof reply, MCA_STORAGE_STATUS_WORD_OFFSET);
    return STATUS_SUCCESS;
}

using StorageField = uint32_t (*)(uint32_t word);

// A one-bit field of the storage status word as one of two texts.
StatusCode storageFlag(char* value, uint32_t size, StorageField field, StringId set,
                       StringId clear) {
    uint32_t word = 0;
    StatusCode status = storageWord(value, &word);
    if (status != STATUS_SUCCESS) return status;
    return value_string(value, size, field(word) ? set : clear);
}

// A counter field of the storage status word as "%d".
StatusCode storageNumber(char* value, uint32_t size, StorageField field) {
    uint32_t word = 0;
    StatusCode status = storageWord(value, &word);
    if (status != STATUS_SUCCESS) return status;
    return value_compose(value, size, "%d", static_cast<int>(field(word)));
}

// The first usage-3 ARB SVN entry, or none when the list or the feature has none.
StatusCode arbSvnUsage3(char* value, bool* found, ArbSvnEntry* entry) {
    if (value == nullptr) return STATUS_INTERNAL;
    static ArbSvnEntry entries[kArbSvnCapacity];
    memutils_set(entries, 0, sizeof entries);
    uint64_t count = 0;
    StatusCode status = mca_getArbSvnEntries(entries, kArbSvnCapacity, &count, kArbSvnUsage);
    *found = false;
    if (status == STATUS_ARB_SVN_DISABLED || status == STATUS_FVC_SVN_DISABLED)
        return STATUS_SUCCESS;
    if (status != STATUS_SUCCESS) return status;
    const uint32_t index = arbsvn_findUsage(entries, count, kArbSvnUsage);
    if (index < count) {
        *found = true;
        *entry = entries[index];
    }
    return STATUS_SUCCESS;
}

StatusCode arbSvnValue(char* value, uint32_t size, bool minimum) {
    bool found = false;
    ArbSvnEntry entry = 0;
    StatusCode status = arbSvnUsage3(value, &found, &entry);
    if (status != STATUS_SUCCESS) return status;
    if (!found) return value_enabled(value, size, false);
    const uint8_t svn = minimum ? arbsvn_minimumSvn(entry) : arbsvn_executingSvn(entry);
    return value_compose(value, size, "%d", static_cast<int>(svn));
}

}  // namespace

StatusCode GetFpfState(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    QuorlConnection connection = {};
    void* buffer = nullptr;
    StatusCode status = fuseState(value, size, &connection, &buffer);
    memutils_free(buffer);
    quorl_disconnect(&connection);
    return status;
}

StatusCode GetPlatformBindingStatus(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    switch (mca_getBindingSignatureStatus()) {
        case STATUS_SUCCESS: return value_string(value, size, STR_VERIFICATION_SUCCESSFUL);
        case STATUS_INVALID_SIGNATURE: return value_string(value, size, STR_INVALID_SIGNATURE);
        case STATUS_SIGNATURE_MISMATCH:
            return value_string(value, size, STR_MISMATCHING_SIGNATURE);
        case STATUS_SIGNATURE_READ_FAILED:
            return value_string(value, size, STR_SIGNATURE_READ_FAILED);
        case STATUS_FEATURE_DISABLED: return value_enabled(value, size, false);
        default: return STATUS_INTERNAL;
    }
}

StatusCode GetStorageDeviceType(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t type = STORAGE_TYPE_INVALID;
    StatusCode status = mca_getStorageDeviceType(&type);
    if (status != STATUS_SUCCESS) return status;
    return value_text(value, size, storage_getTypeName(type));
}

StatusCode GetRpmc(char* value, uint32_t size) {
    return storageFlag(value, size, storage_replayProtectionSupported, STR_SUPPORTED,
                       STR_UNSUPPORTED);
}

StatusCode GetRpmcBindCounter(char* value, uint32_t size) {
    return storageNumber(value, size, storage_bindCounter);
}

StatusCode GetRpmcBindStatus(char* value, uint32_t size) {
    return storageFlag(value, size, storage_isBound, STR_POST_BIND, STR_PRE_BIND);
}

StatusCode GetRpmcRebind(char* value, uint32_t size) {
    return storageFlag(value, size, storage_rebindSupported, STR_SUPPORTED, STR_UNSUPPORTED);
}

StatusCode GetRpmcReplayProtectionMaxRebind(char* value, uint32_t size) {
    return storageNumber(value, size, storage_maxRebinds);
}

StatusCode GetArbSvnUsage3ExecutingSvn(char* value, uint32_t size) {
    return arbSvnValue(value, size, false);
}

StatusCode GetArbSvnUsage3MinimumSvn(char* value, uint32_t size) {
    return arbSvnValue(value, size, true);
}
