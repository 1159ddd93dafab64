// MCA client commands: storage status, platform binding signature check, ARB SVN list.
#pragma once

#include <cstdint>

#include "foundation/types.h"

// MCA requests: MessageHeader with group 0x0A.
inline constexpr uint32_t MCA_GROUP = 0x0A;
inline constexpr uint32_t MCA_CMD_STORAGE_STATUS = 0x08;
inline constexpr uint32_t MCA_CMD_FUSE_DUMP = 0x13;
inline constexpr uint32_t MCA_CMD_ARBSVN_COMMIT = 0x1B;
inline constexpr uint32_t MCA_CMD_ARBSVN_LIST = 0x1C;
inline constexpr uint32_t MCA_CMD_CHIPSET_BINDING = 0x21;
inline constexpr uint32_t MCA_CMD_BINDING_SIGNATURE = 0x22;

// Storage status reply: MessageHeader, then StorageStatusWord at offset 4.
inline constexpr uint32_t MCA_STORAGE_STATUS_REPLY_SIZE = 8;
inline constexpr uint32_t MCA_STORAGE_STATUS_WORD_OFFSET = 4;
inline constexpr uint32_t STORAGE_TYPE_EMMC = 0;
inline constexpr uint32_t STORAGE_TYPE_UFS = 1;
inline constexpr uint32_t STORAGE_TYPE_SPI = 2;
inline constexpr uint32_t STORAGE_TYPE_NONE = 3;
inline constexpr uint32_t STORAGE_TYPE_INVALID = 4;  // set after a failed query

constexpr uint32_t storage_deviceType(uint32_t word) { return word & 0x3u; }
constexpr uint32_t storage_replayProtectionSupported(uint32_t word) { return (word >> 2) & 1u; }
constexpr uint32_t storage_isBound(uint32_t word) { return (word >> 3) & 1u; }
constexpr uint32_t storage_rebindSupported(uint32_t word) { return (word >> 4) & 1u; }
constexpr uint32_t storage_bindCounter(uint32_t word) { return (word >> 5) & 0x1Fu; }
constexpr uint32_t storage_maxRebinds(uint32_t word) { return (word >> 10) & 0xFu; }

// ARB SVN entry: byte 0 usage id; byte 1 flags (bit 3 not applicable); byte 2 executing SVN;
// byte 3 minimum allowed SVN.
using ArbSvnEntry = uint32_t;
constexpr uint8_t arbsvn_usage(ArbSvnEntry e) { return static_cast<uint8_t>(e); }
constexpr uint8_t arbsvn_flags(ArbSvnEntry e) { return static_cast<uint8_t>(e >> 8); }
constexpr uint32_t arbsvn_notApplicable(ArbSvnEntry e) { return (e >> 11) & 1u; }
constexpr uint8_t arbsvn_executingSvn(ArbSvnEntry e) { return static_cast<uint8_t>(e >> 16); }
constexpr uint8_t arbsvn_minimumSvn(ArbSvnEntry e) { return static_cast<uint8_t>(e >> 24); }
inline constexpr uint8_t ARBSVN_ALL_USAGES = 0xFF;

// ARB SVN list reply: MessageHeader, u32 entry count, the u32 entries.
inline constexpr uint32_t MCA_ARBSVN_COUNT_OFFSET = 4;
inline constexpr uint32_t MCA_ARBSVN_ENTRIES_OFFSET = 8;
inline constexpr uint32_t MCA_ARBSVN_ENTRY_SIZE = 4;
// ARB SVN commit request: MessageHeader, u8 usage id (0xFF: all), three bytes 0.
inline constexpr uint32_t MCA_ARBSVN_COMMIT_REQUEST_SIZE = 8;
inline constexpr uint32_t MCA_ARBSVN_COMMIT_USAGE_OFFSET = 4;
// Fuse dump reply: MessageHeader, u32 data length, the data.
inline constexpr uint32_t MCA_FUSE_DUMP_LENGTH_OFFSET = 4;
inline constexpr uint32_t MCA_FUSE_DUMP_DATA_OFFSET = 8;

// The storage status reply lands straight in the caller's 8 bytes, whatever the result.
StatusCode mca_getStorageStatus(uint8_t reply[MCA_STORAGE_STATUS_REPLY_SIZE]);

// Storage device type (bits 0-1 of the status word), or 4 after any failure.
StatusCode mca_getStorageDeviceType(uint32_t* type);

// "EMMC", "UFS", "SPI", "No Device"; any other type "Invalid Storage Device".
const char* storage_getTypeName(uint32_t type);

// The mapped result of the platform binding signature check.
StatusCode mca_getBindingSignatureStatus();

// Entries of the ARB SVN list: count gets min(n, capacity); entries matching usage (0xFF: all)
// are copied to the same index as in the reply. 3 when no entry was copied.
StatusCode mca_getArbSvnEntries(ArbSvnEntry* entries, uint32_t capacity, uint64_t* count,
                                uint8_t usage);

// Reached by no run mode: index of the first entry with the usage, count when none.
uint32_t arbsvn_findUsage(const ArbSvnEntry* entries, uint64_t count, uint8_t usage);

// Reached by no run mode. Commits the ARB SVNs; when the engine refuses, every applicable
// entry whose executing SVN differs from its minimum is reported (verbose) and the result is
// 775, or the refusal itself when no entry differs.
StatusCode mca_commitArbSvn();
// The same entry check without the commit: 779 after a named usage was reported, 67 for a
// usage without a name before any report, else 0; a failed entry read is returned.
StatusCode mca_checkArbSvnEntries();
