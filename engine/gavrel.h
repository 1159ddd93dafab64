// Commands of the engine's Gavrel client (client 0): network interfaces, provisioning and
// configuration state, system UUID.
#pragma once

#include <cstdint>

#include "foundation/types.h"

// Gavrel commands: class in bits 24-31, operation in bits 0-22.
inline constexpr uint32_t GAVREL_CMD_CONFIG_STATE = 0x04000011;
inline constexpr uint32_t GAVREL_CMD_PROVISIONING_MODE = 0x0400002B;
inline constexpr uint32_t GAVREL_CMD_IPV4_SETTINGS = 0x04000048;
inline constexpr uint32_t GAVREL_CMD_IPV6_SETTINGS = 0x04000052;
inline constexpr uint32_t GAVREL_CMD_SYSTEM_UUID = 0x0400005C;
inline constexpr uint32_t GAVREL_CMD_MANAGEABILITY_STATE = 0x0400008A;
inline constexpr uint32_t GAVREL_CMD_LINK_STATUS = 0x01000001;

inline constexpr uint32_t GAVREL_INTERFACE_WIRED = 0;
inline constexpr uint32_t GAVREL_INTERFACE_WIRELESS = 1;

// Reply layouts (offsets from the reply start).
inline constexpr uint32_t GAVREL_STATE_REPLY_SIZE = 20;   // u32 value at 16
inline constexpr uint32_t GAVREL_IPV4_REPLY_SIZE = 36;
inline constexpr uint32_t GAVREL_IPV4_ADDRESS_OFFSET = 20;  // first octet in bits 24-31
inline constexpr uint32_t GAVREL_MAC_OFFSET = 30;
inline constexpr uint32_t GAVREL_IPV6_REPLY_SIZE = 484;
inline constexpr uint32_t GAVREL_IPV6_COUNT_OFFSET = 154;
inline constexpr uint32_t GAVREL_IPV6_ENTRIES_OFFSET = 158;
inline constexpr uint32_t GAVREL_IPV6_ENTRY_SIZE = 54;
inline constexpr uint32_t GAVREL_IPV6_TEXT_SIZE = 46;
inline constexpr uint32_t GAVREL_UUID_REPLY_SIZE = 32;
inline constexpr uint32_t GAVREL_LINK_REPLY_SIZE = 41;     // link state byte at 36
inline constexpr uint32_t GAVREL_LINK_STATE_OFFSET = 36;
inline constexpr uint32_t GAVREL_MANAGEABILITY_REPLY_SIZE = 28;  // bytes 16, 17 and 26
inline constexpr uint32_t GAVREL_MCTP_ADDRESS_OFFSET = 26;
inline constexpr uint32_t GAVREL_TRANSPORT_MINIMUM = 16;

// Builds a request (header and payload) in out, sends it on a fresh connection to client 0 and
// receives the reply: *replyLength in capacity, out bytes received. Returns the transport's
// status; the reply's own status is gavrel_replyStatus.
StatusCode gavrel_transact(uint32_t command, const void* payload, uint32_t payloadLength,
                           void* reply, uint64_t* replyLength, uint64_t minReplyLength);
// The u32 status at offset 12 of a reply buffer that holds at least 16 bytes.
uint32_t gavrel_replyStatus(const void* reply);

// wired non-zero asks for interface 0, zero for interface 1.
StatusCode gavrel_getIpv4Address(uint32_t* out, int wired);
StatusCode gavrel_getMacAddress(uint8_t out[6], int wired);
// 0 none, 2 PKI.
StatusCode gavrel_getProvisioningMode(uint32_t* out);
// 0 not started, 1 in process, 2 completed.
StatusCode gavrel_getConfigState(uint32_t* out);
StatusCode gavrel_getSystemUuid(uint8_t out[16]);

// Reached by no run mode: always 3, nothing sent.
StatusCode kaelcmd_stubProvisionState(uint32_t* out);
