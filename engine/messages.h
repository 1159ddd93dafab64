// Layouts of the engine client messages: little-endian, packed, offsets from the message start.
#pragma once

#include <cstdint>

// First word of every HCI and MCA request and reply: group in bits 0-7, command in 8-14,
// response flag in bit 15, result code in bits 24-31 of replies.
using MessageHeader = uint32_t;

constexpr MessageHeader messageHeader_make(uint32_t group, uint32_t command) {
    return (group & 0xFFu) | ((command & 0x7Fu) << 8);
}
constexpr uint32_t messageHeader_group(MessageHeader h) { return h & 0xFFu; }
constexpr uint32_t messageHeader_command(MessageHeader h) { return (h >> 8) & 0x7Fu; }
constexpr uint32_t messageHeader_isResponse(MessageHeader h) { return (h >> 15) & 1u; }
constexpr uint32_t messageHeader_result(MessageHeader h) { return h >> 24; }

// Byte offset of the result code in an HCI or MCA reply.
inline constexpr uint32_t MESSAGE_HEADER_RESULT_OFFSET = 3;
// Size of the header: a request's fields and a reply's data start at this offset.
inline constexpr uint32_t MESSAGE_HEADER_SIZE = 4;

#pragma pack(push, 1)

// Start of every Gavrel request and reply; the reply's u32 status follows at offset 12.
struct GavrelHeader {
    uint8_t version;      // 1
    uint8_t reserved1;    // 1
    uint16_t reserved2;   // 0
    uint32_t command;     // bits 0-22 operation, bit 23 response, bits 24-31 class
    uint32_t payloadLength;
};
static_assert(sizeof(GavrelHeader) == 12);
inline constexpr uint32_t GAVREL_STATUS_OFFSET = 12;
inline constexpr uint32_t GAVREL_DATA_OFFSET = 16;

// Bristel: u8 command, u8 0, u16 payload length; the reply's u32 status is at offset 4.
struct BristelHeader {
    uint8_t command;
    uint8_t reserved;
    uint16_t payloadLength;
};
static_assert(sizeof(BristelHeader) == 4);
inline constexpr uint32_t BRISTEL_STATUS_OFFSET = 4;

// Vestra: u8 5, u8 command, u16 0; the reply's result code is the byte at offset 1.
struct VestraHeader {
    uint8_t marker;  // 5
    uint8_t command;
    uint16_t reserved;
};
static_assert(sizeof(VestraHeader) == 4);
inline constexpr uint32_t VESTRA_RESULT_OFFSET = 1;

// Yarvel requests are always sent whole; replies carry the u32 status at 4, data from 8.
struct YarvelRequest {
    uint8_t reserved;  // 0
    uint8_t command;
    uint16_t payloadLength;
    uint8_t payload[1032];
};
static_assert(sizeof(YarvelRequest) == 1036);
inline constexpr uint32_t YARVEL_STATUS_OFFSET = 4;
inline constexpr uint32_t YARVEL_DATA_OFFSET = 8;

// Firmware update: message type 26 out, 27 back with the u32 status at offset 4.
struct FwUpdateRequest {
    uint32_t messageType;  // 26
    uint32_t reserved;     // 0
};
static_assert(sizeof(FwUpdateRequest) == 8);
inline constexpr uint32_t FWUPDATE_REQUEST_TYPE = 26;
inline constexpr uint32_t FWUPDATE_REPLY_TYPE = 27;
inline constexpr uint32_t FWUPDATE_TYPE_OFFSET = 0;
inline constexpr uint32_t FWUPDATE_STATUS_OFFSET = 4;

#pragma pack(pop)
