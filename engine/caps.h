// Capability rules of the engine (HCI group 0x03), cached for the run.
#pragma once

#include <cstdint>

#include "foundation/types.h"

using CapsRuleId = uint32_t;

inline constexpr CapsRuleId CAPS_RULE_PRESENT = 0;
inline constexpr CapsRuleId CAPS_RULE_FEATURES = 28;
inline constexpr CapsRuleId CAPS_RULE_PLATFORM = 29;
inline constexpr CapsRuleId CAPS_RULE_ENABLED = 32;
inline constexpr CapsRuleId CAPS_RULE_IMAGE_TYPE = 49;

// SKU segments: rule 29 bits 8-11, as caps_getSkuSegment gives them; other values name none.
inline constexpr uint32_t CAPS_SEGMENT_SLIM = 2;
inline constexpr uint32_t CAPS_SEGMENT_CONSUMER = 3;  // rule 49 tells consumer from corporate
inline constexpr uint32_t CAPS_SEGMENT_CORPORATE = 4;
inline constexpr uint32_t CAPS_SEGMENT_LITE = 5;
inline constexpr uint32_t CAPS_SEGMENT_AUTOMOTIVE = 6;

// Rule read request: MessageHeader, u32 rule id. The write request and the read reply go on
// with u8 value length (4) and the u32 value.
inline constexpr uint32_t CAPS_RULE_ID_OFFSET = 4;
inline constexpr uint32_t CAPS_RULE_LENGTH_OFFSET = 8;
inline constexpr uint32_t CAPS_RULE_VALUE_OFFSET = 9;
inline constexpr uint32_t CAPS_RULE_MESSAGE_SIZE = 13;  // the write request and the read reply

// A cached rule: its u32 value at the start of a zero-filled slot.
inline constexpr uint32_t CAPS_RULE_SLOT_SIZE = 32;

struct CapsRuleCache {
    uint8_t presentSlot[CAPS_RULE_SLOT_SIZE];   // rule 0
    uint8_t enabledSlot[CAPS_RULE_SLOT_SIZE];   // rule 32
    uint8_t featuresSlot[CAPS_RULE_SLOT_SIZE];  // rule 28
    uint32_t platformRule;                      // rule 29, 0xFFFFFFFF at start
    uint32_t loaded;
};

StatusCode hci_getRule(CapsRuleId rule, uint32_t* out);
StatusCode hci_setRule(CapsRuleId rule, uint32_t value);  // reached by no run mode
StatusCode caps_readPresentRule(uint32_t* out);
StatusCode caps_readPlatformRule(uint32_t* out);
// Reads rules 32, 0, 28 and 29 once per run.
StatusCode caps_loadRules();
uint32_t caps_isLoaded();
StatusCode caps_getPresentRule(uint8_t out[CAPS_RULE_SLOT_SIZE]);
StatusCode caps_getEnabledRule(uint8_t out[CAPS_RULE_SLOT_SIZE]);
StatusCode caps_getFeaturesRule(uint8_t out[CAPS_RULE_SLOT_SIZE]);
StatusCode caps_getPlatformType(uint32_t* out);
// Rule 29 bits 8-11; reads rule 29 from the engine while the rules are not loaded.
StatusCode caps_getSkuSegment(uint32_t* out);
StatusCode caps_isProductionImage(uint32_t* out);
StatusCode caps_isHwBindingEnabled(uint32_t* out);
StatusCode caps_isGavrelPresent(uint32_t* out);
StatusCode caps_isPextalPresent(uint32_t* out);
// Reached by no run mode.
StatusCode caps_isWorkstation(uint32_t* out);
StatusCode caps_isPresentBit2(uint32_t* out);
StatusCode caps_isEnabledBit2(uint32_t* out);
StatusCode caps_isCorporateWithPresentBit2(uint32_t* out);

// The "FW Version" text: major.minor.hotfix.build with the H/LP and SKU suffixes.
StatusCode kaelcmd_formatFwVersion(char* out, uint32_t size);

// Empties the cache (process start state); for tests.
void caps_resetState();
