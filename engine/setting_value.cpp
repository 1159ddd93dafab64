// Setting values: taken out of the read buffer, run through the file-specific decoders, and
// printed.
#include "engine/setting_value.h"

#include <cstring>

#include "engine/bits.h"
#include "engine/setting_work.h"
#include "foundation/bytes.h"
#include "foundation/catalogue.h"
#include "foundation/strutils.h"

using namespace settingwork;

namespace {

// These ids pick the decoder in nvar_decodeValue. A file id outside this list goes to
// nvar_applyOperation with its bytes unchanged.
constexpr uint32_t kFileRedirection = 102;
constexpr uint32_t kFileOptIn = 103;
constexpr uint32_t kFirstCertFile = 107;
constexpr uint32_t kLastCertFile = 114;
constexpr uint32_t kFileGuid = 119;
constexpr uint32_t kFileGpio = 120;
constexpr uint32_t kFileServerAddress = 147;

// Each of these sub ids selects one part of a certificate entry. SETTING_SUB_ID_FILE_VALUE selects
// the whole entry, which is handled as these three parts in turn.
constexpr uint32_t kSubCertActive = 105;
constexpr uint32_t kSubCertFriendlyName = 106;
constexpr uint32_t kSubCertStream = 107;

// Certificate hash entry: flags (bit 1 active), the friendly name, its length, the hash
// algorithm and the hash.
constexpr uint64_t kCertMinimumLength = 55;
constexpr uint64_t kCertFlagsOffset = 0;
constexpr uint64_t kCertNameOffset = 1;
constexpr uint64_t kCertNameLengthOffset = 33;
constexpr uint64_t kCertAlgorithmOffset = 34;
constexpr uint64_t kCertHashOffset = 35;
// Indexed by the entry's algorithm byte, so the order is part of the file format: 1 gives 20
// bytes, 4 gives 64. A byte of 5 or more has no size here and is refused before the lookup.
constexpr uint32_t kDigestSizes[] = {48, 20, 32, 48, 64};
// Room for the longest name a one-byte length can state, 255, and for the largest digest, 64.
constexpr uint64_t kCertAreaSize = 256;

// The longest GPIO file accepted, and the size of the zeroed working area it is copied into.
constexpr uint64_t kGpioAreaSize = 1200;

// Opt-in policy: bits 0-3 of byte 0, and bit 0 of byte 4.
constexpr uint32_t kOptInPolicyOffset = 0;
constexpr uint32_t kOptInFlagOffset = 4;

// Server address record: u16 family, the address bytes.
constexpr uint64_t kServerMinimumLength = 18;
constexpr uint32_t kServerFamilyOffset = 0;
constexpr uint32_t kServerAddressOffset = 2;
// An IPv6 address written in full takes 32 digits and 7 colons, so 39 characters and a terminator
// fit.
constexpr uint64_t kServerTextSize = 80;
constexpr uint32_t kFamilyIpv4 = 2;
constexpr uint32_t kFamilyIpv6 = 28;

constexpr uint64_t kDumpRow = 16;

uint64_t smaller(uint64_t a, uint64_t b) { return a < b ? a : b; }

// Copies what the data hold of [from, from + count) into area (zeroed, size bytes).
void copyBounded(uint8_t* area, uint64_t size, const uint8_t* data, uint64_t length,
                 uint64_t from, uint64_t count) {
    // Must come before the subtraction below: the lengths are unsigned, so length - from would
    // wrap to a huge count. It also means that data is not touched when length is 0.
    if (from >= length) return;
    // The smallest of what is wanted, what the data still hold and what fits. For 100 bytes from
    // offset 1 of a 60-byte entry, 59 are copied and the rest of the area keeps its zeros.
    const uint64_t n = smaller(smaller(count, length - from), size);
    if (n > 0) memutils_copy(area, static_cast<size_t>(size), data + from, static_cast<size_t>(n));
}

bool isCertFile(uint32_t fileId) { return fileId >= kFirstCertFile && fileId <= kLastCertFile; }

// What every part of a certificate entry needs: the entry's first 55 bytes.
StatusCode checkCertPart(const SettingDefinition* def, const uint8_t* data, uint64_t length) {
    // An empty entry is an internal error, while one of 1 to 54 bytes is reported as too small.
    // The 55 bytes reach from the flags to the first 20 bytes of the hash (35 + 20), so the fixed
    // fields can be read after this check.
    if (def == nullptr || data == nullptr || length == 0) return STATUS_INTERNAL;
    return length < kCertMinimumLength ? STATUS_BUFFER_TOO_SMALL : STATUS_SUCCESS;
}

// The 16 bytes of a GUID, zero past the data.
void guidBytes(const uint8_t* data, uint64_t length, uint8_t out[SETTING_GUID_SIZE]) {
    memutils_set(out, 0, SETTING_GUID_SIZE);
    copyBounded(out, SETTING_GUID_SIZE, data, length, 0, SETTING_GUID_SIZE);
}

void printGuid(const uint8_t id[SETTING_GUID_SIZE]) {
    char text[SETTING_GUID_TEXT_SIZE] = {};
    nvar_formatGuid(id, text, sizeof text, 1);
}

// The value of a hex digit in either case, or -1 for another character, which lets parseGuid find
// a bad digit by its sign.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The GUID text xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx as its 16 bytes; false when malformed.
bool parseGuid(const char* text, uint8_t out[SETTING_GUID_SIZE]) {
    // The text without its terminator: 32 digits and 4 dashes.
    constexpr size_t kLength = SETTING_GUID_TEXT_SIZE - 1;
    // Where each pair of digits goes. The first three groups are stored with their lowest byte
    // first, so the text 00112233 becomes the bytes 33 22 11 00. This must mirror the argument
    // order in nvar_formatGuid, or a printed GUID would no longer compare equal when typed back
    // in.
    constexpr int kOrder[SETTING_GUID_SIZE] = {3, 2, 1, 0, 5, 4, 7, 6,
                                               8, 9, 10, 11, 12, 13, 14, 15};
    // The count stops one past the allowed length, so an overlong text is refused without being
    // walked to its end.
    size_t n = 0;
    while (n <= kLength && text[n] != '\0') ++n;
    if (n != kLength) return false;
    int pair = 0;
    for (size_t i = 0; i < kLength;) {
        // The dashes' places in the 36 characters. Each is stepped over alone; the digits between
        // them are taken in pairs.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return false;
            ++i;
            continue;
        }
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0 || i + 1 == 8 || i + 1 == 13 || i + 1 == 18 || i + 1 == 23)
            return false;
        out[kOrder[pair++]] = static_cast<uint8_t>(hi << 4 | lo);
        i += 2;
    }
    return pair == static_cast<int>(SETTING_GUID_SIZE);
}

// data is the 16-byte copy made by nvar_decodeGuid, while length is still the number of bytes read
// from the file. The two can differ, which is why length is tested before the bytes are trusted to
// be a whole GUID.
StatusCode guidCompareBytes(const SettingDefinition* def, const uint8_t* data, uint64_t length,
                            const uint8_t* expected, uint64_t count) {
    // A null expected value with a count of 0 passes: guidBytes returns before touching the
    // pointer when there is nothing to copy.
    if (expected == nullptr && count > 0) return STATUS_INTERNAL;
    if (count == length && length == SETTING_GUID_SIZE &&
        memutils_compare(expected, data, SETTING_GUID_SIZE) == 0) {
        say(STR_LINE_END);
        sayVerbose(kStrVariable, def->name);
        sayVerbose(kStrDataMatch);
        return STATUS_SUCCESS;
    }
    say(STR_LINE_END);
    say(kStrVariable, def->name);
    // Different lengths are reported as such, without showing either GUID. Equal lengths other
    // than 16 go on to the data mismatch below, with both values printed from at most 16 bytes.
    if (count != length) {
        say(kStrSizeMismatch);
        return STATUS_INTERNAL;
    }
    uint8_t want[SETTING_GUID_SIZE];
    uint8_t have[SETTING_GUID_SIZE];
    guidBytes(expected, count, want);
    guidBytes(data, length, have);
    say(kStrDataMismatch);
    say(kStrExpecting);
    printGuid(want);
    say(kStrFwReturned);
    printGuid(have);
    return STATUS_INTERNAL;
}

StatusCode guidCompareText(const SettingDefinition* def, const uint8_t* data, uint64_t length,
                           const char* expected) {
    if (expected == nullptr) return STATUS_INTERNAL;
    uint8_t want[SETTING_GUID_SIZE] = {};
    // The typed text is checked before the file's value is looked at, so a malformed one is
    // answered with the expected format and not with a mismatch.
    if (!parseGuid(expected, want)) {
        say(kStrInvalidFormat, expected);
        say(kStrExpectedFormat);
        return STATUS_INTERNAL;
    }
    uint8_t have[SETTING_GUID_SIZE];
    guidBytes(data, length, have);
    // The length is tested as well as the bytes because have is padded: a 10-byte file would
    // otherwise match a GUID that has the same start and six zero bytes at the end.
    if (length == SETTING_GUID_SIZE && memutils_compare(want, have, SETTING_GUID_SIZE) == 0) {
        say(STR_LINE_END);
        say(kStrVariable, def->name);
        sayVerbose(kStrDataMatch);
        return STATUS_SUCCESS;
    }
    say(STR_LINE_END);
    say(kStrVariable, def->name);
    say(kStrDataMismatch);
    say(kStrExpecting);
    printGuid(want);
    say(kStrFwReturned);
    printGuid(have);
    return STATUS_INTERNAL;
}

}  // namespace

StatusCode nvar_getValueWidth(const SettingDefinition* def, uint64_t length, uint64_t* width) {
    if (def == nullptr || width == nullptr) return STATUS_INTERNAL;
    // A key hash takes its width from the answer and not from the definition: up to 32 bytes give
    // 256 bits, 48 bytes give 384. It returns before the clipping below, so an answer shorter than
    // 32 bytes still counts as 256 bits.
    if (isKeyHash(def)) {
        *width = length <= 32 ? 256 : 8 * length;
        return STATUS_SUCCESS;
    }
    uint64_t w = def->valueWidth;
    // A fuse that does not share its file is taken by whole bytes: a partial value at its own
    // width in bytes, another at the size of the entire file. The remaining definitions keep
    // valueWidth.
    if ((def->flags & (SETTING_FLAG_FUSE | SETTING_FLAG_SHARED_FILE)) == SETTING_FLAG_FUSE)
        w = nvar_isPartialValue(def) ? bytesOf(def->valueWidth) * 8 : def->fileSize;
    // The width never claims more than was read: a 32-bit value with 2 bytes of data becomes 16
    // bits, and with no data 0.
    if (length < bytesOf(w)) w = 8 * length;
    *width = w;
    return STATUS_SUCCESS;
}

StatusCode nvar_extractValueBits(const SettingDefinition* def, uint8_t* data, uint64_t length,
                                 uint64_t width) {
    if (def == nullptr || data == nullptr) return STATUS_INTERNAL;
    // The field is extracted within data itself, so the bytes passed in do not survive as the raw
    // file contents. nvar_printValue calls this on work.data and then reads the value from its
    // first byte.
    return bits_extractField(data, length, def->bitOffset, width);
}

int nvar_enumMatches(const SettingDefinition* def, uint32_t index, const uint8_t* data,
                     uint64_t width) {
    if (def == nullptr || data == nullptr || index >= SETTING_ENUM_COUNT) return 0;
    // Up to 8 bits one byte is compared, up to 32 bits four. A 12-bit value is therefore compared
    // as a full u32: data must hold four bytes, and bits above the width take part in the
    // comparison. Wider values match no name.
    if (width <= 8) return data[0] == def->enumValues[index] ? 1 : 0;
    if (width <= 32) return bytes_u32(data, sizeof(uint32_t), 0) == def->enumValues[index] ? 1 : 0;
    return 0;
}

void nvar_printHexDump(const uint8_t* data, uint64_t count) {
    if (data == nullptr || count == 0) return;
    say(STR_LINE_END);
    // A started row is filled up with blank cells to keep the columns: 20 bytes make a full row
    // and a second one, at offset 16, with 4 values and 12 blanks.
    for (uint64_t row = 0; row * kDumpRow < count; ++row) {
        const uint64_t offset = row * kDumpRow;
        if (row == 0) say(kStrFirstRow);
        else say(kStrRow, static_cast<uint32_t>(offset));
        for (uint64_t i = 0; i < kDumpRow; ++i) {
            if (offset + i < count) say(kStrCell, data[offset + i]);
            else say(kStrBlankCell);
        }
    }
    say(STR_LINE_END);
}

StatusCode nvar_formatGuid(const uint8_t id[SETTING_GUID_SIZE], char* text, uint64_t size,
                           int print) {
    // 36 characters and the terminator: a smaller text would cut the GUID.
    if (id == nullptr || text == nullptr || size < SETTING_GUID_TEXT_SIZE) return STATUS_INTERNAL;
    // The limit of size - 1 characters leaves room for the terminator. The first three groups are
    // printed from their last byte to their first, so the bytes 33 22 11 00 appear as 00112233.
    const StatusCode s = strutils_compose(
        nullptr, text, static_cast<size_t>(size), static_cast<size_t>(size - 1),
        "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", id[3], id[2],
        id[1], id[0], id[5], id[4], id[7], id[6], id[8], id[9], id[10], id[11], id[12], id[13],
        id[14], id[15]);
    if (s != STATUS_SUCCESS) return s;
    if (print) say(STR_TEXT_BLANK_LINE, text);
    return STATUS_SUCCESS;
}

StatusCode nvar_printValue(const SettingDefinition* def, uint8_t* data, uint64_t length) {
    if (def == nullptr || data == nullptr) return STATUS_INTERNAL;
    // The label goes out before anything is checked further, so a failure below leaves it on the
    // screen without a value.
    say(kStrValue);
    Work work;
    StatusCode s = work.take(data, length);
    if (s != STATUS_SUCCESS) return s;

    // Text starts at the byte of its bit offset and skips the width and bit extraction below. A
    // key hash is kept out even when its kind is text, because its bytes are shown in hex.
    if (def->kind == SETTING_KIND_TEXT && !isKeyHash(def)) {
        const char* text = work.textAt(bytesOf(def->bitOffset));
        if (text[0] == '\0') say(kStrEmptyText);
        else say(STR_TEXT_LINE, text);
        return STATUS_SUCCESS;
    }

    uint64_t width = 0;
    s = nvar_getValueWidth(def, length, &width);
    // A key hash is shown from its first byte, so no field is cut out of it.
    if (s == STATUS_SUCCESS && !isKeyHash(def))
        s = nvar_extractValueBits(def, work.data, length, width);
    if (s != STATUS_SUCCESS) return s;
    const uint8_t* v = work.data;

    bool named = false;
    if (!isKeyHash(def) && nvar_hasValueNames(def)) {
        // The names are taken up to the first missing one. The loop goes on after a match, so a
        // value listed twice prints both names.
        for (uint32_t k = 0; k < SETTING_ENUM_COUNT && nvar_hasValueName(def, k); ++k) {
            if (!nvar_enumMatches(def, k, v, width)) continue;
            say(kStrName, def->enumNames[k]);
            named = true;
        }
        if (named) {
            // The raw value follows the names. Its form depends on the definition's width and not
            // on the clipped one, so a value defined wider than a byte shows four bytes even if
            // less was read.
            if (def->valueWidth <= 8) say(STR_HEX_BYTE_DIGITS, v[0]);
            else say(kStrFourBytes, v[0], v[1], v[2], v[3]);
        }
    }
    if (!named) {
        if (length == 0) {
            // Nothing was read: the notice stands in for the value.
            say(kStrNoData);
        } else if (width <= 8) {
            say(STR_HEX_BYTE, v[0]);
            say(STR_LINE_END);
        } else if (width <= 128) {
            // From 9 to 128 bits the bytes are shown in the order they are stored. Widths of 16,
            // 24 and 32 bits are then repeated as one number.
            for (uint64_t i = 0; i < bytesOf(width); ++i) say(STR_HEX_BYTE_DIGITS, v[i]);
            if (width == 16) say(kStrU16, static_cast<uint32_t>(work.u16()));
            else if (width == 24 || width == 32) say(kStrU32, work.u32());
            say(STR_LINE_END);
        } else {
            // Above 128 bits a dump is easier to read than one line: a 256-bit key hash fills two
            // rows.
            nvar_printHexDump(v, bytesOf(width));
        }
    }
    say(STR_LINE_END);
    if (!isFuse(def) && isKeyHash(def)) say(kStrEncrypted);
    return STATUS_SUCCESS;
}

StatusCode nvar_applyOperation(const SettingDefinition* def, uint8_t* data, uint64_t length,
                               uint32_t op, void* out, uint64_t outSize) {
    // out is required for every operation, so even a print, which does not use it, fails with a
    // null pointer.
    if (def == nullptr || data == nullptr || out == nullptr) return STATUS_INTERNAL;
    // The role of out changes with op. The comparisons read the expected value from it, and only
    // the byte comparison uses outSize, as that value's length. Formatting writes a SettingValue
    // there, hence the size check in its case.
    switch (op) {
        case SETTING_OP_PRINT:
            return nvar_printValue(def, data, length);
        case SETTING_OP_COMPARE_BYTES:
            return nvar_compareBytes(def, data, length, static_cast<const uint8_t*>(out), outSize);
        case SETTING_OP_COMPARE_TEXT:
            return nvar_compareText(def, data, length, static_cast<const char*>(out));
        case SETTING_OP_FORMAT:
            if (outSize < SETTING_VALUE_SIZE) return STATUS_BUFFER_TOO_SMALL;
            return nvar_formatValue(def, data, length, static_cast<SettingValue*>(out));
        default:
            return STATUS_INTERNAL;
    }
}

StatusCode nvar_decodeRedirection(SettingDefinition* def, uint8_t* data, uint64_t length,
                                  uint32_t op, void* out, uint64_t outSize) {
    if (data == nullptr) return STATUS_INTERNAL;
    const uint8_t b = bytes_u8(data, length, 0);
    // Bits 0, 2 and 4 of the file's byte are packed into bits 0, 1 and 2: 0x15 gives 7 and 0x14
    // gives 6. The other bits are dropped, and the three bytes that follow are zero.
    uint8_t v[4] = {static_cast<uint8_t>((b & 1u) | ((b >> 2) & 1u) << 1 | ((b >> 4) & 1u) << 2)};
    return nvar_applyOperation(def, v, sizeof v, op, out, outSize);
}

StatusCode nvar_decodeOptInPolicy(SettingDefinition* def, uint8_t* data, uint64_t length,
                                  uint32_t op, void* out, uint64_t outSize) {
    if (def == nullptr || data == nullptr) return STATUS_INTERNAL;
    uint8_t area[16] = {};
    // Going through a zeroed area lets a file shorter than five bytes read its missing policy or
    // flag as 0.
    copyBounded(area, sizeof area, data, length, 0, sizeof area);
    const uint8_t policy = bytes_u8(area, sizeof area, kOptInPolicyOffset);
    const uint8_t flag = bytes_u8(area, sizeof area, kOptInFlagOffset);
    // The flag lands just above the four policy bits: policy 0x05 with the flag set gives 0x15.
    uint8_t v[16] = {static_cast<uint8_t>((policy & 0x0Fu) | (flag & 1u) << 4)};
    return nvar_applyOperation(def, v, smaller(bytesOf(def->valueWidth), sizeof v), op, out,
                               outSize);
}

StatusCode nvar_decodeCertActive(SettingDefinition* def, uint8_t* data, uint64_t length,
                                 uint32_t op, void* out, uint64_t outSize) {
    const StatusCode checked = checkCertPart(def, data, length);
    if (checked != STATUS_SUCCESS) return checked;
    // Only bit 1 counts: flags of 0x02 give 1, flags of 0x01 give 0.
    uint8_t v[16] = {static_cast<uint8_t>((bytes_u8(data, length, kCertFlagsOffset) >> 1) & 1u)};
    if (op == SETTING_OP_PRINT) say(kStrActive);
    return nvar_applyOperation(def, v, smaller(bytesOf(def->valueWidth), sizeof v), op, out,
                               outSize);
}

StatusCode nvar_decodeCertFriendlyName(SettingDefinition* def, uint8_t* data, uint64_t length,
                                       uint32_t op, void* out, uint64_t outSize) {
    const StatusCode checked = checkCertPart(def, data, length);
    if (checked != STATUS_SUCCESS) return checked;
    const uint64_t nameLength = bytes_u8(data, length, kCertNameLengthOffset);
    // A stored length of 0 falls back on the width in the definition, so the field is still shown,
    // over its full size.
    const uint64_t bits = nameLength != 0 ? nameLength * 8 : def->valueWidth;
    const uint64_t n = bytesOf(bits);
    if (op == SETTING_OP_PRINT) say(kStrFriendlyName);
    // The length byte cannot exceed 255, so only a width from the definition can be refused here.
    // The check has to precede the copy into the fixed area.
    if (n > kCertAreaSize) return STATUS_INVALID_SIZE;
    uint8_t area[kCertAreaSize] = {};
    // The name may reach past the bytes read: what is missing reads as 0.
    copyBounded(area, sizeof area, data, length, kCertNameOffset, n);
    return nvar_applyOperation(def, area, n, op, out, outSize);
}

StatusCode nvar_decodeCertStream(SettingDefinition* def, uint8_t* data, uint64_t length,
                                 uint32_t op, void* out, uint64_t outSize) {
    const StatusCode checked = checkCertPart(def, data, length);
    if (checked != STATUS_SUCCESS) return checked;
    const uint8_t algorithm = bytes_u8(data, length, kCertAlgorithmOffset);
    // This guards the table lookup below; an unknown algorithm has its own status so that it is
    // not mistaken for a short entry.
    if (algorithm >= sizeof kDigestSizes / sizeof kDigestSizes[0])
        return STATUS_CERT_HASH_ALGORITHM;
    const uint64_t n = kDigestSizes[algorithm];
    if (op == SETTING_OP_PRINT) say(kStrStream);
    uint8_t area[kCertAreaSize] = {};
    // A 64-byte digest ends at byte 99, past the 55 bytes that are sure to be there.
    copyBounded(area, sizeof area, data, length, kCertHashOffset, n);
    return nvar_applyOperation(def, area, n, op, out, outSize);
}

StatusCode nvar_decodeCertEntry(SettingDefinition* def, uint8_t* data, uint64_t length,
                                uint32_t op, void* out, uint64_t outSize) {
    if (def == nullptr || data == nullptr || length == 0) return STATUS_INTERNAL;
    // A whole entry has no single value to compare with. The comparison fails, and the verbose
    // output points to the three parts that can be compared by name.
    if (op == SETTING_OP_COMPARE_BYTES || op == SETTING_OP_COMPARE_TEXT) {
        sayVerbose(kStrUseFullName);
        sayVerbose(kStrUseActive, def->name);
        sayVerbose(kStrUseFriendlyName, def->name);
        sayVerbose(kStrUseStream, def->name);
        return STATUS_INTERNAL;
    }
    using Decoder = StatusCode (*)(SettingDefinition*, uint8_t*, uint64_t, uint32_t, void*,
                                   uint64_t);
    // The order here is the order in which the parts are printed.
    const struct {
        uint32_t subId;
        Decoder decode;
    } parts[] = {{kSubCertActive, nvar_decodeCertActive},
                 {kSubCertFriendlyName, nvar_decodeCertFriendlyName},
                 {kSubCertStream, nvar_decodeCertStream}};
    for (const auto& part : parts) {
        SettingDefinition partDef;
        // Each part is decoded under its own definition, because widths and kinds differ between
        // them; the caller's def supplies only the file id. The first part that is missing or
        // fails ends the loop.
        StatusCode s = nvar_findDefByKey(def->fileId, part.subId, &partDef, SETTING_TABLE_NVAR);
        if (s != STATUS_SUCCESS) return s;
        s = part.decode(&partDef, data, length, op, out, outSize);
        // The line is closed even when the part failed, since its label may already have been
        // printed.
        if (op == SETTING_OP_PRINT) say(STR_LINE_END);
        if (s != STATUS_SUCCESS) return s;
    }
    return STATUS_SUCCESS;
}

StatusCode nvar_decodeGuid(SettingDefinition* def, uint8_t* data, uint64_t length, uint32_t op,
                           void* out, uint64_t outSize) {
    if (def == nullptr || data == nullptr) return STATUS_INTERNAL;
    uint8_t id[SETTING_GUID_SIZE];
    // id is always 16 bytes, padded with zeros or cut. The true length is still passed along with
    // it, because the comparisons use it to tell a real GUID from a padded one.
    guidBytes(data, length, id);
    switch (op) {
        case SETTING_OP_PRINT: {
            // A file of another size is not printed as a GUID, and the reason appears only in
            // verbose output.
            if (length != SETTING_GUID_SIZE) {
                sayVerbose(kStrUnexpectedSize, length, SETTING_GUID_SIZE);
                return STATUS_INTERNAL;
            }
            say(kStrValue);
            char text[SETTING_GUID_TEXT_SIZE] = {};
            return nvar_formatGuid(id, text, sizeof text, 1);
        }
        case SETTING_OP_COMPARE_BYTES:
            return guidCompareBytes(def, id, length, static_cast<const uint8_t*>(out), outSize);
        case SETTING_OP_COMPARE_TEXT:
            return guidCompareText(def, id, length, static_cast<const char*>(out));
        case SETTING_OP_FORMAT: {
            if (out == nullptr) return STATUS_INTERNAL;
            if (outSize < SETTING_VALUE_SIZE) return STATUS_BUFFER_TOO_SMALL;
            SettingValue* value = static_cast<SettingValue*>(out);
            // The general formatting runs first and the GUID text is written last, so value->text
            // ends up with the GUID form.
            const StatusCode s = nvar_formatValue(def, data, length, value);
            if (s != STATUS_SUCCESS) return s;
            return nvar_formatGuid(id, value->text, sizeof value->text, 0);
        }
        default:
            return STATUS_INTERNAL;
    }
}

StatusCode nvar_decodeGpio(SettingDefinition* def, uint8_t* data, uint64_t length, uint32_t op,
                           void* out, uint64_t outSize) {
    if (def == nullptr || data == nullptr) return STATUS_INTERNAL;
    if (length == 0) {
        if (op == SETTING_OP_FORMAT) {
            // The array exists only to give a valid pointer: nvar_applyOperation refuses null
            // data, while the length of 0 tells it that nothing was read.
            uint8_t zero[1] = {0};
            return nvar_applyOperation(def, zero, 0, op, out, outSize);
        }
        // The notice, with its terminator, becomes the value.
        def->kind = SETTING_KIND_TEXT;
        const char* notice = getString(kStrNoData);
        char text[64] = {};
        ErrorRecord ignored{};
        StatusCode s = strutils_copy(&ignored, text, sizeof text, notice);
        if (s != STATUS_SUCCESS) return s;
        return nvar_applyOperation(def, reinterpret_cast<uint8_t*>(text), strlen(text) + 1, op,
                                   out, outSize);
    }
    // Has to stand before the copy, since the area holds exactly this many bytes.
    if (length > kGpioAreaSize) return STATUS_INVALID_SIZE;
    // The whole area is zeroed whatever the length, so a read slightly past a short file finds
    // zeros.
    uint8_t* area = static_cast<uint8_t*>(memutils_allocZeroed(kGpioAreaSize));
    if (area == nullptr) return STATUS_NO_MEMORY;
    memutils_copy(area, kGpioAreaSize, data, static_cast<size_t>(length));
    // A short file narrows the value to what was read: 4 bytes for a 64-bit definition leave 32
    // bits.
    if (length < bytesOf(def->valueWidth)) def->valueWidth = 8 * length;
    // The status is kept so that the area is freed whether or not the operation succeeds.
    const StatusCode s = nvar_applyOperation(def, area, length, op, out, outSize);
    memutils_free(area);
    return s;
}

StatusCode nvar_decodeServerAddress(SettingDefinition* def, uint8_t* data, uint64_t length,
                                    uint32_t op, void* out, uint64_t outSize) {
    if (def == nullptr || data == nullptr || length == 0) return STATUS_INTERNAL;
    // The minimum is the 2-byte family and 16 address bytes. It is asked for even with IPv4, which
    // uses only 4 of them, and it keeps a[0] to a[15] within the data.
    if (length < kServerMinimumLength) return STATUS_BUFFER_TOO_SMALL;
    char text[kServerTextSize] = {};
    const uint32_t family = bytes_u16(data, length, kServerFamilyOffset);
    const uint8_t familyLow = bytes_u8(data, length, kServerFamilyOffset);
    const uint8_t* a = data + kServerAddressOffset;
    StatusCode s = STATUS_SUCCESS;
    // A family that is neither IPv4 nor IPv6 is no error: text stays empty and the operation is
    // applied to an empty text.
    if (familyLow != 0 && family == kFamilyIpv4) {
        s = strutils_compose(nullptr, text, sizeof text, sizeof text - 1, "%d.%d.%d.%d", a[0],
                             a[1], a[2], a[3]);
    } else if (familyLow != 0 && family == kFamilyIpv6) {
        // All eight groups are written with leading zeros and no shortening, so a text to compare
        // with has to be in the same full form.
        s = strutils_compose(nullptr, text, sizeof text, sizeof text - 1,
                             "%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:"
                             "%02X%02X",
                             a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                             a[11], a[12], a[13], a[14], a[15]);
    }
    if (s != STATUS_SUCCESS) return s;
    // The text area is all there is to read, whatever the record's length.
    return nvar_applyOperation(def, reinterpret_cast<uint8_t*>(text), smaller(length, sizeof text),
                               op, out, outSize);
}

StatusCode nvar_decodeValue(SettingDefinition* def, uint32_t op, uint8_t* buffer, void* out,
                            uint64_t outSize) {
    if (buffer == nullptr || def == nullptr) return STATUS_INTERNAL;
    // The count comes from the buffer's own 8-byte head. The buffer must really hold that many
    // bytes from offset 8 on, as its capacity is not known here.
    const uint64_t count = bytes_u32(buffer, SETTING_READ_DATA_OFFSET, SETTING_READ_COUNT_OFFSET);
    uint8_t* data = buffer + SETTING_READ_DATA_OFFSET;
    uint64_t length = count;

    if (def->fileId == SETTING_RULES_FILE_ID) {
        if (count < SETTING_RULE_RECORD_SIZE) return STATUS_BUFFER_TOO_SMALL;
        // The record size follows from the definition: a file of 660 bytes divided by 55 records
        // gives 12, which leaves 4 bytes for the value after the 8-byte head.
        const uint64_t recordSize = bytesOf(def->fileSize) / SETTING_RULE_RECORD_COUNT;
        // Without this the unsigned subtraction below would wrap for a record smaller than its own
        // head.
        if (recordSize < SETTING_RULE_VALUE_OFFSET) return STATUS_INTERNAL;
        const uint64_t valueLength = recordSize - SETTING_RULE_VALUE_OFFSET;
        const uint64_t ruleId = bytes_u32(data, count, SETTING_RULE_ID_OFFSET);
        // Wide: a rule id whose 32-bit product would wrap onto the offset is another rule.
        if (ruleId * SETTING_RULE_RECORD_SIZE != def->offsetInFile) return STATUS_INTERNAL;
        const uint8_t lengthByte = bytes_u8(data, count, SETTING_RULE_LENGTH_OFFSET);
        // The record may state more bytes than the definition uses, but not fewer: with a 4-byte
        // value, 4 and above pass and 3 is refused.
        if (lengthByte < valueLength) {
            sayVerbose(kStrUnexpectedSize, lengthByte, valueLength);
            return STATUS_INTERNAL;
        }
        // The first test covered only 12 bytes. A definition with larger records needs more, so
        // the value's end is checked too.
        if (count < SETTING_RULE_VALUE_OFFSET + valueLength) return STATUS_BUFFER_TOO_SMALL;
        // From here on data and length describe the value alone, so the code below finds it at
        // byte 0 as with other files.
        data += SETTING_RULE_VALUE_OFFSET;
        length = valueLength;
    }

    switch (def->fileId) {
        case kFileRedirection:
            // Only the whole-file value is packed. Other sub ids of this file go to the general
            // path with their own bit offsets.
            if (def->subId == SETTING_SUB_ID_FILE_VALUE)
                return nvar_decodeRedirection(def, data, length, op, out, outSize);
            break;
        case kFileOptIn:
            return nvar_decodeOptInPolicy(def, data, length, op, out, outSize);
        case kFileGuid:
            return nvar_decodeGuid(def, data, length, op, out, outSize);
        case kFileGpio:
            return nvar_decodeGpio(def, data, length, op, out, outSize);
        case kFileServerAddress:
            return nvar_decodeServerAddress(def, data, length, op, out, outSize);
        default:
            // The certificate files are a range of ids, so they are tested here and not listed as
            // cases. Ids outside the range leave the switch for the general path.
            if (!isCertFile(def->fileId)) break;
            switch (def->subId) {
                case SETTING_SUB_ID_FILE_VALUE:
                    return nvar_decodeCertEntry(def, data, length, op, out, outSize);
                case kSubCertActive:
                    return nvar_decodeCertActive(def, data, length, op, out, outSize);
                case kSubCertFriendlyName:
                    return nvar_decodeCertFriendlyName(def, data, length, op, out, outSize);
                case kSubCertStream:
                    return nvar_decodeCertStream(def, data, length, op, out, outSize);
                default:
                    // An unknown part of a certificate file is refused; treating the entry as a
                    // plain value would show unrelated bytes under its name.
                    return STATUS_INTERNAL;
            }
    }
    // The general path: the definition's bit offset and width are applied to the bytes as they
    // were read, or to a rule's value.
    return nvar_applyOperation(def, data, length, op, out, outSize);
}
