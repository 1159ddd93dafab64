/*
 * Tests the driver service code against a simulated machine, so no real service, driver file or
 * device is touched. The fixture resets the global Machine and installs a table whose entries read
 * and change it; the functions under test then run through os::api() as usual. Tests prepare a
 * situation by setting fields of the machine, call one of the functions, and check the status
 * together with the services, files, operation log and handle count left behind. The fakes depend
 * on each other: starting a service makes the device appear, and stopping or deleting it normally
 * makes the device vanish.
 */
#include "platform/driver_service.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "os/host.h"
#include "app/process_state.h"

namespace {

// Keeps only the low byte of each unit, which is enough for the ASCII names and paths used here.
std::string narrow(const char16_t* s) {
    std::string out;
    for (; *s; ++s) out.push_back(static_cast<char>(*s));
    return out;
}

// A machine with a service control manager, files, a resource and a driver device.
struct Machine {
    struct Service {
        std::string path;
        bool running = false;
        os::DWORD type = 0, start = 0, errorControl = 0;
    };
    std::map<std::string, Service> services;
    std::map<std::string, std::string> files;
    // Holds only the calls that push to it: file creation and deletion, redirection switches and
    // service changes. Queries and device opens leave no entry.
    std::vector<std::string> log;   // operations in order
    std::string resource = "MZ-driver-image";
    bool hasResource = true;
    os::WORD architecture = os::PROCESSOR_ARCHITECTURE_AMD64;
    bool wow64 = false;
    int redirection = 0;   // disabled count minus reverted count
    std::string windowsDir = "C:\\Windows";
    std::string systemTemp = "C:\\Windows\\SystemTemp";
    std::string failCreateUnder;           // file creation fails for paths starting with this
    bool deviceWhenStopped = false;        // the device stays after the service stopped
    bool startFails = false;
    bool deleteLeavesService = false;      // a deleted service still exists (marked for deletion)
    bool closeFails = false;
    // Open handles of every simulated kind: device, file, service manager and service. Opens add
    // one and closes take one away, so 0 at the end of a test means that nothing leaked.
    int handles = 0;
};
// Global because the table holds plain function pointers: the lambdas in install cannot capture
// anything and have to reach the machine this way.
Machine m;

// Made-up values that are only compared, never dereferenced; they need only differ from each other
// and from INVALID_HANDLE_VALUE.
os::HANDLE const kDevice = reinterpret_cast<os::HANDLE>(0xD0);
os::HANDLE const kFile = reinterpret_cast<os::HANDLE>(0xF0);
// Path that WriteFile appends to. All files share the one kFile value, so just the most recently
// created file can be written.
std::string g_openFile;

bool deviceThere() {
    for (auto& s : m.services)
        if (s.second.running) return true;
    return false;
}

struct ScHandle {
    std::string name;   // empty for the manager
};

// Replaces only the entries listed here. The rest of the table keeps what the caller put in,
// including SetLastError, which the fakes call through os::api() to report their errors.
void install(os::Api* t) {
    t->GetNativeSystemInfo = [](os::SYSTEM_INFO* info) { info->wProcessorArchitecture = m.architecture; };
    t->LoadModuleResource = [](os::DWORD type, os::DWORD id, os::DWORD* size) -> const void* {
        if (!m.hasResource || type != 10 || id != 118) return nullptr;
        *size = static_cast<os::DWORD>(m.resource.size());
        return m.resource.data();
    };
    t->GetWindowsDirectoryW = [](os::WCHAR* buffer, os::UINT size) -> os::UINT {
        // Follows the Windows convention: a buffer that is too small yields the required size with
        // terminator, success yields the length without it. For "C:\Windows" that is 11 or 10.
        if (m.windowsDir.size() + 1 > size) return static_cast<os::UINT>(m.windowsDir.size() + 1);
        for (size_t i = 0; i <= m.windowsDir.size(); ++i) buffer[i] = static_cast<os::WCHAR>(m.windowsDir.c_str()[i]);
        return static_cast<os::UINT>(m.windowsDir.size());
    };
    t->DupEnvW = [](os::WCHAR** value, size_t* size, const os::WCHAR* name) -> int {
        *value = nullptr;
        *size = 0;
        // A missing variable is no error: the result is 0 with a null value, so callers have to
        // look at the pointer as well as the return code.
        if (narrow(name) != "SystemTemp" || m.systemTemp.empty()) return 0;
        *value = static_cast<os::WCHAR*>(malloc((m.systemTemp.size() + 1) * sizeof(os::WCHAR)));
        // Runs up to and including size() in order to copy the terminator, which the reported size
        // also counts.
        for (size_t i = 0; i <= m.systemTemp.size(); ++i) (*value)[i] = static_cast<os::WCHAR>(m.systemTemp.c_str()[i]);
        *size = m.systemTemp.size() + 1;
        return 0;
    };
    t->GetCurrentProcess = []() -> os::HANDLE { return reinterpret_cast<os::HANDLE>(-1); };
    t->IsWow64Process = [](os::HANDLE, os::BOOL* wow64) -> os::BOOL { *wow64 = m.wow64; return 1; };
    t->Wow64DisableWow64FsRedirection = [](void**) -> os::BOOL { ++m.redirection; m.log.push_back("redirect off"); return 1; };
    t->Wow64RevertWow64FsRedirection = [](void*) -> os::BOOL { --m.redirection; m.log.push_back("redirect on"); return 1; };

    t->GetFileAttributesW = [](const os::WCHAR* path) -> os::DWORD {
        return m.files.count(narrow(path)) ? os::FILE_ATTRIBUTE_READONLY : os::INVALID_FILE_ATTRIBUTES;
    };
    t->SetFileAttributesW = [](const os::WCHAR* path, os::DWORD) -> os::BOOL { return m.files.count(narrow(path)) > 0; };
    t->DeleteFileW = [](const os::WCHAR* path) -> os::BOOL {
        // Logged before the lookup, so the log also shows attempts to delete a file that is not
        // there.
        m.log.push_back("delete " + narrow(path));
        if (!m.files.erase(narrow(path))) { os::api().SetLastError(os::ERROR_FILE_NOT_FOUND); return 0; }
        return 1;
    };
    t->CreateFileW = [](const os::WCHAR* path, os::DWORD, os::DWORD share, void*, os::DWORD disposition, os::DWORD, os::HANDLE) -> os::HANDLE {
        std::string p = narrow(path);
        if (p == "\\\\.\\NorvikDravikZorbit") {
            // The device can be opened only while a service is running. This branch returns before
            // the log entry, so probing for the device does not disturb tests that check the order
            // of operations.
            if (!deviceThere()) { os::api().SetLastError(os::ERROR_FILE_NOT_FOUND); return os::INVALID_HANDLE_VALUE; }
            ++m.handles;
            return kDevice;
        }
        m.log.push_back("create " + p);
        // Accepts only an unshared open that replaces existing content; anything else is refused
        // like a protected folder. The rfind call with position 0 is a prefix test on the path.
        if (share != 0 || disposition != os::CREATE_ALWAYS ||
            (!m.failCreateUnder.empty() && p.rfind(m.failCreateUnder, 0) == 0)) {
            os::api().SetLastError(os::ERROR_ACCESS_DENIED);
            return os::INVALID_HANDLE_VALUE;
        }
        m.files[p] = "";
        g_openFile = p;
        ++m.handles;
        return kFile;
    };
    t->WriteFile = [](os::HANDLE h, const void* data, os::DWORD size, os::DWORD* written, os::OVERLAPPED*) -> os::BOOL {
        if (h != kFile) return 0;
        m.files[g_openFile].append(static_cast<const char*>(data), size);
        *written = size;
        return 1;
    };
    // The count drops even when the close is reported as failed, so a test can check both the
    // error status and the balance.
    t->CloseHandle = [](os::HANDLE) -> os::BOOL { --m.handles; return !m.closeFails; };

    t->OpenSCManagerA = [](const char*, const char*, os::DWORD) -> os::SC_HANDLE { ++m.handles; return new ScHandle{}; };
    t->OpenServiceW = [](os::SC_HANDLE, const os::WCHAR* name, os::DWORD) -> os::SC_HANDLE {
        if (!m.services.count(narrow(name))) { os::api().SetLastError(os::ERROR_SERVICE_DOES_NOT_EXIST); return nullptr; }
        ++m.handles;
        return new ScHandle{narrow(name)};
    };
    t->CreateServiceW = [](os::SC_HANDLE, const os::WCHAR* name, const os::WCHAR* display, os::DWORD, os::DWORD type, os::DWORD start, os::DWORD errorControl, const os::WCHAR* path) -> os::SC_HANDLE {
        std::string n = narrow(name);
        if (m.services.count(n)) { os::api().SetLastError(os::ERROR_SERVICE_EXISTS); return nullptr; }
        // The display name has to equal the service name; a difference fails the creation without
        // setting an error code.
        if (narrow(display) != n) return nullptr;
        m.services[n] = {narrow(path), false, type, start, errorControl};
        m.log.push_back("create service " + n);
        ++m.handles;
        return new ScHandle{n};
    };
    t->StartServiceA = [](os::SC_HANDLE h, os::DWORD argc, const char**) -> os::BOOL {
        auto& s = m.services[static_cast<ScHandle*>(h)->name];
        if (m.startFails || argc != 0) return 0;
        s.running = true;
        m.log.push_back("start");
        return 1;
    };
    t->ControlService = [](os::SC_HANDLE h, os::DWORD control, os::SERVICE_STATUS*) -> os::BOOL {
        auto& s = m.services[static_cast<ScHandle*>(h)->name];
        if (control != os::SERVICE_CONTROL_STOP || !s.running) return 0;
        // Normally becomes false. With deviceWhenStopped set, the service still counts as running
        // after a successful stop, and deviceThere therefore keeps reporting the device.
        s.running = m.deviceWhenStopped;
        m.log.push_back("stop");
        return 1;
    };
    t->DeleteService = [](os::SC_HANDLE h) -> os::BOOL {
        m.log.push_back("delete service");
        // With deleteLeavesService set, the call reports success but the entry stays, so a later
        // creation under the same name fails with ERROR_SERVICE_EXISTS.
        if (!m.deleteLeavesService) m.services.erase(static_cast<ScHandle*>(h)->name);
        return 1;
    };
    t->CloseServiceHandle = [](os::SC_HANDLE h) -> os::BOOL { delete static_cast<ScHandle*>(h); --m.handles; return 1; };
}

// Gives each test a new Machine and a table built from the host's with the fakes laid over it. The
// previous table is saved first and put back in TearDown, so that later tests do not run against
// the simulation.
class DriverServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = os::api();
        m = Machine{};
        app_resetProcessState();
        os::Api t = os::hostApi();
        install(&t);
        os::setApi(t);
    }
    void TearDown() override { os::setApi(saved_); }
    os::Api saved_{};
};

constexpr const char* kDriverFile = "C:\\Windows\\System32\\Drivers\\ZorbitDriver.sys";

TEST_F(DriverServiceTest, InstallsStartsAndOpensTheDevice) {
    os::HANDLE device = nullptr;
    ASSERT_EQ(loadZorbitDriver(&device), 0u);
    EXPECT_EQ(device, kDevice);
    EXPECT_EQ(m.files[kDriverFile], m.resource);
    ASSERT_TRUE(m.services.count("ZorbitDriver"));
    const Machine::Service& s = m.services["ZorbitDriver"];
    EXPECT_EQ(s.path, kDriverFile);
    EXPECT_EQ(s.type, os::SERVICE_KERNEL_DRIVER);
    EXPECT_EQ(s.start, os::SERVICE_DEMAND_START);
    EXPECT_EQ(s.errorControl, os::SERVICE_ERROR_NORMAL);
    EXPECT_TRUE(s.running);

    // Unloading has to undo everything: the service entry, the extracted file and the device
    // handle that was passed in.
    EXPECT_EQ(unloadZorbitDriver(device), 0u);
    EXPECT_TRUE(m.services.empty());
    EXPECT_TRUE(m.files.empty());
    EXPECT_EQ(m.handles, 0);
}

TEST_F(DriverServiceTest, WithoutTheDriverImageNothingIsLeftBehind) {
    m.hasResource = false;
    os::HANDLE device = nullptr;
    EXPECT_EQ(loadZorbitDriver(&device), 687u);
    EXPECT_TRUE(m.services.empty());
    // An empty log shows that the missing image was noticed before any file or service was
    // attempted.
    EXPECT_TRUE(m.log.empty());
    EXPECT_EQ(m.handles, 0);
}

TEST_F(DriverServiceTest, ExtractionRules) {
    struct Case {
        const char* name;
        void (*setUp)();
        int fallback;
        StatusCode status;
        const char* path;
    };
    // A null path marks a case that must fail. The first long folder has 3 + 240 = 243 characters,
    // and "\System32\Drivers\ZorbitDriver.sys" adds 34, giving 277. The second has 3 + 256 = 259,
    // which fills 260 characters with its terminator before anything is appended.
    const Case cases[] = {
        {"ARM64 machine", [] { m.architecture = os::PROCESSOR_ARCHITECTURE_ARM64; }, 0, 687, nullptr},
        {"x86 machine", [] { m.architecture = os::PROCESSOR_ARCHITECTURE_X86; }, 0, 0, kDriverFile},
        {"fallback folder", [] {}, 1, 0, "C:\\Windows\\SystemTemp\\ZorbitDriver.sys"},
        {"fallback variable missing", [] { m.systemTemp.clear(); }, 1, 689, nullptr},
        {"Windows folder too long", [] { m.windowsDir = "C:\\" + std::string(240, 'w'); }, 0, 689, nullptr},
        {"Windows folder of 259 characters", [] { m.windowsDir = "C:\\" + std::string(256, 'w'); }, 0, 689, nullptr},
        {"file cannot be created", [] { m.failCreateUnder = "C:\\Windows\\System32"; }, 0, 687, nullptr},
        {"existing file replaced", [] { m.files[kDriverFile] = "old"; }, 0, 0, kDriverFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each row, since setUp changes the global machine and a leftover setting would
        // affect the next case.
        m = Machine{};
        c.setUp();
        char16_t path[ZORBIT_PATH_CHARS] = {};
        EXPECT_EQ(extractZorbitDriver(path, c.fallback), c.status);
        if (c.path) {
            EXPECT_EQ(narrow(path), c.path);
            EXPECT_EQ(m.files[c.path], m.resource);
        }
        if (std::string(c.name) == "ARM64 machine") { EXPECT_TRUE(m.log.empty()); }
        EXPECT_EQ(m.handles, 0);
    }
    EXPECT_EQ(extractZorbitDriver(nullptr, 0), 3u);
}

TEST_F(DriverServiceTest, Wow64RedirectionIsSwitchedOffAroundFileWork) {
    m.wow64 = true;
    char16_t path[ZORBIT_PATH_CHARS] = {};
    EXPECT_EQ(extractZorbitDriver(path, 0), 0u);
    // Zero means that each switch-off was paired with a switch-on; the first and last log entries
    // then show that the file work happened between them.
    EXPECT_EQ(m.redirection, 0);
    ASSERT_GE(m.log.size(), 3u);
    EXPECT_EQ(m.log.front(), "redirect off");
    EXPECT_EQ(m.log.back(), "redirect on");
    // Not under WOW64 on an x86 machine.
    m = Machine{};
    m.wow64 = true;
    m.architecture = os::PROCESSOR_ARCHITECTURE_X86;
    EXPECT_EQ(extractZorbitDriver(path, 0), 0u);
    EXPECT_EQ(m.log.front(), "create " + std::string(kDriverFile));
}

TEST_F(DriverServiceTest, FallbackFolderIsRememberedForRemoval) {
    // The prefix blocks the driver folder but not "C:\Windows\SystemTemp", so the first extraction
    // fails and the fallback can succeed.
    m.failCreateUnder = "C:\\Windows\\System32";
    EXPECT_EQ(installZorbitService(), 0u);
    EXPECT_EQ(zorbit_usedFallbackFolder(), 1);
    EXPECT_EQ(m.services["ZorbitDriver"].path, "C:\\Windows\\SystemTemp\\ZorbitDriver.sys");
    EXPECT_EQ(removeZorbitService(), 0u);
    // The file lay in the fallback folder, so an empty map proves that removal looked there and
    // not in the usual driver folder.
    EXPECT_TRUE(m.files.empty());
    EXPECT_EQ(m.handles, 0);
}

TEST_F(DriverServiceTest, InstallationFailures) {
    struct Case {
        const char* name;
        void (*setUp)();
        StatusCode status;
        bool serviceLeft;
    };
    // In the second row the deletion claims success but the old entry remains, so installing ends
    // with status 16 and the service is still listed. When the start fails, the newly created
    // service has to be removed again.
    const Case cases[] = {
        {"existing service replaced", [] { m.services["ZorbitDriver"] = {"old.sys"}; }, 0, true},
        {"existing service cannot go",
         [] { m.services["ZorbitDriver"] = {"old.sys"}; m.deleteLeavesService = true; }, 16, true},
        {"start fails", [] { m.startFails = true; }, 693, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m = Machine{};
        c.setUp();
        EXPECT_EQ(installZorbitService(), c.status);
        EXPECT_EQ(m.services.count("ZorbitDriver") > 0, c.serviceLeft);
        EXPECT_EQ(m.handles, 0);
    }
}

TEST_F(DriverServiceTest, RunningDriverIsStoppedBeforeReinstalling) {
    os::HANDLE device = nullptr;
    ASSERT_EQ(loadZorbitDriver(&device), 0u);
    EXPECT_EQ(unloadZorbitDriver(os::INVALID_HANDLE_VALUE), 0u);
    // Reinstall a running one.
    m = Machine{};
    ASSERT_EQ(installZorbitService(), 0u);
    // Cleared so that entry 0 is the first operation of the reload and not part of the
    // installation above.
    m.log.clear();
    EXPECT_EQ(loadZorbitDriver(&device), 0u);
    ASSERT_GE(m.log.size(), 2u);
    EXPECT_EQ(m.log[0], "stop");
    os::api().CloseHandle(device);

    // The device stays after the stop.
    m.deviceWhenStopped = true;
    EXPECT_EQ(loadZorbitDriver(&device), 698u);
    // On failure the caller's variable holds INVALID_HANDLE_VALUE and no longer the handle from
    // the previous load.
    EXPECT_EQ(device, os::INVALID_HANDLE_VALUE);
}

TEST_F(DriverServiceTest, RemovalStatuses) {
    // Nothing installed: the stop fails first.
    EXPECT_EQ(removeZorbitService(), 694u);
    // Installed but stopped: still the stop's failure, the file goes anyway.
    ASSERT_EQ(installZorbitService(), 0u);
    // Set directly, as if the driver had been stopped from elsewhere. The fake ControlService then
    // refuses the stop, yet service and file must both be gone afterwards.
    m.services["ZorbitDriver"].running = false;
    EXPECT_EQ(removeZorbitService(), 694u);
    EXPECT_TRUE(m.services.empty());
    EXPECT_TRUE(m.files.empty());
    // Running, but the file is gone.
    ASSERT_EQ(installZorbitService(), 0u);
    // The stop succeeds this time, so the status comes from the failed file deletion: 691 instead
    // of 694.
    m.files.clear();
    EXPECT_EQ(removeZorbitService(), 691u);
    EXPECT_EQ(stopDriverService(nullptr, ZORBIT_SERVICE_NAME), 3u);
    // A device handle that fails to close.
    m.closeFails = true;
    // No open call produced kDevice here, so the count is raised by hand; the close brings it back
    // to 0 although it reports failure.
    ++m.handles;   // the caller's open device handle
    EXPECT_EQ(unloadZorbitDriver(kDevice), 699u);
    EXPECT_EQ(m.handles, 0);
}

}  // namespace
