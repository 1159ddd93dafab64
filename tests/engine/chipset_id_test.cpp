// Chipset identification: the device id from the engine or the device tree, the identity cache,
// the support check and its message.
#include <string>

#include <gtest/gtest.h>

#include "engine/chipset_id.h"
#include "engine/chipset_table.h"
#include "engine/hci.h"
#include "tests/engine/fwsts_sim_profile.h"
#include "tests/support/sim_machine.h"

using namespace fwststest;
using kaeltest::counters;

namespace {

constexpr int kHciRow = 5;

// The default device tree with the chipset bridge (PCI device 31 function 0) given a new device
// id, or moved to function 1 when deviceIdHex is null.
Json lpcTree(const char* deviceIdHex) {
    Json nodes = os::sim::defaultProfile()["devices"]["nodes"];
    for (Json& node : nodes) {
        if (node.value("device", -1) != 31 || node.value("function", -1) != 0) continue;
        if (deviceIdHex == nullptr) {
            node["function"] = 1;
        } else {
            std::string id = node["id"];
            id.replace(id.find("DEV_") + 4, 4, deviceIdHex);
            node["id"] = id;
        }
    }
    return {{"devices", {{"nodes", nodes}}}};
}

Json hciDeviceId(uint32_t id) { return {{"hci", {{"chipset", {{"deviceId", id}}}}}}; }

Json hciRefusesChipsetInfo(uint32_t count = 0) {
    Json fault = {{"key", 0x12F0}, {"kind", "result"}, {"result", 0x9E}};
    if (count) fault["count"] = count;
    return {{"driver", {{"messageFaults", Json::array({fault})}}}};
}

class ChipsetId : public kaeltest::SimTest {
protected:
    // A new machine state: fault scripts and counters start afresh.
    void use(const Json& patch) {
        ASSERT_TRUE(kaeltest::patchSim(patch.dump()));
        os::sim::resetRuntime();
    }
    std::string longName(uint32_t type) {
        const char* name = nullptr;
        EXPECT_EQ(0u, chipset_getLongNameByType(type, &name));
        return name ? name : "";
    }
};

struct IdCase {
    uint32_t deviceId;
    StatusCode status;
    uint32_t type;
};

TEST_F(ChipsetId, EngineDeviceIdThroughTheTable) {
    const IdCase cases[] = {
        {0x7A80, 0, 12},   // first supported row
        {0x7A00, 0, 12},   // the supported row with a short name of its own
        {0x7F80, 39, static_cast<uint32_t>(-1)},
        {0x0B63, 0, 20},   // the wider row comes first, never type 21
        {0x5698, 0, 22},
        {0x5690, 0, 18},
    };
    use(driverRegisters(driverRegister({kHealthyReg1})));
    for (const IdCase& c : cases) {
        hci_resetState();
        use(hciDeviceId(c.deviceId));
        uint32_t type = 0;
        uint16_t deviceId = 0;
        EXPECT_EQ(c.status, chipset_identify(&type, &deviceId)) << std::hex << c.deviceId;
        EXPECT_EQ(c.type, type) << std::hex << c.deviceId;
        EXPECT_EQ(c.deviceId, deviceId);
    }
    EXPECT_EQ(3u, chipset_identify(nullptr, nullptr));
}

TEST_F(ChipsetId, UnsupportedChipsetNamesBothChipsets) {
    use(merged(driverRegisters(driverRegister({kHealthyReg1})), hciDeviceId(0x1B80)));  // type 10
    uint32_t supported = 9;
    EXPECT_EQ(0u, chipset_isSupportedType(&supported));
    EXPECT_EQ(0u, supported);
    char text[100] = {};
    EXPECT_EQ(0u, chipset_formatSupportMessage(text, sizeof text));
    EXPECT_EQ("HW: " + longName(10) + ". Supported HW: " + longName(12) + ".", std::string(text));
    EXPECT_EQ(10u, chipset_getType());
    EXPECT_EQ(3u, chipset_formatSupportMessage(text, 0));
}

TEST_F(ChipsetId, SupportedChipsetAndTheCacheThatHoldsIt) {
    use(merged(driverRegisters(driverRegister({kHealthyReg1})), hciDeviceId(0x7A84)));
    uint32_t supported = 9;
    EXPECT_EQ(0u, chipset_isSupportedType(&supported));
    EXPECT_EQ(1u, supported);
    const uint64_t reads = counters().registerReads;
    EXPECT_EQ(12u, chipset_getType());
    EXPECT_EQ(0x7A84u, chipset_getDeviceId());
    EXPECT_EQ(reads, counters().registerReads);  // answered from the cache
}

TEST_F(ChipsetId, DisabledEngineTakesTheDeviceTree) {
    use(merged(merged(driverRegisters(driverRegister({0x00030245})), hciDeviceId(0x1B80)),
               lpcTree("7A8C")));
    uint32_t type = 0;
    uint16_t deviceId = 0;
    EXPECT_EQ(0u, chipset_identify(&type, &deviceId));
    EXPECT_EQ(0x7A8Cu, deviceId);
    EXPECT_EQ(12u, type);
    EXPECT_EQ(0u, counters().messagesPerRow[kHciRow]);
}

TEST_F(ChipsetId, EngineRefusingOrMissingTakesTheDeviceTree) {
    use(merged(merged(driverRegisters(driverRegister({kHealthyReg1})), hciDeviceId(0x1B80)),
               merged(lpcTree("7A8C"), hciRefusesChipsetInfo())));
    uint16_t deviceId = 0;
    EXPECT_EQ(0u, chipset_readDeviceId(&deviceId));
    EXPECT_EQ(0x7A8Cu, deviceId);

    // No Kaeli device at all: neither the registers nor the engine answer.
    use({{"devices", {{"interfaces", Json::array()}}}});
    deviceId = 0;
    EXPECT_EQ(0u, chipset_readDeviceId(&deviceId));
    EXPECT_EQ(0x7A8Cu, deviceId);
}

TEST_F(ChipsetId, FailedIdentificationIsTriedAgainByTheNextUser) {
    // First attempt: the engine refuses once and the device tree has no chipset bridge.
    Json tree = lpcTree(nullptr);
    use(merged(merged(driverRegisters(driverRegister({kHealthyReg1})), hciDeviceId(0x7A80)),
               merged(tree, hciRefusesChipsetInfo(1))));
    uint32_t supported = 9;
    EXPECT_EQ(39u, chipset_isSupportedType(&supported));
    EXPECT_EQ(0u, supported);
    EXPECT_EQ(12u, chipset_getType());  // the engine answers this time
    EXPECT_EQ(0u, chipset_isSupportedType(&supported));
    EXPECT_EQ(1u, supported);
}

TEST_F(ChipsetId, UnidentifiedChipsetReportsType23) {
    use(merged(driverRegisters(driverRegister({kHealthyReg1})), hciDeviceId(0x7F80)));
    EXPECT_EQ(CHIPSET_TYPE_UNIDENTIFIED, chipset_getType());
    EXPECT_EQ(0u, chipset_getDeviceId());
    char text[100] = {};
    EXPECT_EQ(39u, chipset_formatSupportMessage(text, sizeof text));
}

TEST_F(ChipsetId, ShortNameOfTheCurrentDeviceId) {
    use(merged(driverRegisters(driverRegister({kHealthyReg1})), hciDeviceId(0x7F80)));
    const char* name = nullptr;
    EXPECT_EQ(0u, chipset_getShortName(&name));
    EXPECT_STREQ("UNKNOWN_TOLVAR", name);

    hci_resetState();
    use(hciDeviceId(0x7A00));
    EXPECT_EQ(0u, chipset_getShortName(&name));
    EXPECT_STREQ(chipset_findRecordByDeviceId(0x7A00)->shortName, name);
    EXPECT_EQ(3u, chipset_getShortName(nullptr));
}

}  // namespace
