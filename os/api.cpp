/*
 * Holds the one function table through which the tool reaches the platform, and builds the
 * fallback table whose entries, apart from the last-error pair and process exit, do nothing but
 * report failure. A backend takes a copy of the fallback, replaces the entries it supports and
 * installs the result with setApi; callers then go through api() for each call. Until that happens
 * api() serves the fallback, so an early call fails in an orderly way instead of jumping through a
 * null pointer. The stubs share a per-thread error number, which the fallback's own GetLastError
 * reads back. The property keys and class GUIDs are plain data that do not depend on the installed
 * table.
 */
#include "os/api.h"

#include <cstdlib>

namespace os {

// A const object at namespace scope is normally private to its source file. These definitions get
// external linkage from the extern declarations in os/api.h, so dropping the include or a
// declaration there would leave other files unable to link. The keys with this same GUID differ
// only in the trailing number, and operator== compares both parts, so a wrong number silently
// selects another property.
const DEVPROPKEY DEVPKEY_Device_DeviceDesc = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 2};
const DEVPROPKEY DEVPKEY_Device_Class = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 9};
const DEVPROPKEY DEVPKEY_Device_ClassGuid = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 10};
const DEVPROPKEY DEVPKEY_Device_Driver = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 11};
const DEVPROPKEY DEVPKEY_Device_Manufacturer = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 13};
const DEVPROPKEY DEVPKEY_Device_BusNumber = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 23};
const DEVPROPKEY DEVPKEY_Device_EnumeratorName = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 24};
const DEVPROPKEY DEVPKEY_Device_Address = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 30};
// Belongs to a different property set from the keys above, so its number 3 has meaning only
// together with this GUID.
const DEVPROPKEY DEVPKEY_Device_DriverVersion = {{0xa8b865dd, 0x2e3d, 0x4094, {0xad, 0x97, 0xe5, 0x93, 0xa7, 0x0c, 0x75, 0xd6}}, 3};
const DEVPROPKEY DEVPKEY_Device_InstanceId = {{0x78c34fc8, 0x104a, 0x4aca, {0x9e, 0xa4, 0x52, 0x4d, 0x52, 0x99, 0x6e, 0x57}}, 256};
const DEVPROPKEY DEVPKEY_Device_Parent = {{0x4340a6c5, 0x93fa, 0x4706, {0x97, 0x2c, 0x7b, 0x64, 0x80, 0x08, 0xa5, 0xa7}}, 8};
const GUID GUID_DEVINTERFACE_NET = {0xcac88484, 0x7515, 0x4c03, {0x82, 0xe6, 0x71, 0xa8, 0x7a, 0xba, 0xc3, 0x61}};
const GUID GUID_DEVCLASS_DISPLAY = {0x4d36e968, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

namespace {
// One value per thread, as on Windows, so a failure on one thread cannot overwrite the error
// another is about to read. It starts at 0 in each thread. A backend that replaces the stubs but
// keeps the fallback's GetLastError would still be reading this variable.
thread_local DWORD g_lastError = 0;
}  // namespace

// The table is a function-local static, built on first use, so even code running during static
// initialisation of another file finds it complete. The language makes that first construction
// thread-safe, but later reads and replacements take no lock. The returned reference stays valid
// for the rest of the program and shows whichever table was installed last.
Api& api() {
    static Api table = unsupportedApi();
    return table;
}

// Copies the whole table over the current one, so the argument may be a temporary and entries are
// replaced, not merged. Install it before other threads start making calls, because the copy is
// not atomic. A function pointer saved earlier from api() keeps pointing at the old backend.
void setApi(const Api& table) { api() = table; }

// Returns by value, so each backend edits its own copy. The lambdas capture nothing, which is what
// lets them convert to plain function pointers; they can still use g_lastError because it is not a
// local variable. Stubs leave output parameters untouched, except DupEnvW, so callers must test
// the result before reading any output.
Api unsupportedApi() {
    // Value initialisation makes each pointer null first. An entry added to Api without a stub
    // below would therefore stay null and crash when called, rather than fail with
    // ERROR_NOT_SUPPORTED.
    Api t{};
    t.GetStdHandle = [](DWORD) -> HANDLE { g_lastError = ERROR_NOT_SUPPORTED; return INVALID_HANDLE_VALUE; };
    t.GetFileType = [](HANDLE) -> DWORD { g_lastError = ERROR_NOT_SUPPORTED; return FILE_TYPE_UNKNOWN; };
    t.GetConsoleScreenBufferInfo = [](HANDLE, CONSOLE_SCREEN_BUFFER_INFO*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.SetConsoleTextAttribute = [](HANDLE, WORD) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    // -1 cannot be mistaken for a key code such as 3 for Ctrl+C.
    t.GetKeyNoEcho = []() -> int { g_lastError = ERROR_NOT_SUPPORTED; return -1; };
    t.SetConsoleCtrlHandler = [](PHANDLER_ROUTINE, BOOL) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.StdStream = [](int) -> FILE* { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    t.GetFileAttributesA = [](const char*) -> DWORD { g_lastError = ERROR_NOT_SUPPORTED; return INVALID_FILE_ATTRIBUTES; };
    t.SetFileAttributesW = [](const WCHAR*, DWORD) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.GetFinalPathNameA = [](const char*, char*, DWORD) -> DWORD { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.FullPath = [](char*, const char*, size_t) -> char* { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    t.Access = [](const char*, int) -> int { g_lastError = ERROR_NOT_SUPPORTED; return -1; };
    t.DupEnv = [](char**, size_t*, const char*) -> int { g_lastError = ERROR_NOT_SUPPORTED; return -1; };
    t.FOpen = [](FILE**, const char*, const char*) -> int { g_lastError = ERROR_NOT_SUPPORTED; return 22; };
    t.Remove = [](const char*) -> int { g_lastError = ERROR_NOT_SUPPORTED; return -1; };
    t.GetCwd = [](char*, int) -> char* { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    t.DeleteFileW = [](const WCHAR*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.GetWindowsDirectoryW = [](WCHAR*, UINT) -> UINT { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    t.SetErrorMode = [](UINT) -> UINT { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    // Does not set the error itself, unlike its neighbours, since that would destroy the value
    // being asked for. After any failing stub on this thread it gives 50, ERROR_NOT_SUPPORTED.
    t.GetLastError = []() -> DWORD { return g_lastError; };
    t.SetLastError = [](DWORD a0) -> void { g_lastError = a0; };
    // The 0 means no text is available. The call also replaces the last error with 50, so a caller
    // that needs the original number afterwards must have saved it.
    t.FormatSystemMessage = [](DWORD, char*, DWORD) -> DWORD { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.GetFileAttributesW = [](const WCHAR*) -> DWORD { g_lastError = ERROR_NOT_SUPPORTED; return INVALID_FILE_ATTRIBUTES; };
    // Clears both outputs, each of which may be null, so a caller that frees the value regardless
    // passes null to free, which is harmless. The non-zero result separates this from an unset
    // variable, which gives 0 with the same cleared outputs.
    t.DupEnvW = [](WCHAR** v, size_t* n, const WCHAR*) -> int { if (v) *v = nullptr; if (n) *n = 0; g_lastError = ERROR_NOT_SUPPORTED; return 22; };
    // Registry functions return their error directly, so 50 is the result as well as the last
    // error; the cast is needed because LONG is signed.
    t.RegOpenKeyExA = [](HKEY, const char*, DWORD, REGSAM, HKEY*) -> LONG { g_lastError = ERROR_NOT_SUPPORTED; return static_cast<LONG>(ERROR_NOT_SUPPORTED); };
    t.RegQueryValueExA = [](HKEY, const char*, DWORD*, DWORD*, BYTE*, DWORD*) -> LONG { g_lastError = ERROR_NOT_SUPPORTED; return static_cast<LONG>(ERROR_NOT_SUPPORTED); };
    t.RegCloseKey = [](HKEY) -> LONG { g_lastError = ERROR_NOT_SUPPORTED; return static_cast<LONG>(ERROR_NOT_SUPPORTED); };
    t.OpenSCManagerA = [](const char*, const char*, DWORD) -> SC_HANDLE { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    t.OpenServiceA = [](SC_HANDLE, const char*, DWORD) -> SC_HANDLE { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    t.OpenServiceW = [](SC_HANDLE, const WCHAR*, DWORD) -> SC_HANDLE { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    t.CreateServiceW = [](SC_HANDLE, const WCHAR*, const WCHAR*, DWORD, DWORD, DWORD, DWORD, const WCHAR*) -> SC_HANDLE { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    // A caller that probes for the required size expects ERROR_INSUFFICIENT_BUFFER (122) here;
    // getting 50 instead tells it that needed was not filled in.
    t.QueryServiceConfigA = [](SC_HANDLE, QUERY_SERVICE_CONFIGA*, DWORD, DWORD*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.QueryServiceStatus = [](SC_HANDLE, SERVICE_STATUS*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.StartServiceA = [](SC_HANDLE, DWORD, const char**) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.ControlService = [](SC_HANDLE, DWORD, SERVICE_STATUS*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.DeleteService = [](SC_HANDLE) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.CloseServiceHandle = [](SC_HANDLE) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.GetFileVersionInfoSizeA = [](const char*, DWORD*) -> DWORD { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.GetFileVersionInfoA = [](const char*, DWORD, DWORD, void*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.VerQueryValueA = [](const void*, const char*, void**, UINT*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.LoadModuleResource = [](DWORD, DWORD, DWORD*) -> const void* { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    t.GetNativeSystemInfo = [](SYSTEM_INFO*) -> void { g_lastError = ERROR_NOT_SUPPORTED;  };
    t.IsWow64Process = [](HANDLE, BOOL*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.Wow64DisableWow64FsRedirection = [](void**) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.Wow64RevertWow64FsRedirection = [](void*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.GetCurrentProcess = []() -> HANDLE { g_lastError = ERROR_NOT_SUPPORTED; return nullptr; };
    t.GetCurrentThread = []() -> HANDLE { g_lastError = ERROR_NOT_SUPPORTED; return nullptr; };
    t.OpenThreadToken = [](HANDLE, DWORD, BOOL, HANDLE*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.OpenProcessToken = [](HANDLE, DWORD, HANDLE*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.DuplicateToken = [](HANDLE, DWORD, HANDLE*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.AllocateAdministratorsSid = [](PSID*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.GetLengthSid = [](PSID) -> DWORD { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    // Null is also what Windows returns when FreeSid succeeds, so this result alone does not
    // reveal the stub.
    t.FreeSid = [](PSID) -> void* { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    t.InitializeSecurityDescriptor = [](void*, DWORD) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.InitializeAcl = [](void*, DWORD, DWORD) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.AddAccessAllowedAce = [](void*, DWORD, DWORD, PSID) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.SetSecurityDescriptorDacl = [](void*, BOOL, void*, BOOL) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.SetSecurityDescriptorGroup = [](void*, PSID, BOOL) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.SetSecurityDescriptorOwner = [](void*, PSID, BOOL) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.IsValidSecurityDescriptor = [](void*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.AccessCheck = [](void*, HANDLE, DWORD, const GENERIC_MAPPING*, void*, DWORD*, DWORD*, BOOL*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.EnableShutdownPrivilege = [](HANDLE) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.GetPwrCapabilities = [](POWER_CAPABILITIES*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.SetSuspendState = [](BOOL, BOOL, BOOL) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.InitiateSystemShutdownExA = [](const char*, const char*, DWORD, BOOL, BOOL, DWORD) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    // Configuration manager calls report through their return value, so CR_CALL_NOT_IMPLEMENTED
    // (0x18) is what callers test; the last error is set in addition.
    t.CM_Get_Device_Interface_List_SizeW = [](ULONG*, const GUID*, const WCHAR*, ULONG) -> CONFIGRET { g_lastError = ERROR_NOT_SUPPORTED; return CR_CALL_NOT_IMPLEMENTED; };
    t.CM_Get_Device_Interface_ListW = [](const GUID*, const WCHAR*, WCHAR*, ULONG, ULONG) -> CONFIGRET { g_lastError = ERROR_NOT_SUPPORTED; return CR_CALL_NOT_IMPLEMENTED; };
    t.CM_Get_Device_ID_List_SizeW = [](ULONG*, const WCHAR*, ULONG) -> CONFIGRET { g_lastError = ERROR_NOT_SUPPORTED; return CR_CALL_NOT_IMPLEMENTED; };
    t.CM_Get_Device_ID_ListW = [](const WCHAR*, WCHAR*, ULONG, ULONG) -> CONFIGRET { g_lastError = ERROR_NOT_SUPPORTED; return CR_CALL_NOT_IMPLEMENTED; };
    t.CM_Locate_DevNodeW = [](DEVINST*, const WCHAR*, ULONG) -> CONFIGRET { g_lastError = ERROR_NOT_SUPPORTED; return CR_CALL_NOT_IMPLEMENTED; };
    t.CM_Get_DevNode_PropertyW = [](DEVINST, const DEVPROPKEY*, DEVPROPTYPE*, BYTE*, ULONG*, ULONG) -> CONFIGRET { g_lastError = ERROR_NOT_SUPPORTED; return CR_CALL_NOT_IMPLEMENTED; };
    t.CM_Get_Device_Interface_PropertyW = [](const WCHAR*, const DEVPROPKEY*, DEVPROPTYPE*, BYTE*, ULONG*, ULONG) -> CONFIGRET { g_lastError = ERROR_NOT_SUPPORTED; return CR_CALL_NOT_IMPLEMENTED; };
    t.HeapAllocZeroed = [](size_t) -> void* { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    t.HeapFree = [](void*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.GetModuleHandleA = [](const char*) -> HMODULE { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    t.GetProcAddress = [](HMODULE, const char*) -> FARPROC { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    // File opening fails with INVALID_HANDLE_VALUE, while CreateEventA below fails with null, as
    // on Windows. A test for one does not catch the other.
    t.CreateFileW = [](const WCHAR*, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) -> HANDLE { g_lastError = ERROR_NOT_SUPPORTED; return INVALID_HANDLE_VALUE; };
    t.CreateEventA = [](void*, BOOL, BOOL, const char*) -> HANDLE { g_lastError = ERROR_NOT_SUPPORTED; return nullptr; };
    // The error is 50 and not ERROR_IO_PENDING (997), so overlapped callers see an immediate
    // failure with no operation left to wait for or cancel. The same holds for ReadFile and
    // DeviceIoControl.
    t.WriteFile = [](HANDLE, const void*, DWORD, DWORD*, OVERLAPPED*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.ReadFile = [](HANDLE, void*, DWORD, DWORD*, OVERLAPPED*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.DeviceIoControl = [](HANDLE, DWORD, const void*, DWORD, void*, DWORD, DWORD*, OVERLAPPED*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    // WAIT_FAILED is distinct from WAIT_TIMEOUT (258), so a missing wait is not taken for a slow
    // device.
    t.WaitForSingleObject = [](HANDLE, DWORD) -> DWORD { g_lastError = ERROR_NOT_SUPPORTED; return WAIT_FAILED; };
    t.CancelIoEx = [](HANDLE, OVERLAPPED*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.GetOverlappedResult = [](HANDLE, OVERLAPPED*, DWORD*, BOOL) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.CloseHandle = [](HANDLE) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    // Returns at once without pausing. With GetTickCount64 below fixed at 0, elapsed time always
    // comes out as 0, so a loop that ends only on a tick deadline needs a backend with a real
    // clock.
    t.Sleep = [](DWORD) -> void { g_lastError = ERROR_NOT_SUPPORTED;  };
    t.GetTickCount64 = []() -> ULONGLONG { g_lastError = ERROR_NOT_SUPPORTED; return {}; };
    // There is no result to test, and neither output is written; the same goes for the registers
    // of Cpuid. Callers see whatever the variables held before the call.
    t.GetSystemTimeUtc = [](int64_t*, uint32_t*) -> void { g_lastError = ERROR_NOT_SUPPORTED;  };
    t.Cpuid = [](uint32_t, uint32_t, uint32_t*) -> void { g_lastError = ERROR_NOT_SUPPORTED;  };
    t.SetDllDirectoryW = [](const WCHAR*) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    t.SetDefaultDllDirectories = [](DWORD) -> BOOL { g_lastError = ERROR_NOT_SUPPORTED; return 0; };
    // Really ends the process even in the fallback table, because callers rely on it not
    // returning. std::exit runs exit handlers and destroys static objects, but not the local
    // objects of functions still active.
    t.ExitProcess = [](int a0) -> void { std::exit(a0); };
    return t;
}

}  // namespace os
