// The platform attribute mask computed on simulated platforms: each platform's expected bits,
// the once-per-run rule, and the names of the bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/chipset_id.h"
#include "engine/platform_attributes.h"
#include "tests/engine/engine_sim.h"

namespace {

using A = PlatformAttribute;
using Bits = std::vector<A>;

// Joins two bit lists. The left operand is taken by value, so the shared constants below stay
// unchanged. Duplicates do no harm, because maskOf sets a bit twice with the same effect.
Bits operator+(Bits a, const Bits& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Removes the listed bits. Asking to drop a bit that is not in the list has no effect, so a wrong
// name here would go unnoticed until the masks are compared.
Bits except(Bits a, const Bits& drop) {
    a.erase(std::remove_if(a.begin(), a.end(),
                           [&](A bit) { return std::find(drop.begin(), drop.end(), bit) != drop.end(); }),
            a.end());
    return a;
}

PlatformAttributeMask maskOf(const Bits& bits) {
    PlatformAttributeMask m{{0, 0}};
    for (A bit : bits) {
        const uint32_t n = static_cast<uint32_t>(bit);
        // Bit n lives in word n / 64 at position n % 64, so number 70 would be bit 6 of word 1.
        // The shifted 1 has to be 64 bits wide, since shifting a plain int that far is undefined.
        m.word[n / 64] |= uint64_t{1} << (n % 64);
    }
    return m;
}

// Prints the high word first, 16 digits for each word. Comparing this text instead of the struct
// lets a failed check show both masks readably.
std::string hex(const PlatformAttributeMask& m) {
    char text[64];
    std::snprintf(text, sizeof text, "%016llx:%016llx", static_cast<unsigned long long>(m.word[1]),
                  static_cast<unsigned long long>(m.word[0]));
    return text;
}

PlatformAttributeMask currentMask() {
    // Zeroed first because the status of the call is ignored: if nothing is written, the result
    // compares as an empty mask.
    PlatformAttributeMask m{{0, 0}};
    platform_getAttributes(&m);
    return m;
}

// Every message, register read and connect attempt the machine has seen.
uint64_t traffic() {
    const os::sim::Counters& c = kaeltest::counters();
    uint64_t n = c.registerReads + c.connectAttempts + c.trcReads;
    for (const auto& [row, count] : c.messagesPerRow) n += count;
    return n;
}

// The default machine (a corporate mobile platform, segment 4, Ulmar 16.1.25.1885, Gavrel
// enabled with two interfaces, Kestrel-S 0x7A8C, SPI flash) as the computation reads it.
const Bits kUlmar = {A::ULMAR_MINOR_OUTSIDE_10_29};
// These bits and the Gavrel group appear together on corporate platforms; the segment cases that
// are not corporate lose both groups as a whole.
const Bits kBlock = {A::BRISTEL, A::BRISTEL_AVAILABLE, A::LOCL_ID_DEP, A::IPV6, A::ZUMI,
                     A::YARVEL, A::YARVEL_PLAT_ID};
// LAN also stands for IPV4_LAN_HW: the two names share one bit, as the name test at the end shows.
const Bits kGavrel = {A::GAVREL_MNG,     A::WLAN,          A::IPV4_WLAN_HW,       A::LAN,
                      A::WIFI_DEP,       A::IPV6_WLAN_HW,  A::IPV6_WLAN_ADDR,     A::IPV6_LAN_HW,
                      A::IPV6_LAN_ADDR,  A::WLAN_MAC_ADDR_AVAIL, A::FXVL_ENABLED};
// Expected for every segment in the table, because these bits depend on neither the corporate nor
// the Gavrel group.
const Bits kTail = {A::MOBILE,      A::CHIPSET_INIT,      A::WIN,
                    A::SPI_DEP,     A::GBE_ENABLED,       A::TYPE12_TOLVAR_DEP,
                    A::DEV_7AXX_TOLVAR_DEP};
// Built from the constants above during start-up. Objects in one source file are initialised in
// the order of their definitions, so this has to stay below them.
const Bits kCorporate = kUlmar + Bits{A::CORP} + kBlock + kGavrel + kTail;

// File 138 as 55 rule records of 12 bytes (u32 id, three bytes, data length 4, u32 value),
// every value 0 but rule 28's, whose bit 13 is "Crypto HW Support".
std::string cryptoRulesFile() {
    std::string hexText;
    char byte[4];
    for (int id = 0; id < 55; ++id) {
        // The value is a little-endian u32 starting at byte 8. For rule 28, 0x20 in byte 9 is bit
        // 5 of the second byte, which is bit 13 of the value, or 0x2000.
        const uint8_t record[12] = {static_cast<uint8_t>(id), 0, 0, 0, 0, 0, 0, 4,
                                    0, static_cast<uint8_t>(id == 28 ? 0x20 : 0), 0, 0};
        for (uint8_t b : record) {
            // Two digits, a space and the terminator fill the 4-byte buffer exactly.
            std::snprintf(byte, sizeof byte, "%02X ", b);
            hexText += byte;
        }
    }
    return R"("mca": {"fileService": {"files": {"0x10090100": {"data": ")" + hexText + R"("}}}})";
}

// Returns a member without the surrounding braces, ready to be joined with others by commas. A
// case that needs further "hci" members should write them in the same object, since a second "hci"
// key in one JSON object would clash.
std::string rules(const std::string& members) { return R"("hci": {"rules": {)" + members + "}}"; }
// The fault has no count, so it applies to the requests for both interfaces. For IPv6 the full
// reply is 484 bytes: cutting 334 leaves 150 and cutting 328 leaves 156, both too short to hold
// the count, while cutting 326 leaves 158, which just covers it and keeps the address bits.
std::string gavrelFault(uint32_t command, const std::string& rest) {
    return R"("driver": {"messageFaults": [{"row": 0, "key": )" + std::to_string(command) + ", " +
           rest + "}]}";
}

// One simulated machine for the parameterised test.
struct Platform {
    const char* name;
    std::string patch;  // members merged over the default machine
    // The complete mask, not only the difference, so a bit that appears unexpectedly fails the
    // case too.
    Bits expected;
};

// googletest prints parameters through this operator, so a failure names the platform instead of
// dumping bytes.
std::ostream& operator<<(std::ostream& os, const Platform& p) { return os << p.name; }

class PlatformAttributesTest : public enginetest::EngineSimTest {
protected:
    // As the engine preparation runs it: the rules loaded, then the mask.
    void computeWithRules() {
        ASSERT_EQ(caps_loadRules(), 0u);
        ASSERT_EQ(platform_computeAttributes(), 0u);
    }
};

class Platforms : public PlatformAttributesTest, public ::testing::WithParamInterface<Platform> {
protected:
    // Wraps the case's members in one JSON object after the common driver rows. The comma is added
    // only when there is something to follow it, since the default platform has an empty patch.
    std::string profile() const override {
        std::string patch = GetParam().patch;
        return std::string("{") + enginetest::kDriverRows + (patch.empty() ? "" : ", " + patch) +
               "}";
    }
};

TEST_P(Platforms, ExpectedMask) {
    // The rules are loaded here and not again before the second computation, so the traffic
    // compared below belongs to that call alone.
    computeWithRules();
    EXPECT_EQ(hex(currentMask()), hex(maskOf(GetParam().expected)));

    // Computed once per run: a second call sends nothing and changes nothing.
    const uint64_t before = traffic();
    EXPECT_EQ(platform_computeAttributes(), 0u);
    EXPECT_EQ(traffic(), before);
    EXPECT_EQ(hex(currentMask()), hex(maskOf(GetParam().expected)));
    expectNothingLeft();
}

// In rule 29 the hex digit above the low byte is the segment: 0x281 is segment 2. Segment 3 counts
// as consumer only when rule 49 reads 1; at 0 or refused it gives the corporate mask. Status 616
// for IPv4 keeps the hardware bits while 617 removes them, and for IPv6 616 costs just the address
// bits. Boot flags 10, binary 1010, set both MRP and RESTORATION, but a reply that fails its count
// check keeps MRP alone.
INSTANTIATE_TEST_SUITE_P(
    Simulated, Platforms,
    ::testing::Values(
        Platform{"default corporate platform", "", kCorporate},
        Platform{"segment 2", rules(R"("29": "0x281")"), kUlmar + Bits{A::SLIM} + kTail},
        Platform{"segment 3 with rule 49 at 1", rules(R"("29": "0x381", "49": 1)"),
                 kUlmar + Bits{A::CONS} + kTail},
        Platform{"segment 3 with rule 49 at 0", rules(R"("29": "0x381", "49": 0)"), kCorporate},
        Platform{"segment 3 with rule 49 refused", rules(R"("29": "0x381", "49": null)"),
                 kCorporate},
        Platform{"segment 5", rules(R"("29": "0x581")"), kUlmar + Bits{A::LITE} + kTail},
        Platform{"segment 6", rules(R"("29": "0x681")"), kUlmar + Bits{A::AUTOMOTIVE} + kTail},
        Platform{"segment 7", rules(R"("29": "0x781")"), kUlmar + kTail},
        Platform{"workstation, not mobile", rules(R"("29": "0x488")"),
                 except(kCorporate, {A::MOBILE}) + Bits{A::WS}},
        Platform{"Gavrel off", rules(R"("32": "0x00021101")"),
                 kUlmar + Bits{A::CORP} + kBlock + kTail},
        Platform{"rule 0 with the standard bits", rules(R"("0": "0x00021106")"),
                 except(kCorporate, {A::ZUMI}) + Bits{A::STD}},
        Platform{"no Bristel", rules(R"("28": 0)"),
                 except(kCorporate, {A::BRISTEL, A::BRISTEL_AVAILABLE})},
        Platform{"Bristel with Yarvel disabled", R"("bristel": {"stateFlags": 1})",
                 except(kCorporate, {A::BRISTEL_AVAILABLE})},
        Platform{"Bristel on an unsupported processor", R"("bristel": {"stateFlags": 2})",
                 except(kCorporate, {A::BRISTEL_AVAILABLE})},
        Platform{"Yarvel not supported",
                 R"("mca": {"fileService": {"files": {"0x1001B900": {"data": "00"}}}})",
                 except(kCorporate, {A::YARVEL, A::YARVEL_PLAT_ID})},
        Platform{"capable adapter, Ulmar minor 15",
                 R"("hci": {"fwVersion": {"ulmar": "16.15.25.1885"}})",
                 except(kCorporate, {A::ULMAR_MINOR_OUTSIDE_10_29, A::WLAN})},
        Platform{"capable adapter, Ulmar minor 35",
                 R"("hci": {"fwVersion": {"ulmar": "16.35.25.1885"}})", kCorporate},
        Platform{"adapter without the capability",
                 R"("mca": {"fileService": {"files": {"0x10062300": {"data": "10 01 00 00 01"}}}})",
                 except(kCorporate, {A::WLAN})},
        Platform{"Windows without the adapter", R"("devices": {"interfaces": [{"classGuid": "kaeli",
                 "path": "\\\\?\\PCI#VEN_1D7A&DEV_7AE8&SUBSYS_7AE81D7A&REV_11#3&11583659&0&B0#{6b8f2c1e-4a7d-4e3b-9c51-2d7e0a93b466}",
                 "node": "PCI\\VEN_1D7A&DEV_7AE8&SUBSYS_7AE81D7A&REV_11\\3&11583659&0&B0"}]})",
                 except(kCorporate, {A::WIFI_DEP})},
        Platform{"IPv4 disabled on both interfaces (616)",
                 R"("gavrel": {"wired": {"ipv4": null}, "wireless": {"ipv4": null}})", kCorporate},
        Platform{"no wireless interface (617)", R"("gavrel": {"wireless": null})",
                 except(kCorporate, {A::IPV4_WLAN_HW, A::IPV6_WLAN_HW, A::IPV6_WLAN_ADDR})},
        Platform{"IPv6 answered with 616",
                 R"("gavrel": {"wired": {"ipv6": null}, "wireless": {"ipv6": null}})",
                 except(kCorporate, {A::IPV6_WLAN_ADDR, A::IPV6_LAN_ADDR})},
        Platform{"IPv6 answered with 617", gavrelFault(0x04000052, R"("kind": "result", "result": "0x9C5")"),
                 except(kCorporate,
                        {A::IPV6_WLAN_HW, A::IPV6_WLAN_ADDR, A::IPV6_LAN_HW, A::IPV6_LAN_ADDR})},
        Platform{"IPv6 reply of 150 bytes", gavrelFault(0x04000052, R"("kind": "short", "bytes": 334)"),
                 except(kCorporate, {A::IPV6_WLAN_ADDR, A::IPV6_LAN_ADDR})},
        Platform{"IPv6 reply cut inside the count",
                 gavrelFault(0x04000052, R"("kind": "short", "bytes": 328)"),
                 except(kCorporate, {A::IPV6_WLAN_ADDR, A::IPV6_LAN_ADDR})},
        Platform{"IPv6 reply that just covers the count",
                 gavrelFault(0x04000052, R"("kind": "short", "bytes": 326)"), kCorporate},
        Platform{"no addresses", R"("gavrel": {"wired": {"ipv6": []}, "wireless": {"ipv6": []}})",
                 except(kCorporate, {A::IPV6_WLAN_ADDR, A::IPV6_LAN_ADDR})},
        Platform{"provisioning mode none", R"("gavrel": {"provisioningMode": 0})",
                 except(kCorporate, {A::WLAN_MAC_ADDR_AVAIL})},
        Platform{"configuration in process", R"("gavrel": {"configState": 1})",
                 except(kCorporate, {A::WLAN_MAC_ADDR_AVAIL})},
        Platform{"provisioning reply of 19 bytes",
                 gavrelFault(0x0400002B, R"("kind": "short", "bytes": 1)"),
                 except(kCorporate, {A::WLAN_MAC_ADDR_AVAIL})},
        Platform{"manageability flags in byte 17", R"("gavrel": {"manageabilityFlags": "0x0100"})",
                 kCorporate},
        Platform{"manageability flags clear", R"("gavrel": {"manageabilityFlags": 0})",
                 except(kCorporate, {A::FXVL_ENABLED})},
        Platform{"manageability reply of 26 bytes",
                 gavrelFault(0x0400008A, R"("kind": "short", "bytes": 2)"),
                 except(kCorporate, {A::FXVL_ENABLED})},
        Platform{"boot flags minimum recovery and restoration",
                 R"("hci": {"bootPartitions": {"flags": 10}})",
                 kCorporate + Bits{A::MRP, A::RESTORATION}},
        Platform{"boot partition reply failing its count check",
                 R"("hci": {"bootPartitions": {"flags": 10, "count": 3}})",
                 kCorporate + Bits{A::MRP}},
        Platform{"chipset 0x5196", R"("hci": {"chipset": {"deviceId": "0x5196"}})",
                 except(kCorporate, {A::DEV_7AXX_TOLVAR_DEP}) +
                     Bits{A::DEV_518X_TOLVAR_DEP, A::DEV_5188_5196_5197}},
        Platform{"chipset 0x5190", R"("hci": {"chipset": {"deviceId": "0x5190"}})",
                 except(kCorporate, {A::DEV_7AXX_TOLVAR_DEP}) + Bits{A::DEV_518X_TOLVAR_DEP}},
        Platform{"chipset 0xA309 not identified before",
                 R"("hci": {"chipset": {"deviceId": "0xA309"}})",
                 except(kCorporate, {A::TYPE12_TOLVAR_DEP, A::DEV_7AXX_TOLVAR_DEP})},
        Platform{"chipset type 6", R"("hci": {"chipset": {"deviceId": "0x0290"}})",
                 except(kCorporate, {A::TYPE12_TOLVAR_DEP, A::DEV_7AXX_TOLVAR_DEP}) +
                     Bits{A::TYPE6_TOLVAR}},
        Platform{"chipset type 10", R"("hci": {"chipset": {"deviceId": "0x1B90"}})",
                 except(kCorporate, {A::TYPE12_TOLVAR_DEP, A::DEV_7AXX_TOLVAR_DEP}) +
                     Bits{A::TYPE10_WS_TOLVAR_DEP}},
        Platform{"processor 0xB06A2", R"("system": {"cpuSignature": "0xB06A2"})",
                 kCorporate + Bits{A::CPU_906A_B06A_DEP}},
        Platform{"processor 0x906A4", R"("system": {"cpuSignature": "0x906A4"})",
                 kCorporate + Bits{A::CPU_906A_DEP, A::CPU_906A_B06A_DEP}},
        Platform{"processor 0xA0671", R"("system": {"cpuSignature": "0xA0671"})",
                 kCorporate + Bits{A::CPU_A067X_DEP}},
        Platform{"processor 0x806C1", R"("system": {"cpuSignature": "0x806C1"})",
                 kCorporate + Bits{A::CPU_806C_DEP}},
        Platform{"WinPE", R"("registry": {"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\WinPE": {}})",
                 kCorporate},
        Platform{"the other tail bits",
                 R"("driver": {"registers": ["0x90000255", 0, 0, 0, 0, "0x40000000"]},
                    "hci": {"spiFlash": {"components": 2, "jedec1": "0x001840EF", "jedec2": 0},
                            "partitions": [{"name": "FTPR", "version": "16.1.25.1885", "tcbSvn": 3},
                                           {"name": "LOCL", "version": "16.1.25.1885", "tcbSvn": 3},
                                           {"name": "ZEBC", "version": "1.0.0.1", "tcbSvn": 0},
                                           {"name": "GBST", "version": "1.0.0.1", "tcbSvn": 0}]}, )" +
                     cryptoRulesFile(),
                 kCorporate + Bits{A::SOC_CL, A::MULTIPLE_FLASH, A::ZEBC_PARTITION, A::GBST,
                                   A::CRYPTO_DIS}},
        Platform{"no tail queries answered",
                 R"("mca": {"storageStatus": 3, "fileService": {"files": {"0x10038900": null}}},
                    "hci": {"gbeVersion": null, "partitions": []})",
                 except(kCorporate, {A::CHIPSET_INIT, A::SPI_DEP, A::GBE_ENABLED, A::LOCL_ID_DEP})}),
    [](const ::testing::TestParamInfo<Platform>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "segment 2" becomes
        // "segment_2". Two platform names that differ in punctuation alone would become the same
        // name, and googletest rejects duplicates. The cast is needed because isalnum is undefined
        // for negative char values.
        for (const char* p = info.param.name; *p != 0; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Gives the tests on the default machine a suite of their own, outside the parameterised table.
class PlatformAttributesOnce : public PlatformAttributesTest {};

// Fixes the exact number of requests, so asking the same thing twice during one computation would
// fail here even though the mask would still be right.
TEST_F(PlatformAttributesOnce, GavrelAsksOnlyWhenManageabilityIsEnabled) {
    computeWithRules();
    // Two IPv4, two IPv6, provisioning, configuration and manageability requests.
    EXPECT_EQ(messages(0), 7u);
    EXPECT_EQ(messages(20), 2u);  // the two Bristel state requests
}

class GavrelOff : public PlatformAttributesTest {
protected:
    // Rule 32 at 0 turns manageability off from the start of the test.
    std::string profile() const override {
        return std::string("{") + enginetest::kDriverRows + ", " + rules(R"("32": 0)") + "}";
    }
};

// With manageability off, the bit stays clear and row 0 sees no message at all, not even one whose
// answer would be ignored.
TEST_F(GavrelOff, NoGavrelMessage) {
    computeWithRules();
    EXPECT_EQ(messages(0), 0u);
    EXPECT_EQ(platform_testAttribute(A::GAVREL_MNG), 0u);
}

TEST_F(PlatformAttributesOnce, RulesNotLoaded) {
    // Rule 29 read into the cache gives the segment; the bits that need loaded rules stay clear.
    ASSERT_EQ(platform_computeAttributes(), 0u);
    // The tail survives apart from MOBILE. CORP follows from the segment, and LOCL_ID_DEP does not
    // depend on the rules: it goes away in the table's last case, where the partition list is
    // empty. The bit for the Ulmar minor version is absent as well.
    EXPECT_EQ(hex(currentMask()),
              hex(maskOf(except(kTail, {A::MOBILE}) + Bits{A::CORP, A::LOCL_ID_DEP})));
    EXPECT_EQ(messages(0), 0u);
    // Reading a single rule into the cache must not count as having loaded them.
    EXPECT_EQ(caps_isLoaded(), 0u);
}

class Rule29Refused : public PlatformAttributesTest {
protected:
    // A null rule makes the engine refuse the request for it, which is different from answering 0.
    std::string profile() const override {
        return std::string("{") + enginetest::kDriverRows + ", " + rules(R"("29": null)") + "}";
    }
};

// The first call fails with 728 but still marks the mask as computed. The second call then returns
// 0 with an empty mask and sends nothing, so the failure is visible to the first caller only.
TEST_F(Rule29Refused, EndsEarlyOnceForTheRun) {
    EXPECT_EQ(platform_computeAttributes(), 728u);
    EXPECT_EQ(platform_isComputed(), 1u);
    EXPECT_EQ(hex(currentMask()), hex(maskOf({})));
    const uint64_t before = traffic();
    EXPECT_EQ(platform_computeAttributes(), 0u);
    EXPECT_EQ(traffic(), before);
    expectNothingLeft();
}

TEST_F(PlatformAttributesOnce, AnIdentifiedA309ChipsetSetsItsBit) {
    ASSERT_TRUE(kaeltest::patchSim(R"({"hci": {"chipset": {"deviceId": "0xA309"}}})"));
    uint32_t type = 0;
    uint16_t id = 0;
    // The bit depends on the chipset having been identified before the computation. The table's
    // case with the same device id skips this step and expects no such bit, so moving these calls
    // below computeWithRules would break the test.
    ASSERT_EQ(chipset_identify(&type, &id), 0u);
    ASSERT_EQ(chipset_getIdentity(&type, &id), 0u);
    computeWithRules();
    EXPECT_EQ(platform_testAttribute(A::DEV_A309_WS), 1u);
}

// The reset clears both the mask and the computed mark, but the loaded rules stay. That is why the
// second computation reaches the full corporate mask without loading them again.
TEST_F(PlatformAttributesOnce, ResetStartsANewRun) {
    computeWithRules();
    platform_resetAttributes();
    EXPECT_EQ(platform_isComputed(), 0u);
    EXPECT_EQ(hex(currentMask()), hex(maskOf({})));
    ASSERT_EQ(platform_computeAttributes(), 0u);
    EXPECT_EQ(hex(currentMask()), hex(maskOf(kCorporate)));
}

// --- Names of the bits ---

TEST(PlatformAttributeNames, InTheirListOrder) {
    char text[512] = {};
    // The bits are given out of order on purpose: the text follows the name list, not the order of
    // this call. LAN yields two names because both belong to the same bit.
    PlatformAttributeMask m = maskOf({A::OVR_AVAILABLE, A::LAN, A::ZUMI, A::TYPE6_TOLVAR});
    ASSERT_EQ(platform_formatAttributes(&m, text, sizeof text), 0u);
    EXPECT_STREQ(text, "ZUMI|LAN|IPV4_LAN_HW|TYPE6_TOLVAR|OVR_AVAILABLE");

    // Two bits have no name.
    m = maskOf({A::ULMAR_MINOR_OUTSIDE_10_29, A::DEV_5188_5196_5197, A::WIN});
    ASSERT_EQ(platform_formatAttributes(&m, text, sizeof text), 0u);
    EXPECT_STREQ(text, "WIN");

    // The buffer still holds "WIN" from the call before, so an empty result proves that the
    // terminator is written for an empty mask.
    m = maskOf({});
    ASSERT_EQ(platform_formatAttributes(&m, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
}

// The size check counts a separator after the last name although the final text drops it.
// "ZUMI|STD" with its terminator would fit in 9 bytes, yet 9 is refused and 10 accepted. Callers
// have to allow for that extra byte.
TEST(PlatformAttributeNames, TooSmallOrMissing) {
    char text[9] = {'x'};
    PlatformAttributeMask m = maskOf({A::ZUMI, A::STD});  // "ZUMI|STD|" needs 10 bytes
    EXPECT_EQ(platform_formatAttributes(&m, text, sizeof text), 3u);
    // A refused call leaves the buffer as it was, so a caller must not print it without checking
    // the status.
    EXPECT_EQ(text[0], 'x');
    char fits[10] = {};
    EXPECT_EQ(platform_formatAttributes(&m, fits, sizeof fits), 0u);
    EXPECT_STREQ(fits, "ZUMI|STD");
    EXPECT_EQ(platform_formatAttributes(&m, nullptr, 16), 3u);
    EXPECT_EQ(platform_formatAttributes(nullptr, fits, sizeof fits), 3u);
    EXPECT_EQ(platform_formatAttributes(&m, fits, 0), 3u);
}

}  // namespace
