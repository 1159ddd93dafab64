// Yarvel client commands against the simulated engine.
#include <gtest/gtest.h>

#include <string>

#include "engine/caps.h"
#include "engine/yarvel.h"
#include "tests/engine/engine_sim.h"

namespace {

constexpr int kRow = 19;

class YarvelTest : public enginetest::EngineSimTest {
protected:
    void patch(const std::string& json) { ASSERT_TRUE(kaeltest::patchSim(json)); }
    // Reads a little-endian value from the raw reply, with the offset counted from the start of
    // the structure and not from its data. The bytes 34 12 00 00 give 0x1234. The top byte is
    // widened to unsigned before the shift so that a value of 0x80 or more does not reach the sign
    // bit of an int. The offset must leave four bytes inside the reply.
    static uint32_t u32At(const YarvelReply& r, uint32_t offset) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&r) + offset;
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
};

TEST_F(YarvelTest, QueriesLeaveTheReplyInTheBuffer) {
    patch(R"({"yarvel": {"state": 1, "osControl": 0,
                         "platformId": {"kind": 1, "oem": "aa bb", "oemText": null,
                                        "hardwareId": null, "refurbishCounter": 3,
                                        "generation": 2, "oemId": "0x1234"}}})");
    YarvelReply reply = {};
    uint64_t received = 0;
    ASSERT_EQ(yarvel_query(YARVEL_CMD_STATE, &reply, &received), 0u);
    EXPECT_EQ(reply.data[0], 1);
    EXPECT_EQ(received, 12u);
    ASSERT_EQ(yarvel_query(YARVEL_CMD_OS_CONTROL, &reply, &received), 0u);
    EXPECT_EQ(reply.data[0], 0);
    ASSERT_EQ(yarvel_query(YARVEL_CMD_PLATFORM_ID, &reply, &received), 0u);
    EXPECT_EQ(received, 76u);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&reply);
    EXPECT_EQ(u32At(reply, YARVEL_PLATID_KIND_OFFSET), 1u);
    EXPECT_EQ(raw[YARVEL_PLATID_OEM_OFFSET + 1], 0xbb);
    // The refurbish counter sits in the upper four bits of this byte, hence the shift before
    // comparing with 3.
    EXPECT_EQ(raw[YARVEL_PLATID_REFURBISH_OFFSET + 7] >> 4, 3);
    EXPECT_EQ(raw[YARVEL_PLATID_OEM_ID_OFFSET], 0x34);
    EXPECT_EQ(raw[YARVEL_PLATID_OEM_ID_OFFSET + 1], 0x12);
    // Three queries gave three messages: replies are not held between calls.
    EXPECT_EQ(messages(kRow), 3u);

    // Not supported: the mapped status, with the reply still in the buffer.
    patch(R"({"yarvel": {"supported": false}})");
    EXPECT_EQ(yarvel_query(YARVEL_CMD_STATE, &reply, &received), 720u);
    // The caller gets the mapped status 720, but the raw status 1 stays readable at offset 4 of
    // the buffer.
    EXPECT_EQ(u32At(reply, 4), 1u);
    fault(kRow, YARVEL_CMD_STATE, R"("kind": "result", "result": 3)");
    EXPECT_EQ(yarvel_query(YARVEL_CMD_STATE, &reply, &received), 768u);
    // The full state reply is 12 bytes. Cutting 9 leaves 3, less than the transport's own 4.
    fault(kRow, YARVEL_CMD_STATE, R"("kind": "short", "bytes": 9)");
    EXPECT_EQ(yarvel_query(YARVEL_CMD_STATE, &reply, &received), 240u);
    // Past the transport's 4 bytes but inside the status: no status came, none is mapped.
    for (const char* cut : {"8", "5"}) {
        fault(kRow, YARVEL_CMD_STATE, std::string(R"("kind": "short", "bytes": )") + cut);
        EXPECT_EQ(yarvel_query(YARVEL_CMD_STATE, &reply, &received), 240u) << cut;
    }
    EXPECT_EQ(yarvel_query(YARVEL_CMD_STATE, nullptr, &received), 3u);
    EXPECT_EQ(yarvel_query(YARVEL_CMD_STATE, &reply, nullptr), 3u);
    expectNothingLeft();
}

TEST_F(YarvelTest, SetStateSendsItsPayloadByte) {
    patch(R"({"yarvel": {"state": 1}})");
    YarvelReply reply = {};
    uint64_t received = 0;
    ASSERT_EQ(yarvel_setState(0, &reply), 0u);
    EXPECT_EQ(reply.data[0], 0);
    // The reply to the set command could merely echo the payload, so a separate query confirms
    // that the engine's state went from 1 to 0.
    ASSERT_EQ(yarvel_query(YARVEL_CMD_STATE, &reply, &received), 0u);
    EXPECT_EQ(reply.data[0], 0);
    EXPECT_EQ(messages(kRow, YARVEL_CMD_SET_STATE), 1u);
    EXPECT_EQ(yarvel_setState(1, nullptr), 3u);
}

TEST_F(YarvelTest, PlatformIdAvailabilityNeedsRulesAndAYarvelAnswer) {
    uint32_t out = 7;
    // Until caps_loadRules has run, both questions give 3 and send no message, as the count of 0
    // below shows.
    EXPECT_EQ(yarvel_isPlatIdAvailable(&out), 3u);
    EXPECT_EQ(yarvel_isSupported(&out), 3u);
    EXPECT_EQ(messages(kRow), 0u);
    ASSERT_EQ(caps_loadRules(), 0u);
    EXPECT_EQ(yarvel_isPlatIdAvailable(nullptr), 3u);

    // A Yarvel failure ends the test before the engine file is read.
    patch(R"({"yarvel": {"supported": false}})");
    // With the rules loaded, the call gets as far as the state command and returns that command's
    // failure unchanged. The output keeps its 7.
    EXPECT_EQ(yarvel_isPlatIdAvailable(&out), 720u);
    EXPECT_EQ(out, 7u);
    EXPECT_EQ(messages(kRow, YARVEL_CMD_STATE), 1u);
    expectNothingLeft();
}

}  // namespace
