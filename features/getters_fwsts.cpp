// Firmware status register getters: the flash protection mode, FPF committed and the marker
// row of the FPF table.
#include "engine/engine_state.h"
#include "engine/fwsts.h"
#include "features/getters.h"
#include "features/value_text.h"

namespace {

constexpr StringId STR_IN_USE = 103;          // "*In Use" under the FPF column
constexpr StringId STR_IN_USE_SHIFTED = 106;  // ten blanks first: under the UEP column
constexpr StringId STR_PROTECTED = 126;
constexpr StringId STR_UNPROTECTED = 127;

constexpr uint8_t kRegister1 = 1;
constexpr uint32_t kFlashUnprotectedBit = 1u << 4;
constexpr int kDriverOnly = 0;

StatusCode committedText(char* value, uint32_t size, StringId committed, StringId open) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t isCommitted = 0;
    StatusCode status = fwsts_isFpfCommitted(&isCommitted);
    if (status != STATUS_SUCCESS) return status;
    return value_string(value, size, isCommitted ? committed : open);
}

}  // namespace

StatusCode GetFlashProtectionMode(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t reg1 = 0;
    StatusCode status = fwsts_readRegister(kRegister1, &reg1, kDriverOnly);
    if (status != STATUS_SUCCESS) return status;
    return value_string(value, size, (reg1 & kFlashUnprotectedBit) ? STR_UNPROTECTED : STR_PROTECTED);
}

StatusCode GetFpfCommitted(char* value, uint32_t size) {
    return committedText(value, size, STR_YES, STR_NO);
}

StatusCode GetFpfTableFootnote(char* value, uint32_t size) {
    return committedText(value, size, STR_IN_USE, STR_IN_USE_SHIFTED);
}
