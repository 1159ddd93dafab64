/*
 * Fetches the raw SMBIOS table from the firmware and reads BIOS strings, a KaelBx version or
 * firmware status registers out of it. GetSmBiosData and GetAllFwStsFromSmBios get a private copy
 * from getSmBiosTable, run a reader over it and free it. The readers walk with a cursor:
 * smbios_startWalk first, then smbios_nextStructure until it reports the end or a malformed
 * structure. A structure travels as a pointer plus wholeSize, which spans its formatted part and
 * its strings and bounds the string lookups.
 */
#include "platform/smbios.h"

#include <cstring>

#include "foundation/bytes.h"
#include "foundation/messaging.h"
#include "foundation/memutils.h"
#include "foundation/strutils.h"
#include "os/api.h"

namespace {

constexpr const char* kSysInfoModule = "api-ms-win-core-sysinfo-l1-2-1.dll";
constexpr const char* kFirmwareTableExport = "GetSystemFirmwareTable";

constexpr WarningId kWarnMalformedTable = 6;
constexpr StringId kMsgEntryNotFound = 68;
constexpr StringId kMsgFoundType = 66;

constexpr const char kKaelBxSignature[] = "Zumi";
constexpr uint32_t kKaelBxTextSize = 50;

constexpr const char* kFwStsGroupName = "$QIV";
constexpr const char* kFwStsRecordName = "QIV1";
constexpr uint8_t kFwStsVersion = 1;

// A structure's type and formatted length.
uint8_t typeOf(const uint8_t* structure, uint32_t wholeSize) {
    return bytes_u8(structure, wholeSize, SMBIOS_TYPE_OFFSET);
}
uint8_t formattedLength(const uint8_t* structure, uint32_t wholeSize) {
    return bytes_u8(structure, wholeSize, SMBIOS_LENGTH_OFFSET);
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Case-blind compare of exactly n bytes.
bool equalNoCaseN(const uint8_t* text, const char* expected, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (lowerAscii(static_cast<char>(text[i])) != lowerAscii(expected[i])) return false;
    return true;
}

// Null compares as different, so the result of a failed string lookup can be passed in directly.
bool stringEqualsNoCase(const char* text, const char* expected) {
    return text != nullptr && strutils_compareNoCase(text, expected) == 0;
}

// Copies the selected type-0 string with its NUL; bytes copied, 0 when nothing fits.
uint32_t copyBiosString(const uint8_t* structure, uint32_t wholeSize, uint32_t selector,
                        char* out, uint32_t outSize) {
    if (structure == nullptr || out == nullptr || outSize == 0) return 0;
    const uint32_t formatted = formattedLength(structure, wholeSize);
    // The strings begin right after the formatted part, so a formatted length equal to wholeSize
    // leaves none. A structure refused here leaves out untouched; after the next line out is empty
    // unless the copy succeeds.
    if (wholeSize == 0 || formatted < SMBIOS_BIOS_MIN_FORMATTED || formatted >= wholeSize) return 0;
    memset(out, 0, outSize);
    if (selector >= sizeof SMBIOS_BIOS_STRING_OFFSETS / sizeof SMBIOS_BIOS_STRING_OFFSETS[0])
        return 0;
    // The field holds a string number counted from 1, not an offset; 0 means that the structure
    // gives no such string.
    uint8_t number = bytes_u8(structure, wholeSize, SMBIOS_BIOS_STRING_OFFSETS[selector]);
    const char* text = getStringFromIndex(structure, number, wholeSize);
    if (text == nullptr) return 0;
    size_t bytes = strlen(text) + 1;
    // One byte must stay free beyond the NUL: ABC takes 4 bytes and is refused with an outSize of
    // 4 but copied with 5.
    if (bytes >= outSize) {
        messaging_printDebug(nullptr,
                             "GetSmBiosTableType0Data: There is no enough space to copy the string!\n");
        return 0;
    }
    memcpy(out, text, bytes);
    return static_cast<uint32_t>(bytes);
}

// Composes the KaelBx version text into out (cut to outSize - 1); its length, 0 on failure.
uint32_t composeKaelBxVersion(const uint8_t* structure, uint32_t wholeSize, char* out,
                              uint32_t outSize) {
    if (structure == nullptr || out == nullptr || outSize == 0) return 0;
    uint32_t formatted = formattedLength(structure, wholeSize);
    // The signature below is compared through a plain pointer, without the size that the other
    // reads are given, so the length has to be checked first.
    if (formatted < SMBIOS_KAELBX_MIN_FORMATTED || formatted > wholeSize) return 0;
    if (!equalNoCaseN(structure + SMBIOS_KAELBX_SIGNATURE_OFFSET, kKaelBxSignature, 4)) return 0;
    char text[kKaelBxTextSize] = {};
    ErrorRecord record{};
    int major = bytes_u16(structure, wholeSize, SMBIOS_KAELBX_MAJOR_OFFSET);
    int minor = bytes_u16(structure, wholeSize, SMBIOS_KAELBX_MINOR_OFFSET);
    int hotfix = bytes_u16(structure, wholeSize, SMBIOS_KAELBX_HOTFIX_OFFSET);
    int build = bytes_u16(structure, wholeSize, SMBIOS_KAELBX_BUILD_OFFSET);
    // The build number is padded to four digits: 1, 2, 0 and 45 give 1.2.0.0045. Four 16-bit
    // numbers need at most 23 characters, well within text.
    if (strutils_compose(&record, text, sizeof(text), sizeof(text) - 1, "%d.%d.%d.%04d", major,
                         minor, hotfix, build) != STATUS_SUCCESS)
        return 0;
    memset(out, 0, outSize);
    size_t length = strlen(text);
    // A long version is cut, not refused as a BIOS string is: with an outSize of 8, 1.2.0.0045
    // becomes 1.2.0.0. An outSize of 1 leaves room for the NUL alone, and the length 0 then reads
    // as a failure.
    if (length > outSize - 1) length = outSize - 1;
    memcpy(out, text, length);
    return static_cast<uint32_t>(length);
}

}  // namespace

// The cursor borrows the table, which must outlive the walk and the structure pointers it gives
// out. A null table is treated as empty, so the first step reports the end.
void smbios_startWalk(SmbiosCursor* cursor, const uint8_t* table, size_t length) {
    cursor->table = table;
    cursor->length = (table == nullptr) ? 0 : length;
    cursor->offset = 0;
}

// Finds the end of the current structure by its closing double NUL and moves the cursor behind it.
// The two outputs are set just for SMBIOS_STEP_STRUCTURE. A malformed structure leaves the cursor
// in place, so calling again gives the same answer; callers must stop there.
SmbiosStep smbios_nextStructure(SmbiosCursor* cursor, const uint8_t** structure,
                                uint32_t* wholeSize) {
    const size_t length = cursor->length;
    const size_t start = cursor->offset;
    if (start >= length) return SMBIOS_STEP_END;
    // A header that does not fit the table is a cut structure.
    if (length - start < 2) return SMBIOS_STEP_MALFORMED;
    const uint8_t* s = cursor->table + start;
    const size_t formatted = bytes_u8(s, length - start, SMBIOS_LENGTH_OFFSET);
    if (formatted == 0) return SMBIOS_STEP_MALFORMED;
    // The double NUL that closes the string set, both bytes inside the table.
    size_t pos = start + formatted;
    while (pos + 1 < length && !(cursor->table[pos] == 0 && cursor->table[pos + 1] == 0)) ++pos;
    if (pos + 1 >= length) return SMBIOS_STEP_MALFORMED;
    // With a formatted length of 4 at offset 0 followed by A, NUL, NUL, pos stops at 5 and the
    // next structure starts at 7. Without strings the two NULs follow directly, pos stays 4 and
    // the end is 6.
    const size_t end = pos + 2;
    cursor->offset = end;
    // Checked after the closing NULs were found, so the end marker too must be a complete
    // structure to count as the end.
    if (bytes_u8(s, length - start, SMBIOS_TYPE_OFFSET) == SMBIOS_TYPE_END) return SMBIOS_STEP_END;
    *structure = s;
    *wholeSize = static_cast<uint32_t>(end - start);
    return SMBIOS_STEP_STRUCTURE;
}

// Gives a pointer into the structure, not a copy, so it lasts as long as the table does. Null
// stands for number 0, a number beyond the last string or a string that runs out of the structure.
const char* getStringFromIndex(const uint8_t* structure, uint8_t number, uint32_t wholeSize) {
    if (structure == nullptr || number == 0) {
        messaging_printDebug(nullptr, "getStringFromIndex: invalid params\n");
        return nullptr;
    }
    uint32_t pos = formattedLength(structure, wholeSize);
    if (pos >= wholeSize) return nullptr;
    // Strings are never empty: an empty one is the end of the string set.
    for (uint32_t n = 1;; ++n) {
        if (pos >= wholeSize || structure[pos] == 0) return nullptr;
        uint32_t end = pos;
        while (end < wholeSize && structure[end] != 0) ++end;
        if (end >= wholeSize) return nullptr;  // not terminated inside the structure
        // With a formatted length of 4 and the strings AB and C, string 1 starts at 4 and ends at
        // 6, so string 2 starts at 7. Asking for 3 reaches the closing NUL at 9 and gives null.
        if (n == number) return reinterpret_cast<const char*>(structure + pos);
        pos = end + 1;
    }
}

uint32_t GetSmBiosTableType0Data(const uint8_t* structure, uint32_t wholeSize, int valid,
                                 uint32_t selector, char* out, uint32_t outSize) {
    if (!valid) return 0;
    return copyBiosString(structure, wholeSize, selector, out, outSize);
}

uint32_t GetSmBiosTableType131Data(const uint8_t* structure, uint32_t wholeSize, char* out,
                                   uint32_t outSize) {
    return composeKaelBxVersion(structure, wholeSize, out, outSize);
}

// Asks for the size, fetches the raw data and returns a copy of the structures without the leading
// header. The caller owns the result and releases it with memutils_free; whenever null is
// returned, *length, if given, is 0.
uint8_t* getSmBiosTable(uint16_t* length) {
    if (length == nullptr) return nullptr;
    *length = 0;
    os::Api& api = os::api();
    os::HMODULE module = api.GetModuleHandleA(kSysInfoModule);
    if (module == nullptr) {
        messaging_printMessage(nullptr, MSG_ERROR, STATUS_KERNEL32_ACCESS);
        return nullptr;
    }
    auto fetch = reinterpret_cast<os::Api::GetSystemFirmwareTableFn>(
        api.GetProcAddress(module, kFirmwareTableExport));
    if (fetch == nullptr) {
        messaging_printMessage(nullptr, MSG_ERROR, STATUS_FIRMWARE_TABLE_ACCESS);
        return nullptr;
    }
    // Kept in 64 bits so that size + 1 cannot wrap to 0 in the check below. A size of 0 is not
    // refused here: the second call is then offered 1 byte, and a result of 0 is reported there.
    const uint64_t size = fetch(SMBIOS_PROVIDER_RSMB, 0, nullptr, 0);
    // The fetch buffer size must itself fit the call's 32-bit size.
    if (size + 1 > 0xFFFFFFFFull) return nullptr;
    uint8_t* raw = static_cast<uint8_t*>(memutils_allocZeroed(static_cast<size_t>(size + 2)));
    if (raw == nullptr) return nullptr;
    const uint32_t capacity = static_cast<uint32_t>(size + 1);
    const uint32_t received = fetch(SMBIOS_PROVIDER_RSMB, 0, raw, capacity);
    if (received == 0) {
        messaging_printMessage(nullptr, MSG_ERROR, STATUS_FIRMWARE_TABLE_FAILED, api.GetLastError());
        memutils_free(raw);
        return nullptr;
    }
    // Fewer bytes than the header, or a table that grew past the buffer (the call then
    // reports the size it needs and writes nothing): no table.
    if (received < SMBIOS_RAW_HEADER_SIZE || received > capacity) {
        memutils_free(raw);
        return nullptr;
    }
    // The length stated in the header is lowered to the bytes that arrived behind the header,
    // which bounds the copy below.
    uint32_t tableLength = bytes_u32(raw, received, SMBIOS_RAW_LENGTH_OFFSET);
    if (tableLength > received - SMBIOS_RAW_HEADER_SIZE)
        tableLength = received - SMBIOS_RAW_HEADER_SIZE;
    if (tableLength > SMBIOS_MAX_TABLE_LENGTH) tableLength = SMBIOS_MAX_TABLE_LENGTH;
    // An empty table still gets one byte, so null keeps meaning failure.
    uint8_t* table = static_cast<uint8_t*>(memutils_allocZeroed(tableLength > 0 ? tableLength : 1));
    if (table == nullptr) {
        memutils_free(raw);
        return nullptr;
    }
    memcpy(table, raw + SMBIOS_RAW_HEADER_SIZE, tableLength);
    memutils_free(raw);
    *length = static_cast<uint16_t>(tableLength);
    return table;
}

// Takes the first structure of the wanted type that yields a text. The selector matters for the
// BIOS type alone.
StatusCode smbios_readDataFromTable(const uint8_t* table, size_t length, uint32_t type,
                                    uint32_t selector, char* out, uint32_t outSize) {
    if (out == nullptr || outSize == 0) return STATUS_INTERNAL;
    SmbiosCursor cursor;
    smbios_startWalk(&cursor, table, length);
    for (;;) {
        const uint8_t* s = nullptr;
        uint32_t wholeSize = 0;
        SmbiosStep step = smbios_nextStructure(&cursor, &s, &wholeSize);
        if (step == SMBIOS_STEP_MALFORMED) {
            messaging_printMessage(nullptr, MSG_WARNING, kWarnMalformedTable);
            return STATUS_FIRMWARE_TABLE_ACCESS;
        }
        if (step == SMBIOS_STEP_END) {
            messaging_printMessage(nullptr, MSG_VERBOSE, kMsgEntryNotFound);
            return STATUS_FIRMWARE_TABLE_FAILED;
        }
        const uint8_t found = typeOf(s, wholeSize);
        if (found != type) continue;
        if (type == SMBIOS_TYPE_BIOS) {
            messaging_printDebug(nullptr,
                                 "GetSmBiosData: look for smbios table SMBIOS_TYPE_0 %d (0x%x)\n",
                                 found, found);
            // A structure that yields nothing does not end the search; the walk goes on to the
            // next one of the same type.
            if (copyBiosString(s, wholeSize, selector, out, outSize) != 0) return STATUS_SUCCESS;
        } else if (type == SMBIOS_TYPE_KAELBX) {
            messaging_printDebug(nullptr,
                                 "GetSmBiosData: look for smbios table SMBIOS_TYPE_131 %d (0x%x)\n",
                                 found, found);
            if (composeKaelBxVersion(s, wholeSize, out, outSize) != 0) return STATUS_SUCCESS;
        } else {
            // Any other type has no reader here: finding it is reported, but the status is still a
            // failure.
            messaging_printMessage(nullptr, MSG_NORMAL, kMsgFoundType, static_cast<int>(type));
            return STATUS_FIRMWARE_TABLE_FAILED;
        }
    }
}

StatusCode GetSmBiosData(uint32_t type, uint32_t selector, char* out, uint32_t outSize) {
    if (out == nullptr || outSize == 0) return STATUS_INTERNAL;
    uint16_t length = 0;
    uint8_t* table = getSmBiosTable(&length);
    if (table == nullptr) {
        messaging_printMessage(nullptr, MSG_VERBOSE, kMsgEntryNotFound);
        return STATUS_FIRMWARE_TABLE_FAILED;
    }
    StatusCode status = smbios_readDataFromTable(table, length, type, selector, out, outSize);
    memutils_free(table);
    return status;
}

namespace {

// The type named as first item of the "$QIV" group, or 255.
uint8_t findFwStsType(const uint8_t* table, size_t length) {
    SmbiosCursor cursor;
    smbios_startWalk(&cursor, table, length);
    for (;;) {
        const uint8_t* s = nullptr;
        uint32_t wholeSize = 0;
        SmbiosStep step = smbios_nextStructure(&cursor, &s, &wholeSize);
        if (step == SMBIOS_STEP_MALFORMED) {
            messaging_printMessage(nullptr, MSG_WARNING, kWarnMalformedTable);
            return SMBIOS_TYPE_NONE;
        }
        if (step == SMBIOS_STEP_END) return SMBIOS_TYPE_NONE;
        const uint8_t type = typeOf(s, wholeSize);
        if (type != SMBIOS_TYPE_GROUP_ASSOCIATION) continue;
        messaging_printDebug(nullptr,
                             "GetAllFwStsFromSmBios: look for smbios table SMBIOS_TYPE_14, "
                             "SMBIOS_TYPE_14 %d (0x%x)\n",
                             type, type);
        if (wholeSize < SMBIOS_GROUP_MIN_WHOLE_SIZE ||
            formattedLength(s, wholeSize) < SMBIOS_GROUP_MIN_FORMATTED)
            continue;
        const uint8_t name = bytes_u8(s, wholeSize, SMBIOS_GROUP_NAME_OFFSET);
        if (!stringEqualsNoCase(getStringFromIndex(s, name, wholeSize), kFwStsGroupName)) continue;
        const uint8_t itemType = bytes_u8(s, wholeSize, SMBIOS_GROUP_ITEM_TYPE_OFFSET);
        // This value is also the result for not found, so a group that names it is passed over and
        // the search goes on.
        if (itemType == SMBIOS_TYPE_NONE) continue;
        return itemType;
    }
}

// One firmware status structure: true when its "QIV1" record was copied out.
bool readFwStsStructure(const uint8_t* s, uint32_t wholeSize, uint32_t* registers,
                        uint32_t size) {
    if (size < SMBIOS_FWSTS_REGISTER_BYTES) {
        messaging_printDebug(nullptr,
                             "getSmbiosTableKaelFwStsData: No enough space to store all the FW "
                             "status registers\n");
        return false;
    }
    if (bytes_u8(s, wholeSize, SMBIOS_FWSTS_VERSION_OFFSET) != kFwStsVersion) {
        messaging_printDebug(nullptr,
                             "getSmbiosTableKaelFwStsData: BIOS added a new version of the data "
                             "structure! Not supported.\n");
        return false;
    }
    const uint32_t count = bytes_u8(s, wholeSize, SMBIOS_FWSTS_COUNT_OFFSET);
    if (count == 0 || count > SMBIOS_FWSTS_MAX_RECORDS) return false;
    // The records lie back to back, so the end of the last one, checked against the formatted
    // length, covers them all.
    const uint32_t recordsEnd = SMBIOS_FWSTS_RECORDS_OFFSET + SMBIOS_FWSTS_RECORD_SIZE * count;
    if (recordsEnd > formattedLength(s, wholeSize)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = SMBIOS_FWSTS_RECORDS_OFFSET + SMBIOS_FWSTS_RECORD_SIZE * i;
        const uint8_t name = bytes_u8(s, wholeSize, record + SMBIOS_FWSTS_RECORD_NAME_OFFSET);
        if (name == 0) {
            messaging_printDebug(nullptr, "getStringFromIndex: invalid params\n");
            continue;
        }
        if (!stringEqualsNoCase(getStringFromIndex(s, name, wholeSize), kFwStsRecordName))
            continue;
        // The first record with the name decides: if copying fails, later records are not tried.
        return memutils_copy(registers, size, s + record + SMBIOS_FWSTS_RECORD_REGISTERS_OFFSET,
                             SMBIOS_FWSTS_REGISTER_BYTES) == STATUS_SUCCESS;
    }
    return false;
}

}  // namespace

StatusCode smbios_readFwStsFromTable(const uint8_t* table, size_t length, uint32_t* registers,
                                     uint32_t size) {
    if (registers == nullptr || size == 0) return STATUS_INTERNAL;
    // The type is not fixed but named by a group structure, which may stand behind the structures
    // it refers to, so the table is walked twice from the start. Damage in the table can therefore
    // be warned about twice.
    const uint8_t soughtType = findFwStsType(table, length);
    SmbiosCursor cursor;
    smbios_startWalk(&cursor, table, length);
    for (;;) {
        const uint8_t* s = nullptr;
        uint32_t wholeSize = 0;
        SmbiosStep step = smbios_nextStructure(&cursor, &s, &wholeSize);
        if (step == SMBIOS_STEP_MALFORMED) {
            messaging_printMessage(nullptr, MSG_WARNING, kWarnMalformedTable);
            break;
        }
        if (step == SMBIOS_STEP_END) break;
        if (typeOf(s, wholeSize) != soughtType ||
            formattedLength(s, wholeSize) < SMBIOS_FWSTS_RECORDS_OFFSET)
            continue;
        if (readFwStsStructure(s, wholeSize, registers, size)) return STATUS_SUCCESS;
    }
    // A damaged table and one without the record end here alike, with the same status.
    messaging_printMessage(nullptr, MSG_VERBOSE, kMsgEntryNotFound);
    messaging_printDebug(nullptr, "Unable to find FWSTS registers in SMBIOS table\n");
    return STATUS_FIRMWARE_TABLE_FAILED;
}

StatusCode GetAllFwStsFromSmBios(uint32_t* registers, uint32_t size) {
    if (registers == nullptr || size == 0) return STATUS_INTERNAL;
    uint16_t length = 0;
    uint8_t* table = getSmBiosTable(&length);
    if (table == nullptr) {
        messaging_printDebug(nullptr, "Unable to get SMBIOS Start address\n");
        return STATUS_FIRMWARE_TABLE_FAILED;
    }
    StatusCode status = smbios_readFwStsFromTable(table, length, registers, size);
    memutils_free(table);
    return status;
}
