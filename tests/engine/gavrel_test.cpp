// Gavrel client commands against the simulated engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/gavrel.h"
#include "tests/engine/engine_sim.h"

namespace {

// The simulated driver keeps message counts and faults per row; the faults and counts in this file
// are keyed by this one.
constexpr int kRow = 0;

class GavrelTest : public enginetest::EngineSimTest {
protected:
    void patch(const std::string& json) { ASSERT_TRUE(kaeltest::patchSim(json)); }
};

// Address and MAC come from the same command, so two address reads and two MAC reads add up to the
// 4 messages checked at the end. Selector 0 gives the wireless interface and 1 the wired one.
TEST_F(GavrelTest, Ipv4AndMacOfEachInterface) {
    patch(R"({"gavrel": {"wired": {"ipv4": "1.2.3.4", "mac": "00 1b 21 0a 0b 0c"},
                         "wireless": {"ipv4": "192.168.0.1", "mac": "8c 1d 96 4e 72 a5"}}})");
    uint32_t address = 0;
    ASSERT_EQ(gavrel_getIpv4Address(&address, 1), 0u);
    EXPECT_EQ(address, 0x01020304u);  // octets 1, 2, 3, 4 from the most significant byte
    ASSERT_EQ(gavrel_getIpv4Address(&address, 0), 0u);
    EXPECT_EQ(address, 0xC0A80001u);

    uint8_t mac[6] = {};
    const uint8_t wired[6] = {0x00, 0x1b, 0x21, 0x0a, 0x0b, 0x0c};
    const uint8_t wireless[6] = {0x8c, 0x1d, 0x96, 0x4e, 0x72, 0xa5};
    // Selector 7 gives the wired MAC just as 1 gives the wired address, so the argument is not
    // limited to 0 and 1.
    ASSERT_EQ(gavrel_getMacAddress(mac, 7), 0u);
    EXPECT_EQ(std::memcmp(mac, wired, 6), 0);
    ASSERT_EQ(gavrel_getMacAddress(mac, 0), 0u);
    EXPECT_EQ(std::memcmp(mac, wireless, 6), 0);
    EXPECT_EQ(messages(kRow, GAVREL_CMD_IPV4_SETTINGS), 4u);
    expectNothingLeft();
}

struct Ipv4Case {
    const char* name;
    const char* profile;  // gavrel section
    const char* fault;    // message fault on the IPv4 request, or ""
    StatusCode status;
};

void PrintTo(const Ipv4Case& c, std::ostream* os) { *os << c.name; }

class GavrelIpv4Failures : public GavrelTest, public ::testing::WithParamInterface<Ipv4Case> {};

// Runs both readers of the IPv4 settings reply through one failure and checks that neither touches
// its output. The fault carries no count, so it has to hit both requests.
TEST_P(GavrelIpv4Failures, StatusAndNoOutput) {
    const Ipv4Case& c = GetParam();
    patch(std::string(R"({"gavrel": )") + c.profile + "}");
    // Cases with an empty fault fail through the profile alone, for example a wired interface set
    // to null.
    if (*c.fault) fault(kRow, GAVREL_CMD_IPV4_SETTINGS, c.fault);
    // The marker values here and in the MAC buffer differ from anything the profile could supply,
    // so a partial write would show.
    uint32_t address = 0xDEADBEEF;
    EXPECT_EQ(gavrel_getIpv4Address(&address, 1), c.status);
    EXPECT_EQ(address, 0xDEADBEEFu);
    uint8_t mac[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(gavrel_getMacAddress(mac, 1), c.status);
    EXPECT_EQ(mac[0], 9);
    expectNothingLeft();
}

// "bytes" says how many are cut from the 36-byte reply: 6 leaves 30, 20 leaves the transport's
// exact minimum of 16, and 21 leaves 15. All three end in 240, so a caller can't tell which length
// check refused the reply.
INSTANTIATE_TEST_SUITE_P(
    Cases, GavrelIpv4Failures,
    ::testing::Values(
        // 30 bytes meet the transport's 16 but not the command's 36.
        Ipv4Case{"ShortReply", R"({"wired": {"ipv4": "1.2.3.4"}})", R"("kind": "short", "bytes": 6)",
                 240},
        Ipv4Case{"HeaderAndStatusOnly", R"({"wired": {}})", R"("kind": "short", "bytes": 20)", 240},
        Ipv4Case{"BelowTransportMinimum", R"({"wired": {}})", R"("kind": "short", "bytes": 21)",
                 240},
        // The status is mapped before any length check.
        Ipv4Case{"NoInterfaceBeforeLength", R"({"wired": {}})",
                 R"("kind": "result", "result": 2501)", 617},
        Ipv4Case{"InterfaceNotDescribed", R"({"wired": null})", "", 617},
        Ipv4Case{"Ipv4Disabled", R"({"wired": {"ipv4": null}})", "", 616},
        Ipv4Case{"UnmappedStatus", R"({"wired": {}})", R"("kind": "result", "result": 1)", 767},
        Ipv4Case{"NoReply", R"({"wired": {}})", R"("kind": "readTimeout")", 33}));

TEST_F(GavrelTest, StateValuesAndUuid) {
    patch(R"({"gavrel": {"configState": 1, "provisioningMode": 2,
                         "systemUuid": "00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff"}})");
    uint32_t value = 9;
    ASSERT_EQ(gavrel_getConfigState(&value), 0u);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(gavrel_getProvisioningMode(&value), 0u);
    EXPECT_EQ(value, 2u);
    uint8_t uuid[16] = {};
    ASSERT_EQ(gavrel_getSystemUuid(uuid), 0u);
    // Byte i must be 0x11 * i, up to 15 * 0x11 = 0xFF. A getter that swapped the UUID's leading
    // fields would fail at i = 0.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(uuid[i], 0x11 * i) << i;
    }

    fault(kRow, GAVREL_CMD_CONFIG_STATE, R"("kind": "short", "bytes": 1)");
    EXPECT_EQ(gavrel_getConfigState(&value), 240u);
    fault(kRow, GAVREL_CMD_SYSTEM_UUID, R"("kind": "short", "bytes": 1)");
    EXPECT_EQ(gavrel_getSystemUuid(uuid), 240u);
    // Result 2500 becomes 616, the status also returned for a disabled IPv4 address.
    fault(kRow, GAVREL_CMD_PROVISIONING_MODE, R"("kind": "result", "result": 2500)");
    EXPECT_EQ(gavrel_getProvisioningMode(&value), 616u);
    expectNothingLeft();
}

// Null outputs are refused with 3 before any exchange, which the zero message count proves. The
// stub returns 3 even with a valid pointer.
TEST_F(GavrelTest, MissingOutputsSendNothing) {
    EXPECT_EQ(gavrel_getIpv4Address(nullptr, 1), 3u);
    EXPECT_EQ(gavrel_getMacAddress(nullptr, 1), 3u);
    EXPECT_EQ(gavrel_getConfigState(nullptr), 3u);
    EXPECT_EQ(gavrel_getProvisioningMode(nullptr), 3u);
    EXPECT_EQ(gavrel_getSystemUuid(nullptr), 3u);
    uint32_t v = 0;
    EXPECT_EQ(kaelcmd_stubProvisionState(&v), 3u);
    EXPECT_EQ(messages(kRow), 0u);
}

TEST_F(GavrelTest, TransactBuildsHeaderAndPayload) {
    // The link status request: 16 payload bytes, all 0 but the last.
    patch(R"({"gavrel": {"wired": {"linkUp": true}}})");
    uint8_t payload[16] = {};
    payload[15] = 1;
    uint8_t reply[GAVREL_LINK_REPLY_SIZE] = {};
    // In and out: the buffer's capacity before the call, the number of bytes received after it,
    // here 41.
    uint64_t length = sizeof reply;
    ASSERT_EQ(gavrel_transact(GAVREL_CMD_LINK_STATUS, payload, sizeof payload, reply, &length,
                              GAVREL_TRANSPORT_MINIMUM),
              0u);
    EXPECT_EQ(length, 41u);
    EXPECT_EQ(gavrel_replyStatus(reply), 0u);
    EXPECT_EQ(reply[GAVREL_LINK_STATE_OFFSET], 1);
    EXPECT_EQ(messages(kRow, GAVREL_CMD_LINK_STATUS), 1u);

    // A payload longer than any request the tool sends is refused before anything is sent.
    uint8_t big[17] = {};
    // The first exchange left 41 in the length, so it is set back to the capacity. With 17 payload
    // bytes, one over the accepted 16, the count stays at 1.
    length = sizeof reply;
    EXPECT_EQ(gavrel_transact(GAVREL_CMD_LINK_STATUS, big, sizeof big, reply, &length, 16), 3u);
    EXPECT_EQ(messages(kRow), 1u);
    expectNothingLeft();
}

}  // namespace
