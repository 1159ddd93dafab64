// HCI query getters: reset reason, BIOS boot states, firmware and GbE versions, the chipset's
// identity fields, the SPI flash parts and region access masks, the TCB SVN, the license,
// Auto-BIST and wireless Nembur states.
#include "engine/caps.h"
#include "engine/chipset_id.h"
#include "engine/cpu.h"
#include "engine/hci.h"
#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/value_text.h"
#include "foundation/bytes.h"

namespace {

// Each getter turns one query into display text in the caller's buffer and reports the outcome as
// a status code. Control runs the same way in them: refuse a null buffer, query, pass a failed
// status on, then pick or format the text. Most getters query through the hci_ functions, while
// the license, Auto-BIST and Nembur ones send a bare header through hciQuery and decode the reply
// bytes here. Getters that share a reply also share a helper that holds the null check. Nothing is
// cached between calls, so two getters that read the same record query it twice.
constexpr StringId STR_GBE_VERSION = 72;  // "%.1f"
constexpr StringId STR_POST_BOOT = 124;
constexpr StringId STR_PRE_BOOT = 125;
constexpr StringId STR_TRUE = 183;
constexpr StringId STR_FALSE = 184;
constexpr StringId STR_OTHER = 660;
constexpr StringId STR_PERIODS = 971;     // "%d Periods"
constexpr StringId STR_INVALID_PERIOD = 972;
constexpr StringId STR_FIRMWARE_RESET = 1109;
constexpr StringId STR_GLOBAL_RESET = 1110;

// Indexes 0 to 5 pass the check in FormatRegionAccess; index 5 has no name or getter here.
constexpr uint32_t kRegionCount = 6;
constexpr uint32_t kRegionBios = 0;
constexpr uint32_t kRegionKael = 1;
constexpr uint32_t kRegionGbe = 2;
constexpr uint32_t kRegionUnnamed = 3;
constexpr uint32_t kRegionEc = 4;

// The highest count that is printed: 15 gives "15 Periods", 16 gives the invalid-period text.
constexpr uint32_t kMaxLicensePeriods = 15;
// Chipset types whose revision letters count from 1 ('A') unless the processor is in the
// 0xA067x signature range; 0 is 'Z' there.
constexpr uint32_t kLetterFromOneTypes[] = {4, 6};

// The getters' own one-message requests and their reply capacities.
constexpr MessageHeader kAutoBistRequest = messageHeader_make(0x07, 0x01);
constexpr MessageHeader kNemburRequest = messageHeader_make(0x00, 0x11);
constexpr MessageHeader kLicenseRequest = messageHeader_make(0x21, 0x02);
// The Auto-BIST and Nembur sizes end exactly at their state word: 12 + 4 = 16 and 4 + 4 = 8.
// Moving a state offset means changing its size as well, or the word no longer fits the reply
// buffer.
constexpr uint64_t kAutoBistReplySize = 16;
constexpr uint64_t kNemburReplySize = 8;
constexpr uint64_t kLicenseReplySize = 12;
constexpr uint64_t kTransportMinimum = 4;

// Indexed by a two-bit field, so the four entries cover each possible value. The null entry marks
// value 0, which has no name and must be tested for before use.
constexpr const char* kSkuTypeNames[] = {nullptr, "Pre-Production ES", "Production QS",
                                         "Production PRQ Revenue"};

// Words of the Auto-BIST and Nembur replies.
constexpr uint64_t kAutoBistMarkerOffset = 8;  // must be 1
constexpr uint64_t kAutoBistStateOffset = 12;  // bit 0 enabled
constexpr uint64_t kNemburStateOffset = 4;

// One request header to the HCI client and its reply, the result code mapped.
StatusCode hciQuery(MessageHeader header, uint8_t* reply, uint64_t capacity, uint64_t* received) {
    uint8_t request[sizeof header] = {};
    bytes_writeU32(request, sizeof request, 0, header);
    // Goes in as the room in the reply buffer and comes back as the number of bytes received.
    uint64_t length = capacity;
    StatusCode status = quorl_transact(QUORL_CLIENT_HCI, request, sizeof request, reply, &length,
                                       kTransportMinimum, QUORL_TIMEOUT_MS);
    if (status != STATUS_SUCCESS) return status;
    // A successful exchange only means that a reply came back. The result byte in its header tells
    // whether the request itself succeeded, so both must pass before the payload counts.
    status = quorl_mapResultToStatus(reply[MESSAGE_HEADER_RESULT_OFFSET], QUORL_CLIENT_HCI);
    if (status != STATUS_SUCCESS) return status;
    *received = length;
    return STATUS_SUCCESS;
}

// The two callers differ only in the selector they pass, 0 or 1. Any non-zero state reads as
// post-boot, not just 1.
StatusCode bootState(char* value, uint32_t size, uint32_t which) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t state = 0;
    StatusCode status = hci_getBiosBootState(which, &state);
    if (status != STATUS_SUCCESS) return status;
    return value_string(value, size, state ? STR_POST_BOOT : STR_PRE_BOOT);
}

// Takes the text buffer only to refuse null before the query is sent, which is why the getters
// built on it have no null check of their own. The record is cleared first, so no field is left
// uninitialized.
StatusCode chipsetInfo(char* value, ChipsetInfo* info) {
    if (value == nullptr) return STATUS_INTERNAL;
    *info = ChipsetInfo{};
    return hci_getChipsetInfo(info);
}

// The JEDEC id with its first three bytes, as received, reversed.
StatusCode jedecText(char* value, uint32_t size, uint32_t id) {
    uint8_t bytes[sizeof id] = {};
    bytes_writeU32(bytes, sizeof bytes, 0, id);
    // Only three of the four bytes are swapped: EF 40 18 00 becomes 18 40 EF 00. A length of 4
    // would move the last byte to the front and change the printed id.
    StatusCode status = strutils_switchEndian(nullptr, bytes, 3);
    if (status != STATUS_SUCCESS) return status;
    uint32_t reversed = 0;
    if (!bytes_readU32(bytes, sizeof bytes, 0, &reversed)) return STATUS_INTERNAL;
    return value_compose(value, size, getString(STR_HEX), reversed);
}

// Does for the flash getters what chipsetInfo does for the chipset ones: null check, cleared
// record, then one query.
StatusCode readSpiFlash(char* value, SpiFlashInfo* info) {
    if (value == nullptr) return STATUS_INTERNAL;
    *info = SpiFlashInfo{};
    return hci_getHwInfo(HCI_HWINFO_SPI_FLASH, info);
}

// Bits count from 0 at the low end of the raw BIOS access word, the same word FormatRegionAccess
// decodes for that region. The bit must be below 32 for the shift to be defined.
StatusCode regionBit(char* value, uint32_t size, uint32_t bit) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t word = 0;
    StatusCode status = hci_getRegionAccess(kRegionBios, &word);
    if (status != STATUS_SUCCESS) return status;
    return value_enabled(value, size, ((word >> bit) & 1u) != 0);
}

// Word 0 or 4 of the stub's record; the stub never succeeds.
StatusCode stubByte(char* value, uint32_t size, uint32_t index) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t record[8] = {};
    StatusCode status = kaelcmd_stubByteValue(record);
    if (status != STATUS_SUCCESS) return status;
    return value_compose(value, size, getString(STR_HEX_BYTE), record[index]);
}

}  // namespace

// Both outputs are written together at the very end, so after a failure they still hold what the
// caller put there. A success does not promise a full reply: callers must compare the received
// length with the field they use.
StatusCode GetLicenseInfo(LicenseInfo* out, uint64_t* received) {
    if (out == nullptr || received == nullptr) return STATUS_INTERNAL;
    uint8_t reply[kLicenseReplySize] = {};
    uint64_t length = 0;
    StatusCode status = hciQuery(kLicenseRequest, reply, sizeof reply, &length);
    if (status != STATUS_SUCCESS) return status;
    // The buffer holds the received bytes, then zeros: the getters test their field against
    // the length.
    uint32_t word = 0;
    uint8_t byte8 = 0;
    uint8_t installed = 0;
    uint8_t periods = 0;
    // These reads are bounded by the whole buffer, not by the received length, so a short reply
    // does not fail here. They fail only if an offset lies outside the 12 bytes.
    if (!bytes_readU32(reply, sizeof reply, LICENSE_REPLY_WORD_OFFSET, &word) ||
        !bytes_readU8(reply, sizeof reply, LICENSE_REPLY_BYTE8_OFFSET, &byte8) ||
        !bytes_readU8(reply, sizeof reply, LICENSE_REPLY_INSTALLED_OFFSET, &installed) ||
        !bytes_readU8(reply, sizeof reply, LICENSE_REPLY_PERIODS_OFFSET, &periods))
        return STATUS_INTERNAL;
    *out = LicenseInfo{word, byte8, installed, periods};
    *received = length;
    return STATUS_SUCCESS;
}

// A non-zero first argument selects the write mask, zero the read mask. The region is checked
// before it reaches the query.
StatusCode FormatRegionAccess(int write, uint32_t region, char* value, uint32_t size) {
    if (value == nullptr || region >= kRegionCount) return STATUS_INTERNAL;
    uint32_t word = 0;
    StatusCode status = hci_getRegionAccess(region, &word);
    if (status != STATUS_SUCCESS) return status;
    // Each 16-bit mask is stored in two pieces: its low 12 bits in the upper part of the word and
    // its top 4 bits in the lowest byte. For 0xABC12345 the write mask is 0xABC with 4 above it,
    // 0x4ABC, and the read mask is 0x123 with 5 above it, 0x5123.
    uint32_t mask = 0;
    if (write)
        mask = ((word >> 20) & 0xFFFu) | ((word >> 4) & 0xFu) << 12;
    else
        mask = ((word >> 8) & 0xFFFu) | (word & 0xFu) << 12;
    return value_compose(value, size, getString(STR_HEX_WORD), mask);
}

StatusCode GetLastKaelResetReason(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t reason = 0;
    StatusCode status = hci_getLastResetReason(&reason);
    if (status != STATUS_SUCCESS) return status;
    // The default covers each reason except 1 and 2, including 0, so an unknown reason still gives
    // a text and not an error.
    StringId text = STR_OTHER;
    if (reason == 1) text = STR_FIRMWARE_RESET;
    else if (reason == 2) text = STR_GLOBAL_RESET;
    return value_string(value, size, text);
}

StatusCode GetBiosBootStateEop(char* value, uint32_t size) { return bootState(value, size, 0); }

StatusCode GetBiosBootStateCbd(char* value, uint32_t size) { return bootState(value, size, 1); }

StatusCode GetFwVersion(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    return kaelcmd_formatFwVersion(value, size);
}

StatusCode GetGbeVersion(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint16_t version = 0;
    StatusCode status = hci_getGbeVersion(&version);
    // An internal error from this query is reported as not relevant; other failures keep their own
    // code.
    if (status == STATUS_INTERNAL) return STATUS_NOT_RELEVANT;
    if (status != STATUS_SUCCESS) return status;
    if (version == 0) return value_string(value, size, STR_NOT_AVAILABLE);
    // Dividing by 10.0 yields the double that "%.1f" needs. A version of 0x8000 shifts to 8 and
    // prints as "0.8".
    return value_compose(value, size, getString(STR_GBE_VERSION), (version >> 12) / 10.0);
}

StatusCode GetLicenseInstalled(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    LicenseInfo info = {};
    uint64_t received = 0;
    StatusCode status = GetLicenseInfo(&info, &received);
    if (status != STATUS_SUCCESS) return status;
    // A reply that ends before this byte would leave it 0 and read as "false". The length test
    // keeps a missing field apart from a real zero.
    if (!bytes_covers(received, LICENSE_REPLY_INSTALLED_OFFSET, sizeof info.installed))
        return STATUS_SHORT_REPLY;
    return value_string(value, size, info.installed ? STR_TRUE : STR_FALSE);
}

StatusCode GetLicensePeriod(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    LicenseInfo info = {};
    uint64_t received = 0;
    StatusCode status = GetLicenseInfo(&info, &received);
    if (status != STATUS_SUCCESS) return status;
    // Without this test a reply too short to hold the count would show as "0 Periods".
    if (!bytes_covers(received, LICENSE_REPLY_PERIODS_OFFSET, sizeof info.periods))
        return STATUS_SHORT_REPLY;
    if (info.periods > kMaxLicensePeriods) return value_string(value, size, STR_INVALID_PERIOD);
    return value_compose(value, size, getString(STR_PERIODS), static_cast<int>(info.periods));
}

StatusCode GetTolvarDeviceId(char* value, uint32_t size) {
    ChipsetInfo info;
    StatusCode status = chipsetInfo(value, &info);
    if (status != STATUS_SUCCESS) return status;
    // The braces reject a narrowing conversion at compile time, so the argument stays 32 bits wide
    // for the hex format.
    return value_compose(value, size, getString(STR_HEX), uint32_t{info.deviceId});
}

StatusCode GetTolvarRevisionId(char* value, uint32_t size) {
    ChipsetInfo info;
    StatusCode status = chipsetInfo(value, &info);
    if (status != STATUS_SUCCESS) return status;
    uint32_t inRange = 0;
    // Asked for each chipset type, even those whose letter does not depend on it, so a failure
    // here fails the getter for them too.
    status = cpu_isSignatureA067(&inRange);
    if (status != STATUS_SUCCESS) return status;
    // The high four bits choose the letter and the low four are the number after it. Revision 0x21
    // gives 2 and 1, which is "C1" when letters count from 0.
    const uint32_t hi = info.revision >> 4;
    const uint32_t lo = info.revision & 0xFu;
    const uint32_t type = chipset_getType();
    char letter = static_cast<char>('A' + hi);
    const bool fromOne = type == kLetterFromOneTypes[0] || type == kLetterFromOneTypes[1];
    // 0x40 is the character just before 'A', so here 1 maps to 'A' and revision 0x21 gives "B1". A
    // high part of 0 would give '@', hence the separate 'Z': 0x01 gives "Z1".
    if (fromOne && !inRange)
        letter = (hi == 0) ? 'Z' : static_cast<char>(0x40 + hi);
    return value_compose(value, size, "%c%u", letter, lo);
}

StatusCode GetTolvarSkuType(char* value, uint32_t size) {
    ChipsetInfo info;
    StatusCode status = chipsetInfo(value, &info);
    if (status != STATUS_SUCCESS) return status;
    // The mask keeps the index between 0 and 3, so the table needs no bounds check.
    const uint32_t sku = info.flags & 0x3u;
    if (kSkuTypeNames[sku] == nullptr) return STATUS_INTERNAL;
    return value_text(value, size, kSkuTypeNames[sku]);
}

StatusCode GetTolvarReplacementState(char* value, uint32_t size) {
    ChipsetInfo info;
    StatusCode status = chipsetInfo(value, &info);
    if (status != STATUS_SUCCESS) return status;
    // The byte packs two values: bit 7 is this state and the low seven bits are the counter
    // GetTolvarReplaceableCounter prints. A byte of 0x85 means enabled with a counter of 5.
    return value_enabled(value, size, (info.replacement & 0x80u) != 0);
}

StatusCode GetTolvarReplaceableCounter(char* value, uint32_t size) {
    ChipsetInfo info;
    StatusCode status = chipsetInfo(value, &info);
    if (status != STATUS_SUCCESS) return status;
    return value_compose(value, size, getString(STR_HEX), info.replacement & 0x7Fu);
}

StatusCode GetTolvarUnlockedState(char* value, uint32_t size) {
    ChipsetInfo info;
    StatusCode status = chipsetInfo(value, &info);
    if (status != STATUS_SUCCESS) return status;
    // Shares the flags with the SKU type: 0x12 means unlocked (bit 4) and SKU type 2.
    return value_enabled(value, size, (info.flags & 0x10u) != 0);
}

StatusCode GetSpiFlashId1(char* value, uint32_t size) {
    SpiFlashInfo info;
    StatusCode status = readSpiFlash(value, &info);
    if (status != STATUS_SUCCESS) return status;
    // No flash part at all is an error for the first id, while a missing second part is a normal
    // setup and gets a text.
    if (info.componentCount == 0) return STATUS_FEATURE_RETRIEVE;
    return jedecText(value, size, info.jedecId1);
}

StatusCode GetSpiFlashId2(char* value, uint32_t size) {
    SpiFlashInfo info;
    StatusCode status = readSpiFlash(value, &info);
    if (status != STATUS_SUCCESS) return status;
    // Covers counts of 0 and 1, so the second id is never printed from an unused field.
    if (info.componentCount < 2) return value_string(value, size, STR_NOT_AVAILABLE);
    return jedecText(value, size, info.jedecId2);
}

StatusCode GetBiosReadAccess(char* value, uint32_t size) {
    return FormatRegionAccess(0, kRegionBios, value, size);
}
StatusCode GetBiosWriteAccess(char* value, uint32_t size) {
    return FormatRegionAccess(1, kRegionBios, value, size);
}
StatusCode GetGbeReadAccess(char* value, uint32_t size) {
    return FormatRegionAccess(0, kRegionGbe, value, size);
}
StatusCode GetGbeWriteAccess(char* value, uint32_t size) {
    return FormatRegionAccess(1, kRegionGbe, value, size);
}
StatusCode GetKaelReadAccess(char* value, uint32_t size) {
    return FormatRegionAccess(0, kRegionKael, value, size);
}
StatusCode GetKaelWriteAccess(char* value, uint32_t size) {
    return FormatRegionAccess(1, kRegionKael, value, size);
}
StatusCode GetEcReadAccess(char* value, uint32_t size) {
    return FormatRegionAccess(0, kRegionEc, value, size);
}
StatusCode GetEcWriteAccess(char* value, uint32_t size) {
    return FormatRegionAccess(1, kRegionEc, value, size);
}

StatusCode GetAutoBistState(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint8_t reply[kAutoBistReplySize] = {};
    uint64_t received = 0;
    StatusCode status = hciQuery(kAutoBistRequest, reply, sizeof reply, &received);
    if (status != STATUS_SUCCESS) return status;
    // The state word ends the reply: fewer than 16 bytes give 240.
    uint32_t marker = 0;
    uint32_t state = 0;
    // Bounded by the received length, not the buffer size, so a word that did not arrive is an
    // error and not a zero.
    if (!bytes_readU32(reply, received, kAutoBistMarkerOffset, &marker) ||
        !bytes_readU32(reply, received, kAutoBistStateOffset, &state))
        return STATUS_SHORT_REPLY;
    if (marker != 1) return STATUS_INTERNAL;
    // Bits above bit 0 are ignored: a state of 3 reads as enabled and 2 as disabled.
    return value_enabled(value, size, (state & 1u) != 0);
}

StatusCode GetWirelessNemburStatus(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint8_t reply[kNemburReplySize] = {};
    uint64_t received = 0;
    StatusCode status = hciQuery(kNemburRequest, reply, sizeof reply, &received);
    if (status != STATUS_SUCCESS) return status;
    // The state word ends the reply: fewer than 8 bytes give 240.
    uint32_t state = 0;
    if (!bytes_readU32(reply, received, kNemburStateOffset, &state)) return STATUS_SHORT_REPLY;
    // Stricter than the Auto-BIST state: the whole word must be 0 or 1, and 2 is an error.
    if (state > 1) return STATUS_INTERNAL;
    return value_enabled(value, size, state == 1);
}

StatusCode GetTrustedComputingBaseSvn(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    PartitionInfo info = {};
    uint32_t count = 0;
    // The tag picks the partition and there is room for just one record.
    StatusCode status = hci_getPartitionInfo(&info, 1, &count, hci_partitionTag("FTPR"));
    if (status != STATUS_SUCCESS) return status;
    return value_compose(value, size, "%d", static_cast<int32_t>(info.tcbSvn));
}

StatusCode GetRegion3ReadAccess(char* value, uint32_t size) {
    return FormatRegionAccess(0, kRegionUnnamed, value, size);
}
StatusCode GetRegion3WriteAccess(char* value, uint32_t size) {
    return FormatRegionAccess(1, kRegionUnnamed, value, size);
}
// These bits fall inside the masks FormatRegionAccess prints for the BIOS region: 16 and 10 are
// bits 8 and 2 of the read mask, 28 and 22 are bits 8 and 2 of the write mask.
StatusCode GetBiosRegionBit16State(char* value, uint32_t size) { return regionBit(value, size, 16); }
StatusCode GetBiosRegionBit10State(char* value, uint32_t size) { return regionBit(value, size, 10); }
StatusCode GetBiosRegionBit28State(char* value, uint32_t size) { return regionBit(value, size, 28); }
StatusCode GetBiosRegionBit22State(char* value, uint32_t size) { return regionBit(value, size, 22); }

// Prints the raw byte that GetTolvarRevisionId splits into letter and number, and needs no
// processor signature for it.
StatusCode GetTolvarRevisionByte(char* value, uint32_t size) {
    ChipsetInfo info;
    StatusCode status = chipsetInfo(value, &info);
    if (status != STATUS_SUCCESS) return status;
    return value_compose(value, size, getString(STR_HEX), uint32_t{info.revision});
}

StatusCode GetStubByteValueFirst(char* value, uint32_t size) { return stubByte(value, size, 0); }
StatusCode GetStubByteValueFifth(char* value, uint32_t size) { return stubByte(value, size, 4); }
