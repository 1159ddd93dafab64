// The process's platform attribute mask and the row applicability test.
#include "engine/platform_mask.h"

#include "engine/platform_attributes.h"

namespace {
PlatformAttributeMask g_platformMask = {{0, 0}};
}

StatusCode platform_testMasks(const PlatformAttributeMask* required,
                              const PlatformAttributeMask* excluded, AttributeMatch* out) {
    if (required == nullptr || excluded == nullptr || out == nullptr) return STATUS_INTERNAL;
    // Both words are checked before the first result is written, so a conflict in word 1 can't
    // leave out half filled.
    for (int w = 0; w < 2; ++w)
        if ((required->word[w] & excluded->word[w]) != 0) return STATUS_INTERNAL;
    for (int w = 0; w < 2; ++w) {
        uint64_t p = g_platformMask.word[w];
        uint64_t r = required->word[w];
        uint64_t x = excluded->word[w];
        // True when p holds every bit of r and none of x. With p = 0110, r = 0010 and x = 1000 the
        // left side gives 0110, a match; with x = 0100 it gives 0010, no match.
        out->word[w] = (((p & ~(r | x)) | r) == p) ? 1 : 0;
    }
    return STATUS_SUCCESS;
}

int platform_isApplicable(const AttributeMatch* match) {
    if (match == nullptr) return 0;
    return match->word[0] == 1 && match->word[1] == 1 ? 1 : 0;
}

void platform_getAttributes(PlatformAttributeMask* out) {
    if (out != nullptr) *out = g_platformMask;
}

uint32_t platform_hasSocCl() {
    // SOC_CL is bit 21, so narrowing the word to 32 bits keeps it.
    return static_cast<uint32_t>(g_platformMask.word[0] &
                                 (uint64_t{1} << static_cast<uint32_t>(PlatformAttribute::SOC_CL)));
}

void platform_setAttribute(PlatformAttribute bit) {
    uint32_t n = static_cast<uint32_t>(bit);
    // Numbers past the two words are ignored; 74 lands in word 1, bit 10.
    if (n < 128) g_platformMask.word[n / 64] |= uint64_t{1} << (n % 64);
}

void platform_setAttributes(const PlatformAttributeMask* bits) {
    if (bits == nullptr) return;
    g_platformMask.word[0] |= bits->word[0];
    g_platformMask.word[1] |= bits->word[1];
}

uint32_t platform_testAttribute(PlatformAttribute bit) {
    uint32_t n = static_cast<uint32_t>(bit);
    if (n >= 128) return 0;
    return (g_platformMask.word[n / 64] >> (n % 64)) & 1u;
}

void platform_resetAttributes() {
    g_platformMask = PlatformAttributeMask{{0, 0}};
    // Needed with the clearing above: with the flag still set, the next computation would return
    // success on an empty mask.
    platform_resetComputation();
}
