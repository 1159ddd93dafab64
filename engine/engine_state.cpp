// Engine state from firmware status register 1, and the read-and-show of the six registers.
#include "engine/engine_state.h"

#include <cstring>

#include "engine/fwsts.h"
#include "foundation/catalogue.h"
#include "foundation/memutils.h"
#include "foundation/messaging.h"
#include "platform/smbios.h"

namespace {

// Waits for the engine to finish initialising, derives its state from register 1, and reads and
// prints the six status registers. The wait hands its last register value to
// fwsts_stateFromRegister1, while fwsts_readAndShow collects all six values and passes them to
// fwsts_showRegisters. For the decoded text that function calls fwsts_decodeRegisters, which comes
// back to fwsts_waitInitComplete, so printing can take about five seconds while bit 9 stays clear.
constexpr StringId kStrRegisterLine = 1086;    // "    FW %s%-*u0x%08lX\n"
constexpr StringId kStrStatusRegister = 681;   // "Status Register"

// Column where the register value starts, counted after "    FW ".
constexpr int kRegisterValueColumn = 42;

// Size of the text the decoding is asked into.
constexpr uint64_t kShowDecodeCapacity = 8192;

constexpr uint32_t kRecoveryCurrentState = 2;
constexpr uint32_t kRebootPhase = 3;
constexpr uint32_t kRebootPhaseStatus = 0x28;

// Both patterns mean that register 1 gave no usable value.
bool isEmptyRegister1(uint32_t value) {
    return value == FWSTS_REG1_EMPTY || value == FWSTS_REG1_ALL_ONES;
}

}  // namespace

FwInitState fwsts_stateFromRegister1(uint32_t reg1) {
    // Tested first so that recovery wins: 0x00020002 has 2 in both fields and yields recovery, not
    // disabled.
    if (fwsts_field(reg1, 0, 4) == kRecoveryCurrentState) return FW_INIT_RECOVERY;
    switch (fwsts_field(reg1, 16, 4)) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 7:
            return FW_INIT_DISABLED;
        default:
            return FW_INIT_NORMAL;
    }
}

StatusCode fwsts_waitInitComplete(int allowSmbios, FwInitState* state) {
    if (state == nullptr) return STATUS_INTERNAL;

    uint32_t reg1 = 0;
    StatusCode s = fwsts_readRegister(1, &reg1, allowSmbios);
    if (s != STATUS_SUCCESS) return s;

    for (uint32_t pass = 0; pass < FWSTS_INIT_POLL_PASSES; ++pass) {
        messaging_printDebug(nullptr, "%d\n", pass);
        s = fwsts_readRegister(1, &reg1, allowSmbios);
        if (s != STATUS_SUCCESS) return s;
        // Leaves before the sleep, so a ready engine costs no delay. If the bit never shows, all
        // ten passes sleep, 5 seconds in total.
        if (reg1 & FWSTS_REG1_INIT_COMPLETE) break;
        timeutils_sleepMs(FWSTS_INIT_POLL_INTERVAL_MS);
    }

    *state = fwsts_stateFromRegister1(reg1);
    return STATUS_SUCCESS;
}

StatusCode fwsts_readAndShow(uint32_t mode) {
    FwStatusRegisters regs = {};

    // An empty register 1 also counts as a failed read here, so the SMBIOS copy covers that case
    // too.
    if (fwsts_readRegister(1, &regs.value[0], 0) != STATUS_SUCCESS) {
        // The driver cannot tell: take the firmware's copy of all six.
        memutils_set(regs.value, 0, sizeof regs.value);
        StatusCode s = GetAllFwStsFromSmBios(regs.value, sizeof regs.value);
        if (s != STATUS_SUCCESS) return s;
        if (isEmptyRegister1(regs.value[0])) return STATUS_FWSTS_UNREADABLE;
    } else {
        for (uint8_t number = 2; number <= FWSTS_REGISTER_COUNT; ++number) {
            // Once register 1 has been read there is no fallback: a failure in registers 2 to 6
            // ends the call with nothing printed.
            StatusCode s = fwsts_readRegister(number, &regs.value[number - 1], 0);
            if (s != STATUS_SUCCESS) return s;
        }
    }
    return fwsts_showRegisters(regs.value, FWSTS_REGISTER_COUNT, mode);
}

StatusCode fwsts_showRegisters(const uint32_t* registers, uint32_t count, uint32_t mode) {
    if (registers == nullptr || count != FWSTS_REGISTER_COUNT || mode > FWSTS_SHOW_PRINT)
        return STATUS_INTERNAL;
    // Comes after the argument checks, so the quiet modes still reject a bad count or a null
    // array.
    if (mode != FWSTS_SHOW_PRINT) return STATUS_SUCCESS;

    const char* label = getString(kStrStatusRegister);
    // Pads the register number so that the values line up whatever the label's length: 15
    // characters for "Status Register" leave 42 - 15 = 27.
    const int width = kRegisterValueColumn - static_cast<int>(strlen(label));
    for (uint32_t i = 0; i < FWSTS_REGISTER_COUNT; ++i) {
        messaging_printMessage(nullptr, MSG_NORMAL, kStrRegisterLine, label, width, i + 1,
                               static_cast<unsigned long>(registers[i]));
    }
    messaging_printMessage(nullptr, MSG_NORMAL, STR_LINE_END);

    char text[kShowDecodeCapacity] = {};
    // Carries the capacity in and the text length out.
    uint64_t length = sizeof text;
    StatusCode s = fwsts_decodeRegisters(registers[0], registers[1], registers[2], registers[3],
                                         registers[4], registers[5], text, &length);
    // A failed decoding is reported but not returned, as the raw values are already printed; text
    // then stays empty and the block below is skipped.
    if (s != STATUS_SUCCESS) messaging_printMessage(nullptr, MSG_ERROR, s);

    if (text[0] != '\0') {
        messaging_printMessage(nullptr, MSG_VERBOSE, STR_GENERAL_FW_INFO);
        messaging_printMessage(nullptr, MSG_VERBOSE, STR_LINE_END);
        messaging_printMessage(nullptr, MSG_NORMAL, STR_TEXT_LINE, static_cast<const char*>(text));
    }
    return STATUS_SUCCESS;
}

StatusCode fwsts_isFpfCommitted(uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    uint32_t reg6 = 0;
    StatusCode s = fwsts_readRegister(6, &reg6, 0);
    if (s != STATUS_SUCCESS) return s;
    *out = (reg6 & FWSTS_REG6_FPF_COMMITTED) ? 1 : 0;
    return STATUS_SUCCESS;
}

StatusCode fwsts_pollInitComplete(uint32_t* reg1, int allowSmbios) {
    if (reg1 == nullptr) return STATUS_INTERNAL;
    for (uint32_t pass = 0; pass < FWSTS_INIT_POLL_PASSES; ++pass) {
        messaging_printDebug(nullptr, "%d\n", pass);
        StatusCode s = fwsts_readRegister(1, reg1, allowSmbios);
        if (s != STATUS_SUCCESS) return s;
        // Success does not mean that the bit was seen: after ten passes the last value is simply
        // left in *reg1 for the caller to test.
        if (*reg1 & FWSTS_REG1_INIT_COMPLETE) break;
        timeutils_sleepMs(FWSTS_INIT_POLL_INTERVAL_MS);
    }
    return STATUS_SUCCESS;
}

StatusCode fwsts_checkRebootRequired(uint32_t value) {
    // Both fields must match: 0x30280000 has phase 3 and status 0x28, so it reports the error.
    if (fwsts_field(value, 28, 4) == kRebootPhase &&
        fwsts_field(value, 16, 8) == kRebootPhaseStatus) {
        messaging_printMessage(nullptr, MSG_ERROR, STATUS_REBOOT_REQUIRED);
        return STATUS_REBOOT_REQUIRED;
    }
    return STATUS_SUCCESS;
}
