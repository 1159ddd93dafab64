/*
 * Checks the five getters fed by two Vestra requests, one for the token status and one for the
 * debug policy. Three rows are worked out from the first reply and two from the second, and a
 * reply that was accepted is held for the run. The vestra() helper therefore starts a new run
 * before it patches the machine, and faults are added after it. Message counts show whether a row
 * used the held reply or sent again: a refused request is repeated by the next row, while a short
 * but successful reply is kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/vestra.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "tests/features/getters_sim.h"

namespace {

using getterstest::expectValue;

constexpr int kRow = 10;

// GetterSimTest has its own fault() tied to row 5, which would hide the engine fixture's version;
// the using line brings back the one that takes the row.
class VestraGettersTest : public getterstest::GetterSimTest {
protected:
    using enginetest::EngineSimTest::fault;

    void vestra(const std::string& members) {
        // Without this a reply held from the previous case would answer, and the patch would have
        // no effect.
        newRun();
        patch(R"({"vestra": {)" + members + "}}");
    }
    // Counts policy requests since the test began; newRun() is not a reason to expect 0, so tests
    // that loop compare with a count taken before.
    static uint64_t policyRequests() { return messages(kRow, VESTRA_CMD_DEBUG_POLICY); }
};

TEST_F(VestraGettersTest, DefaultMachineGivesEveryRow) {
    expectValue(GetTokenPresent, 0, "Yes");
    expectValue(GetTokenHandlingStatus, 0, "Error Code 0");
    expectValue(GetInvalidKnobDetected, 0, "No");
    expectValue(GetConsent, 0, "No");
    expectValue(GetDfxPolicy, 0, "Unprivileged Public Debug Enabled");
    // One exchange each for the token status and the policy, both held.
    EXPECT_EQ(messages(kRow, VESTRA_CMD_TOKEN_STATUS), 1u);
    EXPECT_EQ(policyRequests(), 1u);
    expectNothingLeft();
}

TEST_F(VestraGettersTest, TokenRows) {
    // Bit 0 of the flags means a token is present, bit 1 an invalid knob. Bit 1 and the error code
    // matter just when bit 0 is set: flags 2 give "No" and two times "Not Available", flags 3 give
    // "Yes" for both.
    struct Case {
        const char* members;
        const char* present;
        const char* handling;
        const char* knob;
    } cases[] = {
        {R"("tokenFlags": 0, "tokenErrorCode": 9)", "No", "Not Available", "Not Available"},
        {R"("tokenFlags": 2, "tokenErrorCode": 9)", "No", "Not Available", "Not Available"},
        {R"("tokenFlags": 1, "tokenErrorCode": 7)", "Yes", "Error Code 7", "No"},
        {R"("tokenFlags": 3, "tokenErrorCode": 255)", "Yes", "Error Code 255", "Yes"},
        {R"("tokenFlags": 254, "tokenErrorCode": 0)", "No", "Not Available", "Not Available"},
    };
    for (const Case& c : cases) {
        vestra(c.members);
        expectValue(GetTokenPresent, 0, c.present, c.members);
        expectValue(GetTokenHandlingStatus, 0, c.handling, c.members);
        expectValue(GetInvalidKnobDetected, 0, c.knob, c.members);
    }
}

TEST_F(VestraGettersTest, DfxPolicyAndConsent) {
    // Indexed by the low four bits of the policy byte; values 1 and 7 to 15 have no text of their
    // own.
    const char* const texts[16] = {
        "Unprivileged Public Debug Enabled", "Unknown",
        "Privileged Norvik Debug Enabled",   "Unprivileged Public Debug Enabled",
        "Privileged Norvik Debug Enabled",   "Privileged OEM Debug Enabled",
        "Privileged Norvik Debug Enabled",   "Unknown",
        "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
    };
    for (uint32_t v = 0; v < 16; ++v) {
        // Bits 4-7 do not count.
        vestra(R"("debugPolicy": )" + std::to_string(v | (v % 3) << 4));
        expectValue(GetDfxPolicy, 0, texts[v], std::to_string(v));
    }
    vestra(R"("debugPolicy": 37)");  // 0x25
    expectValue(GetDfxPolicy, 0, "Privileged OEM Debug Enabled");

    // Bit 0 alone decides consent: 254 has every other bit set and is still "No".
    for (auto [flags, text] : {std::pair{"0", "No"}, {"1", "Yes"}, {"254", "No"}, {"255", "Yes"}}) {
        vestra(std::string(R"("consentFlags": )") + flags);
        expectValue(GetConsent, 0, text, flags);
    }
}

TEST_F(VestraGettersTest, ResultRuleOfThePolicyReply) {
    // Results 1 and 16 count as success and 128 has its own status; 0 is a failure here, not the
    // usual success code.
    struct Case {
        const char* result;
        StatusCode status;
    } cases[] = {
        {"1", 0}, {"16", 0}, {"0", 765}, {"128", 630}, {"2", 765}, {"255", 765},
    };
    for (const Case& c : cases) {
        vestra(R"("consentFlags": 1, "debugPolicy": 5)");
        // The fault carries no count, so it also meets the second getter, which sends its own
        // request after a refused first one.
        fault(kRow, VESTRA_CMD_DEBUG_POLICY, std::string(R"("kind": "result", "result": )") +
                                                 c.result);
        expectValue(GetConsent, c.status, c.status ? "" : "Yes", c.result);
        expectValue(GetDfxPolicy, c.status, c.status ? "" : "Privileged OEM Debug Enabled",
                    c.result);
    }
}

TEST_F(VestraGettersTest, ShortRepliesShowOnlyWhatCame) {
    // A policy reply is held as received: each row needs its own byte.
    struct Case {
        // Consent is the byte at offset 8 and the policy the byte at offset 10. Nine bytes
        // therefore satisfy the first row and not the second; eleven satisfy both.
        const char* data;
        StatusCode consent;
        StatusCode policy;
    } cases[] = {
        {"05 10 00 00", 240, 240},
        {"05 10 00 00 00 00 00 00 01", 0, 240},
        {"05 10 00 00 00 00 00 00 01 00 05", 0, 0},
    };
    for (const Case& c : cases) {
        // The machine itself would answer 0 for both members, so "Yes" and policy 5 can come from
        // nowhere but the replaced bytes.
        vestra(R"("consentFlags": 0, "debugPolicy": 0)");
        const uint64_t before = policyRequests();
        fault(kRow, VESTRA_CMD_DEBUG_POLICY,
              std::string(R"("kind": "replace", "data": ")") + c.data + "\"");
        expectValue(GetConsent, c.consent, c.consent ? "" : "Yes", c.data);
        expectValue(GetDfxPolicy, c.policy, c.policy ? "" : "Privileged OEM Debug Enabled",
                    c.data);
        // One request for two rows, even when both end in 240: the short reply was held, and each
        // row tested its length for itself.
        EXPECT_EQ(policyRequests() - before, 1u) << c.data;
    }

    // The token rows need the flags byte; the handling status the error code before it.
    struct Token {
        uint32_t length;
        StatusCode status;
    } tokens[] = {{9, 240}, {10, 0}};
    for (const Token& t : tokens) {
        vestra(R"("tokenFlags": 3, "tokenErrorCode": 7)");
        const uint64_t before = messages(kRow, VESTRA_CMD_TOKEN_STATUS);
        fault(kRow, VESTRA_CMD_TOKEN_STATUS,
              R"("kind": "short", "bytes": )" + std::to_string(12 - t.length));
        const std::string what = std::to_string(t.length);
        expectValue(GetTokenPresent, t.status, t.status ? "" : "Yes", what);
        expectValue(GetTokenHandlingStatus, t.status, t.status ? "" : "Error Code 7", what);
        expectValue(GetInvalidKnobDetected, t.status, t.status ? "" : "Yes", what);
        EXPECT_EQ(messages(kRow, VESTRA_CMD_TOKEN_STATUS) - before, 1u) << what;
    }

    // Below the transport's 4 bytes.
    vestra(R"("consentFlags": 1)");
    fault(kRow, VESTRA_CMD_DEBUG_POLICY, R"("kind": "replace", "data": "05 01 00")");
    expectValue(GetConsent, 240, "");
}

TEST_F(VestraGettersTest, FailedPolicyRequestIsSentAgain) {
    vestra(R"("consentFlags": 1, "debugPolicy": 2)");
    // With a count of 1 the fault is spent on the first request, so the second call reaches the
    // normal answer.
    fault(kRow, VESTRA_CMD_DEBUG_POLICY, R"("kind": "result", "result": 128, "count": 1)");
    expectValue(GetConsent, 630, "");
    EXPECT_EQ(policyRequests(), 1u);
    expectValue(GetConsent, 0, "Yes");
    EXPECT_EQ(policyRequests(), 2u);
    // Held from then on, also when the engine would now answer otherwise.
    fault(kRow, VESTRA_CMD_DEBUG_POLICY, R"("kind": "readTimeout")");
    // Policy and consent share one held reply; a new request would run into the timeout fault and
    // fail.
    expectValue(GetDfxPolicy, 0, "Privileged Norvik Debug Enabled");
    EXPECT_EQ(policyRequests(), 2u);

    VestraDebugPolicy policy = {};
    uint64_t received = 0;
    ASSERT_EQ(GetVestraDebugPolicy(&policy, &received), 0u);
    EXPECT_EQ(policy.consent, 1u);
    EXPECT_EQ(policy.policy, 2u);
    // The received length goes out with the structure, so that a caller can tell which fields
    // really came.
    EXPECT_EQ(received, sizeof policy);
    EXPECT_EQ(GetVestraDebugPolicy(nullptr, &received), 3u);
    EXPECT_EQ(GetVestraDebugPolicy(&policy, nullptr), 3u);
    expectNothingLeft();
}

TEST_F(VestraGettersTest, TransportAndTokenFailures) {
    // The policy request waits 10 s for its reply.
    fault(kRow, VESTRA_CMD_DEBUG_POLICY, R"("kind": "readTimeout")");
    const uint64_t start = kaeltest::virtualMs();
    expectValue(GetDfxPolicy, 33, "");
    // The clock is the simulated one, so the test does not really wait. Exactly 10000 ms also
    // means that the timed-out request was not tried a second time.
    EXPECT_EQ(kaeltest::virtualMs() - start, 10000u);

    struct Case {
        const char* fault;
        StatusCode status;
    } cases[] = {
        {R"("kind": "result", "result": 128)", 630},
        {R"("kind": "result", "result": 0)", 765},
        {R"("kind": "noReply")", 240},
        {R"("kind": "readTimeout")", 33},
    };
    // The fault stays active for all three getters, and each has to return its status with an
    // empty text.
    for (const Case& c : cases) {
        newRun();
        fault(kRow, VESTRA_CMD_TOKEN_STATUS, c.fault);
        for (FeatureGetter g : {GetTokenPresent, GetTokenHandlingStatus, GetInvalidKnobDetected})
            expectValue(g, c.status, "", c.fault);
    }
    noFaults();
    // Succeeds without a new run, since the failed token requests left nothing held.
    expectValue(GetTokenHandlingStatus, 0, "Error Code 0");
    expectNothingLeft();
}

TEST_F(VestraGettersTest, MissingBufferGivesThreeAndSendsNothing) {
    for (FeatureGetter g : {GetTokenPresent, GetTokenHandlingStatus, GetInvalidKnobDetected,
                            GetConsent, GetDfxPolicy})
        EXPECT_EQ(g(nullptr, getterstest::kValueSize), 3u);
    // Counts the whole row, so neither kind of request may have been sent.
    EXPECT_EQ(messages(kRow), 0u);
}

}  // namespace
