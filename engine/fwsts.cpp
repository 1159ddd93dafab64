// Firmware status registers: read one register and decode registers 1 to 4.
#include "engine/fwsts.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/fwsts_tables.h"
#include "engine/mca.h"
#include "engine/quorl.h"
#include "foundation/memutils.h"
#include "foundation/strutils.h"
#include "platform/smbios.h"

namespace {

// A decoded line, and the same with the field's value in parentheses.
constexpr const char* kLineFormat = "    %-45s%s\n";
// The %lu is why appendLine casts the number to unsigned long.
constexpr const char* kNumberedLineFormat = "    %-45s%s (%lu)\n";

constexpr const char* kRpmcLabel = "RPMC status";
constexpr const char* kRpmbLabel = "RPMB status:";
constexpr const char* kUnknownPhaseStatus = "UNKNOWN";
constexpr const char* kWendrelPhaseStatus = "Unknown Description";

// Values of register 2 bits 28 to 31 that decide how the phase status is named.
constexpr uint32_t kPhaseRbe = 1;
constexpr uint32_t kPhaseBringUp = 3;
constexpr uint32_t kPhaseQuastle = 8;
constexpr uint32_t kPhaseWendrel = 9;

// Tells a register 1 value that carries no information; fwsts_readRegister applies it to the
// driver's value and to the SMBIOS copy.
bool isEmptyRegister1(uint32_t value) {
    return value == FWSTS_REG1_EMPTY || value == FWSTS_REG1_ALL_ONES;
}

// Composes one line into a 256-byte buffer and appends it to text.
StatusCode appendLine(char* text, size_t textSize, const char* label, const char* value,
                      int withNumber, uint32_t number) {
    char line[FWSTS_LINE_SIZE] = {};
    StatusCode s;
    if (withNumber) {
        s = strutils_compose(nullptr, line, sizeof line, sizeof line - 1, kNumberedLineFormat,
                             label, value, static_cast<unsigned long>(number));
    } else {
        s = strutils_compose(nullptr, line, sizeof line, sizeof line - 1, kLineFormat, label,
                             value);
    }
    // A line that could not be composed is not appended, so text keeps the lines before it.
    if (s != STATUS_SUCCESS) return s;
    return strutils_concat(nullptr, text, textSize, line);
}

StatusCode appendTableLine(char* text, size_t textSize, const char* label,
                           const FwStsValueName* table, uint32_t rows, uint32_t value) {
    // The value indexes the table directly, so it is checked against the row count first.
    if (text == nullptr || value >= rows) return STATUS_INTERNAL;
    return appendLine(text, textSize, label, table[value].text, table[value].withNumber, value);
}

// Any nonzero bit selects setText; the line never shows a number.
StatusCode appendFlagLine(char* text, size_t textSize, const char* label, uint32_t bit,
                          const char* setText, const char* clearText) {
    return appendLine(text, textSize, label, bit ? setText : clearText, 0, 0);
}

}  // namespace

StatusCode fwsts_readRegister(uint8_t number, uint32_t* out, int allowSmbios) {
    if (out == nullptr || number < 1 || number > FWSTS_REGISTER_COUNT) return STATUS_INTERNAL;
    *out = 0;

    StatusCode s = quorl_readFwStatusRegister(number, out);
    // Only register 1 is tested for emptiness; the others are taken as the driver gives them.
    if (s == STATUS_SUCCESS && (number != 1 || !isEmptyRegister1(*out))) return STATUS_SUCCESS;

    *out = 0;
    // The output was set back to 0 above, so an empty pattern from the driver does not reach the
    // caller along with the error.
    if (!allowSmbios) return STATUS_FWSTS_UNREADABLE;

    FwStatusRegisters copy = {};
    s = GetAllFwStsFromSmBios(copy.value, sizeof copy.value);
    // Register 1 vouches for the whole copy: if it is empty, the other five are refused too,
    // whichever number was asked for.
    if (s != STATUS_SUCCESS || isEmptyRegister1(copy.value[0])) return STATUS_FWSTS_UNREADABLE;
    *out = copy.value[number - 1];
    return STATUS_SUCCESS;
}

// The names of three phases share one array, each phase owning a block given by its first index
// and its count; the status is the offset in that block.
const char* fwsts_loadingPhaseStatusName(uint32_t phase, uint32_t status) {
    uint32_t first = 0;
    uint32_t count = 0;
    switch (phase) {
        case kPhaseBringUp: first = kBringUpNameFirst; count = kBringUpNameCount; break;
        case kPhaseRbe: first = kRbeNameFirst; count = kRbeNameCount; break;
        case kPhaseQuastle: first = kPowerEventNameFirst; count = kPowerEventNameCount; break;
        case kPhaseWendrel: return kWendrelPhaseStatus;
        default: return kUnknownPhaseStatus;
    }
    // Without this bound a large status would read into another phase's block or past the array.
    if (status >= count) return kUnknownPhaseStatus;
    const char* name = kLoadingPhaseStatusNames[first + status];
    // A blank entry inside a block is shown as unknown too.
    return (name[0] == '\0') ? kUnknownPhaseStatus : name;
}

// Like the other line formatters it appends, so text must already hold a terminated string. The 16
// rows cover every value of a 4-bit field.
StatusCode fwsts_formatCurrentStateLine(uint32_t value, char* text, size_t textSize) {
    return appendTableLine(text, textSize, "Current FW State", kCurrentStateTable, 16, value);
}

// Eight rows match the 3-bit field, bits 6 to 8 of register 1.
StatusCode fwsts_formatMemoryStateLine(uint32_t value, char* text, size_t textSize) {
    return appendTableLine(text, textSize, "FW Memory State", kMemoryStateTable, 8, value);
}

StatusCode fwsts_formatErrorCodeLine(uint32_t value, char* text, size_t textSize) {
    return appendTableLine(text, textSize, "FW Error Code", kErrorCodeTable, 16, value);
}

StatusCode fwsts_formatOperationModeLine(uint32_t value, char* text, size_t textSize) {
    return appendTableLine(text, textSize, "FW Mode Of Operation", kOperationModeTable, 16,
                           value);
}

StatusCode fwsts_formatLoadingPhaseLine(uint32_t value, char* text, size_t textSize) {
    return appendTableLine(text, textSize, "FW Loading Phase", kLoadingPhaseTable, 16, value);
}

StatusCode fwsts_formatReplayProtectionLine(uint32_t value, char* text, size_t textSize) {
    // Repeats the checks of appendTableLine, which is bypassed here because the label varies.
    if (text == nullptr || value >= 8) return STATUS_INTERNAL;
    uint32_t storageType = STORAGE_TYPE_INVALID;
    StatusCode s = mca_getStorageDeviceType(&storageType);
    // If the storage type cannot be read, the RPMC label is used, the same as for SPI storage.
    const char* label = (s != STATUS_SUCCESS || storageType == STORAGE_TYPE_SPI) ? kRpmcLabel
                                                                          : kRpmbLabel;
    return appendLine(text, textSize, label, kReplayProtectionTable[value].text,
                      kReplayProtectionTable[value].withNumber, value);
}

StatusCode fwsts_decodeRegisters(uint32_t reg1, uint32_t reg2, uint32_t reg3, uint32_t reg4,
                                 uint32_t reg5, uint32_t reg6, char* out, uint64_t* length) {
    (void)reg5;
    (void)reg6;
    char text[FWSTS_DECODE_TEXT_SIZE] = {};
    if (out == nullptr || length == nullptr) return STATUS_INTERNAL;

    const size_t size = sizeof text;
    bool failed = false;
    // Remembers a failure without stopping, so the remaining lines are still attempted; a single
    // failure makes the whole decoding fail further down.
    auto note = [&failed](StatusCode s) {
        if (s != STATUS_SUCCESS) failed = true;
    };

    note(fwsts_formatCurrentStateLine(fwsts_field(reg1, 0, 4), text, size));
    note(appendFlagLine(text, size, "Flash Partition Table", fwsts_field(reg1, 5, 1), "Invalid",
                        "Valid"));
    note(fwsts_formatMemoryStateLine(fwsts_field(reg1, 6, 3), text, size));
    note(appendFlagLine(text, size, "FW Initialization", fwsts_field(reg1, 9, 1), "Complete",
                        "Initializing"));
    note(appendFlagLine(text, size, "BUP Loading state", fwsts_field(reg1, 10, 1), "Failure",
                        "Success"));
    note(fwsts_formatErrorCodeLine(fwsts_field(reg1, 12, 4), text, size));
    note(fwsts_formatOperationModeLine(fwsts_field(reg1, 16, 4), text, size));
    note(appendFlagLine(text, size, "SPI Flash Log", fwsts_field(reg4, 2, 1), "Present",
                        "Not Present"));
    // Kept because two lines use it: it is shown itself and also selects the names for the status.
    // With 0x30280000 in reg2 the phase is 3 and the status 0x28.
    const uint32_t phase = fwsts_field(reg2, 28, 4);
    note(fwsts_formatLoadingPhaseLine(phase, text, size));
    note(appendLine(text, size, "FW Loading Phase Status",
                    fwsts_loadingPhaseStatusName(phase, fwsts_field(reg2, 16, 8)), 0, 0));
    note(appendFlagLine(text, size, "Kael File System Corrupted", fwsts_field(reg2, 6, 1), "Yes",
                        "No"));

    // The replay-protection line needs the engine up; a disabled engine leaves it out.
    FwInitState state = FW_INIT_NORMAL;
    // Reads register 1 afresh, with SMBIOS allowed, so the state may differ from the reg1 passed
    // in. It can wait up to 5 seconds.
    StatusCode s = fwsts_waitInitComplete(1, &state);
    if (s != STATUS_SUCCESS) {
        failed = true;
    } else if (state != FW_INIT_DISABLED) {
        note(fwsts_formatReplayProtectionLine(fwsts_field(reg3, 11, 3), text, size));
    }

    // All or nothing: the caller's buffer and length are still untouched at this point.
    if (failed) return STATUS_INTERNAL;

    const size_t textLength = strlen(text);
    // Equality is refused as well because the terminator needs a place: a capacity of 8192 takes
    // at most 8191 characters.
    if (textLength >= *length) {
        *length = 0;
        return STATUS_INTERNAL;
    }
    // Copies the terminator too. *length still holds the capacity here, so it must be overwritten
    // only afterwards.
    memutils_copy(out, static_cast<size_t>(*length), text, textLength + 1);
    *length = textLength;
    return STATUS_SUCCESS;
}
