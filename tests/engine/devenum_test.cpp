/*
 * Runs the device walk, the interface lookup, the graphics list and the PCI helpers against a
 * simulated device tree. Tests describe nodes and interfaces as JSON, patch them into the machine,
 * then compare the ids, locations and status codes that come back. Several tests also require the
 * heap block count to return to zero, which holds only if the lists fetched on the way are
 * released on success and on failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/devenum.h"
#include "foundation/memutils.h"
#include "os/kaeli.h"
#include "tests/engine/engine_sim.h"

namespace {

using kaeltest::counters;

class DevenumTest : public enginetest::EngineSimTest {
protected:
    // Takes JSON objects joined by commas, without the brackets, and also empties the interface
    // list.
    void nodes(const std::string& list) {
        ASSERT_TRUE(kaeltest::patchSim(R"({"devices": {"interfaces": [], "nodes": [)" + list + "]}}"));
    }
    // The extra text goes in just before the closing brace, so it must start with a comma. It may
    // repeat a key written earlier, in which case the later value counts.
    static std::string node(const std::string& id, int device, int function,
                            const std::string& extra = "") {
        return R"({"id": ")" + id + R"(", "bus": 0, "device": )" + std::to_string(device) +
               R"(, "function": )" + std::to_string(function) + extra + "}";
    }
};

// The backslashes are escaped twice, once for C++ and once for JSON: four here become one in the
// instance ID.
const std::string kNorvikBridge = "PCI\\\\VEN_1D7A&DEV_7A8C&SUBSYS_7A8C1D7A&REV_11\\\\3&1&F8";
const std::string kForeignBridge = "PCI\\\\VEN_8086&DEV_7A84&SUBSYS_00001234&REV_01\\\\3&2&F8";
const std::string kOtherTypeBridge = "PCI\\\\VEN_1D7A&DEV_7E01&SUBSYS_7E011D7A&REV_11\\\\3&3&F8";

TEST_F(DevenumTest, DefaultMachineHasTheSupportedBridge) {
    uint16_t id = 0;
    ASSERT_EQ(devenum_findChipsetLpcDeviceId(&id), 0u);
    EXPECT_EQ(id, 0x7A8C);
    EXPECT_EQ(pciAccess_getChipsetDeviceId(&id), 0u);
    EXPECT_EQ(id, 0x7A8C);
    EXPECT_EQ(counters().heapBlocks, 0u);
    EXPECT_EQ(devenum_findChipsetLpcDeviceId(nullptr), 3u);
}

TEST_F(DevenumTest, BridgeLookupOverTrees) {
    struct Case {
        const char* name;
        std::string list;
        uint16_t id;
    };
    // A foreign bridge's id is stored but the walk goes on, so a supported bridge behind it
    // replaces 0x7A84 with 0x7A8C. The supported bridge ends the walk, so in the reverse order
    // 0x7A8C stays. Nodes that do not match are passed over and leave 0 with a success status;
    // only an empty tree fails, with 51.
    const Case cases[] = {
        {"foreign vendor left in the output", node(kForeignBridge, 31, 0), 0x7A84},
        {"supported bridge after a foreign one",
         node(kForeignBridge, 31, 0) + "," + node(kNorvikBridge, 31, 0), 0x7A8C},
        {"walk stops at the supported bridge",
         node(kNorvikBridge, 31, 0) + "," + node(kForeignBridge, 31, 0), 0x7A8C},
        {"bridge of another type", node(kOtherTypeBridge, 31, 0), 0x7E01},
        {"lower-case enumerator is not PCI", node(kNorvikBridge, 31, 0, R"(, "enumerator": "pci")"),
         0},
        {"other function", node(kNorvikBridge, 31, 4), 0},
        {"other device", node(kNorvikBridge, 30, 0), 0},
        {"address unreadable", node(kNorvikBridge, 31, 0, R"(, "missing": ["address"])"), 0},
        {"instance ID without SUBSYS",
         node("PCI\\\\VEN_1D7A&DEV_7A8C\\\\3&1&F8", 31, 0) + "," + node(kForeignBridge, 31, 0),
         0x7A84},
        {"no nodes", "", 0},
    };
    for (const Case& c : cases) {
        nodes(c.list);
        // A value no case expects, so an expected 0 shows that the lookup cleared the output
        // itself.
        uint16_t id = 0xBEEF;
        EXPECT_EQ(devenum_findChipsetLpcDeviceId(&id), c.list.empty() ? 51u : 0u) << c.name;
        if (!c.list.empty()) { EXPECT_EQ(id, c.id) << c.name; }
        EXPECT_EQ(counters().heapBlocks, 0u) << c.name;
    }
}

TEST_F(DevenumTest, WalkVisitsEachPresentNodeOnce) {
    nodes(node(kNorvikBridge, 31, 0) + "," + node(kForeignBridge, 31, 0, R"(, "present": false)") +
          "," + node(kOtherTypeBridge, 31, 0));
    // The walk is kept inside the module: the first call starts it, the next calls take no handle,
    // and endWalk must close it before the heap is checked.
    os::DEVINST first = 0;
    ASSERT_EQ(devenum_firstDevice(&first), 0u);
    // The first call has already delivered a node, so counting starts at 1. Of the three nodes one
    // is not present, which leaves 2.
    int seen = 1;
    while (devenum_nextDevice() >= 0) ++seen;
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(devenum_nextDevice(), -1);
    EXPECT_EQ(devenum_endWalk(), 0u);
    EXPECT_EQ(counters().heapBlocks, 0u);
}

TEST_F(DevenumTest, InterfacePathIsTheFirstPresentOne) {
    // The second and third entries are both present, so this checks the order as well as the
    // skipping of the first.
    ASSERT_TRUE(kaeltest::patchSim(R"({"devices": {"interfaces": [
        {"classGuid": "kaeli", "path": "\\\\?\\first", "present": false},
        {"classGuid": "kaeli", "path": "\\\\?\\second"},
        {"classGuid": "kaeli", "path": "\\\\?\\third"}]}})"));
    os::WCHAR* path = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(devenum_getInterfacePath(&KaeliInterfaceClassGuid, &path, &length), 0u);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(kaeltest::narrow(path), "\\\\?\\second");
    EXPECT_GT(length, 0u);
    // The returned path belongs to the caller and is released with memutils_free.
    memutils_free(path);

    const os::GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // Junk in both outputs shows that a failed lookup resets them, so a caller cannot go on to
    // free or read a stale pointer.
    path = reinterpret_cast<os::WCHAR*>(1);
    length = 7;
    EXPECT_EQ(devenum_getInterfacePath(&other, &path, &length), 55u);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(length, 0u);
}

TEST_F(DevenumTest, InterfaceListFailures) {
    ASSERT_TRUE(kaeltest::patchSim(R"({"failures": {"CM_Get_Device_Interface_ListW": true}})"));
    os::WCHAR* path = nullptr;
    EXPECT_EQ(devenum_getInterfacePath(&KaeliInterfaceClassGuid, &path, nullptr), 3u);
    EXPECT_EQ(path, nullptr);
    // Patches add up, so the earlier failure has to be switched off for the next one to be the
    // cause.
    ASSERT_TRUE(kaeltest::patchSim(R"({"failures": {"CM_Get_Device_Interface_ListW": false,
        "CM_Get_Device_Interface_List_SizeW": true}})"));
    EXPECT_EQ(devenum_getInterfacePath(&KaeliInterfaceClassGuid, &path, nullptr), 3u);
    ASSERT_TRUE(kaeltest::patchSim(R"({"failures": {"CM_Get_Device_Interface_List_SizeW": false,
        "CM_Get_Device_ID_ListW": true}})"));
    uint16_t id = 0;
    EXPECT_EQ(devenum_findChipsetLpcDeviceId(&id), 39u);
    EXPECT_EQ(counters().heapBlocks, 0u);
}

TEST_F(DevenumTest, GraphicsListAndParentLocation) {
    const std::string display =
        R"(, "class": "Display", "classGuid": "{4d36e968-e325-11ce-bfc1-08002be10318}")";
    const std::string gpu = R"(PCI\\VEN_1D7A&DEV_56A0&SUBSYS_00011D7A\\4&1)";
    const std::string port = R"(PCI\\VEN_1D7A&DEV_7A38&SUBSYS_0\\3&1&E0)";
    // The graphics node hangs below the port at device 28, which hangs below the root. Two more
    // nodes of the display class are there to be rejected.
    ASSERT_TRUE(kaeltest::patchSim(
        R"({"devices": {"nodes": [)" +
        node(gpu, 0, 0, display + R"(, "bus": 259, "parent": ")" + port + "\"") + "," +
        node(port, 28, 0, R"(, "parent": "ROOT\\0")") + "," +
        node(R"(PCI\\VEN_1D7A&DEV_7A8C&SUBSYS_0\\3&1&F8)", 31, 0, display) + "," +
        node(R"(PCI\\VEN_1D7A&DEV_0B60\\4&2)", 0, 0, display) + "," + node(R"(ROOT\\0)", 0, 0) +
        R"(], "interfaces": [{"classGuid": "kaeli", "path": "\\\\?\\gfx", "node": ")" + gpu +
        "\"}]}}"));
    GraphicsDeviceRecord records[2] = {};
    uint32_t count = 0;
    // The count is the room in the array on entry and the number of records on return, so a count
    // of 0 succeeds and lists nothing.
    EXPECT_EQ(devenum_listGraphicsDevices(records, &count), 0u);
    EXPECT_EQ(count, 0u);
    count = 2;
    ASSERT_EQ(devenum_listGraphicsDevices(records, &count), 0u);
    ASSERT_EQ(count, 1u);  // the bridge is no graphics row; the last ID lacks SUBSYS
    EXPECT_EQ(records[0].deviceId, 0x56A0);
    EXPECT_EQ(records[0].vendorId, NorvikPciVendorId);
    // Bus 259 is 0x103, split into a high part of 1 and a low part of 3.
    EXPECT_EQ(records[0].location.busHigh, 1);
    EXPECT_EQ(records[0].location.bus, 3);
    EXPECT_EQ(counters().heapBlocks, 0u);

    const std::u16string path = kaeltest::wide("\\\\?\\gfx");
    PciLocation location = {};
    ASSERT_EQ(devenum_getParentLocation(path.c_str(), &location, 0), 0u);
    EXPECT_EQ(location.device, 28);
    // The last argument is the number of further levels to climb: 0 gives the port, 1 the root
    // above it. The location still held device 28, so the 0 was written by this call.
    ASSERT_EQ(devenum_getParentLocation(path.c_str(), &location, 1), 0u);
    EXPECT_EQ(location.device, 0);
    EXPECT_EQ(devenum_getParentLocation(kaeltest::wide("\\\\?\\none").c_str(), &location, 0), 3u);
}

TEST_F(DevenumTest, HardwareAccessStubs) {
    // This test has acquired neither a handle nor a mapping, so releasing must be harmless, even
    // when repeated.
    for (int i = 0; i < 2; ++i) {
        pciAccess_releaseHandle();
        pciAccess_releaseMapping();
    }
    // The nines show which fields are written: bus, device and function are set, while busHigh is
    // left alone.
    PciLocation location = {9, 9, 9, 9};
    ASSERT_EQ(pciAccess_findChipsetBridge(&location), 0u);
    EXPECT_EQ(location.busHigh, 9);
    EXPECT_EQ(location.bus, 0);
    EXPECT_EQ(location.device, 31);
    EXPECT_EQ(location.function, 0);
    uint64_t address = 0;
    ASSERT_EQ(pciAccess_getConfigAddress(location, 0x40, &address), 0u);
    // Device 31 shifted by 15 is 0xF8000, and register 0x40 makes it 0xF8040. The 9 still in
    // busHigh adds nothing to the address.
    EXPECT_EQ(address, (31u << 15) + 0x40u);
    GraphicsDeviceRecord records[1] = {};
    uint32_t count = 0;
    EXPECT_EQ(devenum_listGraphicsDevices(records, &count), 0u);
    EXPECT_EQ(count, 0u);
}

}  // namespace
