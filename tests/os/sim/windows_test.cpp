// Registry, services, version resources, tokens, the firmware table and the configuration
// manager of the simulated machine, with their Windows error semantics and injected failures.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "os/api.h"
#include "os/kaeli.h"
#include "os/sim/clients.h"
#include "tests/support/sim_machine.h"

namespace {

using namespace os;

// The registry type follows from the JSON value: a string becomes REG_SZ and a number REG_DWORD.
// The queries then go through the Windows sizing protocol, in which the size argument is both
// input and output.
TEST(SimRegistry, WindowsSizingAndMissingKeys) {
    kaeltest::SimMachine sim(R"({"registry": {"SOFTWARE\\Kael\\Test": {"Name": "abc", "Word": 7, "Blob": {"binary": "01 02 03"}}}})");
    HKEY k = nullptr;
    // Registry calls return their error code directly, so the result is compared here and
    // GetLastError is not asked.
    EXPECT_EQ(api().RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kael\\Missing", 0, KEY_READ, &k),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    // A key above a defined one exists; names compare without regard to case.
    ASSERT_EQ(api().RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\kael", 0, KEY_READ, &k), 0);
    api().RegCloseKey(k);
    ASSERT_EQ(api().RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kael\\Test", 0, KEY_QUERY_VALUE, &k), 0);
    DWORD type = 0, size = 0;
    // Without a data buffer the call succeeds and only reports type and size. "abc" counts with
    // its terminator, so the size is 4.
    EXPECT_EQ(api().RegQueryValueExA(k, "Name", nullptr, &type, nullptr, &size), 0);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 4u);
    // One byte less than the value needs. The call must fail, yet still write the full size of 4,
    // so that a caller can allocate and try again.
    BYTE small[3];
    size = sizeof small;
    EXPECT_EQ(api().RegQueryValueExA(k, "Name", nullptr, &type, small, &size), static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(size, 4u);
    BYTE buf[16];
    // The last call left 4 in size. It must be set back to the capacity of the buffer before each
    // query, or the call would see the old value as the room available.
    size = sizeof buf;
    // Value names ignore case as key names do: "word" finds "Word".
    EXPECT_EQ(api().RegQueryValueExA(k, "word", nullptr, &type, buf, &size), 0);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    // The number is stored little-endian, so its low byte comes first.
    EXPECT_EQ(buf[0], 7);
    EXPECT_EQ(api().RegQueryValueExA(k, "Nope", nullptr, &type, buf, &size), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    // The failed open counts for nothing and the first key is closed already, which leaves just
    // this one.
    EXPECT_EQ(kaeltest::counters().registryOpenKeys, 1u);
    api().RegCloseKey(k);
    EXPECT_EQ(kaeltest::counters().registryOpenKeys, 0u);
}

// Follows the path from a service to its version number: the configuration gives the binary path,
// and that path is the key for the version resource.
TEST(SimServices, ConfigSizingThenVersionResourceOfTheBinary) {
    kaeltest::SimMachine sim(R"({"services": {"Xandu": {"binaryPath": "C:\\X\\x.exe"}},
                                 "versionResources": {"C:\\X\\x.exe": {"productVersion": [2, 11, 4, 0]}}})");
    SC_HANDLE scm = api().OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(scm, nullptr);
    EXPECT_EQ(api().OpenServiceA(scm, "Nope", SERVICE_ALL_ACCESS), nullptr);
    EXPECT_EQ(api().GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
    SC_HANDLE s = api().OpenServiceA(scm, "Xandu", SERVICE_ALL_ACCESS);
    ASSERT_NE(s, nullptr);
    DWORD needed = 0;
    // The sizing call is meant to fail. It writes the number of bytes needed, which covers the
    // structure together with the strings behind it.
    EXPECT_FALSE(api().QueryServiceConfigA(s, nullptr, 0, &needed));
    EXPECT_EQ(api().GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The string pointers in the configuration lead into this same block, so buf has to stay alive
    // as long as cfg is used.
    std::vector<uint8_t> buf(needed);
    auto* cfg = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buf.data());
    ASSERT_TRUE(api().QueryServiceConfigA(s, cfg, needed, &needed));
    EXPECT_STREQ(cfg->lpBinaryPathName, "C:\\X\\x.exe");

    DWORD handle = 1;
    DWORD vsize = api().GetFileVersionInfoSizeA(cfg->lpBinaryPathName, &handle);
    ASSERT_GT(vsize, 0u);
    std::vector<uint8_t> block(vsize);
    ASSERT_TRUE(api().GetFileVersionInfoA(cfg->lpBinaryPathName, 0, vsize, block.data()));
    void* info = nullptr;
    UINT len = 0;
    // The query "\\" asks for the root of the resource. The result points into block and is not a
    // copy, so block must outlive ffi.
    ASSERT_TRUE(api().VerQueryValueA(block.data(), "\\", &info, &len));
    ASSERT_EQ(len, sizeof(VS_FIXEDFILEINFO));
    auto* ffi = static_cast<VS_FIXEDFILEINFO*>(info);
    EXPECT_EQ(ffi->dwProductVersionMS, (2u << 16) | 11u);
    EXPECT_EQ(ffi->dwProductVersionLS, 4u << 16);
    // The whole string is taken as a file name. A service path with arguments finds no resource
    // and gives size 0, so a caller must cut the arguments off first.
    EXPECT_EQ(api().GetFileVersionInfoSizeA("C:\\X\\x.exe -arg", &handle), 0u);

    api().CloseServiceHandle(s);
    api().CloseServiceHandle(scm);
    EXPECT_EQ(kaeltest::counters().serviceHandles, 0u);
}

// Walks one driver service through its life. The order matters: the device can be opened only
// between start and stop, and the name stays taken until the service is deleted.
TEST(SimServices, CreateExistingStartStopDelete) {
    kaeltest::SimMachine sim;
    SC_HANDLE scm = api().OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    const std::u16string name = u"ZorbitDriver";
    SC_HANDLE s = api().CreateServiceW(scm, name.c_str(), name.c_str(), SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                                       SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, u"C:\\d.sys");
    ASSERT_NE(s, nullptr);
    // Creating a name that exists gives null and does not hand back the existing service. A caller
    // has to open that one itself.
    EXPECT_EQ(api().CreateServiceW(scm, name.c_str(), name.c_str(), SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                                   SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, u"C:\\d.sys"),
              nullptr);
    EXPECT_EQ(api().GetLastError(), ERROR_SERVICE_EXISTS);
    // The driver's device opens only while its service runs.
    const std::u16string dev = u"\\\\.\\NorvikDravikZorbit";
    // A device whose service is not started looks like a missing file, not like a denied one.
    EXPECT_EQ(api().CreateFileW(dev.c_str(), GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(api().GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(api().StartServiceA(s, 0, nullptr));
    HANDLE d = api().CreateFileW(dev.c_str(), GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(d, INVALID_HANDLE_VALUE);
    api().CloseHandle(d);
    SERVICE_STATUS st{};
    ASSERT_TRUE(api().ControlService(s, SERVICE_CONTROL_STOP, &st));
    // The stop takes effect within the call, so the status can be checked without polling for a
    // pending state.
    EXPECT_EQ(st.dwCurrentState, SERVICE_STOPPED);
    ASSERT_TRUE(api().DeleteService(s));
    EXPECT_EQ(os::sim::recorded().servicesDeleted, (std::vector<std::string>{"ZorbitDriver"}));
    api().CloseServiceHandle(s);
    api().CloseServiceHandle(scm);
}

// The administrator check as the OS services do it, step by step.
BOOL adminCheck() {
    HANDLE token = nullptr;
    // A thread that does not impersonate has no token of its own. Only that error leads on to the
    // process token; any other failure answers "not an administrator", and nothing has been opened
    // yet that would need closing.
    if (!api().OpenThreadToken(api().GetCurrentThread(), TOKEN_DUPLICATE | TOKEN_QUERY, TRUE_, &token)) {
        if (api().GetLastError() != ERROR_NO_TOKEN) return FALSE_;
        if (!api().OpenProcessToken(api().GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &token)) return FALSE_;
    }
    HANDLE dup = nullptr;
    BOOL status = FALSE_;
    PSID sid = nullptr;
    // AccessCheck accepts only an impersonation token, hence the duplicate. If duplicating fails,
    // the SID is not allocated and sid stays null, which the clean-up below relies on.
    if (api().DuplicateToken(token, SecurityImpersonation, &dup) && api().AllocateAdministratorsSid(&sid)) {
        // The descriptor stores pointers to the SID and the ACL, so it needs pointer alignment,
        // and both must stay alive until AccessCheck has returned.
        alignas(8) uint8_t sd[SECURITY_DESCRIPTOR_MIN_LENGTH];
        // Room for one entry: 8 bytes of ACL header, 8 bytes of entry header and access mask, then
        // the SID. With a SID of two sub-authorities, 8 + 2 * 4 = 16 bytes, the size comes to 32.
        const DWORD aclSize = api().GetLengthSid(sid) + 16;
        std::vector<uint8_t> acl(aclSize);
        uint8_t privileges[PRIVILEGE_SET_LENGTH];
        DWORD privLen = sizeof privileges, granted = 0;
        // Maps generic read to 1, write to 2, execute to nothing and all to 3. The entry below
        // grants 3 and the check asks for 1, which is a specific right already.
        GENERIC_MAPPING map{1, 2, 0, 3};
        // The steps build on each other from left to right and stop at the first failure, with
        // status still FALSE_. The body runs only when the AccessCheck call itself failed, and
        // discards whatever it may have written to status. When the call works, status holds its
        // answer and is left alone.
        if (api().InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) &&
            api().InitializeAcl(acl.data(), aclSize, ACL_REVISION2) &&
            api().AddAccessAllowedAce(acl.data(), ACL_REVISION2, 3, sid) &&
            api().SetSecurityDescriptorDacl(sd, TRUE_, acl.data(), FALSE_) &&
            api().SetSecurityDescriptorGroup(sd, sid, FALSE_) && api().SetSecurityDescriptorOwner(sd, sid, FALSE_) &&
            api().IsValidSecurityDescriptor(sd) &&
            !api().AccessCheck(sd, dup, 1, &map, privileges, &privLen, &granted, &status))
            status = FALSE_;
    }
    // Released only now because the descriptor refers to the SID. Each handle is tested, as either
    // step may have failed before it was set.
    if (sid) api().FreeSid(sid);
    if (dup) api().CloseHandle(dup);
    api().CloseHandle(token);
    return status;
}

TEST(SimToken, AccessCheckAnswersPerUser) {
    // The user kinds cover the yes and no answers, and the thread token case covers the first
    // branch of adminCheck. The two failures stop it at its last and at an early step, and both
    // must come out as "no".
    const struct {
        const char* profile;
        BOOL admin;
    } cases[] = {{R"({"token": {"user": "admin"}})", TRUE_},
                 {R"({"token": {"user": "admin", "threadToken": true}})", TRUE_},
                 {R"({"token": {"user": "filtered"}})", FALSE_},
                 {R"({"token": {"user": "standard"}})", FALSE_},
                 {R"({"failures": {"AccessCheck": true}})", FALSE_},
                 {R"({"failures": {"OpenProcessToken": {"error": 5}}})", FALSE_}};
    for (const auto& c : cases) {
        // Made inside the loop so that each case starts with its own profile, and so that the
        // counters below speak of this case alone.
        kaeltest::SimMachine sim(c.profile);
        EXPECT_EQ(adminCheck(), c.admin) << c.profile;
        // Holds for the failing cases too: whichever step stops the check, tokens and SIDs must
        // all be given back.
        EXPECT_EQ(kaeltest::counters().tokens, 0u) << c.profile;
        EXPECT_EQ(kaeltest::counters().sids, 0u) << c.profile;
    }
}

// The firmware table as the SMBIOS code fetches it.
std::vector<uint8_t> fetchTable(UINT* sizeResult, UINT* readResult) {
    // The function is looked up at run time by module and export name. If either is missing the
    // result is empty and both output values stay as they were, so callers set them beforehand.
    HMODULE m = api().GetModuleHandleA("api-ms-win-core-sysinfo-l1-2-1.dll");
    if (!m) return {};
    auto fn = reinterpret_cast<Api::GetSystemFirmwareTableFn>(api().GetProcAddress(m, "GetSystemFirmwareTable"));
    if (!fn) return {};
    *sizeResult = fn(0x52534D42, 0, nullptr, 0);
    // One byte more than the second call is told about, and two more than the table needs, all
    // filled with 0xCC. For a table of 27 bytes the call is told 28 and the buffer has 29, so a
    // write past the table changes a marker byte.
    std::vector<uint8_t> buf(*sizeResult + 2, 0xCC);
    *readResult = fn(0x52534D42, 0, buf.data(), *sizeResult + 1);
    return buf;
}

// A bare member without the enclosing braces, so that each test can splice it into its own smbios
// object next to other settings.
constexpr const char* kOneStructure =
    R"("structures": [{"type": 0, "handle": 1, "fields": [{"u8": 1}], "strings": ["Vendor"]}])";

TEST(SimFirmwareTable, DescriptionBecomesTheRawTable) {
    kaeltest::SimMachine sim(std::string(R"({"smbios": {"version": [3, 2], )") + kOneStructure + "}}");
    UINT size = 0, got = 0;
    std::vector<uint8_t> raw = fetchTable(&size, &got);
    // 8-byte header, type 0 (5 formatted bytes, "Vendor\0\0"), the end-of-table structure.
    const std::vector<uint8_t> table = {0, 5, 1, 0, 1, 'V', 'e', 'n', 'd', 'o', 'r', 0, 0, 127, 4, 0xFF, 0xFE, 0, 0};
    // The 19 table bytes and the header make 27. Has to be an ASSERT, because the checks below
    // index into raw by these sizes.
    ASSERT_EQ(size, 8 + table.size());
    EXPECT_EQ(got, size);
    EXPECT_EQ(raw[1], 3);
    EXPECT_EQ(raw[2], 2);
    // The length field in the header counts the table alone, 19, and not the 8 header bytes.
    EXPECT_EQ(os::sim::client_readU32(&raw[4]), table.size());
    EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 8, raw.begin() + 8 + static_cast<long>(table.size())), table);
    EXPECT_EQ(raw[size], 0xCC);   // nothing past the table
}

// Each fault makes the second call disagree with the size reported by the first, which is what
// code that fetches the table has to survive.
TEST(SimFirmwareTable, Faults) {
    struct {
        const char* faults;
        bool sizeGrows;
        UINT readResult;   // relative: 0 exact size, else as given; ~0u means size + 100
    } cases[] = {
        {R"("returnBytes": 4)", false, 4},
        {R"("reportExtra": 100)", false, ~0u},
        {R"("growBy": 16)", true, 0},
    };
    for (const auto& c : cases) {
        kaeltest::SimMachine sim(std::string(R"({"smbios": {)") + kOneStructure + ", " + c.faults + "}}");
        UINT size = 0, got = 0;
        fetchTable(&size, &got);
        // Each condition picks the one expectation that belongs to the current case; the others do
        // not apply to it.
        if (c.readResult == 4) { EXPECT_EQ(got, 4u); }
        if (c.readResult == ~0u) { EXPECT_EQ(got, size + 100); }
        // A table that grew reports its new size and copies nothing into the old buffer.
        if (c.sizeGrows) { EXPECT_EQ(got, size + 16); }
    }
    // Skipping one call lets the sizing succeed and makes the actual read fail, with 31 as the
    // last error, which is ERROR_GEN_FAILURE.
    kaeltest::SimMachine sim(R"({"failures": {"GetSystemFirmwareTable": {"skip": 1, "error": 31}}})");
    // Starts at 1 so that the 0 expected below can only have come from the failed call.
    UINT size = 0, got = 1;
    fetchTable(&size, &got);
    EXPECT_GT(size, 0u);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(api().GetLastError(), ERROR_GEN_FAILURE);
}

// Two different ways to be absent: the module is found but lacks the export, or the module itself
// is not found. Code that looks up a function has to check both results.
TEST(SimFirmwareTable, MissingModuleOrExport) {
    kaeltest::SimMachine sim(R"({"modules": {"GetSystemFirmwareTable": false, "ntdll": false}})");
    HMODULE m = api().GetModuleHandleA("api-ms-win-core-sysinfo-l1-2-1.dll");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(api().GetProcAddress(m, "GetSystemFirmwareTable"), nullptr);
    EXPECT_EQ(api().GetModuleHandleA("ntdll"), nullptr);
}

TEST(SimFirmwareTable, DumpFileKeepsItsVersionAndTable) {
    const std::string path = std::string(KAEL_FIXTURES_DIR) + "/smbios/Lenovo-ThinkPad-T480.bin";
    kaeltest::SimMachine sim(R"({"smbios": {"dumpBin": ")" + path + R"("}})");
    UINT size = 0, got = 0;
    std::vector<uint8_t> raw = fetchTable(&size, &got);
    // Guards the read of raw[8], the first byte after the header.
    ASSERT_GT(size, 8u);
    EXPECT_EQ(raw[1], 3);   // the _SM3_ entry point's version 3.0
    EXPECT_EQ(raw[2], 0);
    EXPECT_EQ(raw[8], 222);   // the dump's first structure type
}

// --- Configuration manager ---

std::vector<std::u16string> split(const std::vector<WCHAR>& multi) {
    // A multi-string is a run of terminated strings closed by an empty one. For "ab", "c" the
    // index goes 0, 3, 5 and stops at the empty string. The bounds test comes first so that an
    // empty vector is not read. Each string must end inside the vector, since the constructor
    // reads up to the next zero.
    std::vector<std::u16string> out;
    for (size_t i = 0; i < multi.size() && multi[i];) {
        std::u16string s(&multi[i]);
        i += s.size() + 1;
        out.push_back(s);
    }
    return out;
}

TEST(SimConfigManager, InterfaceListPresentOnlyAndGrowth) {
    kaeltest::SimMachine sim(R"({"devices": {"interfaceListGrows": 1, "nodes": [{"id": "PCI\\A"}], "interfaces": [
        {"classGuid": "kaeli", "path": "\\\\?\\gone", "present": false},
        {"classGuid": "kaeli", "path": "\\\\?\\first", "node": "PCI\\A"},
        {"classGuid": "net", "path": "\\\\?\\net"}]}})");
    ULONG size = 0;
    ASSERT_EQ(api().CM_Get_Device_Interface_List_SizeW(&size, &KaeliInterfaceClassGuid, nullptr, 0), CR_SUCCESS);
    std::vector<WCHAR> list(size);
    // The list is reported as grown once, so the fetch fails although the size was just asked for.
    // A caller has to repeat the pair of calls; here the second try fits the same buffer.
    EXPECT_EQ(api().CM_Get_Device_Interface_ListW(&KaeliInterfaceClassGuid, nullptr, list.data(), size, 0),
              CR_BUFFER_SMALL);
    ASSERT_EQ(api().CM_Get_Device_Interface_ListW(&KaeliInterfaceClassGuid, nullptr, list.data(), size, 0), CR_SUCCESS);
    // The interface that is not present and the one of another class are both left out.
    EXPECT_EQ(split(list), (std::vector<std::u16string>{u"\\\\?\\first"}));
    // The instance ID of the interface, with buffer sizing.
    DEVPROPTYPE type = 0;
    ULONG bytes = 0;
    // The path is found in spite of its upper case. With no buffer the call only sizes the answer:
    // "PCI\A" is 5 characters plus the terminator, 12 bytes.
    EXPECT_EQ(api().CM_Get_Device_Interface_PropertyW(u"\\\\?\\FIRST", &DEVPKEY_Device_InstanceId, &type, nullptr,
                                                      &bytes, 0),
              CR_BUFFER_SMALL);
    EXPECT_EQ(bytes, 6 * sizeof(WCHAR));
    EXPECT_EQ(type, DEVPROP_TYPE_STRING);
}

TEST(SimConfigManager, DeviceWalkAndNodeProperties) {
    kaeltest::SimMachine sim(R"({"devices": {"nodes": [
        {"id": "PCI\\VEN_1D7A&DEV_7A84&SUBSYS_0\\3", "device": 31, "function": 0, "bus": 0,
         "description": "Bridge", "missing": ["manufacturer"]},
        {"id": "ROOT\\OLD", "present": false}]}})");
    ULONG size = 0;
    ASSERT_EQ(api().CM_Get_Device_ID_List_SizeW(&size, nullptr, CM_GETIDLIST_FILTER_PRESENT), CR_SUCCESS);
    // Taken from the simulated heap so that the block shows up in the counter checked at the end.
    // The size is in characters and has to be turned into bytes.
    auto* list = static_cast<WCHAR*>(api().HeapAllocZeroed(size * sizeof(WCHAR)));
    ASSERT_EQ(api().CM_Get_Device_ID_ListW(nullptr, list, size, CM_GETIDLIST_FILTER_PRESENT), CR_SUCCESS);
    // The absent ROOT node does not appear in a list filtered to present devices.
    EXPECT_EQ(split(std::vector<WCHAR>(list, list + size)).size(), 1u);
    DEVINST node = 0;
    // The list begins with a terminated string, so it can be passed as the ID of the first device.
    ASSERT_EQ(api().CM_Locate_DevNodeW(&node, list, CM_LOCATE_DEVNODE_NORMAL), CR_SUCCESS);
    EXPECT_EQ(api().CM_Locate_DevNodeW(&node, u"ROOT\\OLD", CM_LOCATE_DEVNODE_NORMAL), CR_NO_SUCH_DEVNODE);
    // The failed lookup just above was given the same variable, so the node is located again
    // before it is used.
    api().CM_Locate_DevNodeW(&node, list, 0);
    DEVPROPTYPE type = 0;
    uint32_t address = 0;
    ULONG bytes = sizeof address;
    ASSERT_EQ(api().CM_Get_DevNode_PropertyW(node, &DEVPKEY_Device_Address, &type, reinterpret_cast<BYTE*>(&address),
                                             &bytes, 0),
              CR_SUCCESS);
    EXPECT_EQ(type, DEVPROP_TYPE_UINT32);
    // The address carries the device number in the high 16 bits and the function in the low ones:
    // device 31, function 0 gives 0x1F0000.
    EXPECT_EQ(address, 31u << 16);
    WCHAR text[64];
    bytes = sizeof text;
    // The profile sets no enumerator; the expected name is the part of the instance ID before its
    // first backslash.
    ASSERT_EQ(api().CM_Get_DevNode_PropertyW(node, &DEVPKEY_Device_EnumeratorName, &type,
                                             reinterpret_cast<BYTE*>(text), &bytes, 0),
              CR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"PCI");
    // The call before wrote the length of "PCI" here, so the full capacity has to be restored.
    bytes = sizeof text;
    // A property listed under "missing" is reported as having no value, not as an empty string.
    EXPECT_EQ(api().CM_Get_DevNode_PropertyW(node, &DEVPKEY_Device_Manufacturer, &type,
                                             reinterpret_cast<BYTE*>(text), &bytes, 0),
              CR_NO_SUCH_VALUE);
    EXPECT_EQ(kaeltest::counters().heapBlocks, 1u);
    EXPECT_TRUE(api().HeapFree(list));
    EXPECT_EQ(kaeltest::counters().heapBlocks, 0u);
}

// A failed HeapFree still counts as a release, so a caller that sees the failure must not free the
// block again.
TEST(SimConfigManager, InjectedHeapFreeFailureStillReleases) {
    kaeltest::SimMachine sim;
    // From a test: the second call from now fails, once.
    ASSERT_TRUE(os::sim::injectFailure("HeapFree", 1, 1));
    const BOOL expected[] = {TRUE_, FALSE_, TRUE_};
    for (BOOL e : expected) {
        void* p = api().HeapAllocZeroed(16);
        EXPECT_EQ(api().HeapFree(p), e);
    }
    EXPECT_EQ(kaeltest::counters().heapBlocks, 0u);
}

}  // namespace
