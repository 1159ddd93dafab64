// Setting values formatted into a SettingValue, and compared with the value a user gave.
#include <cstring>

#include "engine/setting_value.h"
#include "engine/setting_work.h"
#include "foundation/catalogue.h"
#include "foundation/strutils.h"

using namespace settingwork;

namespace {

// Turns raw setting data into a displayable SettingValue and checks it against an expected value
// given as bytes or as text. A user's text enters at nvar_compareWithText, which decides between
// the two forms, converts the text and fetches a definition; callers that already hold the
// expected value enter at nvar_compareByKey. Both end in nvar_readAndCompare, which reads the file
// once and runs nvar_decodeValue twice, first to format and then to compare. The formatting and
// comparing methods take their input through a Work object and differ mainly in how they treat key
// hashes, named values, text and plain numbers.
constexpr uint32_t kFileGuid = 119;
constexpr uint64_t kShortListMax = 16;  // byte lists longer than this are dumped
// Raw bytes kept as text leave room for the terminator.
constexpr size_t kRawTextRoom = SETTING_VALUE_TEXT_SIZE - 1;

// Up to 16 bytes as "%02X" each and a line end; more as a hex dump.
void printBytes(const uint8_t* bytes, uint64_t count) {
    if (count > kShortListMax) {
        nvar_printHexDump(bytes, count);
        return;
    }
    for (uint64_t i = 0; i < count; ++i) say(STR_HEX_BYTE_DIGITS, bytes[i]);
    say(STR_LINE_END);
}

// A match is reported through sayVerbose, while sayMismatch uses say.
void sayMatch(const SettingDefinition* def) {
    sayVerbose(STR_LINE_END);
    sayVerbose(kStrVariable, def->name);
    sayVerbose(kStrDataMatch);
}

// The head of every mismatch: the setting's name and what went wrong.
void sayMismatch(const SettingDefinition* def, StringId what) {
    say(STR_LINE_END);
    say(kStrVariable, def->name);
    say(what);
    say(kStrExpecting);
}

// At least one character must follow the prefix: "0x1" counts as prefixed, a bare "0x" does not.
bool hasHexPrefix(const char* text) {
    return strlen(text) > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// The failure of a compare as the user sees it: 57 for a fuse, else 325.
StatusCode compareFailed(const SettingDefinition* def) {
    return isFuse(def) ? STATUS_FPF_COMPARE_FAILED : STATUS_VAR_COMPARE_FAILED;
}

// The file path is traced for settings that are not fuses.
void traceDefinition(const SettingDefinition* def) {
    messaging_printDebug(nullptr, " FileName:       %s   \n", def->name);
    messaging_printDebug(nullptr, " FileOffset:     0x%08X \n", def->offsetInFile);
    messaging_printDebug(nullptr, " FileSize:       0x%08X \n", def->fileSize);
    messaging_printDebug(nullptr, " FileId:         0x%08X \n", def->fileId);
    if (!isFuse(def)) messaging_printDebug(nullptr, "FilePath:       %s\n", def->filePath);
    messaging_printDebug(nullptr, " VirtualFileId:  0x%08X \n", def->virtualFileId);
}

}  // namespace

// The branches run from special to general: text, then named values, then WLAN records, then plain
// data by width. Their order matters, because a setting with value names would otherwise be stored
// as a bare number and its name lost.
StatusCode nvar_formatValue(const SettingDefinition* def, uint8_t* data, uint64_t length,
                            SettingValue* out) {
    if (def == nullptr || data == nullptr || out == nullptr) return STATUS_INTERNAL;
    uint64_t width = 0;
    StatusCode s = nvar_getValueWidth(def, length, &width);
    if (s != STATUS_SUCCESS) return s;
    const uint64_t byteCount = bytesOf(width);
    out->byteCount = static_cast<uint32_t>(byteCount);
    // Clearing the text first matters for the key hash loop at the end, which appends to whatever
    // is already there.
    memutils_set(out->text, 0, sizeof out->text);
    Work work;
    s = work.take(data, length);
    if (s != STATUS_SUCCESS) return s;

    // A key hash is shown as its hexadecimal digits, whatever its kind.
    if (def->kind == SETTING_KIND_TEXT && !isKeyHash(def)) {
        // Text is taken before any bit-field extraction, so it still lies at the setting's own
        // offset within the data.
        const char* text = work.textAt(bytesOf(def->bitOffset));
        out->kind = SETTING_KIND_TEXT;
        // An empty string is a success: the kind is text, the byte count drops to 0 and the text
        // stays empty.
        if (text[0] == '\0') {
            out->byteCount = 0;
            return STATUS_SUCCESS;
        }
        char composed[SETTING_VALUE_TEXT_SIZE] = {};
        s = strutils_compose(nullptr, composed, sizeof composed, sizeof composed - 1, "%s", text);
        if (s == STATUS_SUCCESS) s = strutils_copy(nullptr, out->text, sizeof out->text, composed);
        return s;
    }

    const uint8_t* v = work.data;
    // Key hashes skip the extraction and the name lookup, so v then points at the data as it was
    // taken.
    if (!isKeyHash(def)) {
        s = nvar_extractValueBits(def, work.data, length, width);
        if (s != STATUS_SUCCESS) return s;
        // Names must be filled without gaps, since the search stops at the first index that has
        // none. The first name whose value matches wins, and the raw value is stored beside it.
        for (uint32_t k = 0; k < SETTING_ENUM_COUNT && nvar_hasValueName(def, k); ++k) {
            if (!nvar_enumMatches(def, k, v, width)) continue;
            memutils_set(out->text, 0, sizeof out->text);
            s = strutils_copy(nullptr, out->text, kRawTextRoom, def->enumNames[k]);
            memutils_copy(out->value, sizeof out->value, v, sizeof out->value);
            return s;
        }
    }
    // A WLAN record keeps all length bytes, not just the bytes of its value width.
    if (def->kind == SETTING_KIND_WLAN_RECORD)
        return memutils_copy(out->text, kRawTextRoom, v, static_cast<size_t>(length));
    // One byte is enough here, and key hashes this narrow also leave by this branch.
    if (width <= 8) {
        out->value[0] = v[0];
        return STATUS_SUCCESS;
    }
    // Widths from 9 to 128 bits are numbers, but where they are stored varies. 16 bits fill two
    // bytes of value, 24 and 32 bits fill four, and others such as 64 or 128 go to text as raw
    // bytes. A reader therefore has to look at byteCount as well as kind.
    if (width <= 128) {
        out->kind = SETTING_KIND_NUMBER;
        if (width == 16) {
            memutils_copy(out->value, sizeof out->value, v, 2);
            return STATUS_SUCCESS;
        }
        if (width == 24 || width == 32) {
            memutils_copy(out->value, sizeof out->value, v, 4);
            return STATUS_SUCCESS;
        }
        return memutils_copy(out->text, kRawTextRoom, v, static_cast<size_t>(byteCount));
    }
    // Text has already returned, so this takes the other kinds wider than 128 bits and keeps their
    // kind with the raw bytes.
    if (!isKeyHash(def)) {
        out->kind = def->kind;
        return memutils_copy(out->text, kRawTextRoom, v, static_cast<size_t>(byteCount));
    }
    s = STATUS_SUCCESS;
    // Only key hashes wider than 128 bits get here. Each byte adds two digits, so 0x0A followed by
    // 0xFF gives "0AFF", and 32 bytes give 64 characters. The loop covers length, not the width,
    // and stops at the first failing step.
    for (uint64_t i = 0; i < length && s == STATUS_SUCCESS; ++i) {
        char digits[3] = {};
        s = strutils_compose(nullptr, digits, sizeof digits, 2, "%02X", v[i]);
        if (s == STATUS_SUCCESS) s = strutils_concat(nullptr, out->text, sizeof out->text, digits);
    }
    return s;
}

// A null expected pointer is accepted only together with a count of 0. Sizes are compared before
// contents, so the byte comparison runs over equal counts.
StatusCode nvar_compareBytes(const SettingDefinition* def, uint8_t* data, uint64_t length,
                             const uint8_t* expected, uint64_t expectedCount) {
    if (def == nullptr || data == nullptr || (expected == nullptr && expectedCount > 0))
        return STATUS_INTERNAL;
    uint64_t width = 0;
    StatusCode s = nvar_getValueWidth(def, length, &width);
    if (s != STATUS_SUCCESS) return s;
    const uint64_t n = bytesOf(width);
    Work work;
    s = work.take(data, length);
    if (s != STATUS_SUCCESS) return s;
    const uint8_t* v = work.data;

    // Key hashes are compared from the start of the data, so they must branch off before the
    // extraction below.
    if (isKeyHash(def)) {
        if (n != expectedCount) {
            sayMismatch(def, kStrSizeMismatch);
            printBytes(expected, expectedCount);
            say(kStrFwReturned);
            nvar_printHexDump(v, length);
            return STATUS_INTERNAL;
        }
        if (memutils_compare(v, expected, static_cast<size_t>(n)) == 0) {
            sayMatch(def);
            return STATUS_SUCCESS;
        }
        sayMismatch(def, kStrDataMismatch);
        nvar_printHexDump(expected, expectedCount);
        say(kStrFwReturned);
        nvar_printHexDump(v, n);
        return STATUS_INTERNAL;
    }

    s = nvar_extractValueBits(def, work.data, length, width);
    if (s != STATUS_SUCCESS) return s;
    if (n != expectedCount) {
        sayMismatch(def, kStrSizeMismatch);
        printBytes(expected, expectedCount);
        say(kStrFwReturned);
        printBytes(v, n);
        // A width of 0 has its own status because nvar_readAndCompare lets that one through, while
        // it turns other failures into the general compare failure.
        return width == 0 ? STATUS_NVAR_NOT_INITIALIZED : STATUS_INTERNAL;
    }
    if (memutils_compare(v, expected, static_cast<size_t>(n)) == 0) {
        sayMatch(def);
        return STATUS_SUCCESS;
    }
    sayMismatch(def, kStrDataMismatch);
    printBytes(expected, expectedCount);
    say(kStrFwReturned);
    // With no data read there is nothing to print after the heading.
    if (length != 0) printBytes(v, n);
    return STATUS_INTERNAL;
}

// The text is tried against the value names if the setting has any, otherwise against the stored
// string if it is of text kind. The result is a plain mismatch when neither applies.
StatusCode nvar_compareText(const SettingDefinition* def, uint8_t* data, uint64_t length,
                            const char* expected) {
    if (def == nullptr || data == nullptr || expected == nullptr) return STATUS_INTERNAL;
    uint64_t width = 0;
    StatusCode s = nvar_getValueWidth(def, length, &width);
    if (s != STATUS_SUCCESS) return s;
    Work work;
    s = work.take(data, length);
    if (s == STATUS_SUCCESS && !isKeyHash(def))
        s = nvar_extractValueBits(def, work.data, length, width);
    if (s != STATUS_SUCCESS) return s;
    const uint8_t* v = work.data;

    // The user gives a name, not a value: the name is looked up first, and the data is then tested
    // against that name's value. A text that is no known name leaves match false.
    if (!isKeyHash(def) && nvar_hasValueNames(def)) {
        bool match = false;
        for (uint32_t k = 0; k < SETTING_ENUM_COUNT && nvar_hasValueName(def, k); ++k) {
            if (strutils_compareNoCase(def->enumNames[k], expected) != 0) continue;
            // An empty file counts as disabled, provided the setting lists that name among its
            // values.
            if (length == 0 && strutils_compareNoCase(expected, getString(STR_DISABLED)) == 0)
                match = true;
            else
                match = nvar_enumMatches(def, k, v, width) != 0;
            break;  // the first name that is the text decides
        }
        if (match) {
            sayMatch(def);
            return STATUS_SUCCESS;
        }
        sayMismatch(def, kStrDataMismatch);
        say(STR_QUOTED_LINE, expected);
        say(kStrFwReturned);
        if (length == 0) return STATUS_INTERNAL;
        // This loop has no break, so several names are listed when several fit the data.
        for (uint32_t k = 0; k < SETTING_ENUM_COUNT && nvar_hasValueName(def, k); ++k)
            if (nvar_enumMatches(def, k, v, width)) say(kStrName, def->enumNames[k]);
        // Beyond 8 bits the first four bytes are shown, whatever the real width.
        if (width <= 8) say(kStrByteLine, v[0]);
        else say(kStrFourBytes, v[0], v[1], v[2], v[3]);
        return STATUS_INTERNAL;
    }

    if (!isKeyHash(def) && def->kind == SETTING_KIND_TEXT) {
        // The bit-field step has moved the text to the start of the data.
        const char* actual = work.textAt(0);
        // Case is ignored, so "Abc" equals "aBC".
        if (strutils_compareNoCase(expected, actual) == 0) {
            sayMatch(def);
            return STATUS_SUCCESS;
        }
        sayMismatch(def, kStrDataMismatch);
        say(STR_QUOTED_LINE, expected);
        say(kStrFwReturned);
        if (length != 0) say(STR_QUOTED_LINE, actual);
        return STATUS_INTERNAL;
    }

    // Key hashes, and settings with neither value names nor text kind, have no text form to
    // compare, so they end here as a mismatch.
    sayMismatch(def, kStrDataMismatch);
    say(STR_TEXT_LINE, expected);
    say(kStrFwReturned);
    if (length != 0) printBytes(v, bytesOf(width));
    return STATUS_INTERNAL;
}

// The read comes first, then formatting into formatted, then the comparison; a failed step skips
// the ones after it, and cleanup runs regardless. The caller thus gets the formatted value even
// when the comparison fails.
StatusCode nvar_readAndCompare(SettingDefinition* def, SettingValue* formatted,
                               const void* expected, uint64_t expectedCount, int asText,
                               uint32_t source) {
    if (def == nullptr || formatted == nullptr) return STATUS_INTERNAL;
    sayVerbose(kStrRetrieving, def->name);
    traceDefinition(def);

    SettingFile file = {};
    StatusCode s = nvar_openFile(def, &file);
    if (s == STATUS_SUCCESS)
        s = nvar_allocFileBuffer(def, &file, expectedCount + SETTING_READ_DATA_OFFSET);
    uint8_t* copy = nullptr;
    // In and out value: the room in the buffer before the read, the number of data bytes after it.
    uint64_t read = file.capacity;
    if (s == STATUS_SUCCESS) {
        s = nvar_readFile(def, &file.connection, file.buffer, &read, source, 0, 0);
        // These two messages take the setting's name as an argument, the others do not.
        if (s == STATUS_CORPORATE_ONLY || s == STATUS_VARIABLE_NOT_SUPPORTED)
            messaging_printMessage(nullptr, MSG_ERROR, s, def->name);
        else if (s != STATUS_SUCCESS)
            messaging_printMessage(nullptr, MSG_ERROR, s);
        // The precise reason has been printed by now, so the caller sees one common read status.
        if (s != STATUS_SUCCESS) s = STATUS_VARIABLE_READ;
    }
    // nvar_readFile can succeed with nothing read, but an empty file leaves nothing to compare and
    // is a failure here.
    if (s == STATUS_SUCCESS && read == 0) {
        sayVerbose(kStrFileSizeZero, def->name);
        messaging_printMessage(nullptr, MSG_ERROR, STATUS_FILE_SIZE_ZERO);
        s = STATUS_VARIABLE_READ;
    }
    if (s == STATUS_SUCCESS) {
        // The copy is made before the first decode, so the comparison starts from the bytes as
        // they were read, whatever formatting did to file.buffer.
        copy = static_cast<uint8_t*>(memutils_allocZeroed(static_cast<size_t>(file.capacity)));
        if (copy == nullptr) s = STATUS_NO_MEMORY;
        else memutils_copy(copy, static_cast<size_t>(file.capacity), file.buffer,
                           static_cast<size_t>(read + SETTING_READ_DATA_OFFSET));
    }
    if (s == STATUS_SUCCESS) {
        s = nvar_decodeValue(def, SETTING_OP_FORMAT, file.buffer, formatted, SETTING_VALUE_SIZE);
        if (s != STATUS_SUCCESS) s = compareFailed(def);
    }
    if (s == STATUS_SUCCESS) {
        // The decode parameter is not const because the format operation writes through it; here
        // it carries the expected value.
        s = nvar_decodeValue(def, asText ? SETTING_OP_COMPARE_TEXT : SETTING_OP_COMPARE_BYTES,
                             copy, const_cast<void*>(expected), expectedCount);
        if (s == STATUS_SUCCESS) sayVerbose(kStrCheckPassed, def->name);
        else if (s != STATUS_NVAR_NOT_INITIALIZED) s = compareFailed(def);
    }
    memutils_free(copy);
    nvar_closeFile(&file);
    return s;
}

// Settles two things before any traffic: whether the expected value is text or bytes, and how many
// bytes the conversion may fill. Badly formed input is refused without opening the file.
StatusCode nvar_compareWithText(const SettingDefinition* def, const char* expected,
                                SettingValue* scratch, uint32_t source) {
    if (def == nullptr || expected == nullptr || scratch == nullptr) return STATUS_INTERNAL;
    const uint64_t textLength = strlen(expected);
    const bool isHex = strutils_isNumber(expected, 1, 0) != 0;
    bool textMode = false;
    uint64_t length = textLength;
    if (isKeyHash(def)) {
        if (!isHex) return STATUS_INVALID_VALUE_FORMAT;
    } else if (def->kind == SETTING_KIND_TEXT || def->fileId == kFileGuid) {
        textMode = true;
    } else if (!isHex) {
        // A word instead of a number makes sense only for a setting whose values have names.
        if (!nvar_hasValueNames(def)) return STATUS_INVALID_VALUE_FORMAT;
        textMode = true;
    } else {
        const uint64_t fileBytes = bytesOf(def->fileSize);
        const uint64_t valueBytes = bytesOf(def->valueWidth);
        // Here length becomes the size the digits are converted to. When the value is only part of
        // its file, its own width counts. Otherwise a prefixed number takes the file's size:
        // "0x10" with fileBytes 1 gives 1. Unprefixed digits take the larger figure: "1234ABCD"
        // with fileBytes 2 gives 8.
        if ((def->flags & SETTING_FLAG_SHARED_FILE) != 0 || fileBytes != valueBytes ||
            (isFuse(def) && nvar_isPartialValue(def)))
            length = valueBytes;
        else if (hasHexPrefix(expected))
            length = fileBytes;
        else
            length = fileBytes > textLength ? fileBytes : textLength;
    }

    // The extra byte holds the terminator in text mode.
    uint8_t* buffer = static_cast<uint8_t*>(memutils_allocZeroed(static_cast<size_t>(length + 1)));
    if (buffer == nullptr) return STATUS_NO_MEMORY;
    // The conversion receives the address of count, and its value afterwards is the expected byte
    // count. In text mode it stays the text length without the terminator.
    size_t count = static_cast<size_t>(length);
    StatusCode s = STATUS_SUCCESS;
    if (textMode)
        s = strutils_copy(nullptr, reinterpret_cast<char*>(buffer), count + 1, expected);
    else
        s = strutils_convertToRaw(nullptr, expected, static_cast<size_t>(length), &count, buffer);

    // nvar_readAndCompare wants a definition it may change, so it gets a local one and the
    // caller's const definition stays as it is.
    SettingDefinition copy;
    if (s == STATUS_SUCCESS)
        s = nvar_findDefByKey(def->fileId, def->subId, &copy, SETTING_TABLE_BOTH);
    if (s == STATUS_SUCCESS)
        s = nvar_readAndCompare(&copy, scratch, buffer, count, textMode ? 1 : 0, source);
    memutils_free(buffer);
    return s;
}

// The expected value is used as given, so the caller must make asText agree with its form.
StatusCode nvar_compareByKey(uint32_t fileId, uint32_t subId, SettingValue* scratch,
                             const uint8_t* expected, uint64_t expectedCount, int asText,
                             uint32_t source) {
    if (scratch == nullptr || expected == nullptr) return STATUS_INTERNAL;
    SettingDefinition def;
    const StatusCode s = nvar_findDefByKey(fileId, subId, &def, SETTING_TABLE_BOTH);
    if (s != STATUS_SUCCESS) return s;
    return nvar_readAndCompare(&def, scratch, expected, expectedCount, asText, source);
}
