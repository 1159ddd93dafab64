/*
 * Checks the getters whose data comes from messages on the HCI row. Tests put raw words into the
 * simulated machine's JSON state and compare the text a getter derives from them, often with words
 * in which a neighbouring bit would give a different answer. Cut replies, failing results and null
 * members then fix the status for failures. The two chipset tables call newRun() before each
 * patch, while the other tests patch the running state.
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
constexpr uint32_t kKeyLicense = 0x0221;
constexpr uint32_t kKeyAutoBist = 0x0107;
constexpr uint32_t kKeyNembur = 0x1100;
constexpr uint32_t kKeyHwInfo = 0x24FF;

class HciGettersTest : public getterstest::GetterSimTest {
protected:
    void hci(const std::string& members) { patch(R"({"hci": {)" + members + "}}"); }
};

// A word holds both masks. Read is bits 0 to 3 above bits 8 to 19, write is bits 4 to 7 above bits
// 20 to 31: 0x12345678 yields 8 and 456, hence 0x8456, and 7 and 123, hence 0x7123. The getters
// take BIOS from word 0, Kael from 1, GbE from 2 and EC from 4.
TEST_F(HciGettersTest, RegionAccessMasks) {
    // Words of regions 0 to 5; region 3 has no row.
    hci(R"("regionAccess": ["0xFFFFFFFF", "0x00000F00", "0x12345678", "0x9ABCDEF0", "0x0000000F", 0])");
    struct Case {
        FeatureGetter getter;
        const char* text;
    } cases[] = {
        {GetBiosReadAccess, "0xFFFF"},  {GetBiosWriteAccess, "0xFFFF"},
        {GetKaelReadAccess, "0x000F"},  {GetKaelWriteAccess, "0x0000"},
        {GetGbeReadAccess, "0x8456"},   {GetGbeWriteAccess, "0x7123"},
        {GetEcReadAccess, "0xF000"},    {GetEcWriteAccess, "0x0000"},
        {GetRegion3ReadAccess, "0x0CDE"}, {GetRegion3WriteAccess, "0xF9AB"},
    };
    for (const Case& c : cases) expectValue(c.getter, 0, c.text, c.text);
    char value[16] = {};
    EXPECT_EQ(FormatRegionAccess(0, 6, value, sizeof value), 3u);

    hci(R"("regionAccess": null)");
    expectValue(GetBiosReadAccess, 728, "");
    fault(kKeyHwInfo, R"("kind": "short", "bytes": 4)");
    expectValue(GetEcWriteAccess, 240, "");
}

TEST_F(HciGettersTest, RegionZeroBitsReachedByNoRow) {
    // 0x10010400 has bits 28, 16 and 10 set and bit 22 clear, so one word shows both answers.
    hci(R"("regionAccess": ["0x10010400", 0, 0, 0, 0, 0])");
    expectValue(GetBiosRegionBit16State, 0, "Enabled");
    expectValue(GetBiosRegionBit10State, 0, "Enabled");
    expectValue(GetBiosRegionBit28State, 0, "Enabled");
    expectValue(GetBiosRegionBit22State, 0, "Disabled");
}

TEST_F(HciGettersTest, License) {
    struct Case {
        const char* license;
        const char* installed;
        const char* period;
    } cases[] = {
        {R"({"installed": 1, "periods": 15})", "True", "15 Periods"},
        {R"({"installed": 0, "periods": 16})", "False", "Invalid Period"},
        {R"({"installed": 255, "periods": 0})", "True", "0 Periods"},
    };
    // Installed is a test for non-zero, as 255 shows. The period is accepted up to 15; 16 yields
    // the invalid text but still status 0.
    for (const Case& c : cases) {
        hci(std::string(R"("license": )") + c.license);
        expectValue(GetLicenseInstalled, 0, c.installed, c.license);
        expectValue(GetLicensePeriod, 0, c.period, c.license);
    }

    // A cut reply with result 0: each row needs its own byte.
    hci(R"("license": {"installed": 1, "periods": 3})");
    struct Cut {
        uint32_t length;
        StatusCode installed;
        StatusCode period;
    } cuts[] = {{4, 240, 240}, {9, 240, 240}, {10, 0, 240}, {11, 0, 0}};
    // The full reply is 12 bytes. The installed byte is at offset 9 and the period at offset 10,
    // so 10 bytes satisfy only the first getter and 11 satisfy both. The fault takes the number of
    // bytes to remove, hence 12 - c.length.
    for (const Cut& c : cuts) {
        fault(kKeyLicense, R"("kind": "short", "bytes": )" + std::to_string(12 - c.length));
        const std::string what = std::to_string(c.length);
        expectValue(GetLicenseInstalled, c.installed, c.installed ? "" : "True", what);
        expectValue(GetLicensePeriod, c.period, c.period ? "" : "3 Periods", what);
    }

    fault(kKeyLicense, R"("kind": "short", "bytes": 9)");
    expectValue(GetLicenseInstalled, 240, "");  // below the transport's 4 bytes
    fault(kKeyLicense, R"("kind": "result", "result": 137)");
    expectValue(GetLicensePeriod, 727, "");
    LicenseInfo info = {};
    uint64_t received = 0;
    EXPECT_EQ(GetLicenseInfo(nullptr, &received), 3u);
    EXPECT_EQ(GetLicenseInfo(&info, nullptr), 3u);
    expectNothingLeft();
}

TEST_F(HciGettersTest, GbeVersion) {
    struct Case {
        const char* version;
        StatusCode status;
        const char* text;
    } cases[] = {
        {"\"0x3000\"", 0, "0.3"}, {"\"0x0001\"", 0, "0.0"}, {"0", 0, "Not Available"},
        {"\"0xF000\"", 0, "1.5"}, {"\"0x0102\"", 0, "0.0"}, {"null", 728, ""},
    };
    // The top four bits are read as tenths: 0x3000 gives 3, so 0.3, and 0xF000 gives 15, so 1.5.
    // Only a word of 0 is Not Available; 0x0001 is non-zero with an empty top digit and gives 0.0.
    for (const Case& c : cases) {
        hci(std::string(R"("gbeVersion": )") + c.version);
        expectValue(GetGbeVersion, c.status, c.text, c.version);
    }
}

TEST_F(HciGettersTest, RevisionLetterByChipsetTypeAndProcessor) {
    struct Case {
        const char* deviceId;
        uint32_t revision;
        const char* cpu;
        const char* text;
    } cases[] = {
        {"0x7A8C", 0x12, "0x000B0671", "B2"},  // type 12
        {"0x7A8C", 0x05, "0x000B0671", "A5"},
        {"0xA0A0", 0x12, "0x000B0671", "A2"},  // type 4
        {"0x0290", 0x12, "0x000B0671", "A2"},  // type 6
        {"0x0290", 0x05, "0x000B0671", "Z5"},
        {"0x0290", 0xF3, "0x000B0671", "O3"},
        {"0xA0A0", 0x12, "0x000A0671", "B2"},  // processor in the 0xA067x range
        {"0xA0A0", 0x05, "0x000A068F", "A5"},
        {"0xA0A0", 0x05, "0x000A0690", "Z5"},
        {"0x7A8C", 0xF3, "0x000B0671", "P3"},
    };
    // The high digit of the revision picks the letter and the low digit is kept. For type 12, or a
    // processor from the special range, 0 is A, so 0x12 is B2 and 0xF3 is P3. Otherwise letters
    // start one earlier: 0x12 is A2, 0xF3 is O3 and 0x05 wraps to Z5. 0x000A068F still lies in the
    // processor range, 0x000A0690 does not.
    for (const Case& c : cases) {
        newRun();
        patch(std::string(R"({"system": {"cpuSignature": ")") + c.cpu +
              R"("}, "hci": {"chipset": {"deviceId": ")" + c.deviceId +
              R"(", "revision": )" + std::to_string(c.revision) + "}}}");
        expectValue(GetTolvarRevisionId, 0, c.text, std::string(c.deviceId) + " " + c.cpu);
    }
    // The last case left revision 0xF3, and this getter prints the byte without a letter.
    expectValue(GetTolvarRevisionByte, 0, "F3");
}

TEST_F(HciGettersTest, ChipsetFields) {
    struct Case {
        FeatureGetter getter;
        const char* chipset;
        StatusCode status;
        const char* text;
    } cases[] = {
        {GetTolvarDeviceId, R"({"deviceId": "0x7A8C"})", 0, "7A8C"},
        {GetTolvarDeviceId, R"({"deviceId": "0x02E0"})", 0, "2E0"},
        {GetTolvarSkuType, R"({"flags": 1})", 0, "Pre-Production ES"},
        {GetTolvarSkuType, R"({"flags": 2})", 0, "Production QS"},
        {GetTolvarSkuType, R"({"flags": 255})", 0, "Production PRQ Revenue"},
        {GetTolvarSkuType, R"({"flags": 252})", 3, ""},
        {GetTolvarUnlockedState, R"({"flags": 16})", 0, "Enabled"},
        {GetTolvarUnlockedState, R"({"flags": 239})", 0, "Disabled"},
        {GetTolvarReplacementState, R"({"replacement": 128})", 0, "Enabled"},
        {GetTolvarReplacementState, R"({"replacement": "0xFFFFFF7F"})", 0, "Disabled"},
        {GetTolvarReplaceableCounter, R"({"replacement": "0xFFFFFFFF"})", 0, "7F"},
        {GetTolvarReplaceableCounter, R"({"replacement": 128})", 0, "0"},
    };
    // The SKU is the low two bits of flags: 255 leaves 3, and 252 leaves 0, which has no name and
    // gives status 3. Unlocked is bit 4, so 239, every bit of the byte but that one, is Disabled.
    // In replacement, bit 7 is the state and bits 0 to 6 are the counter, printed in hex.
    for (const Case& c : cases) {
        newRun();
        hci(std::string(R"("chipset": )") + c.chipset);
        expectValue(c.getter, c.status, c.text, c.chipset);
    }
}

TEST_F(HciGettersTest, SpiFlashIds) {
    struct Case {
        const char* spi;
        StatusCode status1;
        const char* id1;
        const char* id2;
    } cases[] = {
        // JEDEC ids received as the bytes EF 40 18 00 and C2 20 17 00.
        {R"({"components": 2, "jedec1": "0x001840EF", "jedec2": "0x001720C2"})", 0, "EF4018",
         "C22017"},
        {R"({"components": 1, "jedec1": "0x001840EF", "jedec2": "0x001720C2"})", 0, "EF4018",
         "Not Available"},
        {R"({"components": 0, "jedec1": "0x001840EF"})", 76, "", "Not Available"},
        {R"({"components": 3, "jedec1": "0xAA1840EF", "jedec2": 0})", 0, "AAEF4018", "0"},
    };
    // The first and third bytes change places and the result is printed in hex without leading
    // zeros: 0x001840EF becomes 0x00EF4018, and 0xAA1840EF keeps its top byte. The second id needs
    // at least 2 components and otherwise reads Not Available with status 0, while a missing first
    // id is the error 76.
    for (const Case& c : cases) {
        hci(std::string(R"("spiFlash": )") + c.spi);
        expectValue(GetSpiFlashId1, c.status1, c.id1, c.spi);
        expectValue(GetSpiFlashId2, 0, c.id2, c.spi);
    }
    hci(R"("spiFlash": null)");
    expectValue(GetSpiFlashId2, 728, "");
}

TEST_F(HciGettersTest, ResetReasonAndBootStates) {
    const char* const reasons[] = {"Other", "Firmware reset", "Global system reset", "Other"};
    for (uint32_t r = 0; r < 4; ++r) {
        hci(R"("lastResetReason": )" + std::to_string(r));
        expectValue(GetLastKaelResetReason, 0, reasons[r], std::to_string(r));
    }
    // State 1 is Pre Boot for EOP alone and state 2 for CBD alone, so a getter that looks at the
    // other's state fails here.
    hci(R"("bootState": 0)");
    expectValue(GetBiosBootStateEop, 0, "Post Boot");
    expectValue(GetBiosBootStateCbd, 0, "Post Boot");
    hci(R"("bootState": 1)");
    expectValue(GetBiosBootStateEop, 0, "Pre Boot");
    expectValue(GetBiosBootStateCbd, 0, "Post Boot");
    hci(R"("bootState": 2)");
    expectValue(GetBiosBootStateEop, 0, "Post Boot");
    expectValue(GetBiosBootStateCbd, 0, "Pre Boot");
}

TEST_F(HciGettersTest, AutoBistAndNembur) {
    struct Case {
        const char* members;
        FeatureGetter getter;
        StatusCode status;
        const char* text;
    } cases[] = {
        {R"("autoBist": {"marker": 1, "state": 1})", GetAutoBistState, 0, "Enabled"},
        {R"("autoBist": {"marker": 1, "state": "0xFFFFFFFE"})", GetAutoBistState, 0, "Disabled"},
        {R"("autoBist": {"marker": 2, "state": 1})", GetAutoBistState, 3, ""},
        {R"("autoBist": null)", GetAutoBistState, 728, ""},
        {R"("nembur": 0)", GetWirelessNemburStatus, 0, "Disabled"},
        {R"("nembur": 1)", GetWirelessNemburStatus, 0, "Enabled"},
        {R"("nembur": 2)", GetWirelessNemburStatus, 3, ""},
        {R"("nembur": null)", GetWirelessNemburStatus, 728, ""},
    };
    // The marker has to be 1 before the state counts, and then only the state's bit 0 matters, as
    // 0xFFFFFFFE is Disabled. Nembur instead takes the whole value, so 2 is refused.
    for (const Case& c : cases) {
        hci(c.members);
        expectValue(c.getter, c.status, c.text, c.members);
    }
    hci(R"("autoBist": {"marker": 1, "state": 1}, "nembur": 1)");
    fault(kKeyAutoBist, R"("kind": "short", "bytes": 1)");
    expectValue(GetAutoBistState, 240, "");
    fault(kKeyNembur, R"("kind": "short", "bytes": 1)");
    expectValue(GetWirelessNemburStatus, 240, "");
    fault(kKeyAutoBist, R"("kind": "noReply")");
    expectValue(GetAutoBistState, 240, "");
    // Four table rows plus the cut and the lost reply make six: one message for each call, with no
    // second try when the reply is lost.
    EXPECT_EQ(messages(kHciRow, kKeyAutoBist), 6u);
    expectNothingLeft();
}

TEST_F(HciGettersTest, TcbSvnFirmwareVersionAndTheStubGetters) {
    // The partition is found by the name FTPR and not by position; without it the getter gives
    // 329.
    hci(R"("partitions": [{"name": "LOCL", "tcbSvn": 9}, {"name": "FTPR", "tcbSvn": 7}])");
    expectValue(GetTrustedComputingBaseSvn, 0, "7");
    hci(R"("partitions": [{"name": "LOCL", "tcbSvn": 9}])");
    expectValue(GetTrustedComputingBaseSvn, 329, "");

    // The expected text comes from the program's own formatter, called once the rules are loaded,
    // so equality alone would pass with wrong numbers; the check that it starts with 16.1.25.1885
    // pins them.
    ASSERT_EQ(caps_loadRules(), 0u);
    char expected[getterstest::kValueSize] = {};
    ASSERT_EQ(kaelcmd_formatFwVersion(expected, sizeof expected), 0u);
    expectValue(GetFwVersion, 0, expected);
    EXPECT_EQ(std::string(expected).rfind("16.1.25.1885", 0), 0u);

    expectValue(GetStubByteValueFirst, 3, "");
    expectValue(GetStubByteValueFifth, 3, "");
}

TEST_F(HciGettersTest, MissingBufferGivesThreeAndAsksNothing) {
    const FeatureGetter getters[] = {
        GetLastKaelResetReason, GetBiosBootStateEop, GetBiosBootStateCbd, GetFwVersion,
        GetGbeVersion, GetLicenseInstalled, GetLicensePeriod, GetTolvarDeviceId,
        GetTolvarRevisionId, GetTolvarSkuType, GetTolvarReplacementState,
        GetTolvarReplaceableCounter, GetTolvarUnlockedState, GetSpiFlashId1, GetSpiFlashId2,
        GetBiosReadAccess, GetBiosWriteAccess, GetGbeReadAccess, GetGbeWriteAccess,
        GetKaelReadAccess, GetKaelWriteAccess, GetEcReadAccess, GetEcWriteAccess,
        GetAutoBistState, GetWirelessNemburStatus, GetTrustedComputingBaseSvn,
        GetRegion3ReadAccess, GetRegion3WriteAccess, GetBiosRegionBit16State,
        GetBiosRegionBit10State, GetBiosRegionBit28State, GetBiosRegionBit22State,
        GetTolvarRevisionByte, GetStubByteValueFirst, GetStubByteValueFifth};
    // The count is compared with its value before the calls, so earlier traffic on the row does
    // not disturb the check.
    const uint64_t before = messages(kHciRow);
    for (FeatureGetter g : getters) EXPECT_EQ(g(nullptr, getterstest::kValueSize), 3u);
    EXPECT_EQ(FormatRegionAccess(1, 0, nullptr, getterstest::kValueSize), 3u);
    EXPECT_EQ(messages(kHciRow), before);
}

}  // namespace
