#include "platform/smbios.h"

#include <cstring>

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

// BIOS information: string numbers of vendor, version and release date.
constexpr uint32_t kType0MinFormatted = 22;
constexpr uint8_t kType0StringOffsets[] = {4, 5, 8};

// KaelBx record.
constexpr uint32_t kKaelBxSignatureOffset = 0x38;
constexpr uint32_t kKaelBxMinFormatted = 0x3C;
constexpr const char kKaelBxSignature[] = "Zumi";
constexpr uint32_t kKaelBxTextSize = 50;

// Group association and the firmware status structure.
constexpr uint32_t kGroupMinWholeSize = 8;
constexpr uint32_t kGroupMinFormatted = 6;
constexpr const char* kFwStsGroupName = "$QIV";
constexpr const char* kFwStsRecordName = "QIV1";
constexpr uint32_t kFwStsMinFormatted = 6;
constexpr uint32_t kFwStsRecordSize = 25;
constexpr uint32_t kFwStsMaxRecords = 4;

uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Case-blind compare of exactly n bytes.
bool equalNoCaseN(const uint8_t* text, const char* expected, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (lowerAscii(static_cast<char>(text[i])) != lowerAscii(expected[i])) return false;
    return true;
}

bool stringEqualsNoCase(const char* text, const char* expected) {
    return text != nullptr && strutils_compareNoCase(text, expected) == 0;
}

// Copies the selected type-0 string with its NUL; bytes copied, 0 when nothing fits.
uint32_t copyBiosString(const uint8_t* structure, uint32_t wholeSize, uint32_t selector,
                        char* out, uint32_t outSize) {
    if (structure == nullptr || out == nullptr || outSize == 0) return 0;
    if (wholeSize == 0 || structure[1] < kType0MinFormatted || structure[1] >= wholeSize) return 0;
    memset(out, 0, outSize);
    if (selector >= sizeof(kType0StringOffsets)) return 0;
    uint8_t number = structure[kType0StringOffsets[selector]];
    const char* text = getStringFromIndex(structure, number, wholeSize);
    if (text == nullptr) return 0;
    size_t bytes = strlen(text) + 1;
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
    uint32_t formatted = structure[1];
    if (formatted < kKaelBxMinFormatted || formatted > wholeSize) return 0;
    if (!equalNoCaseN(structure + kKaelBxSignatureOffset, kKaelBxSignature, 4)) return 0;
    char text[kKaelBxTextSize] = {};
    ErrorRecord record{};
    int major = readU16(structure + 8);
    int minor = readU16(structure + 10);
    int hotfix = readU16(structure + 12);
    int build = readU16(structure + 14);
    if (strutils_compose(&record, text, sizeof(text), sizeof(text) - 1, "%d.%d.%d.%04d", major,
                         minor, hotfix, build) != STATUS_SUCCESS)
        return 0;
    memset(out, 0, outSize);
    size_t length = strlen(text);
    if (length > outSize - 1) length = outSize - 1;
    memcpy(out, text, length);
    return static_cast<uint32_t>(length);
}

}  // namespace

void smbios_startWalk(SmbiosCursor* cursor, const uint8_t* table, size_t length) {
    cursor->table = table;
    cursor->length = (table == nullptr) ? 0 : length;
    cursor->offset = 0;
}

SmbiosStep smbios_nextStructure(SmbiosCursor* cursor, const uint8_t** structure,
                                uint32_t* wholeSize) {
    const size_t length = cursor->length;
    const size_t start = cursor->offset;
    if (start >= length) return SMBIOS_STEP_END;
    // A header that does not fit the table is a cut structure.
    if (length - start < 2) return SMBIOS_STEP_MALFORMED;
    const uint8_t* s = cursor->table + start;
    const size_t formatted = s[1];
    if (formatted == 0) return SMBIOS_STEP_MALFORMED;
    // The double NUL that closes the string set, both bytes inside the table.
    size_t pos = start + formatted;
    while (pos + 1 < length && !(cursor->table[pos] == 0 && cursor->table[pos + 1] == 0)) ++pos;
    if (pos + 1 >= length) return SMBIOS_STEP_MALFORMED;
    const size_t end = pos + 2;
    cursor->offset = end;
    if (s[0] == SMBIOS_TYPE_END) return SMBIOS_STEP_END;
    *structure = s;
    *wholeSize = static_cast<uint32_t>(end - start);
    return SMBIOS_STEP_STRUCTURE;
}

const char* getStringFromIndex(const uint8_t* structure, uint8_t number, uint32_t wholeSize) {
    if (structure == nullptr || number == 0) {
        messaging_printDebug(nullptr, "getStringFromIndex: invalid params\n");
        return nullptr;
    }
    uint32_t pos = structure[1];
    if (pos >= wholeSize) return nullptr;
    // Strings are never empty: an empty one is the end of the string set.
    for (uint32_t n = 1;; ++n) {
        if (pos >= wholeSize || structure[pos] == 0) return nullptr;
        uint32_t end = pos;
        while (end < wholeSize && structure[end] != 0) ++end;
        if (end >= wholeSize) return nullptr;  // not terminated inside the structure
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
    uint32_t tableLength = static_cast<uint32_t>(raw[4]) | static_cast<uint32_t>(raw[5]) << 8 |
                           static_cast<uint32_t>(raw[6]) << 16 |
                           static_cast<uint32_t>(raw[7]) << 24;
    if (tableLength > received - SMBIOS_RAW_HEADER_SIZE)
        tableLength = received - SMBIOS_RAW_HEADER_SIZE;
    if (tableLength > SMBIOS_MAX_TABLE_LENGTH) tableLength = SMBIOS_MAX_TABLE_LENGTH;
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
        if (s[0] != type) continue;
        if (type == SMBIOS_TYPE_BIOS) {
            messaging_printDebug(nullptr,
                                 "GetSmBiosData: look for smbios table SMBIOS_TYPE_0 %d (0x%x)\n",
                                 s[0], s[0]);
            if (copyBiosString(s, wholeSize, selector, out, outSize) != 0) return STATUS_SUCCESS;
        } else if (type == SMBIOS_TYPE_KAELBX) {
            messaging_printDebug(nullptr,
                                 "GetSmBiosData: look for smbios table SMBIOS_TYPE_131 %d (0x%x)\n",
                                 s[0], s[0]);
            if (composeKaelBxVersion(s, wholeSize, out, outSize) != 0) return STATUS_SUCCESS;
        } else {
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
        if (s[0] != SMBIOS_TYPE_GROUP_ASSOCIATION) continue;
        messaging_printDebug(nullptr,
                             "GetAllFwStsFromSmBios: look for smbios table SMBIOS_TYPE_14, "
                             "SMBIOS_TYPE_14 %d (0x%x)\n",
                             s[0], s[0]);
        if (wholeSize < kGroupMinWholeSize || s[1] < kGroupMinFormatted) continue;
        if (!stringEqualsNoCase(getStringFromIndex(s, s[4], wholeSize), kFwStsGroupName)) continue;
        if (s[5] == SMBIOS_TYPE_NONE) continue;
        return s[5];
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
    if (s[4] != 1) {
        messaging_printDebug(nullptr,
                             "getSmbiosTableKaelFwStsData: BIOS added a new version of the data "
                             "structure! Not supported.\n");
        return false;
    }
    const uint32_t count = s[5];
    if (count == 0 || count > kFwStsMaxRecords) return false;
    if (kFwStsMinFormatted + kFwStsRecordSize * count > s[1]) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = s + kFwStsMinFormatted + kFwStsRecordSize * i;
        if (record[0] == 0) {
            messaging_printDebug(nullptr, "getStringFromIndex: invalid params\n");
            continue;
        }
        if (!stringEqualsNoCase(getStringFromIndex(s, record[0], wholeSize), kFwStsRecordName))
            continue;
        return memutils_copy(registers, size, record + 1, SMBIOS_FWSTS_REGISTER_BYTES) == STATUS_SUCCESS;
    }
    return false;
}

}  // namespace

StatusCode smbios_readFwStsFromTable(const uint8_t* table, size_t length, uint32_t* registers,
                                     uint32_t size) {
    if (registers == nullptr || size == 0) return STATUS_INTERNAL;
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
        if (s[0] != soughtType || s[1] < kFwStsMinFormatted) continue;
        if (readFwStsStructure(s, wholeSize, registers, size)) return STATUS_SUCCESS;
    }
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
