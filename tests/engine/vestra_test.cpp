// Vestra client commands against the simulated engine: result byte 1 (0x01 and 0x10 are
// success), the token status held from the first success on.
#include <gtest/gtest.h>

#include <string>

#include "engine/vestra.h"
#include "tests/engine/engine_sim.h"

namespace {

// Passed to fault() and messages(), so that faults and counts concern this client's traffic.
constexpr int kRow = 10;

class VestraTest : public enginetest::EngineSimTest {
protected:
    // A failed ASSERT in a helper returns from the helper alone; the calling test goes on and is
    // reported as failed.
    void patch(const std::string& json) { ASSERT_TRUE(kaeltest::patchSim(json)); }
};

struct ResultCase {
    uint32_t result;
    StatusCode status;
};

TEST_F(VestraTest, ResultByteIsMapped) {
    const ResultCase cases[] = {{0x01, 0}, {0x10, 0}, {0x80, 630}, {0x00, 765}, {0x02, 765}};
    for (const ResultCase& c : cases) {
        // The reset drops the status held since an earlier success. Without it, the case after
        // 0x01 would be answered from the held status and its injected result byte would not be
        // seen.
        resetEngine();
        fault(kRow, VESTRA_CMD_TOKEN_STATUS,
              R"("kind": "result", "result": )" + std::to_string(c.result));
        VestraTokenStatus token = {};
        uint64_t received = 0;
        EXPECT_EQ(vestra_getTokenStatus(&token, &received), c.status) << c.result;
    }
}

TEST_F(VestraTest, TokenStatusHeldAfterSuccessAskedAgainAfterFailure) {
    patch(R"({"vestra": {"tokenFlags": 3, "tokenErrorCode": 7}})");
    // The fault is limited to one message, so the first call fails with 630 and the next one
    // reaches the normal reply.
    fault(kRow, VESTRA_CMD_TOKEN_STATUS, R"("kind": "result", "result": 128, "count": 1)");
    uint32_t present = 9;
    EXPECT_EQ(vestra_isTokenPresent(&present), 630u);
    // A failed call leaves the output alone: the 9 set beforehand is still there.
    EXPECT_EQ(present, 9u);

    VestraTokenStatus token = {};
    uint64_t received = 0;
    ASSERT_EQ(vestra_getTokenStatus(&token, &received), 0u);
    EXPECT_EQ(token.errorCode, 7);
    EXPECT_EQ(token.flags, 3);
    EXPECT_EQ(received, sizeof token);
    // One message failed and one succeeded. A failure is not held, which is why the second call
    // had to ask again.
    EXPECT_EQ(messages(kRow, VESTRA_CMD_TOKEN_STATUS), 2u);

    // Both functions answer from the one held status.
    patch(R"({"vestra": {"tokenFlags": 0}})");
    // The engine now reports flags 0, yet the answer is still 1, taken from the held flags 3. The
    // message count below stays at 2.
    ASSERT_EQ(vestra_isTokenPresent(&present), 0u);
    EXPECT_EQ(present, 1u);
    ASSERT_EQ(vestra_getTokenStatus(&token, &received), 0u);
    EXPECT_EQ(token.flags, 3);
    EXPECT_EQ(messages(kRow, VESTRA_CMD_TOKEN_STATUS), 2u);
    // Null arguments are refused even while a status is held that could answer the call.
    EXPECT_EQ(vestra_getTokenStatus(nullptr, &received), 3u);
    EXPECT_EQ(vestra_getTokenStatus(&token, nullptr), 3u);
    EXPECT_EQ(vestra_isTokenPresent(nullptr), 3u);
    expectNothingLeft();
}

// A reply cut by 3 bytes still holds the error code but not the flags. The presence question needs
// the flags and fails with 240, while the reply itself is kept, so the status call later succeeds
// with 9 bytes and sends nothing.
TEST_F(VestraTest, ShortTokenStatusIsHeldWithItsLength) {
    patch(R"({"vestra": {"tokenFlags": 1, "tokenErrorCode": 7}})");
    fault(kRow, VESTRA_CMD_TOKEN_STATUS, R"("kind": "short", "bytes": 3)");  // up to the error code
    uint32_t present = 9;
    EXPECT_EQ(vestra_isTokenPresent(&present), 240u);
    EXPECT_EQ(present, 9u);
    // The fault is gone, so a new message would bring the full length. Receiving 9 shows that the
    // answer is the one held from the failed call.
    noFaults();
    VestraTokenStatus token = {};
    uint64_t received = 0;
    ASSERT_EQ(vestra_getTokenStatus(&token, &received), 0u);
    EXPECT_EQ(received, 9u);
    EXPECT_EQ(token.errorCode, 7);
    // The engine has flags 1, but that byte did not arrive, so the field reads 0. Callers must
    // check the received length before trusting it.
    EXPECT_EQ(token.flags, 0);
    EXPECT_EQ(messages(kRow, VESTRA_CMD_TOKEN_STATUS), 1u);
}

TEST_F(VestraTest, Query13NeedsFortyBytes) {
    patch(R"({"vestra": {"query13": "01 02 03"}})");
    uint8_t reply[VESTRA_QUERY13_REPLY_SIZE] = {};
    ASSERT_EQ(vestra_query13(reply), 0u);
    // The patched bytes 01 02 03 begin at offset 4 of the reply, so its third byte is at offset 6.
    EXPECT_EQ(reply[4], 1);
    EXPECT_EQ(reply[6], 3);
    // Losing a single byte is already refused; the caller gets no shortened reply here, unlike
    // with the token status.
    fault(kRow, VESTRA_CMD_QUERY13, R"("kind": "short", "bytes": 1)");
    EXPECT_EQ(vestra_query13(reply), 240u);
    fault(kRow, VESTRA_CMD_QUERY13, R"("kind": "short", "bytes": 37)");  // below the minimum
    EXPECT_EQ(vestra_query13(reply), 240u);
    EXPECT_EQ(vestra_query13(nullptr), 3u);
    expectNothingLeft();
}

}  // namespace
