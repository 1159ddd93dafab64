// Readers of engine files: the wireless adapter (file 154), the chipset initialisation data
// (file 123), the Yarvel platform id availability (file 127) and support (file 152).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/caps.h"
#include "engine/chipset_init.h"
#include "engine/platform_attributes.h"
#include "engine/platform_mask.h"
#include "engine/wlan.h"
#include "engine/yarvel.h"
#include "tests/engine/engine_sim.h"

namespace {

constexpr const char* kAdapterFile = "0x10062300";       // file 154
constexpr const char* kChipsetInitFile = "0x10038900";   // file 123
constexpr const char* kConfigStateFile = "0x10020100";   // file 127
constexpr const char* kYarvelSupportFile = "0x1001B900";  // file 152
constexpr const char* kFoundZumi = "Found an Norvik Zumi Wireless device\n";

class EngineFiles : public enginetest::VerboseEngineSimTest {
protected:
    void SetUp() override {
        VerboseEngineSimTest::SetUp();
        platform_setAttribute(PlatformAttribute::CORP);  // the adapter file is corporate only
    }
    void file(const char* id, const std::string& contents) {
        ASSERT_TRUE(kaeltest::patchSim(std::string(R"({"mca": {"fileService": {"files": {")") +
                                       id + R"(": )" + contents + "}}}}"));
    }
};

TEST_F(EngineFiles, AdapterFromTheFileAndTheTable) {
    WirelessAdapterInfo info = {};
    ASSERT_EQ(wlan_getAdapterInfo(&info), 0u);  // the default machine's file: 85 00 00 00 01
    EXPECT_EQ(info.present, 1u);
    EXPECT_EQ(info.adapter.id, 0x0085u);
    WirelessAdapterRecord first = {};
    ASSERT_EQ(wlan_lookupAdapter(0x0085, &first), 0u);
    EXPECT_STREQ(info.adapter.name, first.name);
    EXPECT_EQ(info.adapter.capable, 1u);
    EXPECT_EQ(kaeltest::stdoutText(), kFoundZumi);

    // Held: no further request, no second message.
    const size_t requests = fileRequests(0x10062300);
    file(kAdapterFile, R"({"data": "00 00 00 00 00"})");
    WirelessAdapterInfo again = {};
    ASSERT_EQ(wlan_getAdapterInfo(&again), 0u);
    EXPECT_EQ(std::memcmp(&info, &again, sizeof info), 0);
    EXPECT_EQ(fileRequests(0x10062300), requests);
    EXPECT_EQ(kaeltest::stdoutText(), kFoundZumi);
    EXPECT_EQ(wlan_getAdapterInfo(nullptr), 3u);
}

struct AdapterCase {
    const char* name;
    const char* data;
    StatusCode status;
    uint32_t present;
    const char* adapterName;
};

void PrintTo(const AdapterCase& c, std::ostream* os) { *os << c.name; }

class AdapterFiles : public EngineFiles, public ::testing::WithParamInterface<AdapterCase> {};

TEST_P(AdapterFiles, StatusAndCache) {
    const AdapterCase& c = GetParam();
    file(kAdapterFile, std::string(R"({"data": ")") + c.data + "\"}");
    WirelessAdapterInfo info = {};
    EXPECT_EQ(wlan_getAdapterInfo(&info), c.status);
    const size_t requests = fileRequests(0x10062300);
    EXPECT_GT(requests, 0u);
    if (c.status == 0) {
        EXPECT_EQ(info.present, c.present);
        EXPECT_STREQ(info.adapter.name, c.adapterName);
    }
    EXPECT_EQ(kaeltest::stdoutText(), "");  // none of these adapters suits the Zumi platform
    // A success is held; a failure is asked again.
    wlan_getAdapterInfo(&info);
    EXPECT_EQ(fileRequests(0x10062300) > requests, c.status != 0);
    expectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdapterFiles,
    ::testing::Values(
        // The file holds more than the adapter id and the present byte.
        AdapterCase{"SixBytes", "85 00 00 00 01 00", 517, 0, ""},
        AdapterCase{"NotPresent", "85 00 00 00 00", 0, 0, ""},
        AdapterCase{"IdNotInTheTable", "EE EE EE EE 01", 3, 0, ""},
        AdapterCase{"UnknownRow", "00 00 00 00 01", 0, 1, "Unknown"}));

TEST_F(EngineFiles, AdapterFileOnlyOnCorporatePlatforms) {
    platform_resetAttributes();
    WirelessAdapterInfo info = {};
    EXPECT_EQ(wlan_getAdapterInfo(&info), 310u);  // segment 4: not supported on this platform
}

TEST_F(EngineFiles, ChipsetInitDataIsTheFirstTwelveBytes) {
    uint8_t data[CHIPSET_INIT_DATA_SIZE];
    std::memset(data, 0xEE, sizeof data);
    ASSERT_EQ(chipset_getInitData(data), 0u);
    const uint8_t expected[12] = {0x4D, 0x50, 0x48, 0x59, 4, 0, 2, 0, 0x10, 0, 1, 0};
    EXPECT_EQ(std::memcmp(data, expected, sizeof expected), 0);
    for (uint32_t i = 12; i < CHIPSET_INIT_DATA_SIZE; ++i) ASSERT_EQ(data[i], 0) << i;
    EXPECT_EQ(chipset_getInitData(nullptr), 3u);

    file(kChipsetInitFile, R"({"data": "00 00 00 00 00 00 00 00 00 00 00 00", "length": 64})");
    EXPECT_EQ(chipset_getInitData(data), 771u);
    // An empty file: the size alone decides, nothing is read.
    file(kChipsetInitFile, R"({"data": "", "length": 0})");
    const size_t before = fileRequests(0x10038900);
    EXPECT_EQ(chipset_getInitData(data), 771u);
    EXPECT_EQ(fileRequests(0x10038900), before + 1);
    file(kChipsetInitFile, R"({"data": "01", "sizeResult": 3})");
    EXPECT_EQ(chipset_getInitData(data), 267u);
    expectNothingLeft();
}

struct PlatIdCase {
    const char* configState;  // file 127
    uint32_t bootState;       // bit 0 set: before end of POST
    uint32_t yarvelState;
    bool stateCut;            // the state reply stops before its state byte
    StatusCode status;
    uint32_t available;       // out, and the platform id bit of the mask
};

// The state byte decides only when the file value is 1 and boot state bit 0 is clear; only
// then does a state reply without it fail.
TEST_F(EngineFiles, PlatformIdAvailability) {
    const PlatIdCase cases[] = {
        {"01", 0, 0, false, 0, 0},   {"01", 0, 1, false, 0, 1},   {"01", 0, 0, true, 240, 0},
        {"01", 0, 1, true, 240, 0},  {"01", 2, 0, false, 0, 0},   {"01", 2, 0, true, 240, 0},
        {"00", 0, 0, false, 0, 1},   {"00", 0, 1, false, 0, 1},   {"00", 0, 0, true, 0, 1},
        {"00", 0, 1, true, 0, 1},    {"01", 1, 0, false, 0, 1},   {"01", 1, 1, false, 0, 1},
        {"01", 1, 0, true, 0, 1},    {"01", 1, 1, true, 0, 1},    {"00", 1, 0, false, 0, 1},
        {"00", 1, 0, true, 0, 1},
    };
    for (const PlatIdCase& c : cases) {
        SCOPED_TRACE(std::string("file ") + c.configState + ", boot state " +
                     std::to_string(c.bootState) + ", Yarvel state " +
                     std::to_string(c.yarvelState) + (c.stateCut ? ", cut" : ""));
        file(kConfigStateFile, std::string(R"({"data": ")") + c.configState + "\"}");
        ASSERT_TRUE(kaeltest::patchSim(R"({"hci": {"bootState": )" + std::to_string(c.bootState) +
                                       R"(}, "yarvel": {"state": )" +
                                       std::to_string(c.yarvelState) + "}}"));
        if (c.stateCut)
            fault(19, YARVEL_CMD_STATE, R"("kind": "short", "bytes": 4)");
        else
            noFaults();
        resetEngine();
        ASSERT_EQ(caps_loadRules(), 0u);
        uint32_t out = 9;
        EXPECT_EQ(yarvel_isPlatIdAvailable(&out), c.status);
        EXPECT_EQ(out, c.status == 0 ? c.available : 9u);
        ASSERT_EQ(platform_computeAttributes(), 0u);
        EXPECT_EQ(platform_testAttribute(PlatformAttribute::YARVEL_PLAT_ID) != 0, c.available != 0);
    }
    noFaults();
    // A failed file read or boot state read is returned.
    file(kConfigStateFile, R"({"data": "01", "sizeResult": 3})");
    uint32_t out = 9;
    EXPECT_EQ(yarvel_isPlatIdAvailable(&out), 267u);
    file(kConfigStateFile, R"({"data": "01", "sizeResult": 0})");
    fault(5, 0x0AFF, R"("kind": "short", "bytes": 4)");
    EXPECT_EQ(yarvel_isPlatIdAvailable(&out), 240u);
    EXPECT_EQ(out, 9u);
    expectNothingLeft();
}

TEST_F(EngineFiles, YarvelSupport) {
    ASSERT_EQ(caps_loadRules(), 0u);
    struct Case {
        const char* contents;
        StatusCode status;
        uint32_t supported;
    };
    const Case cases[] = {{R"({"data": "01"})", 0, 1},
                          {R"({"data": "00"})", 0, 0},
                          // No such file: not supported, and no failure.
                          {R"({"data": "01", "sizeResult": 3})", 0, 0},
                          {R"({"data": "01", "sizeResult": 5})", 314, 9}};
    for (const Case& c : cases) {
        file(kYarvelSupportFile, c.contents);
        uint32_t out = 9;
        EXPECT_EQ(yarvel_isSupported(&out), c.status) << c.contents;
        EXPECT_EQ(out, c.supported) << c.contents;
    }
}

}  // namespace
