// The platform functions on the real Windows API (run under Wine in CI).
#ifdef _WIN32

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "foundation/memutils.h"
#include "os/host.h"
#include "platform/driver_service.h"
#include "platform/os_services.h"
#include "platform/smbios.h"
#include "app/process_state.h"

namespace {

// Swaps the real API in for each test and puts the previous one back afterwards, so tests on a
// fake in the same program are not affected. TearDown runs in reverse order: process state is
// reset while the real API is still installed.
class RealWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = os::api();
        os::setApi(os::hostApi());
        app_resetProcessState();
    }
    void TearDown() override {
        app_resetProcessState();
        os::setApi(saved_);
    }
    os::Api saved_{};
};

TEST_F(RealWindowsTest, FirmwareTableThroughTheSystemInformationModule) {
    ASSERT_NE(os::api().GetModuleHandleA("api-ms-win-core-sysinfo-l1-2-1.dll"), nullptr);
    uint16_t length = 0;
    uint8_t* table = getSmBiosTable(&length);
    ASSERT_NE(table, nullptr);
    EXPECT_GT(length, 0u);
    // Whatever the table holds, the walk reaches its end without a malformed structure.
    SmbiosCursor cursor;
    smbios_startWalk(&cursor, table, length);
    const uint8_t* s = nullptr;
    uint32_t whole = 0;
    SmbiosStep step;
    // The body is empty because the call itself advances the cursor. The value that ended the loop
    // tells a proper end from a malformed structure.
    while ((step = smbios_nextStructure(&cursor, &s, &whole)) == SMBIOS_STEP_STRUCTURE) {
    }
    EXPECT_EQ(step, SMBIOS_STEP_END);
    // The table belongs to the caller once it is returned.
    memutils_free(table);
    char out[4096];
    StatusCode status = GetSmBiosData(0, 1, out, sizeof(out));
    // The host's firmware data is not known in advance, so found (0) and not found (7) both pass,
    // while the malformed status 6 fails.
    EXPECT_TRUE(status == 0 || status == 7) << status;
}

TEST_F(RealWindowsTest, TokenAndMarkerKey) {
    // Holds only when the tests run with administrator rights.
    EXPECT_EQ(isUserAdmin(), 1u);
    EXPECT_EQ(isWinPE(), 0u);
}

// Uses one text as both service name and display name. With demand start, creating the service
// does not run it, so the path need not point to a loadable driver. The caller closes the returned
// handle.
os::SC_HANDLE createTestService(os::SC_HANDLE manager, const char16_t* name, const char16_t* path) {
    return os::api().CreateServiceW(manager, name, name, os::SERVICE_ALL_ACCESS,
                                    os::SERVICE_KERNEL_DRIVER, os::SERVICE_DEMAND_START,
                                    os::SERVICE_ERROR_NORMAL, path);
}

TEST_F(RealWindowsTest, ServiceVersionFromItsQuotedPath) {
    os::Api& api = os::api();
    os::SC_HANDLE manager = api.OpenSCManagerA(nullptr, nullptr, os::SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    os::SC_HANDLE service = createTestService(manager, u"KaelVersionProbe",
                                              u"\"C:\\windows\\system32\\kernel32.dll\"");
    ASSERT_NE(service, nullptr) << api.GetLastError();
    char version[64] = {};
    EXPECT_EQ(getServiceFileVersion(version, sizeof(version), "KaelVersionProbe"), 0u);
    // The version number depends on the system, so only the presence of a dot is checked.
    EXPECT_NE(strchr(version, '.'), nullptr) << version;
    EXPECT_EQ(getServiceFileVersion(version, sizeof(version), "KaelNoSuchService"), 3u);
    EXPECT_TRUE(api.DeleteService(service));
    // DeleteService only marks the service; Windows removes it once the last open handle is
    // closed.
    api.CloseServiceHandle(service);
    api.CloseServiceHandle(manager);
}

TEST_F(RealWindowsTest, DriverServiceCreatedQueriedAndRemoved) {
    os::Api& api = os::api();
    // Without the driver image, loading leaves nothing behind.
    os::HANDLE device = nullptr;
    EXPECT_EQ(loadZorbitDriver(&device), 687u);

    os::SC_HANDLE manager = api.OpenSCManagerA(nullptr, nullptr, os::SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(api.OpenServiceW(manager, ZORBIT_SERVICE_NAME, os::SERVICE_ALL_ACCESS), nullptr);
    // The error code must be read straight after the failed open, before another API call can
    // replace it.
    EXPECT_EQ(api.GetLastError(), os::ERROR_SERVICE_DOES_NOT_EXIST);

    // A kernel driver service whose file is missing: query it, then remove it.
    os::SC_HANDLE service =
        createTestService(manager, ZORBIT_SERVICE_NAME, u"C:\\windows\\system32\\drivers\\ZorbitDriver.sys");
    ASSERT_NE(service, nullptr) << api.GetLastError();
    os::SERVICE_STATUS status{};
    EXPECT_TRUE(api.QueryServiceStatus(service, &status));
    EXPECT_EQ(status.dwCurrentState, os::SERVICE_STOPPED);
    // This handle has to be closed before the removal, or the deleted service would linger and the
    // open below could still find it.
    api.CloseServiceHandle(service);
    // Not running: the stop fails, the service is deleted all the same.
    EXPECT_EQ(removeZorbitService(), 694u);
    EXPECT_EQ(api.OpenServiceW(manager, ZORBIT_SERVICE_NAME, os::SERVICE_ALL_ACCESS), nullptr);
    EXPECT_EQ(api.GetLastError(), os::ERROR_SERVICE_DOES_NOT_EXIST);
    api.CloseServiceHandle(manager);
}

}  // namespace

#endif
