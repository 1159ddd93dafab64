// Capability rules: reads through the HCI client, the run's cache and the firmware version text.
#include "engine/caps.h"

#include "engine/hci.h"
#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "foundation/bytes.h"
#include "foundation/catalogue.h"
#include "foundation/memutils.h"
#include "foundation/strutils.h"

namespace {

constexpr uint32_t kRuleReadRequestSize = 8;
constexpr uint32_t kRuleWriteReplySize = 8;
constexpr uint32_t kRuleDataLength = 4;
constexpr uint32_t kTextSize = 4096;

constexpr StringId STR_FW_VERSION_FORMAT = 61;  // "%i.%i.%i.%i%s %s"
constexpr StringId STR_SUFFIX_H = 62;
constexpr StringId STR_SUFFIX_LP = 63;

constexpr MessageHeader kRuleReadHeader = messageHeader_make(0x03, 0x02);
constexpr MessageHeader kRuleWriteHeader = messageHeader_make(0x03, 0x03);

CapsRuleCache g_caps = {{}, {}, {}, 0xFFFFFFFFu, 0};

uint32_t slotValue(const uint8_t* slot) { return bytes_u32(slot, CAPS_RULE_SLOT_SIZE, 0); }

void storeSlot(uint8_t* slot, uint32_t value) {
    memutils_set(slot, 0, CAPS_RULE_SLOT_SIZE);
    bytes_writeU32(slot, CAPS_RULE_SLOT_SIZE, 0, value);
}

// Reads a rule into a slot (the slot changes only on success).
StatusCode readIntoSlot(CapsRuleId rule, uint8_t* slot) {
    uint32_t value = 0;
    StatusCode status = hci_getRule(rule, &value);
    if (status == STATUS_SUCCESS) storeSlot(slot, value);
    return status;
}

// Accessors that need the loaded cache.
StatusCode loadedBit(uint32_t* out, uint32_t value, uint32_t bit) {
    if (out == nullptr || !g_caps.loaded) return STATUS_INTERNAL;
    *out = (value >> bit) & 1u;
    return STATUS_SUCCESS;
}

}  // namespace

StatusCode hci_getRule(CapsRuleId rule, uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    uint8_t request[kRuleReadRequestSize] = {};
    bytes_writeU32(request, sizeof request, 0, kRuleReadHeader);
    bytes_writeU32(request, sizeof request, CAPS_RULE_ID_OFFSET, rule);
    uint8_t reply[CAPS_RULE_MESSAGE_SIZE] = {};
    uint64_t length = sizeof(reply);
    StatusCode status = quorl_transact(QUORL_CLIENT_HCI, request, sizeof(request), reply, &length,
                                       MESSAGE_HEADER_SIZE, QUORL_TIMEOUT_MS);
    if (status != STATUS_SUCCESS) return status;
    status = quorl_mapResultToStatus(bytes_u8(reply, length, MESSAGE_HEADER_RESULT_OFFSET),
                                     QUORL_CLIENT_HCI);
    if (status != STATUS_SUCCESS) return status;
    if (length < CAPS_RULE_MESSAGE_SIZE ||
        bytes_u8(reply, length, CAPS_RULE_LENGTH_OFFSET) != kRuleDataLength)
        return STATUS_SHORT_REPLY;
    *out = bytes_u32(reply, length, CAPS_RULE_VALUE_OFFSET);
    return STATUS_SUCCESS;
}

StatusCode hci_setRule(CapsRuleId rule, uint32_t value) {
    uint8_t request[CAPS_RULE_MESSAGE_SIZE] = {};
    bytes_writeU32(request, sizeof request, 0, kRuleWriteHeader);
    bytes_writeU32(request, sizeof request, CAPS_RULE_ID_OFFSET, rule);
    bytes_writeU8(request, sizeof request, CAPS_RULE_LENGTH_OFFSET, kRuleDataLength);
    bytes_writeU32(request, sizeof request, CAPS_RULE_VALUE_OFFSET, value);
    uint8_t reply[kRuleWriteReplySize] = {};
    uint64_t length = sizeof(reply);
    StatusCode status = quorl_transact(QUORL_CLIENT_HCI, request, sizeof(request), reply, &length,
                                       MESSAGE_HEADER_SIZE, QUORL_TIMEOUT_MS);
    if (status != STATUS_SUCCESS) return status;
    status = quorl_mapResultToStatus(bytes_u8(reply, length, MESSAGE_HEADER_RESULT_OFFSET),
                                     QUORL_CLIENT_HCI);
    if (status != STATUS_SUCCESS) return status;
    return length < sizeof(reply) ? STATUS_SHORT_REPLY : STATUS_SUCCESS;
}

StatusCode caps_readPresentRule(uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    return hci_getRule(CAPS_RULE_PRESENT, out);
}

StatusCode caps_readPlatformRule(uint32_t* out) { return hci_getRule(CAPS_RULE_PLATFORM, out); }

StatusCode caps_loadRules() {
    if (g_caps.loaded) return STATUS_SUCCESS;
    StatusCode status = readIntoSlot(CAPS_RULE_ENABLED, g_caps.enabledSlot);
    if (status != STATUS_SUCCESS) return status;
    uint32_t present = 0;
    status = caps_readPresentRule(&present);
    if (status != STATUS_SUCCESS) return status;
    storeSlot(g_caps.presentSlot, present);
    status = readIntoSlot(CAPS_RULE_FEATURES, g_caps.featuresSlot);
    if (status != STATUS_SUCCESS) return status;
    uint32_t platform = 0;
    status = caps_readPlatformRule(&platform);
    if (status != STATUS_SUCCESS) return status;
    g_caps.platformRule = platform;
    g_caps.loaded = 1;
    return STATUS_SUCCESS;
}

uint32_t caps_isLoaded() { return g_caps.loaded; }

StatusCode caps_getPresentRule(uint8_t out[CAPS_RULE_SLOT_SIZE]) {
    if (out == nullptr) return STATUS_INTERNAL;
    return memutils_copy(out, CAPS_RULE_SLOT_SIZE, g_caps.presentSlot, CAPS_RULE_SLOT_SIZE);
}

StatusCode caps_getEnabledRule(uint8_t out[CAPS_RULE_SLOT_SIZE]) {
    if (out == nullptr) return STATUS_INTERNAL;
    return memutils_copy(out, CAPS_RULE_SLOT_SIZE, g_caps.enabledSlot, CAPS_RULE_SLOT_SIZE);
}

StatusCode caps_getFeaturesRule(uint8_t out[CAPS_RULE_SLOT_SIZE]) {
    if (out == nullptr) return STATUS_INTERNAL;
    return memutils_copy(out, CAPS_RULE_SLOT_SIZE, g_caps.featuresSlot, CAPS_RULE_SLOT_SIZE);
}

StatusCode caps_getPlatformType(uint32_t* out) {
    if (out == nullptr || !g_caps.loaded) return STATUS_INTERNAL;
    *out = g_caps.platformRule;
    return STATUS_SUCCESS;
}

StatusCode caps_getSkuSegment(uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    if (!g_caps.loaded) {
        StatusCode status = caps_readPlatformRule(&g_caps.platformRule);
        if (status != STATUS_SUCCESS) return status;
    }
    *out = (g_caps.platformRule >> 8) & 0xFu;
    return STATUS_SUCCESS;
}

StatusCode caps_isProductionImage(uint32_t* out) { return loadedBit(out, g_caps.platformRule, 7); }

StatusCode caps_isHwBindingEnabled(uint32_t* out) {
    return loadedBit(out, g_caps.platformRule, 4);
}

StatusCode caps_isGavrelPresent(uint32_t* out) {
    if (out == nullptr || !g_caps.loaded) return STATUS_INTERNAL;
    uint32_t rule0 = slotValue(g_caps.presentSlot);
    *out = ((rule0 & 0x1u) && (rule0 & 0x4u)) ? 1 : 0;
    return STATUS_SUCCESS;
}

StatusCode caps_isPextalPresent(uint32_t* out) {
    if (out == nullptr || !g_caps.loaded) return STATUS_INTERNAL;
    uint32_t rule0 = slotValue(g_caps.presentSlot);
    *out = (!(rule0 & 0x1u) && (rule0 & 0x2u) && (rule0 & 0x4u)) ? 1 : 0;
    return STATUS_SUCCESS;
}

StatusCode caps_isWorkstation(uint32_t* out) { return loadedBit(out, g_caps.platformRule, 3); }

StatusCode caps_isPresentBit2(uint32_t* out) {
    return loadedBit(out, slotValue(g_caps.presentSlot), 2);
}

StatusCode caps_isEnabledBit2(uint32_t* out) {
    return loadedBit(out, slotValue(g_caps.enabledSlot), 2);
}

StatusCode caps_isCorporateWithPresentBit2(uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    if (!g_caps.loaded) {
        StatusCode status = caps_readPlatformRule(&g_caps.platformRule);
        if (status != STATUS_SUCCESS) return status;
    }
    if (!g_caps.loaded) return STATUS_INTERNAL;
    uint32_t segment = (g_caps.platformRule >> 8) & 0xFu;
    *out = (segment == CAPS_SEGMENT_CORPORATE && (slotValue(g_caps.presentSlot) & 0x4u)) ? 1 : 0;
    return STATUS_SUCCESS;
}

StatusCode kaelcmd_formatFwVersion(char* out, uint32_t size) {
    if (out == nullptr) return STATUS_INTERNAL;
    FwVersion version = {};
    StatusCode status = hci_getFwVersion(&version);
    if (status != STATUS_SUCCESS) return status;
    uint32_t rule0 = slotValue(g_caps.presentSlot);
    if (!g_caps.loaded) {
        status = caps_readPlatformRule(&g_caps.platformRule);
        if (status != STATUS_SUCCESS) return status;
    }

    static char suffixA[kTextSize];
    static char suffixB[kTextSize];
    memutils_set(suffixA, 0, sizeof(suffixA));
    memutils_set(suffixB, 0, sizeof(suffixB));
    if (rule0 & (1u << 8))
        status = strutils_compose(nullptr, suffixA, kTextSize, kTextSize - 1, " %s",
                                  getString(STR_SUFFIX_H));
    else if (rule0 & (1u << 9))
        status = strutils_compose(nullptr, suffixA, kTextSize, kTextSize - 1, " %s",
                                  getString(STR_SUFFIX_LP));
    if (status != STATUS_SUCCESS) return status;

    StringId segmentName = -1;
    switch ((g_caps.platformRule >> 8) & 0xFu) {
        case CAPS_SEGMENT_SLIM: segmentName = STR_SLIM; break;
        case CAPS_SEGMENT_CONSUMER: segmentName = STR_CONSUMER; break;
        case CAPS_SEGMENT_CORPORATE: segmentName = STR_CORPORATE; break;
        case CAPS_SEGMENT_LITE: segmentName = STR_LITE; break;
        case CAPS_SEGMENT_AUTOMOTIVE: segmentName = STR_AUTOMOTIVE; break;
        default: break;
    }
    if (segmentName >= 0)
        status = strutils_compose(nullptr, suffixB, kTextSize, kTextSize - 1, "%s",
                                  getString(segmentName));
    else
        status = strutils_compose(nullptr, suffixB, kTextSize, kTextSize - 1, " %s", "");
    if (status != STATUS_SUCCESS) return status;

    const FwVersionQuad& code = version.code;
    size_t count = size > 0 ? size_t{size} - 1 : 0;
    return strutils_compose(nullptr, out, size, count, getString(STR_FW_VERSION_FORMAT),
                            static_cast<int>(code.major), static_cast<int>(code.minor),
                            static_cast<int>(code.hotfix), static_cast<int>(code.build), suffixA,
                            suffixB);
}

void caps_resetState() {
    g_caps = CapsRuleCache{{}, {}, {}, 0xFFFFFFFFu, 0};
}
