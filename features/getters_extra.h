// Helpers shared by several getters, and getters that no feature row names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/types.h"

// Capability rows of one bit: "NOT PRESENT" when rule 0 has none of the mask's bits, else
// "Present/Enabled" when rule 32 has one of them, "Present/Disabled" otherwise.
StatusCode GetCapabilityState(char* value, uint32_t size, uint32_t mask);

// Version text of boot partition index (0 to 2): 240 past the partition count.
StatusCode GetBootPartitionVersion(uint32_t index, char* value, uint32_t size);

// The license reply's fields, offsets from the reply start.
inline constexpr uint64_t LICENSE_REPLY_WORD_OFFSET = 4;       // u32
inline constexpr uint64_t LICENSE_REPLY_BYTE8_OFFSET = 8;      // u8
inline constexpr uint64_t LICENSE_REPLY_INSTALLED_OFFSET = 9;  // u8, non-zero: installed
inline constexpr uint64_t LICENSE_REPLY_PERIODS_OFFSET = 10;   // u8, license period count

#pragma pack(push, 1)
// What the license reply carries, bytes 4 to 10.
struct LicenseInfo {
    uint32_t word;       // reply bytes 4-7
    uint8_t byte8;       // reply byte 8
    uint8_t installed;   // non-zero: installed
    uint8_t periods;     // license period count
};
#pragma pack(pop)
static_assert(sizeof(LicenseInfo) == 7);

// The license reply's fields and the number of its bytes that the engine sent; a field past
// them is 0 and was not sent.
StatusCode GetLicenseInfo(LicenseInfo* out, uint64_t* received);

// The read (write 0) or write (write 1) master mask of a flash region as "0x%04X".
StatusCode FormatRegionAccess(int write, uint32_t region, char* value, uint32_t size);

struct BristelDataBlock;
// The data block of the held Bristel record and the number of its bytes received; 794 when the
// log has not started, with the block copied all the same; 240 when the record stops before
// the log state.
StatusCode GetBristelDataBlock(BristelDataBlock* block, uint64_t* received);

#pragma pack(push, 1)
// The Vestra consent and debug policy reply (command 8).
struct VestraDebugPolicy {
    uint8_t marker;
    uint8_t result;  // mapped for client 24
    uint8_t reserved[6];
    uint8_t consent;  // bit 0 consent given
    uint8_t reserved2;
    uint8_t policy;  // bits 0-3 the DFx policy
    uint8_t reserved3;
};
#pragma pack(pop)
static_assert(sizeof(VestraDebugPolicy) == 12);
static_assert(offsetof(VestraDebugPolicy, consent) == 8);
static_assert(offsetof(VestraDebugPolicy, policy) == 10);

// The debug policy as received, held for the run from the first accepted reply on, and the
// number of its bytes that the engine sent.
StatusCode GetVestraDebugPolicy(VestraDebugPolicy* out, uint64_t* received);
// Empties the debug policy store (process start state); for tests.
void ResetVestraDebugPolicy();

// The IPv4 address u32 (first octet in bits 24-31) as "a.b.c.d".
StatusCode FormatIpv4Address(char* value, uint32_t size, uint32_t address);

// The interface's IPv6 addresses (Gavrel interface 0 wired, 1 wireless), each followed by four
// blanks, over a connection of its own.
StatusCode GetGavrelIpv6Addresses(uint32_t interfaceNumber, char* value, uint32_t size);

// Reached by no run mode.
StatusCode GetProvisioningState(char* value, uint32_t size);
StatusCode GetRegion3ReadAccess(char* value, uint32_t size);
StatusCode GetRegion3WriteAccess(char* value, uint32_t size);
StatusCode GetBiosRegionBit16State(char* value, uint32_t size);
StatusCode GetBiosRegionBit10State(char* value, uint32_t size);
StatusCode GetBiosRegionBit28State(char* value, uint32_t size);
StatusCode GetBiosRegionBit22State(char* value, uint32_t size);
StatusCode GetTolvarRevisionByte(char* value, uint32_t size);
StatusCode GetStubByteValueFirst(char* value, uint32_t size);
StatusCode GetStubByteValueFifth(char* value, uint32_t size);
StatusCode GetArbSvnUsage3ExecutingSvn(char* value, uint32_t size);
StatusCode GetArbSvnUsage3MinimumSvn(char* value, uint32_t size);

// Reached by no run mode: the end-of-manufacturing setting's value text, "Yes" when the two
// "WCOD" configuration ids differ ("No" when equal), the platform maker's PCI vendor id.
StatusCode GetEndOfManufacturingEnable(char* value, uint32_t size);
StatusCode GetWcodConfigIdsDiffer(char* value, uint32_t size);
StatusCode GetNorvikPciVendorId(char* value, uint32_t size);
