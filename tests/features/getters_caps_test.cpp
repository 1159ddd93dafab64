/*
 * Checks the texts that the capability, platform and image getters build from the engine's
 * numbered rules. loadRules() starts a new run, patches the rules into the simulated machine and
 * loads them; most getters then answer from the held values. GetOriginalImageType differs and
 * reads rule 49 from the engine at each call, and GetCurrentSkuType fetches rule 29 itself when
 * nothing is loaded. For the held rules the order patch, load, getter therefore matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/caps.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "tests/features/getters_sim.h"

namespace {

using getterstest::expectValue;
using getterstest::run;

constexpr int kHciRow = 5;
constexpr uint32_t kKeyRuleRead = 0x0203;

class CapsGettersTest : public getterstest::GetterSimTest {
protected:
    // Loads rules 0, 32 and 29 as given (28 and 49 stay the default's).
    void loadRules(uint32_t present, uint32_t enabled, uint32_t platform = 0x481) {
        // The patch must come before the load, because the getters see the values held since then.
        // The default 0x481 for rule 29 has bit 0 (Mobile), bit 7 (Production) and 4 in bits 8 to
        // 11 (Corporate).
        newRun();
        patch(R"({"hci": {"rules": {"0": )" + std::to_string(present) + R"(, "32": )" +
              std::to_string(enabled) + R"(, "29": )" + std::to_string(platform) + "}}}");
        ASSERT_EQ(caps_loadRules(), 0u);
    }
};

// Rule 0 tells what is present and rule 32 what is enabled, and an enabled bit without its present
// bit counts for nothing. Gavrel needs bits 0 and 2 of rule 0, Pextal bits 1 and 2 with bit 0
// clear, so 0x7 is Gavrel and not Pextal. Two getters look at one rule only:
// GetNorvikGavrelStateInFw at rule 32, GetNorvikGrovanSupported at rule 0.
TEST_F(CapsGettersTest, CapabilityStatesFollowRulesZeroAndThirtyTwo) {
    struct Case {
        const char* name;
        FeatureGetter getter;
        uint32_t present;
        uint32_t enabled;
        const char* text;
    } cases[] = {
        {"Melvo absent, enabled bit set", GetNorvikMelvo, 0, 1u << 12, "NOT PRESENT"},
        {"Melvo present, not enabled", GetNorvikMelvo, 1u << 12, 0, "Present/Disabled"},
        {"Melvo present and enabled", GetNorvikMelvo, 1u << 12, 1u << 12, "Present/Enabled"},
        {"Quenda bit 20", GetNorvikQuenda, 1u << 20, 1u << 20, "Present/Enabled"},
        {"Quenda, another bit", GetNorvikQuenda, 1u << 21, 1u << 21, "NOT PRESENT"},
        {"Sarbo bit 29", GetNorvikSarbo, 1u << 29, 0, "Present/Disabled"},
        {"persistent RTC bit 15", GetPersistentRtcAndMemory, 1u << 15, 1u << 15,
         "Present/Enabled"},
        {"Grovan bit 25", GetNorvikGrovan, 1u << 25, 0, "Present/Disabled"},
        {"Grovan absent", GetNorvikGrovan, 1u << 24, 1u << 25, "NOT PRESENT"},
        {"Gavrel: bits 0 and 2, enabled bit 2", GetNorvikGavrel, 0x5, 0x4, "Present/Enabled"},
        {"Gavrel: enabled bit 0 only", GetNorvikGavrel, 0x5, 0x1, "Present/Disabled"},
        {"Gavrel: bit 0 missing", GetNorvikGavrel, 0x6, 0x4, "NOT PRESENT"},
        {"Pextal: bits 1 and 2 without 0", GetNorvikPextal, 0x6, 0x4, "Present/Enabled"},
        {"Pextal: not enabled", GetNorvikPextal, 0x6, 0x0, "Present/Disabled"},
        {"Pextal: bit 0 set is Gavrel", GetNorvikPextal, 0x7, 0x4, "NOT PRESENT"},
        {"Gavrel state: bits 0 and 2", GetNorvikGavrelStateInFw, 0, 0x5, "Present/Enabled"},
        {"Gavrel state: bit 0 without 2", GetNorvikGavrelStateInFw, 0x5, 0x1, "Present/Disabled"},
        {"Grovan supported", GetNorvikGrovanSupported, 1u << 25, 0, "Enabled"},
        {"Grovan not supported", GetNorvikGrovanSupported, 0, 1u << 25, "Disabled"},
        {"rule 0 = 0x10", GetFwCapabilities, 0x10, 0, "0x00000010"},
        {"rule 0 upper-case hex", GetFwCapabilities, 0xABCDEF01u, 0, "0xABCDEF01"},
    };
    for (const Case& c : cases) {
        loadRules(c.present, c.enabled);
        expectValue(c.getter, 0, c.text, c.name);
    }
}

// Platform bits are tried from the lowest: 0x3 has bits 0 and 1 and gives Mobile, not Desktop.
// With the low four bits clear, as in 0xF0, no type fits and the status is 3. Bit 7 alone decides
// the image and bit 4 alone the binding, which 0x7F and 0xEF show by clearing just that bit.
TEST_F(CapsGettersTest, PlatformImageAndBindingFromRule29) {
    struct Case {
        FeatureGetter getter;
        uint32_t rule29;
        StatusCode status;
        const char* text;
    } cases[] = {
        {GetPlatformType, 0x3, 0, "Mobile"},
        {GetPlatformType, 0x2, 0, "Desktop"},
        {GetPlatformType, 0x4, 0, "Server"},
        {GetPlatformType, 0x8, 0, "Work Station"},
        {GetPlatformType, 0xF0, 3, ""},
        {GetFwImageType, 0x80, 0, "Production"},
        {GetFwImageType, 0x7F, 0, "Pre-Production"},
        {GetHwBindingState, 0x10, 0, "Enabled"},
        {GetHwBindingState, 0xEF, 0, "Disabled"},
    };
    for (const Case& c : cases) {
        loadRules(0, 0, c.rule29);
        expectValue(c.getter, c.status, c.text, std::to_string(c.rule29));
    }
}

// The same number means different things in bits 8 to 11 of rule 29 and in rule 49: 4 is Corporate
// in the first and Automotive in the second. Swapping the two tables would still pass for 2 and 5,
// which read Slim and Lite in both.
TEST_F(CapsGettersTest, TheTwoSkuEncodingsDiffer) {
    const char* const segment[] = {"Unknown", "Unknown",    "Slim",   "Consumer", "Corporate",
                                   "Lite",    "Automotive", "Unknown", "Unknown"};
    const char* const original[] = {"Corporate", "Consumer", "Slim",    "Unknown", "Automotive",
                                    "Lite",      "Unknown",  "Unknown", "Unknown"};
    for (uint32_t v = 0; v < 9; ++v) {
        // The ninth pass tries 15, the largest value four bits can hold, and both tables end in
        // "Unknown" for it.
        const uint32_t kind = (v == 8) ? 15 : v;
        loadRules(0, 0, 0x81 | kind << 8);
        // Patched after the load, which works for rule 49 because its getter asks the engine anew.
        patch(R"({"hci": {"rules": {"49": )" + std::to_string(kind) + "}}}");
        expectValue(GetCurrentSkuType, 0, segment[v], "segment " + std::to_string(kind));
        expectValue(GetOriginalImageType, 0, original[v], "rule 49 = " + std::to_string(kind));
    }
}

TEST_F(CapsGettersTest, OriginalImageTypeAsksTheEngineEachTime) {
    loadRules(0, 0);
    const uint64_t before = messages(kHciRow, kKeyRuleRead);
    expectValue(GetOriginalImageType, 0, "Corporate");
    expectValue(GetOriginalImageType, 0, "Corporate");
    EXPECT_EQ(messages(kHciRow, kKeyRuleRead), before + 2);
    expectValue(GetCurrentSkuType, 0, "Corporate");
    EXPECT_EQ(messages(kHciRow, kKeyRuleRead), before + 2);  // rule 29 is held

    patch(R"({"hci": {"rules": {"49": null}}})");
    expectValue(GetOriginalImageType, 728, "");
    expectNothingLeft();
}

TEST_F(CapsGettersTest, RulesNotLoaded) {
    // The accessors of the loaded rules fail with 3; the segment reads rule 29 itself; the
    // single-bit capabilities see empty slots.
    expectValue(GetNorvikGavrel, 3, "");
    expectValue(GetNorvikPextal, 3, "");
    expectValue(GetPlatformType, 3, "");
    expectValue(GetFwImageType, 3, "");
    expectValue(GetHwBindingState, 3, "");
    expectValue(GetNorvikMelvo, 0, "NOT PRESENT");
    // An empty slot reads as 0 with status 0, so the status does not tell it from a loaded rule 0
    // without bits.
    expectValue(GetFwCapabilities, 0, "0x00000000");
    const uint64_t before = messages(kHciRow, kKeyRuleRead);
    expectValue(GetCurrentSkuType, 0, "Corporate");
    EXPECT_EQ(messages(kHciRow, kKeyRuleRead), before + 1);
}

TEST_F(CapsGettersTest, MissingBufferGivesThreeAndAsksNothing) {
    // Loaded rules make sure that the 3 below comes from the null buffer, since several of these
    // getters also give 3 when nothing is loaded.
    loadRules(0x5, 0x5);
    const FeatureGetter getters[] = {
        GetNorvikGavrel,       GetNorvikPextal,   GetNorvikMelvo,     GetNorvikQuenda,
        GetNorvikSarbo,        GetPersistentRtcAndMemory, GetNorvikGrovan, GetFwCapabilities,
        GetNorvikGavrelStateInFw, GetNorvikGrovanSupported, GetPlatformType, GetFwImageType,
        GetHwBindingState,     GetCurrentSkuType, GetOriginalImageType};
    const uint64_t before = messages(kHciRow);
    for (FeatureGetter g : getters) EXPECT_EQ(g(nullptr, getterstest::kValueSize), 3u);
    EXPECT_EQ(GetCapabilityState(nullptr, getterstest::kValueSize, 1), 3u);
    EXPECT_EQ(messages(kHciRow), before);
}

// "Present/Disabled" needs 17 bytes with its NUL. An 8-byte buffer gets seven characters and the
// NUL, and the status stays 0; the x filling would show a missing NUL.
TEST_F(CapsGettersTest, ValueIsCutToTheBuffer) {
    loadRules(1u << 12, 0);
    char value[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetNorvikMelvo(value, sizeof value), 0u);
    EXPECT_STREQ(value, "Present");
}

}  // namespace
