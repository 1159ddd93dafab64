/*
 * Exercises the registry, service control manager and file version calls of the os::Api table on a
 * live system, with Win32Host as the fixture of all three groups. Tests take the table from
 * os::api(), make a call and compare its result and error code. Registry calls return their status
 * directly, whereas the service and version calls return null, false or zero and leave the reason
 * in GetLastError, which has to be read before another call replaces it. Where a call fills a
 * buffer of unknown length, the size is asked for first and the data second.
 */
#include <cstring>
#include <vector>

#include "tests/os/win32/host_fixture.h"

namespace {

constexpr const char* kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

using RegistryTest = Win32Host;

TEST_F(RegistryTest, ReadsAValueUnderTheSeamsLocalMachineKey) {
    os::Api& api = os::api();
    os::HKEY key = nullptr;
    ASSERT_EQ(api.RegOpenKeyExA(os::HKEY_LOCAL_MACHINE, kCurrentVersionKey, 0, os::KEY_QUERY_VALUE,
                                &key),
              static_cast<os::LONG>(os::ERROR_SUCCESS));

    // Size first, then a buffer one byte short of it, then the whole value.
    os::DWORD type = 0, size = 0;
    // A null data pointer with a size variable asks only for the length, which for a stored string
    // includes its terminator.
    ASSERT_EQ(api.RegQueryValueExA(key, "CurrentBuild", nullptr, &type, nullptr, &size), 0);
    EXPECT_EQ(type, os::REG_SZ);
    ASSERT_GT(size, 1u);
    // The filler is non-zero and the buffer has 8 spare bytes, so the zero later found at
    // data[size - 1] must have been written by the call, and fullSize must come back reduced from
    // size + 8 to size.
    std::vector<os::BYTE> data(size + 8, 0xAA);
    os::DWORD shortSize = size - 1;
    EXPECT_EQ(api.RegQueryValueExA(key, "CurrentBuild", nullptr, &type, data.data(), &shortSize),
              static_cast<os::LONG>(os::ERROR_MORE_DATA));
    os::DWORD fullSize = static_cast<os::DWORD>(data.size());
    ASSERT_EQ(api.RegQueryValueExA(key, "CurrentBuild", nullptr, &type, data.data(), &fullSize), 0);
    EXPECT_EQ(fullSize, size);
    EXPECT_EQ(data[size - 1], 0);
    EXPECT_GT(std::strlen(reinterpret_cast<const char*>(data.data())), 0u);

    EXPECT_EQ(api.RegQueryValueExA(key, "KaelNoSuchValue", nullptr, &type, nullptr, &size),
              static_cast<os::LONG>(os::ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(api.RegCloseKey(key), 0);
}

TEST_F(RegistryTest, MissingKeyIsFileNotFound) {
    os::HKEY key = nullptr;
    EXPECT_EQ(os::api().RegOpenKeyExA(os::HKEY_LOCAL_MACHINE,
                                      "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\KaelNoSuchKey",
                                      0, os::KEY_READ, &key),
              static_cast<os::LONG>(os::ERROR_FILE_NOT_FOUND));
}

using ServiceTest = Win32Host;

TEST_F(ServiceTest, MissingServiceIsServiceDoesNotExist) {
    os::Api& api = os::api();
    os::SC_HANDLE scm = api.OpenSCManagerA(nullptr, nullptr, os::SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(scm, nullptr);
    // Cleared so that the code read after the first open comes from that failure and not from
    // earlier work.
    api.SetLastError(0);
    EXPECT_EQ(api.OpenServiceA(scm, "KaelNoSuchService", os::SERVICE_ALL_ACCESS), nullptr);
    EXPECT_EQ(api.GetLastError(), os::ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_EQ(api.OpenServiceW(scm, u"KaelNoSuchService", os::SERVICE_ALL_ACCESS), nullptr);
    EXPECT_EQ(api.GetLastError(), os::ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_TRUE(api.CloseServiceHandle(scm));
}

TEST_F(ServiceTest, KernelDriverServiceIsCreatedQueriedAndDeleted) {
    os::Api& api = os::api();
    const char16_t* name = u"KaelWin32TestDriver";
    os::SC_HANDLE scm = api.OpenSCManagerA(nullptr, nullptr, os::SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(scm, nullptr);
    // Left over from an interrupted run.
    if (os::SC_HANDLE old = api.OpenServiceW(scm, name, os::SERVICE_ALL_ACCESS)) {
        // Deletion only marks the service; it disappears once its last handle is closed, so this
        // handle must go before the name is created again.
        api.DeleteService(old);
        api.CloseServiceHandle(old);
    }

    os::SC_HANDLE service = api.CreateServiceW(
        scm, name, name, os::SERVICE_ALL_ACCESS, os::SERVICE_KERNEL_DRIVER,
        os::SERVICE_DEMAND_START, os::SERVICE_ERROR_NORMAL,
        u"C:\\windows\\system32\\drivers\\KaelWin32TestMissing.sys");
    ASSERT_NE(service, nullptr) << api.GetLastError();

    // A second service of the same name is refused even with another image path, and the first one
    // stays as it was: the configuration read below still names the first path.
    EXPECT_EQ(api.CreateServiceW(scm, name, name, os::SERVICE_ALL_ACCESS,
                                 os::SERVICE_KERNEL_DRIVER, os::SERVICE_DEMAND_START,
                                 os::SERVICE_ERROR_NORMAL, u"C:\\x.sys"),
              nullptr);
    EXPECT_EQ(api.GetLastError(), os::ERROR_SERVICE_EXISTS);

    // The configuration comes back in the seam's layout, strings inside the caller's buffer.
    os::DWORD needed = 0;
    EXPECT_FALSE(api.QueryServiceConfigA(service, nullptr, 0, &needed));
    EXPECT_EQ(api.GetLastError(), os::ERROR_INSUFFICIENT_BUFFER);
    ASSERT_GT(needed, sizeof(os::QUERY_SERVICE_CONFIGA));
    // Eight-byte elements give the structure its pointer alignment. The division rounds down and
    // the extra element covers the remainder: needed = 300 gives 38 elements, or 304 bytes.
    std::vector<unsigned long long> storage(needed / 8 + 1);
    auto* config = reinterpret_cast<os::QUERY_SERVICE_CONFIGA*>(storage.data());
    ASSERT_TRUE(api.QueryServiceConfigA(service, config, needed, &needed));
    EXPECT_EQ(config->dwServiceType, os::SERVICE_KERNEL_DRIVER);
    EXPECT_EQ(config->dwStartType, os::SERVICE_DEMAND_START);
    EXPECT_EQ(config->dwErrorControl, os::SERVICE_ERROR_NORMAL);
    ASSERT_NE(config->lpBinaryPathName, nullptr);
    EXPECT_NE(std::strstr(config->lpBinaryPathName, "KaelWin32TestMissing.sys"), nullptr);
    ASSERT_NE(config->lpDisplayName, nullptr);
    EXPECT_STREQ(config->lpDisplayName, "KaelWin32TestDriver");

    os::SERVICE_STATUS status{};
    ASSERT_TRUE(api.QueryServiceStatus(service, &status));
    EXPECT_EQ(status.dwServiceType, os::SERVICE_KERNEL_DRIVER);
    EXPECT_EQ(status.dwCurrentState, os::SERVICE_STOPPED);
    // The image is missing: the start fails (the error differs between Windows and Wine).
    EXPECT_FALSE(api.StartServiceA(service, 0, nullptr));
    EXPECT_NE(api.GetLastError(), os::ERROR_SUCCESS);

    EXPECT_TRUE(api.DeleteService(service));
    // An open handle would keep the deleted service in existence, so the name can be expected to
    // be unknown only after this close.
    EXPECT_TRUE(api.CloseServiceHandle(service));
    EXPECT_EQ(api.OpenServiceW(scm, name, os::SERVICE_ALL_ACCESS), nullptr);
    EXPECT_EQ(api.GetLastError(), os::ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_TRUE(api.CloseServiceHandle(scm));
}

using VersionTest = Win32Host;

TEST_F(VersionTest, FixedFileInfoOfKernel32) {
    os::Api& api = os::api();
    const char* path = "C:\\windows\\system32\\kernel32.dll";
    // Starts at 1 because the call is expected to set it to 0; a variable left untouched would
    // show up in the check below.
    os::DWORD handle = 1;
    os::DWORD size = api.GetFileVersionInfoSizeA(path, &handle);
    ASSERT_GT(size, 0u) << api.GetLastError();
    EXPECT_EQ(handle, 0u);
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(api.GetFileVersionInfoA(path, 0, size, block.data()));

    void* info = nullptr;
    os::UINT length = 0;
    // The backslash selects the root block, which holds the fixed information. The returned
    // pointer leads into block and is not freed separately, so block must outlive it, and the
    // range checks below confirm that the whole structure lies inside.
    ASSERT_TRUE(api.VerQueryValueA(block.data(), "\\", &info, &length));
    ASSERT_EQ(length, sizeof(os::VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const os::VS_FIXEDFILEINFO*>(info);
    EXPECT_GE(static_cast<const unsigned char*>(info), block.data());
    EXPECT_LE(static_cast<const unsigned char*>(info) + length, block.data() + size);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_NE(fixed->dwProductVersionMS, 0u);
}

TEST_F(VersionTest, MissingFileHasNoVersionInfo) {
    os::Api& api = os::api();
    os::DWORD handle = 0;
    api.SetLastError(0);
    EXPECT_EQ(api.GetFileVersionInfoSizeA("C:\\windows\\system32\\KaelNoSuchFile.dll", &handle), 0u);
    EXPECT_NE(api.GetLastError(), os::ERROR_SUCCESS);
}

}  // namespace
