// Gavrel network getters: MAC, IPv4 and IPv6 addresses of the wired and wireless interfaces,
// IPv6 enablement, configuration and provisioning state, system UUID, wired link state and
// the Merrow0 MCTP address.
#include "engine/caps.h"
#include "engine/gavrel.h"
#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/value_text.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"

namespace {

// Fetches network and provisioning data over the Gavrel client and formats it. Most getters use a
// ready-made gavrel call, while the link and MCTP getters run a command themselves and check
// transport, engine status and length before reading a field. The IPv6 getters go through
// GetGavrelIpv6Addresses, which owns a connection and buffer for one exchange and releases both
// afterwards. The enablement getters run that same exchange and judge only its status.
constexpr StringId STR_LINK_DOWN = 129;
constexpr StringId STR_LINK_UP = 130;
constexpr StringId STR_IN_PROCESS = 132;
constexpr StringId STR_COMPLETED = 133;
constexpr StringId STR_MAC = 134;
constexpr StringId STR_PKI = 137;
constexpr StringId STR_NONE = 138;
constexpr StringId STR_PROVISIONED = 148;
constexpr StringId STR_NOT_PROVISIONED = 149;
constexpr StringId STR_IPV4 = 463;  // "%d.%d.%d.%d"

constexpr uint32_t kConfigNotStarted = 0;
constexpr uint32_t kConfigInProcess = 1;
constexpr uint32_t kConfigCompleted = 2;
constexpr uint32_t kProvisioningNone = 0;
constexpr uint32_t kProvisioningPki = 2;

// The link status request's payload: all zero but its last byte.
constexpr uint32_t kLinkPayloadSize = 16;
// The manageability reply: the status needs 16 bytes, the MCTP address byte 27.
constexpr uint64_t kMctpTransportMinimum = 12;
constexpr uint64_t kMctpStatusEnd = 16;
constexpr uint64_t kMctpNeeded = 27;

constexpr uint32_t kIpv6RequestSize = 16;
constexpr const char kIpv6Separator[] = "    ";

// The system UUID as shown: u32, u16 and u16 little-endian, then eight bytes in order.
constexpr uint32_t kUuidSize = 16;
// The first field takes bytes 0 to 3 and the second bytes 4 and 5, so the third starts at 6 and
// the single bytes at 8.
constexpr uint32_t kUuidSecondOffset = 4;
constexpr uint32_t kUuidThirdOffset = 6;

// Turns the engine's own status inside a reply into a StatusCode by the Gavrel client's map. The
// caller must already have a reply from a successful exchange, as a transport failure is a
// separate status.
StatusCode mapped(const uint8_t* reply) {
    return quorl_mapResultToStatus(gavrel_replyStatus(reply), QUORL_CLIENT_GAVREL);
}

StatusCode macAddress(char* value, uint32_t size, int wired) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint8_t mac[6] = {};
    StatusCode status = gavrel_getMacAddress(mac, wired);
    if (status != STATUS_SUCCESS) return status;
    return value_compose(value, size, getString(STR_MAC), mac[0], mac[1], mac[2], mac[3], mac[4],
                         mac[5]);
}

// A wired value of 1 asks for the wired interface and 0 for the wireless one, as in macAddress.
StatusCode ipv4Address(char* value, uint32_t size, int wired) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t address = 0;
    StatusCode status = gavrel_getIpv4Address(&address, wired);
    if (status != STATUS_SUCCESS) return status;
    return FormatIpv4Address(value, size, address);
}

StatusCode ipv6Enablement(char* value, uint32_t size, uint32_t interfaceNumber) {
    if (value == nullptr) return STATUS_INTERNAL;
    // The caller's buffer doubles as scratch space: the address list is written into it and then
    // replaced by the state text below.
    const StatusCode status = GetGavrelIpv6Addresses(interfaceNumber, value, size);
    // Only the status decides. Success means enabled, even with an empty list, and one specific
    // status means disabled. Any other failure becomes unsupported, including one from building
    // the list, so the original status is not returned to the caller.
    const StringId text = status == STATUS_SUCCESS                   ? STR_ENABLED
                          : status == STATUS_IPV4_INTERFACE_DISABLED ? STR_DISABLED
                                                                     : STR_UNSUPPORTED;
    return value_string(value, size, text);
}

// The address entries of a list reply (received bytes in a buffer of capacity) into value.
StatusCode appendIpv6Entries(const uint8_t* reply, uint64_t capacity, uint64_t received,
                             char* value, uint32_t size) {
    // The appends below need a terminated string to extend, and a reply with no entries leaves
    // this empty text as a successful result.
    value[0] = '\0';
    // The count comes from the engine and is checked against the bytes received before any entry
    // is read. The last entry needs only its text to have arrived: for a count of 3 that is two
    // whole entries plus one text. Testing for zero first keeps count - 1 from wrapping.
    const uint64_t count = bytes_u32(reply, capacity, GAVREL_IPV6_COUNT_OFFSET);
    // 64-bit arithmetic: no engine count can wrap the end of the last entry's text.
    if (count != 0 && received < GAVREL_IPV6_ENTRIES_OFFSET +
                                     uint64_t{GAVREL_IPV6_ENTRY_SIZE} * (count - 1) +
                                     GAVREL_IPV6_TEXT_SIZE)
        return STATUS_SHORT_REPLY;
    for (uint64_t i = 0; i < count; ++i) {
        // The extra zeroed byte ends the string even when an address fills its whole text field.
        char text[GAVREL_IPV6_TEXT_SIZE + 1] = {};
        StatusCode status =
            memutils_copy(text, sizeof text,
                          reply + GAVREL_IPV6_ENTRIES_OFFSET + GAVREL_IPV6_ENTRY_SIZE * i,
                          GAVREL_IPV6_TEXT_SIZE);
        // Each step runs only if the one before it succeeded. When an append fails, value may
        // already hold the earlier addresses, so its text is meaningful only on success.
        if (status == STATUS_SUCCESS) status = strutils_concat(nullptr, value, size, text);
        if (status == STATUS_SUCCESS)
            status = strutils_concat(nullptr, value, size, kIpv6Separator);
        if (status != STATUS_SUCCESS) return status;
    }
    return STATUS_SUCCESS;
}

StatusCode ipv6Exchange(uint32_t interfaceNumber, char* value, uint32_t size,
                        QuorlConnection* connection, void** buffer) {
    // The connection and the buffer belong to the caller, and every early return here leaves them
    // as they are for it to release.
    StatusCode status = quorl_connectClient(QUORL_CLIENT_GAVREL, connection);
    if (status != STATUS_SUCCESS) return status;
    uint64_t capacity = 0;
    status = quorl_allocMessageBuffer(connection, buffer, &capacity);
    if (status != STATUS_SUCCESS) return status;

    uint8_t request[kIpv6RequestSize] = {};
    // The last header field is the payload length, 4 bytes for the interface number, and not the
    // length of the whole request.
    const GavrelHeader header = {1, 1, 0, GAVREL_CMD_IPV6_SETTINGS, sizeof interfaceNumber};
    memutils_copy(request, sizeof request, &header, sizeof header);
    memutils_copy(request + sizeof header, sizeof request - sizeof header, &interfaceNumber,
                  sizeof interfaceNumber);
    // Goes in as the room in the buffer and comes back as the number of bytes received;
    // appendIpv6Entries needs both figures.
    uint64_t received = capacity;
    status = quorl_sendReceive(connection, request, sizeof request, *buffer, &received,
                               QUORL_TIMEOUT_MS);
    if (status != STATUS_SUCCESS) return status;

    // The transport zero-fills the whole buffer, so fields past the reply read as 0.
    const uint8_t* reply = static_cast<const uint8_t*>(*buffer);
    status = quorl_mapResultToStatus(bytes_u32(reply, capacity, GAVREL_STATUS_OFFSET),
                                     QUORL_CLIENT_GAVREL);
    // The engine's refusal is returned before the list is parsed, so an error reply is never read
    // as addresses.
    if (status != STATUS_SUCCESS) return status;
    return appendIpv6Entries(reply, capacity, received, value, size);
}

}  // namespace

StatusCode FormatIpv4Address(char* value, uint32_t size, uint32_t address) {
    // The top byte is the first octet: 0xC0A80105 splits into 192, 168, 1 and 5. The casts match
    // the %d fields of the format.
    return value_compose(value, size, getString(STR_IPV4), static_cast<int>(address >> 24 & 0xFF),
                         static_cast<int>(address >> 16 & 0xFF),
                         static_cast<int>(address >> 8 & 0xFF), static_cast<int>(address & 0xFF));
}

StatusCode GetGavrelIpv6Addresses(uint32_t interfaceNumber, char* value, uint32_t size) {
    // A size of 0 is refused as well, because the list builder writes a terminator to the first
    // byte unconditionally.
    if (value == nullptr || size == 0) return STATUS_INTERNAL;
    // Both start empty because the exchange can stop before filling them, and the cleanup below
    // runs whatever it returned.
    QuorlConnection connection = {};
    void* buffer = nullptr;
    const StatusCode status = ipv6Exchange(interfaceNumber, value, size, &connection, &buffer);
    // Release happens on success and failure alike, after the addresses have been copied into
    // value. The buffer goes first, then the connection it was allocated for.
    memutils_free(buffer);
    quorl_disconnect(&connection);
    return status;
}

StatusCode GetMacAddress(char* value, uint32_t size) { return macAddress(value, size, 1); }

StatusCode GetWirelessMacAddress(char* value, uint32_t size) {
    return macAddress(value, size, 0);
}

StatusCode GetIpv4Address(char* value, uint32_t size) { return ipv4Address(value, size, 1); }

StatusCode GetWirelessIpv4Address(char* value, uint32_t size) {
    return ipv4Address(value, size, 0);
}

StatusCode GetIpv6Address(char* value, uint32_t size) {
    // Interface numbers run opposite to the wired flag of the MAC and IPv4 helpers: wired is 0
    // here and 1 there. The named constants keep the two apart.
    return GetGavrelIpv6Addresses(GAVREL_INTERFACE_WIRED, value, size);
}

StatusCode GetWirelessIpv6Address(char* value, uint32_t size) {
    return GetGavrelIpv6Addresses(GAVREL_INTERFACE_WIRELESS, value, size);
}

StatusCode GetIpv6Enablement(char* value, uint32_t size) {
    return ipv6Enablement(value, size, GAVREL_INTERFACE_WIRED);
}

StatusCode GetWirelessIpv6Enablement(char* value, uint32_t size) {
    return ipv6Enablement(value, size, GAVREL_INTERFACE_WIRELESS);
}

StatusCode GetConfigurationState(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t state = 0;
    StatusCode status = gavrel_getConfigState(&state);
    if (status != STATUS_SUCCESS) return status;
    // The three known states have a text; any other number is an error, so a new engine state
    // would not be shown under a wrong name.
    switch (state) {
        case kConfigNotStarted: return value_string(value, size, STR_NOT_STARTED);
        case kConfigInProcess: return value_string(value, size, STR_IN_PROCESS);
        case kConfigCompleted: return value_string(value, size, STR_COMPLETED);
        default: return STATUS_INTERNAL;
    }
}

StatusCode GetProvisioningMode(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t mode = 0;
    StatusCode status = gavrel_getProvisioningMode(&mode);
    if (status != STATUS_SUCCESS) return status;
    // Only 0 and 2 are accepted. A mode of 1 falls to the default and gives an error, not a guess.
    switch (mode) {
        case kProvisioningNone: return value_string(value, size, STR_NONE);
        case kProvisioningPki: return value_string(value, size, STR_PKI);
        default: return STATUS_INTERNAL;
    }
}

StatusCode GetWiredGavrelLinkStatus(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint8_t payload[kLinkPayloadSize] = {};
    payload[kLinkPayloadSize - 1] = 1;
    uint8_t reply[GAVREL_LINK_REPLY_SIZE] = {};
    uint64_t received = sizeof reply;
    StatusCode status = gavrel_transact(GAVREL_CMD_LINK_STATUS, payload, sizeof payload, reply,
                                        &received, GAVREL_TRANSPORT_MINIMUM);
    if (status != STATUS_SUCCESS) return status;
    // The engine status is checked before the reply's length, so a short error reply reports its
    // own error and not a short reply.
    status = mapped(reply);
    if (status != STATUS_SUCCESS) return status;
    if (received < GAVREL_LINK_REPLY_SIZE) return STATUS_SHORT_REPLY;
    // Any non-zero state byte counts as link up.
    return value_string(value, size,
                        bytes_u8(reply, received, GAVREL_LINK_STATE_OFFSET) != 0 ? STR_LINK_UP
                                                                                  : STR_LINK_DOWN);
}

StatusCode GetNorvikMerrow0MctpAddress(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t segment = 0;
    StatusCode status = caps_getSkuSegment(&segment);
    if (status != STATUS_SUCCESS) return status;
    // For these two segments an image type of 0, which the image table names Corporate, ends the
    // call before the engine is asked for the address. Other segments skip the rule read, so a
    // failure of that rule cannot affect them.
    if (segment == CAPS_SEGMENT_CONSUMER || segment == CAPS_SEGMENT_AUTOMOTIVE) {
        uint32_t imageType = 0;
        status = hci_getRule(CAPS_RULE_IMAGE_TYPE, &imageType);
        if (status != STATUS_SUCCESS) return status;
        if (imageType == 0) return STATUS_INTERNAL;
    }

    uint8_t reply[GAVREL_MANAGEABILITY_REPLY_SIZE] = {};
    uint64_t received = sizeof reply;
    status = gavrel_transact(GAVREL_CMD_MANAGEABILITY_STATE, nullptr, 0, reply, &received,
                             kMctpTransportMinimum);
    if (status != STATUS_SUCCESS) return status;
    // The length is checked in two stages. A 14-byte reply is too short to hold the status and
    // fails here. A 20-byte one has its status mapped first, so an engine error is reported as
    // such, and only an accepted reply then fails for lacking the address byte.
    if (received < kMctpStatusEnd) return STATUS_SHORT_REPLY;
    status = mapped(reply);
    if (status != STATUS_SUCCESS) return status;
    if (received < kMctpNeeded) return STATUS_SHORT_REPLY;
    return value_compose(value, size, getString(STR_HEX_BYTE),
                         bytes_u8(reply, received, GAVREL_MCTP_ADDRESS_OFFSET));
}

StatusCode GetSystemUuid(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint8_t id[kUuidSize] = {};
    StatusCode status = gavrel_getSystemUuid(id);
    if (status != STATUS_SUCCESS) return status;
    // The first three fields are little-endian and so print with their bytes reversed: 33 22 11 00
    // 55 44 77 66 becomes 00112233, 4455 and 6677. The last eight bytes keep their order.
    const uint32_t first = bytes_u32(id, sizeof id, 0);
    const uint16_t second = bytes_u16(id, sizeof id, kUuidSecondOffset);
    const uint16_t third = bytes_u16(id, sizeof id, kUuidThirdOffset);
    return value_compose(value, size, getString(STR_UUID), first, second, third, id[8], id[9],
                         id[10], id[11], id[12], id[13], id[14], id[15]);
}

StatusCode GetProvisioningState(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t state = 0;
    StatusCode status = kaelcmd_stubProvisionState(&state);
    if (status != STATUS_SUCCESS) return status;
    // Any non-zero state reads as provisioned, so unlike the configuration state no value is
    // rejected.
    return value_string(value, size, state != 0 ? STR_PROVISIONED : STR_NOT_PROVISIONED);
}
