/*
 * Drives the cache of firmware rules and the answers derived from it against the simulated engine.
 * Loading asks for rules 32, 0, 28 and 29 in that order and marks the cache loaded only when all
 * four have answered. The raw slots can be read at any time, while most derived accessors fail
 * with 3 until then. The count of rule reads shows whether an answer came from the cache or from
 * the engine, and caps_resetState lets one test load several sets of rules.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/caps.h"
#include "tests/engine/engine_sim.h"

namespace {

constexpr int kHciRow = 5;
constexpr uint32_t kKeyRuleRead = 0x0203;

class CapsTest : public enginetest::EngineSimTest {
protected:
    void rules(const std::string& json) {
        ASSERT_TRUE(kaeltest::patchSim(R"({"hci": {"rules": )" + json + "}}"));
    }
    static uint64_t ruleReads() { return messages(kHciRow, kKeyRuleRead); }
    // Reads one slot through its getter. The 0xAA fill shows that the getter writes the whole
    // slot: the rule value occupies the first four bytes and the remaining ones must come back as
    // zero.
    static uint32_t slot(StatusCode (*get)(uint8_t*)) {
        uint8_t out[CAPS_RULE_SLOT_SIZE];
        std::memset(out, 0xAA, sizeof(out));
        EXPECT_EQ(get(out), 0u);
        for (uint32_t i = 4; i < CAPS_RULE_SLOT_SIZE; ++i) EXPECT_EQ(out[i], 0) << i;
        uint32_t v = 0;
        std::memcpy(&v, out, 4);
        return v;
    }
};

TEST_F(CapsTest, RulesLoadInOrderAndStopAtTheFirstFailure) {
    // Rule 0 refused: only rule 32 was asked before it.
    rules(R"({"0": null, "32": "0x20", "28": "0x28", "29": "0x481"})");
    EXPECT_EQ(caps_loadRules(), 728u);
    EXPECT_EQ(ruleReads(), 2u);
    // Rule 32 was stored before rule 0 failed, so a failed load still changes the slots that come
    // earlier in the order.
    EXPECT_EQ(slot(caps_getEnabledRule), 0x20u);
    EXPECT_EQ(slot(caps_getPresentRule), 0u);

    // Rule 28 refused: rules 32 and 0 stay in their slots, the cache stays unloaded.
    rules(R"({"0": "0x5", "32": "0x21", "28": null, "29": "0x481"})");
    EXPECT_EQ(caps_loadRules(), 728u);
    // Two reads from the first attempt plus rules 32, 0 and 28 make 5. A retry starts again from
    // rule 32, and rule 29 is not reached.
    EXPECT_EQ(ruleReads(), 5u);
    EXPECT_EQ(slot(caps_getEnabledRule), 0x21u);
    EXPECT_EQ(slot(caps_getPresentRule), 0x5u);
    uint32_t value = 0;
    // Unlike the slot getters, this accessor depends on the loaded mark, so partly filled slots
    // are not enough.
    EXPECT_EQ(caps_getPlatformType(&value), 3u);
    EXPECT_EQ(caps_isLoaded(), 0u);

    // Everything answers: all four are asked again, then never.
    rules(R"({"0": "0x5", "32": "0x22", "28": "0x20", "29": "0x481"})");
    EXPECT_EQ(caps_loadRules(), 0u);
    EXPECT_EQ(ruleReads(), 9u);
    EXPECT_EQ(caps_loadRules(), 0u);
    EXPECT_EQ(ruleReads(), 9u);
    EXPECT_EQ(slot(caps_getEnabledRule), 0x22u);
    EXPECT_EQ(slot(caps_getFeaturesRule), 0x20u);
    ASSERT_EQ(caps_getPlatformType(&value), 0u);
    EXPECT_EQ(value, 0x481u);
}

TEST_F(CapsTest, RuleReplyChecks) {
    rules(R"({"49": 2})");
    uint32_t value = 0;
    ASSERT_EQ(hci_getRule(CAPS_RULE_IMAGE_TYPE, &value), 0u);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(hci_getRule(CAPS_RULE_IMAGE_TYPE, nullptr), 3u);
    // A rule value takes four bytes, so a reply that declares only two is refused with 240.
    ASSERT_TRUE(kaeltest::patchSim(R"({"hci": {"ruleDataLength": 2}})"));
    EXPECT_EQ(hci_getRule(CAPS_RULE_IMAGE_TYPE, &value), 240u);
    // Key 515 is 0x0203, the rule read. The declared length goes back to 4 so that the missing
    // last byte alone causes the 240.
    ASSERT_TRUE(kaeltest::patchSim(R"({"hci": {"ruleDataLength": 4}, "driver": {"messageFaults": [
        {"row": 5, "key": 515, "kind": "short", "bytes": 1}]}})"));
    EXPECT_EQ(hci_getRule(CAPS_RULE_IMAGE_TYPE, &value), 240u);
    EXPECT_EQ(caps_readPresentRule(nullptr), 3u);
}

TEST_F(CapsTest, RuleWriteIsReadBack) {
    rules(R"({"49": 2})");
    ASSERT_EQ(hci_setRule(CAPS_RULE_IMAGE_TYPE, 5), 0u);
    uint32_t value = 0;
    ASSERT_EQ(hci_getRule(CAPS_RULE_IMAGE_TYPE, &value), 0u);
    EXPECT_EQ(value, 5u);
}

TEST_F(CapsTest, AccessorsBeforeLoading) {
    EXPECT_EQ(slot(caps_getPresentRule), 0u);
    EXPECT_EQ(caps_getPresentRule(nullptr), 3u);
    uint32_t value = 7;
    // On failure these accessors leave the output as it was, here 7, so a caller has to look at
    // the status before using the value.
    for (auto accessor : {caps_getPlatformType, caps_isProductionImage, caps_isHwBindingEnabled,
                          caps_isGavrelPresent, caps_isPextalPresent, caps_isWorkstation,
                          caps_isPresentBit2, caps_isEnabledBit2}) {
        EXPECT_EQ(accessor(&value), 3u);
        EXPECT_EQ(value, 7u);
    }
    EXPECT_EQ(ruleReads(), 0u);

    // The SKU segment reads rule 29 itself on every call while the rules are not loaded.
    rules(R"({"29": "0x0000F481"})");
    ASSERT_EQ(caps_getSkuSegment(&value), 0u);
    // The segment is bits 8 to 11 of rule 29: 0xF481 gives 4, and the F above it is left out.
    EXPECT_EQ(value, 4u);
    ASSERT_EQ(caps_getSkuSegment(&value), 0u);
    EXPECT_EQ(ruleReads(), 2u);
    EXPECT_EQ(caps_getSkuSegment(nullptr), 3u);
    // The segment could be read from the engine, but the present rule is not loaded, so the
    // combined answer still fails with 3.
    EXPECT_EQ(caps_isCorporateWithPresentBit2(&value), 3u);
    EXPECT_EQ(ruleReads(), 3u);
}

TEST_F(CapsTest, AccessorsAfterLoading) {
    struct Case {
        const char* rule0;
        const char* rule29;
        uint32_t gavrel, pextal, production, binding, segment, corporateBit2;
    };
    // Gavrel needs bits 0 and 2 of rule 0. Pextal needs bits 1 and 2 with bit 0 clear, so 0x7
    // counts as Gavrel only. Hardware binding is bit 4 of rule 29: set in 0x491 and 0x410, clear
    // in 0x381 and 0x400. The last column needs segment 4 together with bit 2 of rule 0, which 0x6
    // with 0x381 misses on the segment and 0x3 on the bit.
    const Case cases[] = {
        {"0x5", "0x491", 1, 0, 1, 1, 4, 1},
        {"0x6", "0x381", 0, 1, 1, 0, 3, 0},
        {"0x7", "0x410", 1, 0, 0, 1, 4, 1},
        {"0x3", "0x400", 0, 0, 0, 0, 4, 0},
    };
    for (const Case& c : cases) {
        // Without the reset, caps_loadRules would return at once from the second case on and the
        // accessors would still answer from the first case's rules.
        caps_resetState();
        rules(std::string(R"({"0": ")") + c.rule0 + R"(", "32": 0, "28": 0, "29": ")" + c.rule29 +
              "\"}");
        ASSERT_EQ(caps_loadRules(), 0u);
        uint64_t reads = ruleReads();
        uint32_t v = 0;
        ASSERT_EQ(caps_isGavrelPresent(&v), 0u);
        EXPECT_EQ(v, c.gavrel) << c.rule0;
        ASSERT_EQ(caps_isPextalPresent(&v), 0u);
        EXPECT_EQ(v, c.pextal) << c.rule0;
        ASSERT_EQ(caps_isProductionImage(&v), 0u);
        EXPECT_EQ(v, c.production) << c.rule29;
        ASSERT_EQ(caps_isHwBindingEnabled(&v), 0u);
        EXPECT_EQ(v, c.binding) << c.rule29;
        ASSERT_EQ(caps_getSkuSegment(&v), 0u);
        EXPECT_EQ(v, c.segment) << c.rule29;
        ASSERT_EQ(caps_isCorporateWithPresentBit2(&v), 0u);
        EXPECT_EQ(v, c.corporateBit2) << c.rule0;
        // Once the rules are loaded, none of the accessors above sends a rule read.
        EXPECT_EQ(ruleReads(), reads);
    }
}

TEST_F(CapsTest, FirmwareVersionText) {
    ASSERT_TRUE(kaeltest::patchSim(R"({"hci": {"fwVersion": {"code": "16.1.25.1885"}}})"));
    struct Case {
        const char* rule0;
        const char* rule29;
        const char* text;
    };
    // Bit 8 of rule 0 adds H and bit 9 adds LP, with H winning when both are set, as in 0x300. The
    // segment from rule 29 gives the last word; for one without a name, such as 0 or 7, the text
    // ends in two spaces.
    const Case cases[] = {
        {"0x100", "0x400", "16.1.25.1885 H Corporate"},
        {"0x300", "0x400", "16.1.25.1885 H Corporate"},
        {"0x200", "0x200", "16.1.25.1885 LP Slim"},
        {"0x0", "0x300", "16.1.25.1885 Consumer"},
        {"0x0", "0x500", "16.1.25.1885 Lite"},
        {"0x0", "0x600", "16.1.25.1885 Automotive"},
        {"0x0", "0x0", "16.1.25.1885  "},
        {"0x100", "0x700", "16.1.25.1885 H  "},
    };
    for (const Case& c : cases) {
        caps_resetState();
        rules(std::string(R"({"0": ")") + c.rule0 + R"(", "32": 0, "28": 0, "29": ")" + c.rule29 +
              "\"}");
        ASSERT_EQ(caps_loadRules(), 0u);
        char text[64] = {};
        ASSERT_EQ(kaelcmd_formatFwVersion(text, sizeof(text)), 0u);
        EXPECT_STREQ(text, c.text) << c.rule0 << " " << c.rule29;
    }
    // Eight bytes hold seven characters and the terminator, and the status is still 0, so a caller
    // cannot tell from it that the text was cut.
    char small[8] = {};
    EXPECT_EQ(kaelcmd_formatFwVersion(small, sizeof(small)), 0u);  // cut silently
    EXPECT_STREQ(small, "16.1.25");
    EXPECT_EQ(kaelcmd_formatFwVersion(nullptr, 8), 3u);
}

TEST_F(CapsTest, FirmwareVersionBeforeLoadingAsksForRule29) {
    rules(R"({"29": "0x300"})");
    char text[64] = {};
    ASSERT_EQ(kaelcmd_formatFwVersion(text, sizeof(text)), 0u);
    EXPECT_EQ(ruleReads(), 1u);
    // Only the part from the first space on is compared, which keeps the test independent of the
    // simulated version number. Neither H nor LP appears, because the slot of rule 0 is still
    // zero.
    EXPECT_EQ(std::string(text).substr(std::string(text).find(' ')), " Consumer");
    rules(R"({"29": null})");
    // A refused rule 29 fails the whole call with that read's status; the version is not given
    // without its segment.
    EXPECT_EQ(kaelcmd_formatFwVersion(text, sizeof(text)), 728u);
}

}  // namespace
