// Value names of the firmware status register fields.
#pragma once

#include <cstdint>

struct FwStsValueName {
    const char* text;
    uint8_t withNumber;  // 1: the line carries the field's value as " (%lu)"
};

extern const FwStsValueName kCurrentStateTable[16];      // register 1 bits 0-3
extern const FwStsValueName kMemoryStateTable[8];        // register 1 bits 6-8
extern const FwStsValueName kErrorCodeTable[16];         // register 1 bits 12-15
extern const FwStsValueName kOperationModeTable[16];     // register 1 bits 16-19
extern const FwStsValueName kLoadingPhaseTable[16];      // register 2 bits 28-31
extern const FwStsValueName kReplayProtectionTable[8];   // register 3 bits 11-13

// Loading phase status names, by phase: BringUp names first, then RBE, then power events.
// An empty text means the status has no name.
inline constexpr uint32_t kBringUpNameCount = 152;
inline constexpr uint32_t kRbeNameCount = 40;
inline constexpr uint32_t kPowerEventNameCount = 110;
inline constexpr uint32_t kBringUpNameFirst = 0;
inline constexpr uint32_t kRbeNameFirst = kBringUpNameCount;
inline constexpr uint32_t kPowerEventNameFirst = kBringUpNameCount + kRbeNameCount;
inline constexpr uint32_t kLoadingPhaseStatusNameCount =
    kBringUpNameCount + kRbeNameCount + kPowerEventNameCount;
extern const char* const kLoadingPhaseStatusNames[kLoadingPhaseStatusNameCount];
