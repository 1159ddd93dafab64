// Boot partition getters: redundancy and recovery flags, current and next partition and the
// partition versions, each read afresh from the engine's boot partition record.
#include "engine/hci.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/value_text.h"

namespace {

constexpr StringId STR_NOT_PRESENT = 494;
// State values of one partition entry. A state of 1, or one above 2, matches neither constant and
// is reported as an error.
constexpr uint32_t kPartitionPresent = 0;
constexpr uint32_t kPartitionNotPresent = 2;
constexpr uint32_t kMaxPartitions = 3;

// Bit masks for the one flags byte of the boot record, with one getter per bit.
constexpr uint8_t kFlagRedundancy = 1u << 0;
constexpr uint8_t kFlagMinimumRecovery = 1u << 1;
constexpr uint8_t kFlagReadOnlyRecovery = 1u << 2;
constexpr uint8_t kFlagRestoration = 1u << 3;

// Clears the caller's structure before the query, so that nothing left on the stack can be taken
// for engine data.
StatusCode readRecord(BootPartitionInfo* info) {
    *info = BootPartitionInfo{};
    return hci_getBootPartitionInfo(info, sizeof(BootPartitionInfo));
}

// Shared body of the four flag getters. The caller picks the bit, and value_enabled turns the test
// into text.
StatusCode flagState(char* value, uint32_t size, uint8_t flag) {
    if (value == nullptr) return STATUS_INTERNAL;
    BootPartitionInfo info;
    StatusCode status = readRecord(&info);
    if (status != STATUS_SUCCESS) return status;
    return value_enabled(value, size, (info.flags & flag) != 0);
}

// A partition byte shown counted from 1.
StatusCode partitionNumber(char* value, uint32_t size, bool next) {
    // Checked before the query, so a missing buffer costs no engine call.
    if (value == nullptr) return STATUS_INTERNAL;
    BootPartitionInfo info;
    StatusCode status = readRecord(&info);
    if (status != STATUS_SUCCESS) return status;
    // Widened to 32 bits to match %u, and raised by one: a stored 1 is printed as "2".
    const uint32_t number = uint32_t{next ? info.nextPartition : info.currentPartition} + 1;
    return value_compose(value, size, "%u", number);
}

}  // namespace

// The index counts from 0, and the bound of 3 keeps it within the entries this getter supports.
StatusCode GetBootPartitionVersion(uint32_t index, char* value, uint32_t size) {
    if (value == nullptr || index >= kMaxPartitions) return STATUS_INTERNAL;
    BootPartitionInfo info;
    StatusCode status = readRecord(&info);
    if (status != STATUS_SUCCESS) return status;
    // The count tells how many entries are filled. For index 2 it must be at least 3; with a count
    // of 2 the third entry would be just cleared memory, and its state 0 would read as present.
    if (info.count < index + 1) return STATUS_SHORT_REPLY;
    const BootPartitionRecord& record = info.records[index];
    if (record.state == kPartitionPresent)
        return value_compose(value, size, getString(STR_VERSION_FOUR_PART), uint32_t{record.major},
                             uint32_t{record.minor}, uint32_t{record.hotfix},
                             uint32_t{record.build});
    // An absent partition is a normal answer with its own text, not a failure.
    if (record.state == kPartitionNotPresent) return value_string(value, size, STR_NOT_PRESENT);
    return STATUS_INTERNAL;
}

StatusCode GetBootCriticalCodeRedundancy(char* value, uint32_t size) {
    return flagState(value, size, kFlagRedundancy);
}

StatusCode GetMinimumRecoveryMode(char* value, uint32_t size) {
    return flagState(value, size, kFlagMinimumRecovery);
}

StatusCode GetReadOnlyRecoveryPartition(char* value, uint32_t size) {
    return flagState(value, size, kFlagReadOnlyRecovery);
}

StatusCode GetFactoryDefaultsRestorationStatus(char* value, uint32_t size) {
    return flagState(value, size, kFlagRestoration);
}

StatusCode GetCurrentBootPartition(char* value, uint32_t size) {
    return partitionNumber(value, size, false);
}

StatusCode GetNextBootPartition(char* value, uint32_t size) {
    return partitionNumber(value, size, true);
}

StatusCode GetBootPartition1Version(char* value, uint32_t size) {
    return GetBootPartitionVersion(0, value, size);
}

StatusCode GetBootPartition2Version(char* value, uint32_t size) {
    return GetBootPartitionVersion(1, value, size);
}

StatusCode GetBootPartition3Version(char* value, uint32_t size) {
    return GetBootPartitionVersion(2, value, size);
}
