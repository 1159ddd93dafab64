/*
 * Drives the getters that read Gavrel data against a simulated machine: a test patches its JSON
 * state, calls getters through expectValue and compares status and text. Patches add up within a
 * test, so a value or message fault stays in force until a later patch replaces it, and the order
 * of steps matters. Failure cases cut, replace or refuse the reply to one command. The message
 * counts of row 0 show when a getter must answer without asking Gavrel.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "features/getters.h"
#include "features/getters_extra.h"
#include "tests/features/getters_sim.h"

namespace {

using getterstest::expectValue;
using getterstest::kValueSize;

// These command numbers are also the keys for gavrelFault() and messages(). Getters share
// commands: a fault on kIpv4 reaches GetMacAddress too, and one on kIpv6 reaches both the address
// and the enablement getter.
constexpr uint32_t kIpv4 = 0x04000048;
constexpr uint32_t kIpv6 = 0x04000052;
constexpr uint32_t kUuid = 0x0400005C;
constexpr uint32_t kManageability = 0x0400008A;
constexpr uint32_t kLink = 0x01000001;

const char kWiredIpv6[] = "fe80::21b:21ff:fe0a:b0c    2001:db8:10::24    ";

class GavrelGettersTest : public getterstest::GetterSimTest {
protected:
    void gavrel(const std::string& members) { patch(R"({"gavrel": {)" + members + "}}"); }
    // A message fault on the Gavrel row for one command, replacing earlier faults.
    void gavrelFault(uint32_t command, const std::string& rest) {
        // The key is written in decimal, and rest must hold the remaining members without a
        // leading comma. The array is assigned whole, so one fault at most is active.
        patch(R"({"driver": {"messageFaults": [{"row": 0, "key": )" + std::to_string(command) +
              ", " + rest + "}]}}");
    }
    void noFaults() { patch(R"({"driver": {"messageFaults": []}})"); }
};

TEST(GavrelFormat, Ipv4AddressFromTheHighOctetDown) {
    struct Case {
        uint32_t address;
        const char* text;
    } cases[] = {
        {0x01020304, "1.2.3.4"},
        {0xC0A80001, "192.168.0.1"},
        {0, "0.0.0.0"},
        {0xFFFFFFFF, "255.255.255.255"},
    };
    for (const Case& c : cases) {
        char value[kValueSize] = {};
        EXPECT_EQ(FormatIpv4Address(value, sizeof value, c.address), 0u) << c.text;
        EXPECT_STREQ(value, c.text);
    }
    EXPECT_EQ(FormatIpv4Address(nullptr, kValueSize, 1), 3u);
}

TEST_F(GavrelGettersTest, MacAndIpv4OfBothInterfaces) {
    expectValue(GetMacAddress, 0, "00-1b-21-0a-0b-0c");
    expectValue(GetWirelessMacAddress, 0, "8c-1d-96-4e-72-a5");
    expectValue(GetIpv4Address, 0, "192.168.10.24");
    expectValue(GetWirelessIpv4Address, 0, "192.168.20.57");

    gavrel(R"("wired": {"ipv4": "1.2.3.4", "mac": "0A 0B 0C DD EE FF"})");
    expectValue(GetIpv4Address, 0, "1.2.3.4");
    expectValue(GetMacAddress, 0, "0a-0b-0c-dd-ee-ff");
}

TEST_F(GavrelGettersTest, Ipv4Failures) {
    // Only ipv4 is null, yet the MAC getter fails as well, because both read one reply. A missing
    // wired address gives 616, a missing wireless interface 617.
    gavrel(R"("wired": {"ipv4": null}, "wireless": null)");
    expectValue(GetIpv4Address, 616, "");
    expectValue(GetMacAddress, 616, "");
    expectValue(GetWirelessIpv4Address, 617, "");
    expectValue(GetWirelessMacAddress, 617, "");

    gavrel(R"("wired": {"ipv4": "10.0.0.1"})");
    gavrelFault(kIpv4, R"("kind": "short", "bytes": 6)");  // 30 bytes: past the transport's 16
    expectValue(GetIpv4Address, 240, "");
    gavrelFault(kIpv4, R"("kind": "result", "result": "0x1234")");
    expectValue(GetMacAddress, 767, "");
}

TEST_F(GavrelGettersTest, Ipv6ListsAndEnablement) {
    expectValue(GetIpv6Address, 0, kWiredIpv6);
    expectValue(GetWirelessIpv6Address, 0, "fe80::8e1d:96ff:fe4e:72a5    ");
    expectValue(GetIpv6Enablement, 0, "Enabled");
    expectValue(GetWirelessIpv6Enablement, 0, "Enabled");

    const std::string longest(46, 'a');  // fills the entry's text with no terminator
    // The copy of the first text must stop at the field's 46 bytes, or it would run on into the
    // next entry. An empty list is a success and still counts as enabled.
    gavrel(R"("wired": {"ipv6": [")" + longest + R"(", "::1"]}, "wireless": {"ipv6": []})");
    expectValue(GetIpv6Address, 0, longest + "    ::1    ");
    expectValue(GetWirelessIpv6Address, 0, "");
    expectValue(GetWirelessIpv6Enablement, 0, "Enabled");

    // The address getters report these two conditions as 616 and 617; the enablement getters turn
    // the same ones into text with status 0.
    gavrel(R"("wired": {"ipv6": null}, "wireless": null)");
    expectValue(GetIpv6Address, 616, "");
    expectValue(GetIpv6Enablement, 0, "Disabled");
    expectValue(GetWirelessIpv6Address, 617, "");
    expectValue(GetWirelessIpv6Enablement, 0, "Unsupported");
}

TEST_F(GavrelGettersTest, Ipv6ReplyMustHoldTheLastEntrysText) {
    // Two addresses: the second one's text ends at 158 + 54 + 46 = 258.
    struct Case {
        uint32_t cut;  // bytes taken off the 484-byte reply
        StatusCode status;
        const char* text;
    } cases[] = {
        {226, 0, kWiredIpv6},  // 258 bytes
        {227, 240, ""},        // 257 bytes
        {330, 0, ""},          // 154 bytes: no count received, so it reads 0
    };
    for (const Case& c : cases) {
        gavrelFault(kIpv6, R"("kind": "short", "bytes": )" + std::to_string(c.cut));
        expectValue(GetIpv6Address, c.status, c.text, std::to_string(c.cut));
    }
    gavrelFault(kIpv6, R"("kind": "short", "bytes": 227)");
    expectValue(GetIpv6Enablement, 0, "Unsupported");
}

// A reply of 484 bytes: header, status 0, the count at 154, no entries.
std::string ipv6Reply(const char* countBytes) {
    // The header's command is 0x04800052, kIpv6 with bit 23 set, and its length 0x1D8 = 472 is 484
    // less the 12 header bytes, so a new reply size needs a new length. countBytes must be four
    // bytes, lowest first, or what follows shifts.
    std::string hex = "01 01 00 00 52 00 80 04 d8 01 00 00 00 00 00 00";
    for (int i = 16; i < 154; ++i) hex += " 00";
    hex += std::string(" ") + countBytes;
    for (int i = 158; i < 484; ++i) hex += " 00";
    return hex;
}

// With n entries the last text ends at 150 + 54 * n. Modulo 2^32 that is 96 for 0xFFFFFFFF, 150
// for 0x80000000 and 236 for 0x04BDA131, all below 484, so a 32-bit test would let them through
// and the copy would leave the reply.
TEST_F(GavrelGettersTest, Ipv6CountFromTheEngineNeverWrapsTheLengthTest) {
    // Counts whose end offset wraps a 32-bit sum to a small number.
    for (const char* count : {"ff ff ff ff", "00 00 00 80", "31 a1 bd 04"}) {
        gavrelFault(kIpv6, R"("kind": "replace", "data": ")" + ipv6Reply(count) + R"(")");
        expectValue(GetIpv6Address, 240, "", count);
    }
    gavrelFault(kIpv6, R"("kind": "replace", "data": ")" + ipv6Reply("00 00 00 00") + R"(")");
    expectValue(GetIpv6Address, 0, "");
    expectNothingLeft();
}

TEST_F(GavrelGettersTest, Ipv6TextStaysInsideTheValueBuffer) {
    char value[64];
    std::memset(value, 'z', sizeof value);
    // The first address and its blanks (27 characters) fit in 30; the second does not.
    EXPECT_EQ(GetGavrelIpv6Addresses(0, value, 30), 45u);
    for (size_t i = 30; i < sizeof value; ++i) ASSERT_EQ(value[i], 'z') << i;

    std::memset(value, 'z', sizeof value);
    // Both addresses with their blanks take 46 characters, so this size of 47 is the exact need
    // with the terminator. A size of 0 gives 3, not the 45 of a text that is too long.
    EXPECT_EQ(GetGavrelIpv6Addresses(0, value, sizeof kWiredIpv6), 0u);
    EXPECT_STREQ(value, kWiredIpv6);
    EXPECT_EQ(GetGavrelIpv6Addresses(0, value, 0), 3u);
    EXPECT_EQ(GetGavrelIpv6Addresses(0, nullptr, kValueSize), 3u);
    expectNothingLeft();
}

TEST_F(GavrelGettersTest, ConfigurationAndProvisioning) {
    struct Case {
        uint32_t number;
        StatusCode configStatus;
        const char* config;
        StatusCode modeStatus;
        const char* mode;
    } cases[] = {
        {0, 0, "Not Started", 0, "None"},
        {1, 0, "In Process", 3, ""},
        {2, 0, "Completed", 0, "PKI"},
        {3, 3, "", 3, ""},
    };
    // Both fields get the same number but accept different ones: 1 is a configuration state and no
    // provisioning mode, 3 is neither and gives status 3.
    for (const Case& c : cases) {
        const std::string n = std::to_string(c.number);
        gavrel(R"("configState": )" + n + R"(, "provisioningMode": )" + n);
        expectValue(GetConfigurationState, c.configStatus, c.config, n);
        expectValue(GetProvisioningMode, c.modeStatus, c.mode, n);
    }
    gavrelFault(0x04000011, R"("kind": "short", "bytes": 1)");
    expectValue(GetConfigurationState, 240, "");
}

TEST_F(GavrelGettersTest, WiredLink) {
    expectValue(GetWiredGavrelLinkStatus, 0, "Link Up");
    EXPECT_EQ(messages(0, kLink), 1u);
    gavrel(R"("wired": {"linkUp": false})");
    expectValue(GetWiredGavrelLinkStatus, 0, "Link Down");

    gavrelFault(kLink, R"("kind": "short", "bytes": 1)");  // 40 bytes
    expectValue(GetWiredGavrelLinkStatus, 240, "");
    gavrelFault(kLink, R"("kind": "result", "result": "0x9C4")");
    expectValue(GetWiredGavrelLinkStatus, 616, "");
    // Left in place, the result fault would go on answering 616 and hide the 617 expected for a
    // missing wired interface.
    noFaults();
    gavrel(R"("wired": null)");
    expectValue(GetWiredGavrelLinkStatus, 617, "");
}

TEST_F(GavrelGettersTest, MctpAddress) {
    expectValue(GetNorvikMerrow0MctpAddress, 0, "0x1E");
    gavrel(R"("mctpAddress": 5)");
    expectValue(GetNorvikMerrow0MctpAddress, 0, "0x05");

    struct Case {
        const char* fault;
        StatusCode status;
    } cases[] = {
        {R"("kind": "short", "bytes": 1)", 240},   // 27 bytes are enough
        {R"("kind": "short", "bytes": 2)", 240},   // 26
        {R"("kind": "short", "bytes": 13)", 240},  // 15: short before the status is read
        {R"("kind": "short", "bytes": 17)", 240},  // 11: below the transport's 12
        {R"("kind": "result", "result": "0x9C5")", 617},
    };
    // The full reply is 28 bytes and the address does not need the last one, so row 0 still yields
    // the 5 set above and is checked apart from the failures.
    gavrelFault(kManageability, cases[0].fault);
    expectValue(GetNorvikMerrow0MctpAddress, 0, "0x05");
    for (size_t i = 1; i < std::size(cases); ++i) {
        gavrelFault(kManageability, cases[i].fault);
        expectValue(GetNorvikMerrow0MctpAddress, cases[i].status, "", cases[i].fault);
    }
}

// The hex digit at bits 8 to 11 of rule 29 is the segment: 0x381 is 3, 0x681 is 6, 0x581 is 5. For
// 3 and 6 the getter consults rule 49 first, and with 0 or null there it sends Gavrel nothing; 5
// works with rule 49 at 0.
TEST_F(GavrelGettersTest, MctpAddressOnSegments3And6NeedsRule49) {
    struct Case {
        const char* rules;
        StatusCode status;
        uint64_t gavrelMessages;
    } cases[] = {
        {R"("29": "0x381", "49": 0)", 3, 0},
        {R"("29": "0x681", "49": 0)", 3, 0},
        {R"("29": "0x381", "49": null)", 728, 0},
        {R"("29": "0x381", "49": 1)", 0, 1},
        {R"("29": "0x581", "49": 0)", 0, 1},
    };
    for (const Case& c : cases) {
        newRun();
        patch(std::string(R"({"hci": {"rules": {)") + c.rules + "}}}");
        const uint64_t before = messages(0);
        expectValue(GetNorvikMerrow0MctpAddress, c.status, c.status == 0 ? "0x1E" : "", c.rules);
        EXPECT_EQ(messages(0) - before, c.gavrelMessages) << c.rules;
    }
}

TEST_F(GavrelGettersTest, SystemUuid) {
    expectValue(GetSystemUuid, 0, "719e2a4c-053b-11e8-a35c-001b210a0b0c");
    // The first three groups are stored low byte first, so 01 02 03 04 prints as 04030201 and 05
    // 06 as 0605; the last eight bytes keep their order.
    gavrel(R"("systemUuid": "01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f f0")");
    expectValue(GetSystemUuid, 0, "04030201-0605-0807-090a-0b0c0d0e0ff0");
    gavrelFault(kUuid, R"("kind": "short", "bytes": 1)");
    expectValue(GetSystemUuid, 240, "");
}

TEST_F(GavrelGettersTest, NullBufferAndTheUnreachedProvisioningState) {
    const FeatureGetter getters[] = {
        GetMacAddress,           GetWirelessMacAddress,     GetIpv4Address,
        GetWirelessIpv4Address,  GetIpv6Address,            GetWirelessIpv6Address,
        GetIpv6Enablement,       GetWirelessIpv6Enablement, GetConfigurationState,
        GetProvisioningMode,     GetWiredGavrelLinkStatus,  GetNorvikMerrow0MctpAddress,
        GetSystemUuid,           GetProvisioningState,
    };
    // The null test comes before any traffic, which the zero count on row 0 confirms.
    // GetProvisioningState gives 3 with a real buffer too.
    for (FeatureGetter g : getters) EXPECT_EQ(g(nullptr, kValueSize), 3u);
    EXPECT_EQ(messages(0), 0u);
    expectValue(GetProvisioningState, 3, "");
    EXPECT_EQ(messages(0), 0u);
}

}  // namespace
