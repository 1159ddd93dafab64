// HCI client commands: versions, boot partitions, chipset information (held for the run),
// flash region access, GbE version, SPI flash, partition records, reset reason, boot state.
#include "engine/hci.h"

#include <cstddef>

#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"

namespace {

// Sends requests to the engine's HCI client and turns each reply into a status and, on success,
// data for the caller. Most queries go through hciExchange, which builds the request and maps the
// reply's result code; the calling function then checks the received length before it uses the
// data. The partition query runs its own connection instead, because its reply goes into a buffer
// whose size the transport reports. The only state kept between calls is the chipset reply, which
// answers later calls until hci_resetState clears it.
constexpr uint64_t kTransportMinimum = MESSAGE_HEADER_SIZE;
constexpr uint32_t kRequestSize = 8;  // the header and an argument
// Reply capacities: the header and the data.
constexpr uint32_t kFwVersionReplySize = MESSAGE_HEADER_SIZE + sizeof(FwVersion);  // 28
// The value is a single byte at offset 4, yet the callers demand all 8 bytes before reading it.
constexpr uint32_t kValueReplySize = 8;       // reset reason, 0xF0/0x14 byte
constexpr uint32_t kBootStateReplySize = 12;
constexpr uint32_t kHwInfoReplySize = MESSAGE_HEADER_SIZE + sizeof(RegionAccessTable);  // 28

// The group fills the low byte and the command the next one, so this header is 0x02FF; the
// response flag and result bits stay 0 in a request.
constexpr MessageHeader kFwVersionHeader = messageHeader_make(0xFF, 0x02);
constexpr MessageHeader kBootStateHeader = messageHeader_make(0xFF, 0x0A);
constexpr MessageHeader kPartitionHeader = messageHeader_make(0xFF, 0x1C);
constexpr MessageHeader kResetReasonHeader = messageHeader_make(0xFF, 0x1F);
constexpr MessageHeader kHwInfoHeader = messageHeader_make(0xFF, 0x24);
constexpr MessageHeader kChipsetInfoHeader = messageHeader_make(0xF0, 0x12);
constexpr MessageHeader kF0Cmd14Header = messageHeader_make(0xF0, 0x14);
constexpr MessageHeader kBootPartitionHeader = messageHeader_make(0xF0, 0x1C);

// Holds the raw reply, header included. Its contents count only while g_chipsetFilled is nonzero,
// since a failed or short exchange may leave something else here.
ChipsetInfo g_chipsetCache = {};
uint32_t g_chipsetFilled = 0;

// One HCI request (header plus an optional u32) and its reply; the reply's result code is
// mapped. *received gets the reply length.
StatusCode hciExchange(MessageHeader header, const uint32_t* argument, void* reply,
                       uint64_t capacity, uint64_t* received) {
    uint8_t request[kRequestSize] = {};
    bytes_writeU32(request, sizeof request, 0, header);
    // Without an argument only the 4 header bytes are sent, although the array has room for 8.
    uint64_t requestLength = MESSAGE_HEADER_SIZE;
    if (argument != nullptr) {
        bytes_writeU32(request, sizeof request, HCI_ARGUMENT_OFFSET, *argument);
        requestLength = sizeof request;
    }
    // Goes in as the room in reply and comes back as the number of bytes received.
    uint64_t length = capacity;
    StatusCode status = quorl_transact(QUORL_CLIENT_HCI, request, requestLength, reply, &length,
                                       kTransportMinimum, QUORL_TIMEOUT_MS);
    if (status != STATUS_SUCCESS) return status;
    // A reply that arrived can still carry a refusal, so the result byte is judged separately from
    // the transport status. *received stays unwritten on either failure.
    status = quorl_mapResultToStatus(bytes_u8(reply, length, MESSAGE_HEADER_RESULT_OFFSET),
                                     QUORL_CLIENT_HCI);
    if (status != STATUS_SUCCESS) return status;
    *received = length;
    return STATUS_SUCCESS;
}

}  // namespace

StatusCode hci_getFwVersion(FwVersion* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    uint8_t reply[kFwVersionReplySize] = {};
    uint64_t received = 0;
    StatusCode status = hciExchange(kFwVersionHeader, nullptr, reply, sizeof(reply), &received);
    if (status != STATUS_SUCCESS) return status;
    // hciExchange accepts replies of differing length, so the full 28 bytes are required here
    // before the 24 after the header are copied.
    if (received < sizeof(reply)) return STATUS_SHORT_REPLY;
    return memutils_copy(out, sizeof(*out), reply + MESSAGE_HEADER_SIZE, sizeof(FwVersion));
}

StatusCode hci_getLastResetReason(uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    uint8_t reply[kValueReplySize] = {};
    uint64_t received = 0;
    StatusCode status = hciExchange(kResetReasonHeader, nullptr, reply, sizeof(reply), &received);
    if (status != STATUS_SUCCESS) return status;
    if (received < sizeof(reply)) return STATUS_SHORT_REPLY;
    *out = bytes_u8(reply, received, HCI_VALUE_OFFSET);
    return STATUS_SUCCESS;
}

// The bits are inverted on the way out: a state word of 1 gives 0 for which 0 and 1 for which 1.
StatusCode hci_getBiosBootState(uint32_t which, uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    uint8_t reply[kBootStateReplySize] = {};
    uint64_t received = 0;
    StatusCode status = hciExchange(kBootStateHeader, nullptr, reply, sizeof(reply), &received);
    if (status != STATUS_SUCCESS) return status;
    if (received < sizeof(reply)) return STATUS_SHORT_REPLY;
    // Checked only after the exchange, so with a bad which a transport error, a refusal or a short
    // reply is returned first.
    if (which > 1) return STATUS_INTERNAL;
    *out = ((bytes_u32(reply, received, HCI_VALUE_OFFSET) >> which) & 1u) ? 0 : 1;
    return STATUS_SUCCESS;
}

// The caller must size out for the type, because nothing here can check it: 24 bytes for type 0, 2
// for type 1 and 12 for type 2.
StatusCode hci_getHwInfo(uint32_t type, void* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    // Sized for the largest of the three answers, the region table, so one buffer serves each
    // type.
    uint8_t reply[kHwInfoReplySize] = {};
    uint64_t received = 0;
    StatusCode status = hciExchange(kHwInfoHeader, &type, reply, sizeof(reply), &received);
    if (status != STATUS_SUCCESS) return status;
    // The type has already been sent as it came; an unknown one ends in STATUS_INTERNAL even if
    // the engine accepted it. The known types need an exact length, 28, 6 or 16 bytes with the
    // header, so a longer reply is refused as well.
    switch (type) {
        case HCI_HWINFO_REGION_ACCESS:
            if (received != MESSAGE_HEADER_SIZE + sizeof(RegionAccessTable))
                return STATUS_SHORT_REPLY;
            return memutils_copy(out, sizeof(RegionAccessTable), reply + MESSAGE_HEADER_SIZE,
                                 sizeof(RegionAccessTable));
        case HCI_HWINFO_GBE_VERSION:
            if (received != MESSAGE_HEADER_SIZE + sizeof(uint16_t)) return STATUS_SHORT_REPLY;
            return memutils_copy(out, sizeof(uint16_t), reply + MESSAGE_HEADER_SIZE,
                                 sizeof(uint16_t));
        case HCI_HWINFO_SPI_FLASH:
            if (received != MESSAGE_HEADER_SIZE + sizeof(SpiFlashInfo)) return STATUS_SHORT_REPLY;
            return memutils_copy(out, sizeof(SpiFlashInfo), reply + MESSAGE_HEADER_SIZE,
                                 sizeof(SpiFlashInfo));
        default: return STATUS_INTERNAL;
    }
}

StatusCode hci_getRegionAccess(uint32_t index, uint32_t* out) {
    // The index is checked before anything is sent, and it also bounds the read from the six table
    // words below.
    if (out == nullptr || index >= 6) return STATUS_INTERNAL;
    // A local table takes the whole answer, so *out changes only on success.
    RegionAccessTable table = {};
    StatusCode status = hci_getHwInfo(HCI_HWINFO_REGION_ACCESS, &table);
    if (status != STATUS_SUCCESS) return status;
    *out = table.words[index];
    return STATUS_SUCCESS;
}

StatusCode hci_getGbeVersion(uint16_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    return hci_getHwInfo(HCI_HWINFO_GBE_VERSION, out);
}

StatusCode hci_getBootPartitionInfo(BootPartitionInfo* out, uint32_t size) {
    if (out == nullptr || size != sizeof(BootPartitionInfo)) return STATUS_INTERNAL;
    // This command carries an explicit argument of 0, so the request is 8 bytes long rather than
    // 4.
    const uint32_t zero = 0;
    uint64_t received = 0;
    // The reply is received straight into the caller's structure, which therefore has to match the
    // message layout byte for byte.
    StatusCode status = hciExchange(kBootPartitionHeader, &zero, out, size, &received);
    if (status != STATUS_SUCCESS) return status;
    // The length test comes first so that count is known to come from the reply. The total must
    // then fit the count exactly: 40 bytes for one record, 72 for two, 104 for three. Records
    // beyond count are not part of the reply.
    if (received < offsetof(BootPartitionInfo, records) || out->count < 1 || out->count > 3 ||
        received != offsetof(BootPartitionInfo, records) +
                        uint64_t{sizeof(BootPartitionRecord)} * out->count)
        return STATUS_SHORT_REPLY;
    return STATUS_SUCCESS;
}

StatusCode hci_getChipsetInfo(ChipsetInfo* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    if (!g_chipsetFilled) {
        uint64_t received = 0;
        StatusCode status = hciExchange(kChipsetInfoHeader, nullptr, &g_chipsetCache,
                                        sizeof(g_chipsetCache), &received);
        if (status != STATUS_SUCCESS) return status;
        // The filled flag is still 0 on this return, so the next call asks the engine again.
        if (received < sizeof(g_chipsetCache)) return STATUS_SHORT_REPLY;
        g_chipsetFilled = 1;
    }
    // Callers get a copy and cannot change the held reply through it.
    return memutils_copy(out, sizeof(*out), &g_chipsetCache, sizeof(g_chipsetCache));
}

StatusCode hci_getPartitionInfo(PartitionInfo* out, uint32_t capacity, uint32_t* count,
                                uint32_t tag) {
    if (out == nullptr || count == nullptr) return STATUS_INTERNAL;
    QuorlConnection connection = {};
    void* buffer = nullptr;
    uint64_t bufferSize = 0;
    // Each later step runs only while status is still success, so every path reaches the cleanup
    // at the end.
    StatusCode status = quorl_connectClient(QUORL_CLIENT_HCI, &connection);
    if (status == STATUS_SUCCESS) status = quorl_allocMessageBuffer(&connection, &buffer, &bufferSize);
    // Tells the transport how much room the buffer has, then holds the length of the reply.
    uint64_t received = bufferSize;
    if (status == STATUS_SUCCESS) {
        uint8_t request[kRequestSize] = {};
        bytes_writeU32(request, sizeof request, 0, kPartitionHeader);
        bytes_writeU32(request, sizeof request, HCI_ARGUMENT_OFFSET, tag);
        status = quorl_sendReceive(&connection, request, sizeof(request), buffer, &received,
                                   QUORL_TIMEOUT_MS);
    }
    // The whole buffer is zero-filled: the header and the count read as 0 past the reply.
    const uint8_t* reply = static_cast<const uint8_t*>(buffer);
    if (status == STATUS_SUCCESS)
        status = quorl_mapResultToStatus(
            bytes_u8(reply, bufferSize, MESSAGE_HEADER_RESULT_OFFSET), QUORL_CLIENT_HCI);
    if (status == STATUS_SUCCESS) {
        uint32_t records = bytes_u32(reply, bufferSize, HCI_PARTITION_COUNT_OFFSET);
        // A list larger than the caller's array is refused, not cut down, and an empty list counts
        // as a failure too. *count is left alone in both cases.
        if (records == 0 || records > capacity)
            status = STATUS_INTERNAL;
        else if (received <
                 HCI_PARTITION_RECORDS_OFFSET + uint64_t{sizeof(PartitionInfo)} * records)
            status = STATUS_SHORT_REPLY;
        else {
            // The length test above guarantees that the source bytes were received: two records,
            // for example, need 8 + 2 * 88 = 184 bytes.
            status = memutils_copy(out, size_t{capacity} * sizeof(PartitionInfo),
                                   reply + HCI_PARTITION_RECORDS_OFFSET,
                                   size_t{records} * sizeof(PartitionInfo));
            if (status == STATUS_SUCCESS) *count = records;
        }
    }
    // The buffer exists only if the allocation step was reached, while the disconnect runs even
    // after a failed connect.
    if (buffer != nullptr) memutils_free(buffer);
    quorl_disconnect(&connection);
    return status;
}

StatusCode hci_queryF0Cmd14(uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    uint8_t reply[kValueReplySize] = {};
    uint64_t received = 0;
    StatusCode status = hciExchange(kF0Cmd14Header, nullptr, reply, sizeof(reply), &received);
    if (status != STATUS_SUCCESS) return status;
    if (received < sizeof(reply)) return STATUS_SHORT_REPLY;
    *out = bytes_u8(reply, received, HCI_VALUE_OFFSET);
    return STATUS_SUCCESS;
}

StatusCode kaelcmd_stubByteValue(uint32_t*) { return STATUS_INTERNAL; }

// Clearing the flag is what makes the next hci_getChipsetInfo call exchange again; the zeroed
// structure alone would still be handed out as valid.
void hci_resetState() {
    g_chipsetCache = ChipsetInfo{};
    g_chipsetFilled = 0;
}
