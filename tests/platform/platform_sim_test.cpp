// The platform functions on the simulated machine: its default data and replayed dumps.
#include <cstring>
#include <string>

#include "platform/driver_service.h"
#include "platform/os_services.h"
#include "platform/smbios.h"
#include "app/process_state.h"
#include "tests/support/sim_machine.h"

namespace {

using kaeltest::SimTest;

// Selectors 0, 1 and 2 pick the vendor, version and date strings of the type 0 structure, in that
// order. One buffer serves all reads, so the status is asserted before its text is compared.
TEST_F(SimTest, DefaultMachineSmbios) {
    char out[4096];
    const char* expected[] = {"Norvik Firmware Works", "TLVKS.0532.2024.0611.1402", "06/11/2024"};
    for (uint32_t selector = 0; selector < 3; ++selector) {
        ASSERT_EQ(GetSmBiosData(0, selector, out, sizeof(out)), 0u);
        EXPECT_STREQ(out, expected[selector]);
    }
    // Type 131 yields one formatted version text instead of a stored string, with its last part at
    // least four digits wide.
    ASSERT_EQ(GetSmBiosData(131, 3, out, sizeof(out)), 0u);
    EXPECT_STREQ(out, "16.1.30.2255");
    uint32_t regs[6] = {};
    ASSERT_EQ(GetAllFwStsFromSmBios(regs, sizeof(regs)), 0u);
    // All six registers are compared, so the five zeros count as much as the first value.
    const uint32_t healthy[6] = {0x90000255, 0, 0, 0, 0, 0};
    EXPECT_EQ(memcmp(regs, healthy, sizeof(regs)), 0);
}

TEST_F(SimTest, FirmwareTableFaults) {
    char out[64];
    struct Case {
        const char* patch;
        StatusCode status;
    };
    // A module that is absent, an export that is absent and three kinds of wrong byte counts all
    // end in status 7. That is also the status of a lookup that finds nothing, so a caller cannot
    // tell the two apart by the number alone.
    const Case cases[] = {
        {R"({"modules": {"sysinfo": false}})", 7},
        {R"({"modules": {"GetSystemFirmwareTable": false}})", 7},
        {R"({"smbios": {"returnBytes": 5}})", 7},
        {R"({"smbios": {"reportExtra": 4096}})", 7},
        {R"({"smbios": {"growBy": 64}})", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patch);
        ASSERT_TRUE(kaeltest::installSim(c.patch));
        EXPECT_EQ(GetSmBiosData(0, 1, out, sizeof(out)), c.status);
    }
}

TEST(SimDump, ReplaysARealTable) {
    // The raw literal opens the JSON and the plain literal after the directory closes it, with the
    // end quote and both braces.
    const std::string profile = std::string(R"({"smbios": {"dumpBin": ")") + KAEL_FIXTURES_DIR +
                                "/smbios/SuperMicro-X9DBL.bin\"}}";
    kaeltest::SimMachine sim(profile, false);
    ASSERT_TRUE(sim.ok());
    char out[4096];
    // The same dump is also read by the dump test in smbios_fixtures_test.cpp, which cuts off the
    // entry point itself; both routes must give the same version and date.
    ASSERT_EQ(GetSmBiosData(0, 1, out, sizeof(out)), 0u);
    EXPECT_STREQ(out, "3.00");
    ASSERT_EQ(GetSmBiosData(0, 2, out, sizeof(out)), 0u);
    EXPECT_STREQ(out, "12/06/2013");
}

TEST_F(SimTest, OsFactsOfTheDefaultMachine) {
    EXPECT_EQ(isUserAdmin(), 1u);
    EXPECT_EQ(isWinPE(), 0u);
    char hardware[4096] = {};
    char driver[4096] = {};
    EXPECT_EQ(getWirelessVersions(hardware, sizeof(hardware), driver, sizeof(driver)), 0u);
    EXPECT_STREQ(hardware, "0x0042");
    EXPECT_STREQ(driver, "23.60.0.10");
    char version[64] = {};
    EXPECT_EQ(getXanduServiceVersion(version, sizeof(version)), 0u);
    EXPECT_STREQ(version, "2406.5.5.0");
    // The counters are read after all four calls, so a token, SID, key or handle left open by any
    // one of them shows up here.
    EXPECT_EQ(kaeltest::counters().tokens, 0u);
    EXPECT_EQ(kaeltest::counters().sids, 0u);
    EXPECT_EQ(kaeltest::counters().registryOpenKeys, 0u);
    EXPECT_EQ(kaeltest::counters().serviceHandles, 0u);
    EXPECT_EQ(kaeltest::counters().openHandles, 0u);
}

TEST_F(SimTest, TokenAndMarkerVariants) {
    ASSERT_TRUE(kaeltest::patchSim(R"({"token": {"user": "filtered"}})"));
    EXPECT_EQ(isUserAdmin(), 0u);
    // A thread token alone does not decide the result: with one present, the standard user still
    // gives 0 and the admin user still gives 1.
    ASSERT_TRUE(kaeltest::patchSim(R"({"token": {"user": "standard", "threadToken": true}})"));
    EXPECT_EQ(isUserAdmin(), 0u);
    ASSERT_TRUE(kaeltest::patchSim(R"({"token": {"user": "admin", "threadToken": true}})"));
    EXPECT_EQ(isUserAdmin(), 1u);
    // The default machine answers 0, so adding this key is what turns the answer to 1. The doubled
    // backslashes are JSON escapes, since the raw literal passes them on unchanged.
    ASSERT_TRUE(kaeltest::patchSim(
        R"({"registry": {"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\WinPE": {"Version": "10.0"}}})"));
    EXPECT_EQ(isWinPE(), 1u);
    ASSERT_TRUE(kaeltest::patchSim(
        R"({"services": {"Xandu": {"binaryPath": "C:\\Program Files (x86)\\Norvik\\Kael\\Xandu\\XanduService.exe -k"}}})"));
    // The path is unquoted, holds spaces and ends in an argument. The result is 3, the same status
    // getServiceFileVersion gives for a service that does not exist.
    char version[64];
    EXPECT_EQ(getXanduServiceVersion(version, sizeof(version)), 3u);
}

// The driver service on the simulated service control manager. The driver file itself is
// written through a focused fake on top of the machine.
std::string g_written;
// The replacement functions capture nothing, so the functions they forward to must be reachable as
// a global.
os::Api g_machine{};

class DriverOnSimTest : public SimTest {
protected:
    // Four bytes of resource data stand in for the driver image. Without this resource the load
    // ends in 687, as DriverLoadWithoutItsImage shows.
    std::string profile() const override {
        return R"({"resources": [{"type": 10, "id": 118, "data": "4d 5a 90 00"}]})";
    }
    void SetUp() override {
        SimTest::SetUp();
        g_written.clear();
        // The machine's functions must be saved before setApi installs the replacements; saved
        // afterwards, each forwarding lambda would call itself without end.
        g_machine = os::api();
        os::Api t = g_machine;
        t.CreateFileW = [](const os::WCHAR* path, os::DWORD access, os::DWORD share, void* sa,
                           os::DWORD disposition, os::DWORD flags, os::HANDLE templ) -> os::HANDLE {
            std::u16string p(path);
            // The length check comes first because size() - 4 would wrap for a shorter path and
            // substr would throw. Only a lower-case ".sys" ending gets the made-up handle 0x5F5.
            if (p.size() > 4 && p.substr(p.size() - 4) == u".sys") return reinterpret_cast<os::HANDLE>(0x5F5);
            return g_machine.CreateFileW(path, access, share, sa, disposition, flags, templ);
        };
        t.WriteFile = [](os::HANDLE h, const void* data, os::DWORD size, os::DWORD* written,
                         os::OVERLAPPED* ov) -> os::BOOL {
            if (h != reinterpret_cast<os::HANDLE>(0x5F5)) return g_machine.WriteFile(h, data, size, written, ov);
            // Each write replaces the previous one, and the explicit size keeps zero bytes in the
            // data.
            g_written.assign(static_cast<const char*>(data), size);
            *written = size;
            return 1;
        };
        // The machine never issued 0x5F5, so closing it must stop here and not reach the machine.
        t.CloseHandle = [](os::HANDLE h) -> os::BOOL {
            return h == reinterpret_cast<os::HANDLE>(0x5F5) ? 1 : g_machine.CloseHandle(h);
        };
        t.DeleteFileW = [](const os::WCHAR*) -> os::BOOL { return 1; };
        os::setApi(t);
        app_resetProcessState();
    }
};

TEST_F(DriverOnSimTest, LoadStartsTheServiceAndOpensItsDevice) {
    os::HANDLE device = os::INVALID_HANDLE_VALUE;
    ASSERT_EQ(loadZorbitDriver(&device), 0u);
    EXPECT_NE(device, os::INVALID_HANDLE_VALUE);
    // The length 4 is needed because the last byte is NUL; built from the literal alone, the
    // string would hold only three bytes.
    EXPECT_EQ(g_written, std::string("\x4d\x5a\x90\x00", 4));
    // This is a reference, so the checks after the second load and the unload see the records as
    // they are by then.
    const os::sim::Recorded& r = os::sim::recorded();
    ASSERT_EQ(r.servicesCreated.size(), 1u);
    EXPECT_EQ(r.servicesCreated[0], "ZorbitDriver");
    EXPECT_EQ(r.servicesStarted.size(), 1u);

    // Loading again stops the running driver first and installs it anew.
    os::api().CloseHandle(device);
    ASSERT_EQ(loadZorbitDriver(&device), 0u);
    // One stop in total: the first load found nothing running, the second stopped the service of
    // the first.
    EXPECT_EQ(r.servicesStopped.size(), 1u);

    EXPECT_EQ(unloadZorbitDriver(device), 0u);
    EXPECT_FALSE(r.servicesDeleted.empty());
    EXPECT_EQ(kaeltest::counters().serviceHandles, 0u);
    // The test does not close the second device handle itself, so a count of zero requires
    // unloadZorbitDriver to have done it.
    EXPECT_EQ(kaeltest::counters().openHandles, 0u);
}

TEST_F(SimTest, DriverLoadWithoutItsImage) {
    os::HANDLE device = nullptr;
    EXPECT_EQ(loadZorbitDriver(&device), 687u);
    // The load has to fail before any service is created, so a missing image leaves no entry
    // behind.
    EXPECT_TRUE(os::sim::recorded().servicesCreated.empty());
    ASSERT_TRUE(kaeltest::patchSim(R"({"system": {"architecture": 12}})"));
    char16_t path[ZORBIT_PATH_CHARS];
    EXPECT_EQ(extractZorbitDriver(path, 0), 687u);
}

}  // namespace
