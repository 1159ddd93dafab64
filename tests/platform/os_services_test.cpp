/*
 * Runs the platform's privilege, registry, network adapter, service, OS version and power
 * functions against an in-memory machine instead of Windows. The replacement calls read one global
 * state object and note there what they were asked, so a test arranges that object, calls a
 * function and compares the result with both. The fixture resets the state, copies the call table
 * its base class put in force, overlays its own entries and activates the result. Each open raises
 * a counter and each close lowers it, and teardown expects all of them back at zero.
 */
#include "platform/os_services.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace {

// Widens byte by byte without decoding, so it gives the right text only for ASCII, which is what
// the tests use.
std::u16string w(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A small machine behind focused seam fakes: registry, token, adapters, services.
struct Fake {
    // Registry under HKEY_LOCAL_MACHINE: key path -> value name -> bytes.
    std::map<std::string, std::map<std::string, std::string>> registry;
    // Noted before the lookup, so a failed open is listed too. An empty list therefore shows that
    // no open was even tried.
    std::vector<std::string> openedKeys;
    std::vector<os::REGSAM> openedAccess;
    int openKeys = 0;

    // Token and access check.
    bool threadToken = false;
    // ERROR_NO_TOKEN is the normal answer for a thread that is not impersonating, and the case in
    // which the process token is expected to be used instead.
    os::DWORD threadTokenError = os::ERROR_NO_TOKEN;
    bool processToken = true;
    bool accessAllowed = true;   // elevated administrator
    // Makes the call itself fail, whereas accessAllowed = false lets it succeed with a negative
    // answer.
    bool accessCheckFails = false;
    bool descriptorValid = true;
    // Opens minus closes. A zero shows that the numbers match, not that the right handle was
    // closed.
    int handles = 0, sids = 0;
    // Arguments of the latest calls, kept so that a test can compare them afterwards.
    os::DWORD aclSize = 0, aceMask = 0, desired = 0;
    os::GENERIC_MAPPING mapping{};

    // Network adapters.
    struct Adapter {
        std::string path, description, manufacturer, driverVersion, driverKey;
        bool openable = true;
    };
    // The position matters: adapter i gets file handle 0x100 + i and device node i + 1.
    std::vector<Adapter> adapters;
    // How many list reads still answer CR_BUFFER_SMALL before one is served.
    int listGrowths = 0;

    // Services and version resources.
    std::map<std::string, std::string> services;   // name -> binary path
    std::map<std::string, std::pair<uint32_t, uint32_t>> versions;   // file -> product MS, LS
    // Error for the sizing call, the one without a buffer. The default is the normal reply;
    // another value stands for a real failure.
    os::DWORD firstConfigError = os::ERROR_INSUFFICIENT_BUFFER;
    int serviceHandles = 0;
};
// The replacement calls capture nothing, so they can reach their state only through a global.
Fake g;

// These values are compared and never dereferenced. The token and its duplicate differ so that
// AccessCheck can tell which one it was given.
os::HANDLE kToken = reinterpret_cast<os::HANDLE>(0x7001);
os::HANDLE kDup = reinterpret_cast<os::HANDLE>(0x7002);
os::PSID kSid = reinterpret_cast<os::PSID>(0x7003);
constexpr os::DWORD kSidLength = 16;

// A registry handle is a heap string holding the key path, so it can be read only between open and
// close.
std::string keyOf(os::HKEY key) { return *static_cast<std::string*>(key); }

// Replaces just the entries assigned here and leaves the rest of the table as it was. Nothing
// takes effect until the caller passes the table to os::setApi.
void install(os::Api* t) {
    t->RegOpenKeyExA = [](os::HKEY root, const char* path, os::DWORD, os::REGSAM sam, os::HKEY* out) -> os::LONG {
        g.openedKeys.push_back(path);
        g.openedAccess.push_back(sam);
        auto it = g.registry.find(path);
        if (root != os::HKEY_LOCAL_MACHINE || it == g.registry.end()) return 2;
        ++g.openKeys;
        *out = new std::string(path);
        return 0;
    };
    t->RegQueryValueExA = [](os::HKEY key, const char* name, os::DWORD*, os::DWORD* type, os::BYTE* data, os::DWORD* size) -> os::LONG {
        auto& values = g.registry[keyOf(key)];
        auto it = values.find(name);
        if (it == values.end()) return 2;
        if (type) *type = os::REG_SZ;
        const os::DWORD need = static_cast<os::DWORD>(it->second.size());
        // Without a buffer this is a size query: it reports the bytes needed and succeeds.
        if (data == nullptr) { *size = need; return 0; }
        if (*size < need) { *size = need; return static_cast<os::LONG>(os::ERROR_MORE_DATA); }
        // Copies the stored bytes as they are and adds no NUL, as the real registry does, so
        // terminating the text is left to the caller.
        memcpy(data, it->second.data(), need);
        *size = need;
        return 0;
    };
    // Frees the string made by the open, so a key must be closed exactly once.
    t->RegCloseKey = [](os::HKEY key) -> os::LONG { delete static_cast<std::string*>(key); --g.openKeys; return 0; };

    t->GetCurrentThread = []() -> os::HANDLE { return reinterpret_cast<os::HANDLE>(-2); };
    t->GetCurrentProcess = []() -> os::HANDLE { return reinterpret_cast<os::HANDLE>(-1); };
    t->OpenThreadToken = [](os::HANDLE, os::DWORD, os::BOOL asSelf, os::HANDLE* token) -> os::BOOL {
        // A call that does not ask to open as self fails even when the thread has a token.
        if (!g.threadToken || !asSelf) { os::api().SetLastError(g.threadTokenError); return 0; }
        ++g.handles; *token = kToken; return 1;
    };
    t->OpenProcessToken = [](os::HANDLE, os::DWORD, os::HANDLE* token) -> os::BOOL {
        if (!g.processToken) { os::api().SetLastError(5); return 0; }
        ++g.handles; *token = kToken; return 1;
    };
    t->DuplicateToken = [](os::HANDLE token, os::DWORD level, os::HANDLE* dup) -> os::BOOL {
        // Windows' AccessCheck needs an impersonation token, so only the original token at
        // impersonation level can be duplicated.
        if (token != kToken || level != os::SecurityImpersonation) return 0;
        ++g.handles; *dup = kDup; return 1;
    };
    t->CloseHandle = [](os::HANDLE) -> os::BOOL { --g.handles; return 1; };
    t->AllocateAdministratorsSid = [](os::PSID* sid) -> os::BOOL { ++g.sids; *sid = kSid; return 1; };
    t->GetLengthSid = [](os::PSID) -> os::DWORD { return kSidLength; };
    t->FreeSid = [](os::PSID) -> void* { --g.sids; return nullptr; };
    t->InitializeSecurityDescriptor = [](void*, os::DWORD revision) -> os::BOOL { return revision == 1; };
    t->InitializeAcl = [](void*, os::DWORD length, os::DWORD revision) -> os::BOOL { g.aclSize = length; return revision == 2; };
    t->AddAccessAllowedAce = [](void*, os::DWORD, os::DWORD mask, os::PSID sid) -> os::BOOL { g.aceMask = mask; return sid == kSid; };
    // A list that is absent or null would grant access to everyone in Windows, so both count as
    // failure here.
    t->SetSecurityDescriptorDacl = [](void*, os::BOOL present, void* acl, os::BOOL) -> os::BOOL { return present && acl; };
    // Windows rejects a descriptor without group and owner in an access check, so both setters
    // insist on the administrators' SID.
    t->SetSecurityDescriptorGroup = [](void*, os::PSID sid, os::BOOL) -> os::BOOL { return sid == kSid; };
    t->SetSecurityDescriptorOwner = [](void*, os::PSID sid, os::BOOL) -> os::BOOL { return sid == kSid; };
    t->IsValidSecurityDescriptor = [](void*) -> os::BOOL { return g.descriptorValid; };
    t->AccessCheck = [](void*, os::HANDLE token, os::DWORD desired, const os::GENERIC_MAPPING* mapping, void*, os::DWORD* privLength, os::DWORD* granted, os::BOOL* status) -> os::BOOL {
        g.desired = desired;
        g.mapping = *mapping;
        // Only the duplicated token is accepted, and the privilege buffer must hold 20 bytes, the
        // size of a PRIVILEGE_SET with one entry.
        if (g.accessCheckFails || token != kDup || *privLength < 20) return 0;
        *granted = g.accessAllowed ? desired : 0;
        *status = g.accessAllowed;
        return 1;
    };

    t->CM_Get_Device_Interface_List_SizeW = [](os::ULONG* length, const os::GUID* cls, const os::WCHAR*, os::ULONG) -> os::CONFIGRET {
        if (!(*cls == os::GUID_DEVINTERFACE_NET)) return os::CR_FAILURE;
        // Counts UTF-16 units, not bytes: each path with its NUL, plus the NUL that ends the list.
        // Without adapters the answer is 1.
        os::ULONG n = 1;
        for (auto& a : g.adapters) n += static_cast<os::ULONG>(a.path.size() + 1);
        *length = n;
        return os::CR_SUCCESS;
    };
    t->CM_Get_Device_Interface_ListW = [](const os::GUID*, const os::WCHAR*, os::WCHAR* buffer, os::ULONG length, os::ULONG) -> os::CONFIGRET {
        // Acts as if adapters had arrived since the size was read. With 2, the first two reads
        // fail and the third works, so the caller has to retry.
        if (g.listGrowths > 0) { --g.listGrowths; return os::CR_BUFFER_SMALL; }
        std::u16string list;
        for (auto& a : g.adapters) { list += w(a.path); list.push_back(0); }
        list.push_back(0);
        if (list.size() > length) return os::CR_BUFFER_SMALL;
        memcpy(buffer, list.data(), list.size() * 2);
        return os::CR_SUCCESS;
    };
    t->CreateFileW = [](const os::WCHAR* path, os::DWORD, os::DWORD, void*, os::DWORD, os::DWORD, os::HANDLE) -> os::HANDLE {
        // The handle carries the adapter's index; starting at 0x100 keeps it apart from null and
        // from INVALID_HANDLE_VALUE.
        for (size_t i = 0; i < g.adapters.size(); ++i)
            if (w(g.adapters[i].path) == path && g.adapters[i].openable) { ++g.handles; return reinterpret_cast<os::HANDLE>(0x100 + i); }
        return os::INVALID_HANDLE_VALUE;
    };
    t->CM_Get_Device_Interface_PropertyW = [](const os::WCHAR* path, const os::DEVPROPKEY* key, os::DEVPROPTYPE* type, os::BYTE* buffer, os::ULONG* size, os::ULONG) -> os::CONFIGRET {
        if (!(*key == os::DEVPKEY_Device_InstanceId)) return os::CR_NO_SUCH_VALUE;
        // The instance id is the interface path plus a suffix, which lets CM_Locate_DevNodeW find
        // the adapter again by rebuilding the same text.
        std::u16string id = std::u16string(path) + u"#node";
        id.push_back(0);
        *type = os::DEVPROP_TYPE_STRING;
        // Sizes are in bytes here, unlike the list length above: a text of 15 characters and its
        // NUL needs 32.
        if (*size < id.size() * 2) { *size = static_cast<os::ULONG>(id.size() * 2); return os::CR_BUFFER_SMALL; }
        memcpy(buffer, id.data(), id.size() * 2);
        return os::CR_SUCCESS;
    };
    t->CM_Locate_DevNodeW = [](os::DEVINST* node, const os::WCHAR* id, os::ULONG) -> os::CONFIGRET {
        // Nodes are numbered from 1 because the property call below treats 0 as no device.
        for (size_t i = 0; i < g.adapters.size(); ++i)
            if (w(g.adapters[i].path) + u"#node" == id) { *node = static_cast<os::DEVINST>(i + 1); return os::CR_SUCCESS; }
        return os::CR_NO_SUCH_DEVNODE;
    };
    t->CM_Get_DevNode_PropertyW = [](os::DEVINST node, const os::DEVPROPKEY* key, os::DEVPROPTYPE* type, os::BYTE* buffer, os::ULONG* size, os::ULONG) -> os::CONFIGRET {
        if (node == 0 || node > g.adapters.size()) return os::CR_NO_SUCH_DEVNODE;
        const Fake::Adapter& a = g.adapters[node - 1];
        std::string text;
        if (*key == os::DEVPKEY_Device_DeviceDesc) text = a.description;
        else if (*key == os::DEVPKEY_Device_Manufacturer) text = a.manufacturer;
        else if (*key == os::DEVPKEY_Device_DriverVersion) text = a.driverVersion;
        else if (*key == os::DEVPKEY_Device_Driver) text = a.driverKey;
        else return os::CR_NO_SUCH_VALUE;
        // An empty text still succeeds with a lone NUL, two bytes. That is how an adapter with an
        // empty driver version looks to the caller.
        std::u16string value = w(text);
        value.push_back(0);
        *type = os::DEVPROP_TYPE_STRING;
        if (*size < value.size() * 2) { *size = static_cast<os::ULONG>(value.size() * 2); return os::CR_BUFFER_SMALL; }
        memcpy(buffer, value.data(), value.size() * 2);
        *size = static_cast<os::ULONG>(value.size() * 2);
        return os::CR_SUCCESS;
    };

    t->OpenSCManagerA = [](const char* machine, const char*, os::DWORD) -> os::SC_HANDLE {
        if (machine) return nullptr;
        ++g.serviceHandles;
        // The manager's handle is an empty string on the heap, so CloseServiceHandle can delete it
        // the same way as a service handle.
        return new std::string();
    };
    t->OpenServiceA = [](os::SC_HANDLE, const char* name, os::DWORD) -> os::SC_HANDLE {
        if (!g.services.count(name)) { os::api().SetLastError(os::ERROR_SERVICE_DOES_NOT_EXIST); return nullptr; }
        ++g.serviceHandles;
        return new std::string(name);
    };
    t->CloseServiceHandle = [](os::SC_HANDLE h) -> os::BOOL { delete static_cast<std::string*>(h); --g.serviceHandles; return 1; };
    t->QueryServiceConfigA = [](os::SC_HANDLE h, os::QUERY_SERVICE_CONFIGA* config, os::DWORD size, os::DWORD* needed) -> os::BOOL {
        const std::string& path = g.services[*static_cast<std::string*>(h)];
        // One block has to hold the structure and, right behind it, the path with its NUL.
        const os::DWORD need = static_cast<os::DWORD>(sizeof(os::QUERY_SERVICE_CONFIGA) + path.size() + 1);
        if (config == nullptr || size < need) {
            *needed = need;
            // Only the sizing call can return the configured error; a buffer that is too small
            // gets the ordinary one.
            os::api().SetLastError(config == nullptr ? g.firstConfigError : os::ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        memset(config, 0, size);
        char* text = reinterpret_cast<char*>(config + 1);
        memcpy(text, path.c_str(), path.size() + 1);
        // The pointer leads into the caller's own buffer, so the path lives only as long as that
        // buffer.
        config->lpBinaryPathName = text;
        return 1;
    };
    t->GetFileVersionInfoSizeA = [](const char* path, os::DWORD* handle) -> os::DWORD {
        *handle = 0;
        // The 8 bytes stand in front of the fixed version data. This function, the read and
        // VerQueryValueA must agree on that offset.
        return g.versions.count(path) ? static_cast<os::DWORD>(sizeof(os::VS_FIXEDFILEINFO) + 8) : 0;
    };
    t->GetFileVersionInfoA = [](const char* path, os::DWORD, os::DWORD size, void* data) -> os::BOOL {
        if (!g.versions.count(path) || size < sizeof(os::VS_FIXEDFILEINFO) + 8) return 0;
        os::VS_FIXEDFILEINFO info{};
        // The signature Windows puts at the start of a valid fixed version block.
        info.dwSignature = 0xFEEF04BD;
        info.dwProductVersionMS = g.versions[path].first;
        info.dwProductVersionLS = g.versions[path].second;
        memcpy(static_cast<char*>(data) + 8, &info, sizeof(info));
        return 1;
    };
    t->VerQueryValueA = [](const void* block, const char* sub, void** out, os::UINT* length) -> os::BOOL {
        if (strcmp(sub, "\\") != 0) return 0;
        *out = const_cast<char*>(static_cast<const char*>(block) + 8);
        *length = sizeof(os::VS_FIXEDFILEINFO);
        return 1;
    };
}

// Gives every test a fresh fake machine and fails a test whose calls leave a handle, SID, key or
// service open.
class OsServicesTest : public plat::CapturedTest {
protected:
    void SetUp() override {
        plat::CapturedTest::SetUp();
        g = Fake{};
        // Copied after the base set-up, so the entry that captures the output stays in the table.
        os::Api t = os::api();
        install(&t);
        os::setApi(t);
    }
    void TearDown() override {
        EXPECT_EQ(g.handles, 0);
        EXPECT_EQ(g.sids, 0);
        EXPECT_EQ(g.openKeys, 0);
        EXPECT_EQ(g.serviceHandles, 0);
        plat::CapturedTest::TearDown();
    }
};

TEST_F(OsServicesTest, AdministratorCheck) {
    struct Case {
        const char* name;
        void (*setUp)();
        uint32_t result;
    };
    // The second case switches the process token off, so its 1 can come only from the thread's
    // token. The fourth leaves the process token usable, so its 0 shows that an error other than
    // ERROR_NO_TOKEN ends the check without falling back.
    const Case cases[] = {
        {"elevated administrator, process token", [] {}, 1},
        {"thread token of its own", [] { g.threadToken = true; g.processToken = false; }, 1},
        {"filtered token", [] { g.accessAllowed = false; }, 0},
        {"thread token refused otherwise", [] { g.threadTokenError = 5; }, 0},
        {"no process token", [] { g.processToken = false; }, 0},
        {"access check fails", [] { g.accessCheckFails = true; }, 0},
        {"descriptor not valid", [] { g.descriptorValid = false; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g = Fake{};
        c.setUp();
        EXPECT_EQ(isUserAdmin(), c.result);
        // Checked inside the loop because the next reset would wipe the counters before teardown
        // sees them.
        EXPECT_EQ(g.handles, 0);
        EXPECT_EQ(g.sids, 0);
    }
    // The check asks for read access to a descriptor granting read and write to the group.
    g = Fake{};
    isUserAdmin();
    // The extra 16 bytes are the 8-byte ACL header plus an access-allowed entry without its SID
    // placeholder, 12 - 4 = 8. With the 16-byte SID the list takes 32.
    EXPECT_EQ(g.aclSize, kSidLength + 16);
    // Read is 1 and write is 2, so the entry grants 1 | 2 = 3, the same value that GenericAll maps
    // to below.
    EXPECT_EQ(g.aceMask, 3u);
    EXPECT_EQ(g.desired, 1u);
    EXPECT_EQ(g.mapping.GenericRead, 1u);
    EXPECT_EQ(g.mapping.GenericWrite, 2u);
    EXPECT_EQ(g.mapping.GenericExecute, 0u);
    EXPECT_EQ(g.mapping.GenericAll, 3u);
}

TEST_F(OsServicesTest, WinPEMarkerKey) {
    EXPECT_EQ(isWinPE(), 0u);
    // The key holds no values, so its mere existence decides the answer.
    g.registry["SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\WinPE"] = {};
    EXPECT_EQ(isWinPE(), 1u);
    EXPECT_EQ(isWinPEEnvironment(), 1u);
    EXPECT_EQ(g.openedAccess.back(), os::KEY_READ);
}

// Must stay equal to the class prefix plus the driver key that wifi() returns, or the hardware
// version is not found.
constexpr const char* kClass = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0007";

// The path is the same on every call, so a second adapter in a list needs another one assigned.
Fake::Adapter wifi(const std::string& description, const std::string& manufacturer,
                   const std::string& driverVersion = "23.40.0.4") {
    return {"\\\\?\\PCI#VEN_1D7A&DEV_2725#wifi", description, manufacturer, driverVersion,
            "{4d36e972-e325-11ce-bfc1-08002be10318}\\0007"};
}

TEST_F(OsServicesTest, WirelessAdapterVersions) {
    struct Case {
        const char* name;
        std::vector<Fake::Adapter> adapters;
        StatusCode status;
        const char* hardware;
        const char* driver;
    };
    Fake::Adapter closed = wifi("Norvik Wi-Fi", "Norvik");
    // The fakes find an adapter by its path and take the first match, so this one needs a path
    // different from the Wi-Fi card's.
    closed.path = "\\\\?\\PCI#closed";
    closed.openable = false;
    Fake::Adapter ethernet = wifi("Norvik Ethernet Connection", "Norvik");
    ethernet.path = "\\\\?\\PCI#eth";
    // The description must name the maker and either Wi-Fi or wireless, in any letter case, while
    // the manufacturer's case counts: NORVIK is not accepted. Finding no adapter is still status 0
    // with both texts "Not Available", but a matching adapter without a driver version gives 3 and
    // keeps its hardware version.
    const Case cases[] = {
        {"Wi-Fi and maker in mixed case", {wifi("nORVIK(R) zUMI wI-fI aDAPTER zw-41", "Norvik Corporation")}, 0, "0x0042", "23.40.0.4"},
        {"wireless in the description", {wifi("Norvik Dual Band Wireless-AC 8265", "Norvik")}, 0, "0x0042", "23.40.0.4"},
        {"manufacturer in capitals", {wifi("Norvik Wi-Fi 6", "NORVIK")}, 0, "Not Available", "Not Available"},
        {"not the maker's", {wifi("Other Wi-Fi 6", "Norvik")}, 0, "Not Available", "Not Available"},
        {"empty driver version", {wifi("Norvik Wi-Fi 6", "Norvik", "")}, 3, "0x0042", "Not Available"},
        {"unopenable and wired ones skipped", {closed, ethernet, wifi("Norvik Wi-Fi 6", "Norvik")}, 0, "0x0042", "23.40.0.4"},
        {"no adapters", {}, 0, "Not Available", "Not Available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.adapters = c.adapters;
        // Seven bytes: the six characters and the NUL stored with them.
        g.registry[kClass]["HardwareVersion"] = std::string("0x0042", 7);
        char hardware[4096] = {};
        char driver[4096] = {};
        EXPECT_EQ(getWirelessVersions(hardware, sizeof(hardware), driver, sizeof(driver)), c.status);
        EXPECT_STREQ(hardware, c.hardware);
        EXPECT_STREQ(driver, c.driver);
    }
    EXPECT_EQ(getWirelessVersions(nullptr, 10, nullptr, 10), 3u);
}

TEST_F(OsServicesTest, AdapterSearchResult) {
    g.adapters = {wifi("Norvik Wi-Fi 6", "Norvik")};
    g.listGrowths = 2;   // the list grew twice between the size and the read
    g.registry[kClass]["HardwareVersion"] = std::string("0x0042", 7);
    char hardware[4096] = {};
    char driver[4096] = {};
    EXPECT_EQ(findWirelessAdapter(hardware, sizeof(hardware), driver, sizeof(driver)), 1);
    EXPECT_STREQ(hardware, "0x0042");

    // A hardware version that does not fit fails cleanly.
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(findWirelessAdapter(small, sizeof(small), driver, sizeof(driver)), 0);
    // The buffer began as four x's, so a 0 here shows that it was emptied. The value needs seven
    // bytes and only four were offered.
    EXPECT_EQ(small[0], 0);
    // A missing class key too.
    g.registry.clear();
    EXPECT_EQ(findWirelessAdapter(hardware, sizeof(hardware), driver, sizeof(driver)), 0);

    // The class key path is at most 259 characters; a longer one is refused, never cut short
    // (a cut path would name another key).
    const std::string prefix = "SYSTEM\\CurrentControlSet\\Control\\Class\\";
    for (size_t pathLength : {259u, 260u}) {
        SCOPED_TRACE(pathLength);
        Fake::Adapter adapter = wifi("Norvik Wi-Fi 6", "Norvik");
        // The 39 is the braced GUID with its backslash. The prefix is also 39 long, so a path of
        // 259 takes 181 sevens and one of 260 takes 182.
        adapter.driverKey = "{4d36e972-e325-11ce-bfc1-08002be10318}\\" +
                            std::string(pathLength - prefix.size() - 39, '7');
        const std::string path = prefix + adapter.driverKey;
        ASSERT_EQ(path.size(), pathLength);
        g.adapters = {adapter};
        g.registry.clear();
        // A decoy under the shortened path: a lookup that cut the path would succeed with 0x0099
        // instead of failing.
        if (pathLength > 259) g.registry[path.substr(0, 259)]["HardwareVersion"] = std::string("0x0099", 7);
        g.registry[path]["HardwareVersion"] = std::string("0x0042", 7);
        g.openedKeys.clear();
        // The first pass leaves 0x0042 behind, which would spoil the check for an empty text in
        // the second.
        memset(hardware, 0, sizeof(hardware));
        const bool fits = pathLength < 260;
        EXPECT_EQ(findWirelessAdapter(hardware, sizeof(hardware), driver, sizeof(driver)), fits ? 1 : 0);
        EXPECT_STREQ(hardware, fits ? "0x0042" : "");
        // The long path must be refused before the registry is asked at all.
        EXPECT_EQ(g.openedKeys.size(), fits ? 1u : 0u);
    }
}

TEST_F(OsServicesTest, RegistryValueIsTerminatedInsideTheBuffer) {
    struct Case {
        std::string value;
        uint32_t size;
        uint32_t error;
        const char* text;
    };
    // Text and terminator together must fit the size. Eight letters would fit as raw bytes but
    // leave no room for a NUL, so they give ERROR_MORE_DATA and an empty text; seven letters with
    // a stored NUL just fit.
    const Case cases[] = {
        {std::string("abc", 4), 8, 0, "abc"},
        {"abcd", 8, 0, "abcd"},                      // stored without its NUL
        {std::string("abcdefg", 8), 8, 0, "abcdefg"},  // exactly fills it, NUL last
        {"abcdefgh", 8, os::ERROR_MORE_DATA, ""},     // fills it with no NUL
        {"abcdefghij", 8, os::ERROR_MORE_DATA, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        g.registry["K"]["V"] = c.value;
        // One byte more than the size passed on, as a guard that must keep its z.
        char buffer[9];
        memset(buffer, 'z', sizeof(buffer));
        uint32_t valueSize = 0;
        EXPECT_EQ(platform_readRegistryValue("K", "V", buffer, c.size, &valueSize), c.error);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[8], 'z');   // nothing past the size
    }
    char buffer[8];
    uint32_t valueSize = 0;
    EXPECT_EQ(platform_readRegistryValue("missing", "V", buffer, sizeof(buffer), &valueSize), 2u);
}

TEST_F(OsServicesTest, ServiceFileVersion) {
    // Each number packs two parts, high word first: 0x0002000B is 2.11 and 0x00040000 is 4.0. The
    // key has no quotes, so the quoted service path matches only once they are removed.
    g.versions["C:\\Program Files\\Norvik\\Xandu\\xandu.exe"] = {0x0002000B, 0x00040000};
    g.versions["C:\\xandu.exe"] = {0x000D0000, 0x0002002D};
    // The low word 0x9C40 is 40000, which would turn negative if the part were handled as a signed
    // 16-bit number.
    g.versions["C:\\big.exe"] = {0x00010002, 0x00039C40};
    struct Case {
        const char* path;
        StatusCode status;
        const char* text;
    };
    // Arguments after the path give 3, whether the path is quoted or not.
    const Case cases[] = {
        {"\"C:\\Program Files\\Norvik\\Xandu\\xandu.exe\"", 0, "2.11.4.0"},
        {"C:\\xandu.exe", 0, "13.0.2.45"},
        {"C:\\big.exe", 0, "1.2.3.40000"},
        {"\"C:\\Program Files\\Norvik\\Xandu\\xandu.exe\" -service", 3, nullptr},
        {"C:\\xandu.exe -service", 3, nullptr},
        {"C:\\missing.exe", 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        g.services["Xandu"] = c.path;
        char out[64] = {};
        EXPECT_EQ(getXanduServiceVersion(out, sizeof(out)), c.status);
        if (c.text) { EXPECT_STREQ(out, c.text); }
    }
    char out[64];
    g.services.clear();
    EXPECT_EQ(getXanduServiceVersion(out, sizeof(out)), 3u);
    g.services["Xandu"] = "C:\\xandu.exe";
    // The service and its file are both there, so the 3 comes from the sizing call failing with an
    // unexpected error.
    g.firstConfigError = os::ERROR_ACCESS_DENIED;
    EXPECT_EQ(getXanduServiceVersion(out, sizeof(out)), 3u);
    EXPECT_EQ(getServiceFileVersion(nullptr, 64, "Xandu"), 3u);
    EXPECT_EQ(getServiceFileVersion(out, 64, nullptr), 3u);
}

// Functions no run mode reaches.

TEST_F(OsServicesTest, OsVersionCheck) {
    // Static, so that the lambdas can read them without a capture.
    static os::ULONG major;
    static bool exported;
    os::Api t = os::api();
    t.GetModuleHandleA = [](const char* name) -> os::HMODULE {
        return strcmp(name, "ntdll") == 0 ? reinterpret_cast<os::HMODULE>(0x10) : nullptr;
    };
    t.GetProcAddress = [](os::HMODULE, const char* name) -> os::FARPROC {
        os::Api::RtlGetVersionFn fn = [](os::RTL_OSVERSIONINFOW* info) -> os::LONG {
            // Any other size is refused, so the caller has to fill in this field before the call.
            if (info->dwOSVersionInfoSize != 284) return -1;
            info->dwMajorVersion = major;
            info->dwMinorVersion = 0;
            return 0;
        };
        return exported && strcmp(name, "RtlGetVersion") == 0 ? reinterpret_cast<os::FARPROC>(fn) : nullptr;
    };
    os::setApi(t);
    major = 10;
    exported = true;
    EXPECT_EQ(checkOsVersion(), 0u);
    EXPECT_EQ(count("\nWindows OS Version : 10.0\n\n"), 1u);
    major = 6;
    EXPECT_EQ(checkOsVersion(), 273u);
    // With the module present but the export gone, the result is the same 273 as for major version
    // 6. Only a missing module gives 3.
    exported = false;
    EXPECT_EQ(checkOsVersion(), 273u);
    t.GetModuleHandleA = [](const char*) -> os::HMODULE { return nullptr; };
    // t is a copy, so the change above counts only once it is set again.
    os::setApi(t);
    EXPECT_EQ(checkOsVersion(), 3u);
}

TEST_F(OsServicesTest, RegistryWord) {
    struct Case {
        std::string value;
        uint16_t word;
    };
    // Text is read as a number first, and a result whose low 16 bits are 0 falls back to the raw
    // bytes, low byte first. 0X10000 is 65536, so '0' (0x30) and 'X' (0x58) give 0x5830. Explicit
    // lengths keep the NUL bytes in the values.
    const Case cases[] = {
        {std::string("0x1F\0", 5), 0x1F},
        {std::string("300\0", 4), 300},
        {std::string("0X10000\0", 8), 0x5830},   // low 16 bits 0: the first two bytes
        {std::string("\x05", 1), 5},            // binary byte
        {std::string("\x00\x12", 2), 0x1200},   // binary word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        g.registry["K"]["V"] = c.value;
        // No case expects 0xFFFF, so an output left unwritten would be noticed.
        uint16_t out = 0xFFFF;
        EXPECT_EQ(readRegistryWord("K", "V", &out), 0u);
        EXPECT_EQ(out, c.word);
    }
    uint16_t out = 7;
    g.registry["K"]["E"] = "";
    EXPECT_EQ(readRegistryWord("K", "E", &out), 3u);
    // Started at 7, so an empty value must clear the output as well as return the error.
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(readRegistryWord("K", nullptr, &out), 3u);
}

TEST_F(OsServicesTest, PowerAndRestart) {
    static os::POWER_CAPABILITIES caps;
    static bool ok;
    static std::string shutdownMessage;
    caps = {1, 0, 1, 1, 1, 0};
    ok = true;
    os::Api t = os::api();
    t.GetPwrCapabilities = [](os::POWER_CAPABILITIES* c) -> os::BOOL { *c = caps; return ok; };
    // Succeeds only for an unforced hibernation, so a request for plain sleep would show up as a
    // failure.
    t.SetSuspendState = [](os::BOOL hibernate, os::BOOL force, os::BOOL) -> os::BOOL { return ok && hibernate && !force; };
    // Replaces the fixture's version so that failure follows ok, but still counts the handle for
    // the teardown check.
    t.OpenProcessToken = [](os::HANDLE, os::DWORD, os::HANDLE* token) -> os::BOOL {
        if (!ok) { os::api().SetLastError(5); return 0; }
        ++g.handles; *token = kToken; return 1;
    };
    t.EnableShutdownPrivilege = [](os::HANDLE) -> os::BOOL { return 1; };
    t.InitiateSystemShutdownExA = [](const char*, const char* message, os::DWORD timeout, os::BOOL force, os::BOOL reboot, os::DWORD) -> os::BOOL {
        shutdownMessage = message;
        // Accepts just one form of request: one second's delay, applications not forced to close,
        // and a restart rather than a power-off.
        return timeout == 1 && !force && reboot;
    };
    os::setApi(t);

    const StatusCode expected[] = {0, 0, 3, 0, 3, 0, 0};   // states 0 to 6
    for (int state = 0; state <= 6; ++state) EXPECT_EQ(isSleepStateSupported(state), expected[state]) << state;
    // Only this field changes, and state 4 goes from 3 to 0: hibernation counts as supported only
    // when its file exists.
    caps.HiberFilePresent = 1;
    EXPECT_EQ(isSleepStateSupported(4), 0u);
    EXPECT_EQ(hibernateSystem(), 0u);
    EXPECT_EQ(rebootSystem("bye"), 0u);
    EXPECT_EQ(shutdownMessage, "bye");
    EXPECT_EQ(rebootSystem(nullptr), 3u);

    // From here the capability query, the suspend call and the token open all fail. State 1,
    // supported above, now gives 3.
    ok = false;
    EXPECT_EQ(isSleepStateSupported(1), 3u);
    EXPECT_EQ(hibernateSystem(), 53u);
    EXPECT_EQ(rebootSystem("bye"), 10u);
    // The 5 is the last error set by the failing token open above.
    EXPECT_EQ(count("Warning: Open Process Token error 5."), 1u);
    EXPECT_EQ(count("Warning: The system needs to be reset."), 1u);
    EXPECT_EQ(toInt64(-5), -5);
}

}  // namespace
