// Capability getters: the present and enabled states of the capability rules, the platform
// and image types and the SKU kinds.
#include "engine/caps.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/value_text.h"
#include "foundation/bytes.h"

namespace {

// Each getter turns a null value buffer away, reads one or two rules into zeroed locals, hands
// back the first failing status unchanged and only then writes text. The one-bit rows share
// GetCapabilityState and the rows with a presence call of their own share exclusiveCapability.
// Both of these load the rules through presentAndEnabled and leave the wording to presentState.
// Rows coded as a number go through kindName, which keeps the table index in range. Nothing is
// held here between calls.
constexpr StringId STR_PRODUCTION = 121;
constexpr StringId STR_PRE_PRODUCTION = 122;
constexpr StringId STR_MOBILE = 647;
constexpr StringId STR_DESKTOP = 648;
constexpr StringId STR_SERVER = 649;
constexpr StringId STR_WORK_STATION = 650;
constexpr StringId STR_PRESENT_ENABLED = 1032;
constexpr StringId STR_PRESENT_DISABLED = 1033;

// Bits 0 and 2 together, 0x5. GetNorvikGavrelStateInFw wants both set, while exclusiveCapability
// looks at bit 2 alone, so an enabled word of 0x4 reads as enabled there and as disabled in the
// firmware state row.
constexpr uint32_t kGavrelBits = (1u << 0) | (1u << 2);
constexpr uint32_t kGavrelEnabledBit = 1u << 2;
constexpr uint32_t kMelvoBit = 1u << 12;
constexpr uint32_t kPersistentRtcBit = 1u << 15;
constexpr uint32_t kQuendaBit = 1u << 20;
constexpr uint32_t kGrovanBit = 1u << 25;
constexpr uint32_t kSarboBit = 1u << 29;

// Rule 29 bits 0 to 3, the first set one names the platform.
constexpr StringId kPlatformTypeNames[] = {STR_MOBILE, STR_DESKTOP, STR_SERVER, STR_WORK_STATION};

// Rule 29 segment (bits 8-11) and rule 49 value, each by its own encoding.
constexpr StringId kSegmentNames[] = {STR_UNKNOWN, STR_UNKNOWN, STR_SLIM,      STR_CONSUMER,
                                      STR_CORPORATE, STR_LITE,  STR_AUTOMOTIVE};
// The same kinds sit at other indexes than in the segment table: Corporate is 0 here and 4 there,
// and 4 here is Automotive. A value must be looked up in the table of the rule it came from.
constexpr StringId kOriginalImageNames[] = {STR_CORPORATE, STR_CONSUMER, STR_SLIM,
                                            STR_UNKNOWN,   STR_AUTOMOTIVE, STR_LITE};

// Only the first 32-bit word of a slot counts for these rows; the bytes after it are ignored.
uint32_t slotWord(const uint8_t* slot) { return bytes_u32(slot, CAPS_RULE_SLOT_SIZE, 0); }

// Rules 0 and 32 as the cache holds them.
StatusCode presentAndEnabled(uint32_t* present, uint32_t* enabled) {
    uint8_t presentSlot[CAPS_RULE_SLOT_SIZE] = {};
    uint8_t enabledSlot[CAPS_RULE_SLOT_SIZE] = {};
    StatusCode status = caps_getPresentRule(presentSlot);
    if (status != STATUS_SUCCESS) return status;
    status = caps_getEnabledRule(enabledSlot);
    // Neither output is written until both reads have succeeded, so a caller never pairs a fresh
    // present word with an enabled word that failed to load.
    if (status != STATUS_SUCCESS) return status;
    *present = slotWord(presentSlot);
    *enabled = slotWord(enabledSlot);
    return STATUS_SUCCESS;
}

// Presence is tested first and outranks the enabled bit: for bit 12, a present word of 0 with an
// enabled word of 0x1000 still gives the not present text.
StatusCode presentState(char* value, uint32_t size, bool present, bool enabled) {
    if (!present) return value_string(value, size, STR_NOT_PRESENT_UPPER);
    return value_string(value, size, enabled ? STR_PRESENT_ENABLED : STR_PRESENT_DISABLED);
}

// Gavrel and Pextal: presence by the rule accessor, enabled by rule 32 bit 2.
StatusCode exclusiveCapability(char* value, uint32_t size, StatusCode (*isPresent)(uint32_t*)) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t present = 0, enabled = 0;
    StatusCode status = presentAndEnabled(&present, &enabled);
    if (status != STATUS_SUCCESS) return status;
    uint32_t found = 0;
    // The accessor is asked only after both rules have loaded, so a failed rule read is reported
    // ahead of any failure of its own.
    status = isPresent(&found);
    if (status != STATUS_SUCCESS) return status;
    return presentState(value, size, found != 0, (enabled & kGavrelEnabledBit) != 0);
}

StatusCode kindName(char* value, uint32_t size, const StringId* names, uint32_t count,
                    uint32_t kind) {
    // The unsigned compare covers every number past the table: with seven segment names, 6 gives
    // Automotive, while 7 and up give the unknown text instead of reading beyond the array.
    return value_string(value, size, kind < count ? names[kind] : STR_UNKNOWN);
}

}  // namespace

StatusCode GetCapabilityState(char* value, uint32_t size, uint32_t mask) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t present = 0, enabled = 0;
    StatusCode status = presentAndEnabled(&present, &enabled);
    if (status != STATUS_SUCCESS) return status;
    // The two tests are independent, so with a mask of several bits one could match in the present
    // word and another in the enabled word. The getters below each pass a single bit, which keeps
    // both answers about the same capability.
    return presentState(value, size, (present & mask) != 0, (enabled & mask) != 0);
}

// Gavrel and Pextal differ only in the presence accessor passed on; the enabled bit is the same
// for both.
StatusCode GetNorvikGavrel(char* value, uint32_t size) {
    return exclusiveCapability(value, size, caps_isGavrelPresent);
}

StatusCode GetNorvikPextal(char* value, uint32_t size) {
    return exclusiveCapability(value, size, caps_isPextalPresent);
}

// The one-bit wrappers have no null test of their own because GetCapabilityState makes it before
// reading any rule.
StatusCode GetNorvikMelvo(char* value, uint32_t size) {
    return GetCapabilityState(value, size, kMelvoBit);
}

StatusCode GetNorvikQuenda(char* value, uint32_t size) {
    return GetCapabilityState(value, size, kQuendaBit);
}

StatusCode GetNorvikSarbo(char* value, uint32_t size) {
    return GetCapabilityState(value, size, kSarboBit);
}

StatusCode GetPersistentRtcAndMemory(char* value, uint32_t size) {
    return GetCapabilityState(value, size, kPersistentRtcBit);
}

StatusCode GetNorvikGrovan(char* value, uint32_t size) {
    return GetCapabilityState(value, size, kGrovanBit);
}

StatusCode GetFwCapabilities(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint8_t slot[CAPS_RULE_SLOT_SIZE] = {};
    StatusCode status = caps_getPresentRule(slot);
    if (status != STATUS_SUCCESS) return status;
    // The whole present word is shown undecoded, whichever bits the other rows use: with only bits
    // 12 and 20 set the number is 0x101000.
    return value_compose(value, size, getString(STR_HEX_DWORD), slotWord(slot));
}

StatusCode GetNorvikGavrelStateInFw(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint8_t slot[CAPS_RULE_SLOT_SIZE] = {};
    StatusCode status = caps_getEnabledRule(slot);
    if (status != STATUS_SUCCESS) return status;
    // Comparing with the full mask demands both bits; 0x1 and 0x4 each fail and only a word
    // containing 0x5 passes. Rule 0 is not read, so this row has no not present answer.
    const bool both = (slotWord(slot) & kGavrelBits) == kGavrelBits;
    return value_string(value, size, both ? STR_PRESENT_ENABLED : STR_PRESENT_DISABLED);
}

StatusCode GetNorvikGrovanSupported(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint8_t slot[CAPS_RULE_SLOT_SIZE] = {};
    StatusCode status = caps_getPresentRule(slot);
    if (status != STATUS_SUCCESS) return status;
    // Tests the bit GetNorvikGrovan uses, but in the present word alone, so a capability that is
    // present and switched off still counts here.
    return value_enabled(value, size, (slotWord(slot) & kGrovanBit) != 0);
}

StatusCode GetPlatformType(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t rule = 0;
    StatusCode status = caps_getPlatformType(&rule);
    if (status != STATUS_SUCCESS) return status;
    // The lowest set bit wins: a rule of 0x6 has bits 1 and 2 and names the desktop platform. Bits
    // above the table are not looked at.
    for (uint32_t bit = 0; bit < sizeof kPlatformTypeNames / sizeof kPlatformTypeNames[0]; ++bit) {
        if (rule & (1u << bit)) return value_string(value, size, kPlatformTypeNames[bit]);
    }
    // None of the four platform bits is set, which is reported as an error and not as an unknown
    // platform.
    return STATUS_INTERNAL;
}

StatusCode GetFwImageType(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t production = 0;
    StatusCode status = caps_isProductionImage(&production);
    if (status != STATUS_SUCCESS) return status;
    return value_string(value, size, production ? STR_PRODUCTION : STR_PRE_PRODUCTION);
}

StatusCode GetHwBindingState(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t binding = 0;
    StatusCode status = caps_isHwBindingEnabled(&binding);
    if (status != STATUS_SUCCESS) return status;
    return value_enabled(value, size, binding != 0);
}

StatusCode GetCurrentSkuType(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t segment = 0;
    StatusCode status = caps_getSkuSegment(&segment);
    if (status != STATUS_SUCCESS) return status;
    // Segments 0 and 1 have explicit unknown entries, so they read the same as a number past the
    // end of the table.
    return kindName(value, size, kSegmentNames, sizeof kSegmentNames / sizeof kSegmentNames[0],
                    segment);
}

StatusCode GetOriginalImageType(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint32_t type = 0;
    StatusCode status = hci_getRule(CAPS_RULE_IMAGE_TYPE, &type);
    if (status != STATUS_SUCCESS) return status;
    // Zero is a real kind in this table, Corporate, so a rule that reads as 0 still yields a name.
    return kindName(value, size, kOriginalImageNames,
                    sizeof kOriginalImageNames / sizeof kOriginalImageNames[0], type);
}
