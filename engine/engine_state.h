// Engine state from firmware status register 1: the wait for initialisation, the state
// derivation, and the read-and-show of the six registers.
#pragma once

#include <cstdint>

#include "foundation/types.h"

// Engine state derived from register 1.
using FwInitState = uint32_t;
inline constexpr FwInitState FW_INIT_NORMAL = 0;
inline constexpr FwInitState FW_INIT_RECOVERY = 1;
inline constexpr FwInitState FW_INIT_DISABLED = 2;

// Register 1 bit 9: initialisation complete. Register 6 bit 30: FPF committed.
inline constexpr uint32_t FWSTS_REG1_INIT_COMPLETE = 1u << 9;
inline constexpr uint32_t FWSTS_REG6_FPF_COMMITTED = 1u << 30;

// Passes of read and 500 ms wait after the first read.
inline constexpr uint32_t FWSTS_INIT_POLL_PASSES = 10;
inline constexpr uint32_t FWSTS_INIT_POLL_INTERVAL_MS = 500;

// Modes of fwsts_readAndShow / fwsts_showRegisters: 0 and 1 read only, 2 also prints.
inline constexpr uint32_t FWSTS_SHOW_QUIET = 0;
inline constexpr uint32_t FWSTS_SHOW_SILENT = 1;
inline constexpr uint32_t FWSTS_SHOW_PRINT = 2;

// Recovery (bits 0-3 equal 2) wins over disabled (bits 16-19 equal 2, 3, 4, 5 or 7).
FwInitState fwsts_stateFromRegister1(uint32_t reg1);

// One read of register 1, then at most ten passes of read and 500 ms wait until bit 9 is set.
// The state comes from the last value read; a register that never shows bit 9 is not an
// error. A read failure is returned with the state unwritten.
StatusCode fwsts_waitInitComplete(int allowSmbios, FwInitState* state);

// Reads the six registers (register 1 through the driver, else all six from SMBIOS) and, in
// mode 2, prints them with their decoding.
StatusCode fwsts_readAndShow(uint32_t mode);

// The printing part of fwsts_readAndShow: six register lines, a blank line and the decoded
// text (its heading only with -VERBOSE). count must be 6, mode at most 2.
StatusCode fwsts_showRegisters(const uint32_t* registers, uint32_t count, uint32_t mode);

// Register 6 bit 30 as 0 or 1, read through the driver only.
StatusCode fwsts_isFpfCommitted(uint32_t* out);

// Reached by no run mode.
// Up to ten passes of reading register 1 into *reg1 until bit 9 is set, 500 ms apart.
StatusCode fwsts_pollInitComplete(uint32_t* reg1, int allowSmbios);
// Error 289 when the phase (bits 28-31) is 3 and the phase status (bits 16-23) is 0x28.
StatusCode fwsts_checkRebootRequired(uint32_t value);
