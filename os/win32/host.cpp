// The real Windows API behind the seam. os/api.h comes first; after <windows.h> its
// constant names are Windows macros, so this file uses Windows' own constants and types
// and reaches the seam's types only through os::.
#include "os/host.h"

#include "os/win32/modules.h"

#ifndef _WIN32_WINNT
// Must be set before <windows.h>: the headers hide functions newer than the version named here,
// and 0x0A00 selects Windows 10.
#define _WIN32_WINNT 0x0A00
#endif
#include <windows.h>
#include <cfgmgr32.h>
#include <conio.h>
#include <cpuid.h>
#include <direct.h>
#include <io.h>
#include <powrprof.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

// Exported by cfgmgr32 (and in its import library) but not declared by the mingw-w64 headers.
extern "C" __declspec(dllimport) CONFIGRET WINAPI CM_Get_Device_Interface_PropertyW(
    LPCWSTR interfacePath, const DEVPROPKEY* key, DEVPROPTYPE* type, PBYTE buffer, PULONG size,
    ULONG flags);

namespace {

// --- Layouts that are handed to Windows as they are ---

static_assert(sizeof(::DWORD) == sizeof(os::DWORD) && sizeof(::ULONG) == sizeof(os::ULONG));
// The ww() casts depend on this: both sides must use 16-bit characters, as Windows does for
// wchar_t.
static_assert(sizeof(wchar_t) == sizeof(os::WCHAR));
static_assert(sizeof(::BOOL) == sizeof(os::BOOL));

// Overlapped records are passed by address, not copied, because Windows writes the status and byte
// count into the caller's record after the starting call may have returned. Size and field offsets
// must therefore match exactly.
static_assert(sizeof(::OVERLAPPED) == sizeof(os::OVERLAPPED));
static_assert(offsetof(::OVERLAPPED, Internal) == offsetof(os::OVERLAPPED, Internal));
static_assert(offsetof(::OVERLAPPED, InternalHigh) == offsetof(os::OVERLAPPED, InternalHigh));
static_assert(offsetof(::OVERLAPPED, Offset) == offsetof(os::OVERLAPPED, Offset));
static_assert(offsetof(::OVERLAPPED, OffsetHigh) == offsetof(os::OVERLAPPED, OffsetHigh));
static_assert(offsetof(::OVERLAPPED, hEvent) == offsetof(os::OVERLAPPED, hEvent));

// QueryServiceConfigA fills the caller's buffer with this record followed by the strings its
// pointers refer to. A field-by-field copy would not carry those strings, so the buffer is cast
// and the layouts have to agree.
static_assert(sizeof(::QUERY_SERVICE_CONFIGA) == sizeof(os::QUERY_SERVICE_CONFIGA));
static_assert(offsetof(::QUERY_SERVICE_CONFIGA, dwErrorControl) ==
              offsetof(os::QUERY_SERVICE_CONFIGA, dwErrorControl));
static_assert(offsetof(::QUERY_SERVICE_CONFIGA, lpBinaryPathName) ==
              offsetof(os::QUERY_SERVICE_CONFIGA, lpBinaryPathName));
static_assert(offsetof(::QUERY_SERVICE_CONFIGA, lpLoadOrderGroup) ==
              offsetof(os::QUERY_SERVICE_CONFIGA, lpLoadOrderGroup));
static_assert(offsetof(::QUERY_SERVICE_CONFIGA, dwTagId) ==
              offsetof(os::QUERY_SERVICE_CONFIGA, dwTagId));
static_assert(offsetof(::QUERY_SERVICE_CONFIGA, lpDependencies) ==
              offsetof(os::QUERY_SERVICE_CONFIGA, lpDependencies));
static_assert(offsetof(::QUERY_SERVICE_CONFIGA, lpServiceStartName) ==
              offsetof(os::QUERY_SERVICE_CONFIGA, lpServiceStartName));
static_assert(offsetof(::QUERY_SERVICE_CONFIGA, lpDisplayName) ==
              offsetof(os::QUERY_SERVICE_CONFIGA, lpDisplayName));

// The service calls let Windows write straight into the seam's record through a cast, so a size
// mismatch would overwrite memory next to it.
static_assert(sizeof(::SERVICE_STATUS) == sizeof(os::SERVICE_STATUS));
static_assert(offsetof(::SERVICE_STATUS, dwWaitHint) == offsetof(os::SERVICE_STATUS, dwWaitHint));
// VerQueryValueA hands back a pointer into the version block, so a caller that reads it as the
// seam's record sees Windows' own bytes, with no conversion step between.
static_assert(sizeof(::VS_FIXEDFILEINFO) == sizeof(os::VS_FIXEDFILEINFO));
static_assert(offsetof(::VS_FIXEDFILEINFO, dwProductVersionMS) ==
              offsetof(os::VS_FIXEDFILEINFO, dwProductVersionMS));
static_assert(offsetof(::VS_FIXEDFILEINFO, dwFileDateLS) ==
              offsetof(os::VS_FIXEDFILEINFO, dwFileDateLS));
static_assert(sizeof(::GENERIC_MAPPING) == sizeof(os::GENERIC_MAPPING));
// RtlGetVersion is called through its own pointer with the seam's record (276 bytes).
static_assert(sizeof(::RTL_OSVERSIONINFOW) == sizeof(os::RTL_OSVERSIONINFOW));
// GUIDs and property keys are passed through wg() and wk() as plain pointer casts, so these checks
// are what keeps the lookups correct.
static_assert(sizeof(::GUID) == sizeof(os::GUID));
static_assert(sizeof(::DEVPROPKEY) == sizeof(os::DEVPROPKEY));
static_assert(offsetof(::DEVPROPKEY, pid) == offsetof(os::DEVPROPKEY, pid));
// The record is 40 bytes with 64-bit pointers and 20 with 32-bit ones, so this check also limits
// the file to 64-bit builds.
static_assert(sizeof(::SECURITY_DESCRIPTOR) == 40);  // the seam's SECURITY_DESCRIPTOR_MIN_LENGTH
// AccessCheck writes a privilege set into a buffer supplied by the caller, so the seam's length
// must match the real record.
static_assert(sizeof(::PRIVILEGE_SET) == os::PRIVILEGE_SET_LENGTH);

// --- Pointer conversions between the seam's fixed-width types and Windows' own ---

inline ::DWORD* wd(os::DWORD* p) { return reinterpret_cast<::DWORD*>(p); }
// These helpers relabel a pointer and copy nothing, so null stays null and Windows writes directly
// into the caller's variable. They hold only as long as the layout checks above do.
inline ::ULONG* wu(os::ULONG* p) { return reinterpret_cast<::ULONG*>(p); }
inline const wchar_t* ww(const os::WCHAR* p) { return reinterpret_cast<const wchar_t*>(p); }
inline wchar_t* ww(os::WCHAR* p) { return reinterpret_cast<wchar_t*>(p); }
inline ::LPOVERLAPPED wo(os::OVERLAPPED* p) { return reinterpret_cast<::LPOVERLAPPED>(p); }
// Drops const because the configuration manager functions declare their GUID parameter as
// non-const.
inline ::GUID* wg(const os::GUID* p) { return reinterpret_cast<::GUID*>(const_cast<os::GUID*>(p)); }
inline const ::DEVPROPKEY* wk(const os::DEVPROPKEY* p) {
    return reinterpret_cast<const ::DEVPROPKEY*>(p);
}

// Predefined registry keys are 32-bit values that Windows sign-extends on x64
// (HKEY_LOCAL_MACHINE is 0xFFFFFFFF80000002); the seam may hold them zero-extended.
::HKEY win32_registryKey(os::HKEY key) {
    // Works on the handle's numeric value. An ordinary handle such as 0x1A4 fails the test below
    // and passes through unchanged, as does a predefined key that is already sign-extended.
    uintptr_t value = reinterpret_cast<uintptr_t>(key);
    // Matches values from 0x80000000 to 0x8FFFFFFF with an empty upper half. The cast to int32_t
    // makes such a value negative, and widening it to intptr_t then fills the upper 32 bits with
    // ones.
    if ((value >> 32) == 0 && (value & 0xF0000000u) == 0x80000000u)
        value = static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(value)));
    return reinterpret_cast<::HKEY>(value);
}

// --- Console ---

::BOOL win32_getConsoleScreenBufferInfo(HANDLE console, os::CONSOLE_SCREEN_BUFFER_INFO* info) {
    ::CONSOLE_SCREEN_BUFFER_INFO real{};
    // Fails when the handle is not a console, for example when output is redirected to a file;
    // info is then left untouched.
    if (!::GetConsoleScreenBufferInfo(console, &real)) return FALSE;
    if (info) {
        // Copied field by field, so this record, unlike those checked above, need not share
        // Windows' layout.
        info->dwSize = {real.dwSize.X, real.dwSize.Y};
        info->dwCursorPosition = {real.dwCursorPosition.X, real.dwCursorPosition.Y};
        info->wAttributes = real.wAttributes;
        info->srWindow = {real.srWindow.Left, real.srWindow.Top, real.srWindow.Right,
                          real.srWindow.Bottom};
        info->dwMaximumWindowSize = {real.dwMaximumWindowSize.X, real.dwMaximumWindowSize.Y};
    }
    return TRUE;
}

// Maps 0, 1 and 2 to the runtime's standard streams and gives null for other numbers. The streams
// belong to the runtime this file is linked with.
FILE* win32_stdStream(int which) {
    switch (which) {
        case 0: return stdin;
        case 1: return stdout;
        case 2: return stderr;
        default: return nullptr;
    }
}

// --- Files ---

// The target of a path with links resolved, as a plain absolute path (no "\\?\" prefix).
// Returns the length without the NUL, or the size needed with the NUL when out is too small.
os::DWORD win32_getFinalPathName(const char* path, char* out, os::DWORD size) {
    // Access 0 asks for no read or write rights, which is enough to query the name, and the full
    // sharing flags avoid conflicts with other openers. FILE_FLAG_BACKUP_SEMANTICS is required to
    // open a directory. Links are followed because FILE_FLAG_OPEN_REPARSE_POINT is absent.
    HANDLE file = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Last error still holds the reason from CreateFileA.
    if (file == INVALID_HANDLE_VALUE) return 0;
    char local[MAX_PATH * 4];
    ::DWORD length = ::GetFinalPathNameByHandleA(file, local, sizeof local,
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::DWORD error = ::GetLastError();
    ::CloseHandle(file);
    // On success the length excludes the NUL, so a value of at least the buffer size means the
    // path did not fit. The error was saved before CloseHandle, which could have replaced it, and
    // is put back here.
    if (length == 0 || length >= sizeof local) {
        ::SetLastError(length == 0 ? error : ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    const char* text = local;
    bool unc = false;
    // The UNC form has to be tested first, because the shorter prefix also matches it and would
    // leave "UNC\" at the front of the path.
    if (std::strncmp(text, "\\\\?\\UNC\\", 8) == 0) {
        text += 8;
        unc = true;
    } else if (std::strncmp(text, "\\\\?\\", 4) == 0) {
        text += 4;
    }
    // A network path loses its eight-character prefix but gets two backslashes back.
    // "\\?\UNC\srv\d" leaves "srv\d", 5 characters, so needed is 7 and out must hold at least 8
    // bytes.
    size_t needed = std::strlen(text) + (unc ? 2 : 0);
    // A null out works as a size query: the result is the size to allocate, and last error is
    // ERROR_INSUFFICIENT_BUFFER.
    if (out == nullptr || needed + 1 > size) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return static_cast<os::DWORD>(needed + 1);
    }
    char* cursor = out;
    if (unc) {
        *cursor++ = '\\';
        *cursor++ = '\\';
    }
    // The added 1 copies the terminator too.
    std::memcpy(cursor, text, std::strlen(text) + 1);
    ::SetLastError(ERROR_SUCCESS);
    return static_cast<os::DWORD>(needed);
}

// _dupenv_s over the runtime's environment (msvcrt's import library does not carry it):
// a malloc'd copy and its size with the NUL; an unset variable gives 0, null and 0.
int win32_dupEnv(char** value, size_t* size, const char* name) {
    // The outputs are not written in this case. Past this check they are cleared first, so a
    // caller sees null and 0 on the later failure as well.
    if (value == nullptr || name == nullptr) {
        errno = EINVAL;
        return EINVAL;
    }
    *value = nullptr;
    if (size) *size = 0;
    const char* found = std::getenv(name);
    // An unset variable is not an error; the caller tells it apart by the null value, while a
    // variable that is set but empty gives a one-byte copy and size 1.
    if (found == nullptr) return 0;
    const size_t length = std::strlen(found) + 1;
    // getenv returns memory owned by the runtime that a later environment change may invalidate,
    // hence the copy. The caller owns it and releases it with free().
    char* copy = static_cast<char*>(std::malloc(length));
    if (copy == nullptr) {
        errno = ENOMEM;
        return ENOMEM;
    }
    std::memcpy(copy, found, length);
    *value = copy;
    if (size) *size = length;
    return 0;
}

// _wdupenv_s in the same way; the size counts characters with the NUL.
int win32_dupEnvW(os::WCHAR** value, size_t* size, const os::WCHAR* name) {
    if (value == nullptr || name == nullptr) {
        errno = EINVAL;
        return EINVAL;
    }
    *value = nullptr;
    if (size) *size = 0;
    const wchar_t* found = ::_wgetenv(ww(name));
    if (found == nullptr) return 0;
    const size_t length = std::wcslen(found) + 1;
    // length counts characters, so the allocation and the copy both multiply by the character
    // size. "abc" has length 4 and takes 8 bytes.
    auto* copy = static_cast<os::WCHAR*>(std::malloc(length * sizeof(os::WCHAR)));
    if (copy == nullptr) {
        errno = ENOMEM;
        return ENOMEM;
    }
    std::memcpy(copy, found, length * sizeof(os::WCHAR));
    *value = copy;
    if (size) *size = length;
    return 0;
}

// Writes the system's text for an error code and returns its length without the NUL, or 0 on
// failure. System messages may contain placeholders such as %1; since no arguments are passed,
// FORMAT_MESSAGE_IGNORE_INSERTS is needed to leave them as text.
os::DWORD win32_formatSystemMessage(os::DWORD code, char* out, os::DWORD size) {
    return ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                            code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), out, size, nullptr);
}

// --- Services ---

SC_HANDLE win32_createServiceW(SC_HANDLE scm, const os::WCHAR* name, const os::WCHAR* displayName,
                               os::DWORD access, os::DWORD serviceType, os::DWORD startType,
                               os::DWORD errorControl, const os::WCHAR* binaryPath) {
    // The trailing nulls mean no load-order group, no tag, no dependencies, and the default
    // account without a password. The returned handle is null on failure and must otherwise be
    // closed with CloseServiceHandle.
    return ::CreateServiceW(scm, ww(name), ww(displayName), access, serviceType, startType,
                            errorControl, ww(binaryPath), nullptr, nullptr, nullptr, nullptr,
                            nullptr);
}

// --- Version resources: version.dll is loaded from the system folder on first use ---

struct VersionLibrary {
    // Set on the first attempt whatever its outcome, so a failed load is remembered in loadError
    // and not repeated.
    bool tried;
    // Stays loaded for the life of the process, because the function pointers below point into it.
    HMODULE module;
    ::DWORD loadError;
    ::DWORD(WINAPI* getSize)(LPCSTR, LPDWORD);
    ::BOOL(WINAPI* getInfo)(LPCSTR, ::DWORD, ::DWORD, LPVOID);
    ::BOOL(WINAPI* query)(LPCVOID, LPCSTR, LPVOID*, PUINT);
};

// Shared by the three version functions below. Zero-initialised, so loadError 0 together with
// tried means the library is ready.
VersionLibrary g_version{};

// Looks up an export and gives it the requested function type. The step through void* avoids the
// compiler warning about casting between unrelated function types; the name and the signature must
// match, since nothing checks them.
template <typename Fn>
Fn win32_export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Resolves the version.dll exports once and returns whether they can be called. The functions
// below call it first; without it their pointers would still be null.
bool win32_loadVersionLibrary() {
    if (!g_version.tried) {
        g_version.tried = true;
        // The flag restricts the search to the system folder, so a version.dll beside the program
        // or in the current directory is not picked up.
        g_version.module = ::LoadLibraryExW(L"version.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (g_version.module) {
            g_version.getSize =
                win32_export<decltype(g_version.getSize)>(g_version.module, "GetFileVersionInfoSizeA");
            g_version.getInfo =
                win32_export<decltype(g_version.getInfo)>(g_version.module, "GetFileVersionInfoA");
            g_version.query =
                win32_export<decltype(g_version.query)>(g_version.module, "VerQueryValueA");
            // One missing export makes the whole library count as unavailable, so callers need not
            // test individual pointers.
            if (!g_version.getSize || !g_version.getInfo || !g_version.query)
                g_version.loadError = ERROR_PROC_NOT_FOUND;
        } else {
            g_version.loadError = ::GetLastError();
        }
    }
    // Restores the remembered error on later calls too, so GetLastError explains a failure even
    // when the load was attempted long before.
    if (g_version.loadError != 0) {
        ::SetLastError(g_version.loadError);
        return false;
    }
    return true;
}

// First step of reading version data: returns the block size to allocate, or 0 on failure. The
// block is then filled by win32_getFileVersionInfoA and searched by win32_verQueryValueA.
os::DWORD win32_getFileVersionInfoSizeA(const char* path, os::DWORD* handle) {
    if (!win32_loadVersionLibrary()) return 0;
    return g_version.getSize(path, wd(handle));
}

::BOOL win32_getFileVersionInfoA(const char* path, os::DWORD handle, os::DWORD size, void* data) {
    if (!win32_loadVersionLibrary()) return FALSE;
    return g_version.getInfo(path, handle, size, data);
}

::BOOL win32_verQueryValueA(const void* block, const char* subBlock, void** buffer,
                            os::UINT* length) {
    if (!win32_loadVersionLibrary()) return FALSE;
    // On success buffer points into block, so the result must not be freed and becomes invalid
    // together with the block.
    return g_version.query(block, subBlock, buffer, length);
}

// --- Resources of the running module ---

const void* win32_loadModuleResource(os::DWORD type, os::DWORD id, os::DWORD* size) {
    // Cleared first, so the failure returns below leave a size of 0 with the null pointer.
    if (size) *size = 0;
    // A null name gives the executable that started the process, so resources in a DLL are not
    // found here.
    HMODULE self = ::GetModuleHandleW(nullptr);
    // MAKEINTRESOURCEW carries a number in the pointer argument, so type and id have to be numeric
    // identifiers that fit in 16 bits.
    HRSRC info = ::FindResourceExW(self, MAKEINTRESOURCEW(type), MAKEINTRESOURCEW(id),
                                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT));
    if (!info) return nullptr;
    HGLOBAL loaded = ::LoadResource(self, info);
    if (!loaded) return nullptr;
    // LockResource locks nothing; it gives the address of the data inside the mapped module. The
    // pointer stays valid while the module is loaded and must not be freed or written through.
    const void* data = ::LockResource(loaded);
    if (!data) return nullptr;
    if (size) *size = ::SizeofResource(self, info);
    return data;
}

// --- System facts ---

void win32_getNativeSystemInfo(os::SYSTEM_INFO* info) {
    ::SYSTEM_INFO real{};
    ::GetNativeSystemInfo(&real);
    // The native variant reports the real machine even to an emulated process. A null info is
    // accepted and simply yields nothing.
    if (!info) return;
    info->wProcessorArchitecture = real.wProcessorArchitecture;
    info->wReserved = real.wReserved;
    info->dwPageSize = real.dwPageSize;
    info->dwNumberOfProcessors = real.dwNumberOfProcessors;
}

// --- Tokens and the access check ---

::BOOL win32_allocateAdministratorsSid(os::PSID* sid) {
    // Builds S-1-5-32-544, the built-in Administrators group: two sub-authorities, 32 for the
    // built-in domain and 544 for the group, with the six unused ones set to 0. Windows allocates
    // the SID, so release it with FreeSid, not free().
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    return ::AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                      DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                      reinterpret_cast<::PSID*>(sid));
}

::BOOL win32_accessCheck(void* descriptor, HANDLE token, os::DWORD desired,
                         const os::GENERIC_MAPPING* mapping, void* privileges,
                         os::DWORD* privilegesLength, os::DWORD* granted, os::BOOL* accessStatus) {
    // The return value says whether the check could run; the verdict is in accessStatus, so both
    // must be read. The token must be an impersonation token, such as one made by DuplicateToken.
    // The const_cast is needed because Windows declares the mapping as non-const.
    return ::AccessCheck(static_cast<PSECURITY_DESCRIPTOR>(descriptor), token, desired,
                         reinterpret_cast<PGENERIC_MAPPING>(const_cast<os::GENERIC_MAPPING*>(mapping)),
                         static_cast<PPRIVILEGE_SET>(privileges), wd(privilegesLength),
                         wd(granted), accessStatus);
}

// Enables the shutdown privilege in the token. AdjustTokenPrivileges succeeds also when the
// token does not hold the privilege (last error ERROR_NOT_ALL_ASSIGNED); that is a failure here.
::BOOL win32_enableShutdownPrivilege(HANDLE token) {
    // The record has room for one privilege, which is what is needed here. The token must have
    // been opened with TOKEN_ADJUST_PRIVILEGES.
    TOKEN_PRIVILEGES privileges{};
    // The numeric identifier of a privilege can differ between systems and restarts, so it is
    // looked up by name.
    if (!::LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
        return FALSE;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr)) return FALSE;
    // Must directly follow the adjustment, because another API call in between could replace the
    // last error.
    if (::GetLastError() != ERROR_SUCCESS) return FALSE;
    return TRUE;
}

// --- Power management and shutdown ---

::BOOL win32_getPwrCapabilities(os::POWER_CAPABILITIES* caps) {
    // Filled locally and then translated, since the Windows record uses one-byte flags and many
    // more fields than the six the seam exposes.
    SYSTEM_POWER_CAPABILITIES real{};
    if (!::GetPwrCapabilities(&real)) return FALSE;
    if (caps) {
        caps->SystemS1 = real.SystemS1 ? TRUE : FALSE;
        caps->SystemS2 = real.SystemS2 ? TRUE : FALSE;
        caps->SystemS3 = real.SystemS3 ? TRUE : FALSE;
        caps->SystemS4 = real.SystemS4 ? TRUE : FALSE;
        caps->SystemS5 = real.SystemS5 ? TRUE : FALSE;
        caps->HiberFilePresent = real.HiberFilePresent ? TRUE : FALSE;
    }
    return TRUE;
}

::BOOL win32_setSuspendState(os::BOOL hibernate, os::BOOL force, os::BOOL wakeupEventsDisabled) {
    // Comparing with 0 matters because Windows takes one-byte BOOLEANs here: a BOOL of 0x100
    // passed directly would be cut to 0 and read as false. A nonzero hibernate selects
    // hibernation, zero selects sleep.
    return ::SetSuspendState(hibernate != 0, force != 0, wakeupEventsDisabled != 0) ? TRUE : FALSE;
}

// --- Clock and processor ---

void win32_getSystemTimeUtc(int64_t* seconds, uint32_t* milliseconds) {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    // FILETIME is two 32-bit halves counting 100 ns units since 1601, joined here into one 64-bit
    // count.
    uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr uint64_t kTicksFrom1601To1970 = 116444736000000000ull;  // 100 ns units
    int64_t since1970 = static_cast<int64_t>(ticks - kTicksFrom1601To1970);
    // 10,000,000 units make a second and 10,000 a millisecond. A since1970 of 12345678 gives 1
    // second, and its remainder 2345678 gives 234 milliseconds. Either output may be null.
    if (seconds) *seconds = since1970 / 10000000;
    if (milliseconds) *milliseconds = static_cast<uint32_t>((since1970 % 10000000) / 10000);
}

// Stores the registers in the order EAX, EBX, ECX, EDX. The sub-leaf goes into ECX, which some
// leaves use to select a part of their data; the plain __cpuid macro would not set it.
void win32_cpuid(uint32_t leaf, uint32_t subLeaf, uint32_t regs[4]) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, subLeaf, a, b, c, d);
    regs[0] = a;
    regs[1] = b;
    regs[2] = c;
    regs[3] = d;
}

}  // namespace

namespace os::win32 {

// Loads the system modules that the tool finds by name with GetModuleHandleA.
void loadSystemModules() {
    // Limits the work to one attempt per process, even when hostApi is called again. A failed load
    // is neither reported nor retried, and the last error is saved and restored so that callers do
    // not notice the attempt.
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    ::DWORD error = ::GetLastError();
    ::LoadLibraryExA(kSysinfoModule, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    ::SetLastError(error);
}

}  // namespace os::win32

namespace os {

// Builds the table of functions through which the program reaches Windows. It starts from
// unsupportedApi(), so a slot not assigned below keeps that table's entry. Inside this namespace
// plain names such as DWORD are the seam's types, while a leading :: means Windows' own. The
// modules are loaded first because GetModuleHandleA finds only modules that are already loaded.
Api hostApi() {
    win32::loadSystemModules();
    Api t = unsupportedApi();

    // Console
    t.GetStdHandle = [](DWORD which) -> HANDLE { return ::GetStdHandle(which); };
    t.GetFileType = [](HANDLE file) -> DWORD { return ::GetFileType(file); };
    t.GetConsoleScreenBufferInfo = win32_getConsoleScreenBufferInfo;
    t.SetConsoleTextAttribute = [](HANDLE console, WORD attributes) -> BOOL {
        return ::SetConsoleTextAttribute(console, attributes);
    };
    // Arrow and function keys arrive as two results: 0 or 0xE0 first, then the key code on the
    // next call.
    t.GetKeyNoEcho = []() -> int { return ::_getch(); };
    // Windows runs the handler on a separate thread, so data it shares with the main thread needs
    // synchronisation. The cast demands that the handler keep Windows' signature and calling
    // convention.
    t.SetConsoleCtrlHandler = [](PHANDLER_ROUTINE handler, BOOL add) -> BOOL {
        return ::SetConsoleCtrlHandler(reinterpret_cast<::PHANDLER_ROUTINE>(handler), add);
    };
    t.StdStream = win32_stdStream;

    // Files and environment
    t.GetFileAttributesA = [](const char* path) -> DWORD { return ::GetFileAttributesA(path); };
    t.SetFileAttributesW = [](const WCHAR* path, DWORD attributes) -> BOOL {
        return ::SetFileAttributesW(ww(path), attributes);
    };
    t.GetFinalPathNameA = win32_getFinalPathName;
    // With a null out the runtime allocates the result and the caller must free() it; otherwise
    // size includes the NUL, and a path that does not fit gives null.
    t.FullPath = [](char* out, const char* path, size_t size) -> char* {
        return ::_fullpath(out, path, size);
    };
    // Tests existence and the read-only attribute but not the access control list, so opening the
    // file can still fail after a result of 0.
    t.Access = [](const char* path, int mode) -> int { return ::_access(path, mode); };
    t.DupEnv = win32_dupEnv;
    // Returns an errno value, 0 for success, and delivers the stream through the first parameter.
    // fopen_s opens the file without sharing, so others may be unable to open it until it is
    // closed.
    t.FOpen = [](FILE** stream, const char* path, const char* mode) -> int {
        return ::fopen_s(stream, path, mode);
    };
    t.Remove = [](const char* path) -> int { return std::remove(path); };
    t.GetCwd = [](char* out, int size) -> char* { return ::_getcwd(out, size); };
    t.DeleteFileW = [](const WCHAR* path) -> BOOL { return ::DeleteFileW(ww(path)); };
    // Size counts characters. A buffer that is too small gives the size needed with the NUL;
    // success gives the length without it.
    t.GetWindowsDirectoryW = [](WCHAR* buffer, UINT size) -> UINT {
        return ::GetWindowsDirectoryW(ww(buffer), size);
    };
    // Applies to the whole process and returns the previous mode, which a caller needs in order to
    // restore it.
    t.SetErrorMode = [](UINT mode) -> UINT { return ::SetErrorMode(mode); };
    t.GetLastError = []() -> DWORD { return ::GetLastError(); };
    t.SetLastError = [](DWORD error) { ::SetLastError(error); };
    t.FormatSystemMessage = win32_formatSystemMessage;
    t.GetFileAttributesW = [](const WCHAR* path) -> DWORD {
        return ::GetFileAttributesW(ww(path));
    };
    t.DupEnvW = win32_dupEnvW;

    // Registry
    t.RegOpenKeyExA = [](HKEY key, const char* subKey, DWORD options, REGSAM sam,
                         HKEY* result) -> LONG {
        // Registry functions return their error code directly, so callers test the result and not
        // GetLastError. The key goes through win32_registryKey in the three registry slots, which
        // lets predefined and opened keys be used alike.
        return ::RegOpenKeyExA(win32_registryKey(key), subKey, options, sam,
                               reinterpret_cast<::HKEY*>(result));
    };
    t.RegQueryValueExA = [](HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                            DWORD* size) -> LONG {
        // Size is in bytes, in and out. Stored strings are not guaranteed to end in a NUL, so a
        // caller must not rely on one.
        return ::RegQueryValueExA(win32_registryKey(key), name, wd(reserved), wd(type), data,
                                  wd(size));
    };
    t.RegCloseKey = [](HKEY key) -> LONG { return ::RegCloseKey(win32_registryKey(key)); };

    // Service control manager
    t.OpenSCManagerA = [](const char* machine, const char* database, DWORD access) -> SC_HANDLE {
        // Null for machine means the local computer. The access requested here limits what can be
        // done later, for example SC_MANAGER_CREATE_SERVICE for CreateServiceW.
        return ::OpenSCManagerA(machine, database, access);
    };
    t.OpenServiceA = [](SC_HANDLE scm, const char* name, DWORD access) -> SC_HANDLE {
        return ::OpenServiceA(static_cast<::SC_HANDLE>(scm), name, access);
    };
    t.OpenServiceW = [](SC_HANDLE scm, const WCHAR* name, DWORD access) -> SC_HANDLE {
        return ::OpenServiceW(static_cast<::SC_HANDLE>(scm), ww(name), access);
    };
    t.CreateServiceW = [](SC_HANDLE scm, const WCHAR* name, const WCHAR* displayName,
                          DWORD access, DWORD serviceType, DWORD startType, DWORD errorControl,
                          const WCHAR* binaryPath) -> SC_HANDLE {
        return win32_createServiceW(static_cast<::SC_HANDLE>(scm), name, displayName, access,
                                    serviceType, startType, errorControl, binaryPath);
    };
    t.QueryServiceConfigA = [](SC_HANDLE service, QUERY_SERVICE_CONFIGA* config, DWORD size,
                               DWORD* needed) -> BOOL {
        // Usually called twice: with size 0 it fails with ERROR_INSUFFICIENT_BUFFER and sets
        // needed to the bytes required for the record and its strings.
        return ::QueryServiceConfigA(static_cast<::SC_HANDLE>(service),
                                     reinterpret_cast<::LPQUERY_SERVICE_CONFIGA>(config), size,
                                     wd(needed));
    };
    t.QueryServiceStatus = [](SC_HANDLE service, SERVICE_STATUS* status) -> BOOL {
        return ::QueryServiceStatus(static_cast<::SC_HANDLE>(service),
                                    reinterpret_cast<::LPSERVICE_STATUS>(status));
    };
    t.StartServiceA = [](SC_HANDLE service, DWORD argc, const char** argv) -> BOOL {
        // Success means the start was accepted, not that the service is running; its state has to
        // be read through QueryServiceStatus.
        return ::StartServiceA(static_cast<::SC_HANDLE>(service), argc, argv);
    };
    t.ControlService = [](SC_HANDLE service, DWORD control, SERVICE_STATUS* status) -> BOOL {
        // After a stop request the status may still say stop pending, so a caller that needs the
        // service stopped has to poll.
        return ::ControlService(static_cast<::SC_HANDLE>(service), control,
                                reinterpret_cast<::LPSERVICE_STATUS>(status));
    };
    t.DeleteService = [](SC_HANDLE service) -> BOOL {
        // Marks the service for deletion. The entry disappears once it has stopped and the open
        // handles to it are closed, so a handle left open can make a later creation under the same
        // name fail.
        return ::DeleteService(static_cast<::SC_HANDLE>(service));
    };
    t.CloseServiceHandle = [](SC_HANDLE handle) -> BOOL {
        return ::CloseServiceHandle(static_cast<::SC_HANDLE>(handle));
    };

    // File version resources
    t.GetFileVersionInfoSizeA = win32_getFileVersionInfoSizeA;
    t.GetFileVersionInfoA = win32_getFileVersionInfoA;
    t.VerQueryValueA = win32_verQueryValueA;

    // Module resources
    t.LoadModuleResource = win32_loadModuleResource;

    // System facts
    t.GetNativeSystemInfo = win32_getNativeSystemInfo;
    t.IsWow64Process = [](HANDLE process, BOOL* wow64) -> BOOL {
        return ::IsWow64Process(process, wow64);
    };
    // Redirection is switched for the calling thread alone. The value stored in oldValue has to be
    // passed to the revert call on the same thread, and other file or library loading in between
    // is affected.
    t.Wow64DisableWow64FsRedirection = [](void** oldValue) -> BOOL {
        return ::Wow64DisableWow64FsRedirection(oldValue);
    };
    t.Wow64RevertWow64FsRedirection = [](void* oldValue) -> BOOL {
        return ::Wow64RevertWow64FsRedirection(oldValue);
    };
    // This and the thread version return pseudo handles that stand for the caller and need no
    // closing.
    t.GetCurrentProcess = []() -> HANDLE { return ::GetCurrentProcess(); };
    t.GetCurrentThread = []() -> HANDLE { return ::GetCurrentThread(); };

    // Tokens and the access check
    t.OpenThreadToken = [](HANDLE thread, DWORD access, BOOL openAsSelf, HANDLE* token) -> BOOL {
        // Fails with ERROR_NO_TOKEN when the thread is not impersonating; the process token is
        // then the one in effect.
        return ::OpenThreadToken(thread, access, openAsSelf, token);
    };
    t.OpenProcessToken = [](HANDLE process, DWORD access, HANDLE* token) -> BOOL {
        return ::OpenProcessToken(process, access, token);
    };
    t.DuplicateToken = [](HANDLE token, DWORD level, HANDLE* duplicate) -> BOOL {
        // Produces an impersonation token, the kind win32_accessCheck needs. The source token must
        // be open with TOKEN_DUPLICATE, and the new one has to be closed separately.
        return ::DuplicateToken(token, static_cast<SECURITY_IMPERSONATION_LEVEL>(level), duplicate);
    };
    t.AllocateAdministratorsSid = win32_allocateAdministratorsSid;
    t.GetLengthSid = [](PSID sid) -> DWORD { return ::GetLengthSid(sid); };
    t.FreeSid = [](PSID sid) -> void* { return ::FreeSid(sid); };
    t.InitializeSecurityDescriptor = [](void* descriptor, DWORD revision) -> BOOL {
        return ::InitializeSecurityDescriptor(descriptor, revision);
    };
    // Length is the size of the whole buffer, which must have room for the header and the entries
    // added later; AddAccessAllowedAce fails if it does not.
    t.InitializeAcl = [](void* acl, DWORD length, DWORD revision) -> BOOL {
        return ::InitializeAcl(static_cast<PACL>(acl), length, revision);
    };
    t.AddAccessAllowedAce = [](void* acl, DWORD revision, DWORD access, PSID sid) -> BOOL {
        return ::AddAccessAllowedAce(static_cast<PACL>(acl), revision, access, sid);
    };
    t.SetSecurityDescriptorDacl = [](void* descriptor, BOOL present, void* acl,
                                     BOOL defaulted) -> BOOL {
        // The descriptor stores the ACL's address, not a copy, so the ACL must outlive it. Present
        // with a null ACL grants access to everyone, which differs from an empty ACL that grants
        // none.
        return ::SetSecurityDescriptorDacl(descriptor, present, static_cast<PACL>(acl), defaulted);
    };
    // Owner and group are also stored as pointers, so the SIDs may be freed only after the
    // descriptor is no longer used. AccessCheck rejects a descriptor that lacks either.
    t.SetSecurityDescriptorGroup = [](void* descriptor, PSID group, BOOL defaulted) -> BOOL {
        return ::SetSecurityDescriptorGroup(descriptor, group, defaulted);
    };
    t.SetSecurityDescriptorOwner = [](void* descriptor, PSID owner, BOOL defaulted) -> BOOL {
        return ::SetSecurityDescriptorOwner(descriptor, owner, defaulted);
    };
    t.IsValidSecurityDescriptor = [](void* descriptor) -> BOOL {
        return ::IsValidSecurityDescriptor(descriptor);
    };
    t.AccessCheck = win32_accessCheck;
    t.EnableShutdownPrivilege = win32_enableShutdownPrivilege;

    // Power management and shutdown
    t.GetPwrCapabilities = win32_getPwrCapabilities;
    t.SetSuspendState = win32_setSuspendState;
    t.InitiateSystemShutdownExA = [](const char* machine, const char* message, DWORD timeout,
                                     BOOL forceAppsClosed, BOOL reboot, DWORD reason) -> BOOL {
        // Timeout is in seconds. The shutdown privilege must be enabled in the caller's token
        // first, which is what win32_enableShutdownPrivilege does. The const_casts match the
        // non-const parameters of the Windows prototype.
        return ::InitiateSystemShutdownExA(const_cast<char*>(machine), const_cast<char*>(message),
                                           timeout, forceAppsClosed, reboot, reason);
    };

    // Configuration manager
    t.CM_Get_Device_Interface_List_SizeW = [](ULONG* length, const GUID* cls,
                                              const WCHAR* deviceId, ULONG flags) -> CONFIGRET {
        // Configuration manager calls report through their CONFIGRET result, not through
        // GetLastError. The length is in characters and includes the NUL that ends the list.
        return ::CM_Get_Device_Interface_List_SizeW(wu(length), wg(cls),
                                                    const_cast<wchar_t*>(ww(deviceId)), flags);
    };
    t.CM_Get_Device_Interface_ListW = [](const GUID* cls, const WCHAR* deviceId, WCHAR* buffer,
                                         ULONG length, ULONG flags) -> CONFIGRET {
        // Fills the buffer with NUL-terminated strings followed by an extra NUL. Devices can
        // appear after the size query, so CR_BUFFER_SMALL is possible here and means the size must
        // be queried again.
        return ::CM_Get_Device_Interface_ListW(wg(cls), const_cast<wchar_t*>(ww(deviceId)),
                                               ww(buffer), length, flags);
    };
    t.CM_Get_Device_ID_List_SizeW = [](ULONG* length, const WCHAR* filter,
                                       ULONG flags) -> CONFIGRET {
        return ::CM_Get_Device_ID_List_SizeW(wu(length), ww(filter), flags);
    };
    t.CM_Get_Device_ID_ListW = [](const WCHAR* filter, WCHAR* buffer, ULONG length,
                                  ULONG flags) -> CONFIGRET {
        return ::CM_Get_Device_ID_ListW(ww(filter), ww(buffer), length, flags);
    };
    t.CM_Locate_DevNodeW = [](DEVINST* node, const WCHAR* deviceId, ULONG flags) -> CONFIGRET {
        // The node is a number, not a handle to close. By default only devices that are present
        // are found; the flags can widen that.
        return ::CM_Locate_DevNodeW(wu(node), const_cast<wchar_t*>(ww(deviceId)), flags);
    };
    t.CM_Get_DevNode_PropertyW = [](DEVINST node, const DEVPROPKEY* key, DEVPROPTYPE* type,
                                    BYTE* buffer, ULONG* size, ULONG flags) -> CONFIGRET {
        // Size is in bytes: the buffer's capacity on entry, the property's size on return. A call
        // with size 0 gives CR_BUFFER_SMALL and the size needed, and type tells how to read the
        // bytes.
        return ::CM_Get_DevNode_PropertyW(node, wk(key), wu(type), buffer, wu(size), flags);
    };
    t.CM_Get_Device_Interface_PropertyW = [](const WCHAR* interfacePath, const DEVPROPKEY* key,
                                             DEVPROPTYPE* type, BYTE* buffer, ULONG* size,
                                             ULONG flags) -> CONFIGRET {
        return ::CM_Get_Device_Interface_PropertyW(ww(interfacePath), wk(key), wu(type), buffer,
                                                   wu(size), flags);
    };

    // Process heap
    t.HeapAllocZeroed = [](size_t bytes) -> void* {
        // Returns null when memory runs out. Blocks from here go back through the HeapFree slot,
        // whereas the environment copies come from malloc and need free().
        return ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, bytes);
    };
    t.HeapFree = [](void* block) -> BOOL { return ::HeapFree(::GetProcessHeap(), 0, block); };

    // Module and export lookup
    t.GetModuleHandleA = [](const char* name) -> HMODULE { return ::GetModuleHandleA(name); };
    t.GetProcAddress = [](HMODULE module, const char* name) -> FARPROC {
        // The result is an untyped function pointer, null if the export is missing; the caller
        // must cast it to the exact signature before calling.
        return reinterpret_cast<FARPROC>(
            reinterpret_cast<void*>(::GetProcAddress(static_cast<::HMODULE>(module), name)));
    };

    // Device I/O
    t.CreateFileW = [](const WCHAR* path, DWORD access, DWORD share, void* security,
                       DWORD disposition, DWORD flags, HANDLE templ) -> HANDLE {
        // Failure is INVALID_HANDLE_VALUE, not null. Overlapped calls on the handle need
        // FILE_FLAG_OVERLAPPED in flags.
        return ::CreateFileW(ww(path), access, share, static_cast<LPSECURITY_ATTRIBUTES>(security),
                             disposition, flags, templ);
    };
    t.CreateEventA = [](void* security, BOOL manualReset, BOOL initialState,
                        const char* name) -> HANDLE {
        // Failure is null here, unlike CreateFileW. If an event with the name exists, it is opened
        // instead and last error is ERROR_ALREADY_EXISTS.
        return ::CreateEventA(static_cast<LPSECURITY_ATTRIBUTES>(security), manualReset,
                              initialState, name);
    };
    t.WriteFile = [](HANDLE file, const void* data, DWORD size, DWORD* written,
                     OVERLAPPED* overlapped) -> BOOL {
        // For an overlapped handle, FALSE with ERROR_IO_PENDING means the operation is under way.
        // The record and the data buffer must then stay in place until it completes.
        return ::WriteFile(file, data, size, wd(written), wo(overlapped));
    };
    t.ReadFile = [](HANDLE file, void* data, DWORD size, DWORD* read,
                    OVERLAPPED* overlapped) -> BOOL {
        return ::ReadFile(file, data, size, wd(read), wo(overlapped));
    };
    t.DeviceIoControl = [](HANDLE device, DWORD code, const void* in, DWORD inSize, void* out,
                           DWORD outSize, DWORD* returned, OVERLAPPED* overlapped) -> BOOL {
        // The input is const in the seam but not in the Windows prototype, hence the const_cast.
        // The rules for pending operations are the same as for reads and writes.
        return ::DeviceIoControl(device, code, const_cast<void*>(in), inSize, out, outSize,
                                 wd(returned), wo(overlapped));
    };
    t.WaitForSingleObject = [](HANDLE handle, DWORD milliseconds) -> DWORD {
        return ::WaitForSingleObject(handle, milliseconds);
    };
    t.CancelIoEx = [](HANDLE file, OVERLAPPED* overlapped) -> BOOL {
        // Requests cancellation without waiting for it, so the record and buffers may be released
        // only after GetOverlappedResult shows completion. A null record cancels the process's
        // pending operations on the handle.
        return ::CancelIoEx(file, wo(overlapped));
    };
    t.GetOverlappedResult = [](HANDLE file, OVERLAPPED* overlapped, DWORD* transferred,
                               BOOL wait) -> BOOL {
        // With wait FALSE, an unfinished operation gives FALSE and ERROR_IO_INCOMPLETE, which is
        // not a failure of the operation itself.
        return ::GetOverlappedResult(file, wo(overlapped), wd(transferred), wait);
    };
    t.CloseHandle = [](HANDLE handle) -> BOOL { return ::CloseHandle(handle); };

    // Sleep and clock
    t.Sleep = [](DWORD milliseconds) { ::Sleep(milliseconds); };
    // Counts milliseconds since the system started and is unaffected by changes to the clock,
    // which makes it the one to use for timeouts; GetSystemTimeUtc can jump.
    t.GetTickCount64 = []() -> ULONGLONG { return ::GetTickCount64(); };
    t.GetSystemTimeUtc = win32_getSystemTimeUtc;

    // Processor identification
    t.Cpuid = win32_cpuid;

    // Library search path
    t.SetDllDirectoryW = [](const WCHAR* path) -> BOOL { return ::SetDllDirectoryW(ww(path)); };
    // Affects library loads in the whole process that do not pass their own search flags, and
    // cannot be undone.
    t.SetDefaultDllDirectories = [](DWORD flags) -> BOOL {
        return ::SetDefaultDllDirectories(flags);
    };

    // Process exit: the runtime's exit, so that exit handlers run.
    t.ExitProcess = [](int code) { std::exit(code); };
    return t;
}

}  // namespace os
