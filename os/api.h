// The platform seam: every Windows interface the tool calls, in Windows' own shape
// (arguments, results, flags and error numbers), as one table of function pointers.
// Backends: os/win32 (the real API), os/posix (Linux console, files, environment,
// clocks) and os/sim (a simulated machine). A binary composes one table at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace os {

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using ULONGLONG = uint64_t;
using HANDLE = void*;
using HKEY = void*;
using HMODULE = void*;
using SC_HANDLE = void*;
using PSID = void*;
using CONFIGRET = uint32_t;
using DEVINST = uint32_t;
using DEVPROPTYPE = uint32_t;
using REGSAM = uint32_t;
using WCHAR = char16_t;

constexpr BOOL TRUE_ = 1;
constexpr BOOL FALSE_ = 0;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Standard handles.
constexpr DWORD STD_INPUT_HANDLE = static_cast<DWORD>(-10);
constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);
constexpr DWORD STD_ERROR_HANDLE = static_cast<DWORD>(-12);

// Error numbers.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD WAIT_TIMEOUT_ERROR = 258;
constexpr DWORD ERROR_OPERATION_ABORTED = 995;
constexpr DWORD ERROR_IO_INCOMPLETE = 996;
constexpr DWORD ERROR_IO_PENDING = 997;
constexpr DWORD ERROR_NO_TOKEN = 1008;
constexpr DWORD ERROR_SERVICE_DOES_NOT_EXIST = 1060;
constexpr DWORD ERROR_SERVICE_EXISTS = 1073;
constexpr DWORD ERROR_NOT_FOUND = 1168;
constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;
constexpr DWORD ERROR_PRIVILEGE_NOT_HELD = 1314;

// Waits.
constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// Files.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD GENERIC_ALL = 0x10000000u;
constexpr DWORD FILE_SHARE_READ = 1;
constexpr DWORD FILE_SHARE_WRITE = 2;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;
constexpr DWORD FILE_TYPE_UNKNOWN = 0;
constexpr DWORD FILE_TYPE_DISK = 1;
constexpr DWORD FILE_TYPE_CHAR = 2;
constexpr DWORD FILE_TYPE_PIPE = 3;

// Registry.
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_READ = 0x20019;
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Service control manager.
constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;
constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;
constexpr DWORD SERVICE_KERNEL_DRIVER = 1;
constexpr DWORD SERVICE_DEMAND_START = 3;
constexpr DWORD SERVICE_ERROR_NORMAL = 1;
constexpr DWORD SERVICE_CONTROL_STOP = 1;
constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_RUNNING = 4;

// Tokens and security.
constexpr DWORD TOKEN_DUPLICATE = 0x0002;
constexpr DWORD TOKEN_QUERY = 0x0008;
constexpr DWORD TOKEN_ADJUST_PRIVILEGES = 0x0020;
constexpr DWORD SecurityImpersonation = 2;
constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr DWORD ACL_REVISION2 = 2;
constexpr DWORD SECURITY_BUILTIN_DOMAIN_RID = 0x20;
constexpr DWORD DOMAIN_ALIAS_RID_ADMINS = 0x220;
constexpr DWORD SE_PRIVILEGE_ENABLED = 2;

// Configuration manager.
constexpr CONFIGRET CR_SUCCESS = 0x00;
constexpr CONFIGRET CR_OUT_OF_MEMORY = 0x02;
constexpr CONFIGRET CR_INVALID_POINTER = 0x03;
constexpr CONFIGRET CR_INVALID_FLAG = 0x04;
constexpr CONFIGRET CR_INVALID_DEVNODE = 0x05;
constexpr CONFIGRET CR_NO_SUCH_DEVNODE = 0x0D;
constexpr CONFIGRET CR_CALL_NOT_IMPLEMENTED = 0x18;
constexpr CONFIGRET CR_FAILURE = 0x13;
constexpr CONFIGRET CR_BUFFER_SMALL = 0x1A;
constexpr CONFIGRET CR_NO_SUCH_VALUE = 0x25;
constexpr ULONG CM_GET_DEVICE_INTERFACE_LIST_PRESENT = 0;
constexpr ULONG CM_GETIDLIST_FILTER_NONE = 0;
constexpr ULONG CM_GETIDLIST_FILTER_PRESENT = 0x100;
constexpr ULONG CM_LOCATE_DEVNODE_NORMAL = 0;
constexpr DEVPROPTYPE DEVPROP_TYPE_EMPTY = 0;
constexpr DEVPROPTYPE DEVPROP_TYPE_UINT32 = 7;
constexpr DEVPROPTYPE DEVPROP_TYPE_GUID = 0xD;
constexpr DEVPROPTYPE DEVPROP_TYPE_STRING = 0x12;

// Processor architectures (GetNativeSystemInfo).
constexpr WORD PROCESSOR_ARCHITECTURE_X86 = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM = 5;
constexpr WORD PROCESSOR_ARCHITECTURE_IA64 = 6;
constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM64 = 12;

// Error mode.
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;

// Library search path.
constexpr DWORD LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x00000800;

// Console control events.
constexpr DWORD CTRL_C_EVENT = 0;
constexpr DWORD CTRL_BREAK_EVENT = 1;

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

struct DEVPROPKEY {
    GUID fmtid;
    ULONG pid;
};

inline bool operator==(const DEVPROPKEY& a, const DEVPROPKEY& b) {
    return a.fmtid == b.fmtid && a.pid == b.pid;
}

// The device property keys the tool reads (values as Windows defines them).
extern const DEVPROPKEY DEVPKEY_Device_DeviceDesc;
extern const DEVPROPKEY DEVPKEY_Device_Manufacturer;
extern const DEVPROPKEY DEVPKEY_Device_DriverVersion;
extern const DEVPROPKEY DEVPKEY_Device_Driver;
extern const DEVPROPKEY DEVPKEY_Device_EnumeratorName;
extern const DEVPROPKEY DEVPKEY_Device_BusNumber;
extern const DEVPROPKEY DEVPKEY_Device_Address;
extern const DEVPROPKEY DEVPKEY_Device_Class;
extern const DEVPROPKEY DEVPKEY_Device_ClassGuid;
extern const DEVPROPKEY DEVPKEY_Device_InstanceId;
extern const DEVPROPKEY DEVPKEY_Device_Parent;
// Device interface and setup classes.
extern const GUID GUID_DEVINTERFACE_NET;
extern const GUID GUID_DEVCLASS_DISPLAY;

struct OVERLAPPED {
    uintptr_t Internal;
    uintptr_t InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};

struct COORD {
    int16_t X;
    int16_t Y;
};

struct SMALL_RECT {
    int16_t Left;
    int16_t Top;
    int16_t Right;
    int16_t Bottom;
};

struct CONSOLE_SCREEN_BUFFER_INFO {
    COORD dwSize;
    COORD dwCursorPosition;
    WORD wAttributes;
    SMALL_RECT srWindow;
    COORD dwMaximumWindowSize;
};

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

struct QUERY_SERVICE_CONFIGA {
    DWORD dwServiceType;
    DWORD dwStartType;
    DWORD dwErrorControl;
    char* lpBinaryPathName;
    char* lpLoadOrderGroup;
    DWORD dwTagId;
    char* lpDependencies;
    char* lpServiceStartName;
    char* lpDisplayName;
};

struct SERVICE_STATUS {
    DWORD dwServiceType;
    DWORD dwCurrentState;
    DWORD dwControlsAccepted;
    DWORD dwWin32ExitCode;
    DWORD dwServiceSpecificExitCode;
    DWORD dwCheckPoint;
    DWORD dwWaitHint;
};

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    DWORD dwNumberOfProcessors;
};

// As Windows lays it out: five ULONGs, then szCSDVersion[128] (276 bytes).
struct RTL_OSVERSIONINFOW {
    ULONG dwOSVersionInfoSize;
    ULONG dwMajorVersion;
    ULONG dwMinorVersion;
    ULONG dwBuildNumber;
    ULONG dwPlatformId;
    WCHAR szCSDVersion[128];
};

// The power capability fields the tool reads (the full record is 76 bytes on Windows).
struct POWER_CAPABILITIES {
    BOOL SystemS1;
    BOOL SystemS2;
    BOOL SystemS3;
    BOOL SystemS4;
    BOOL SystemS5;
    BOOL HiberFilePresent;
};

struct GENERIC_MAPPING {
    DWORD GenericRead;
    DWORD GenericWrite;
    DWORD GenericExecute;
    DWORD GenericAll;
};

// Opaque security objects: the caller provides the memory, sized as on Windows.
constexpr size_t SECURITY_DESCRIPTOR_MIN_LENGTH = 40;
constexpr size_t PRIVILEGE_SET_LENGTH = 20;

using PHANDLER_ROUTINE = BOOL (*)(DWORD ctrlType);
using FARPROC = void (*)();

// One table of the interfaces. Every entry is set by each composed table.
struct Api {
    // --- Console ---
    HANDLE (*GetStdHandle)(DWORD nStdHandle);
    DWORD (*GetFileType)(HANDLE file);
    BOOL (*GetConsoleScreenBufferInfo)(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info);
    BOOL (*SetConsoleTextAttribute)(HANDLE console, WORD attributes);
    // One key without echo, as the runtime's _getch: the key code (3 for Ctrl+C).
    int (*GetKeyNoEcho)();
    BOOL (*SetConsoleCtrlHandler)(PHANDLER_ROUTINE handler, BOOL add);
    // The runtime's standard streams (0 stdin, 1 stdout, 2 stderr).
    FILE* (*StdStream)(int which);

    // --- Files and environment (runtime library and Win32) ---
    DWORD (*GetFileAttributesA)(const char* path);
    BOOL (*SetFileAttributesW)(const WCHAR* path, DWORD attributes);
    // The real, absolute target of a path with every link resolved (GetFinalPathNameByHandle,
    // realpath); 0 and the error in GetLastError when the path or a link target is missing.
    DWORD (*GetFinalPathNameA)(const char* path, char* out, DWORD size);
    char* (*FullPath)(char* out, const char* path, size_t size);   // _fullpath
    int (*Access)(const char* path, int mode);                      // _access
    // _dupenv_s: value allocated with malloc (caller frees), size includes the NUL;
    // an unset variable gives 0 with value null and size 0.
    int (*DupEnv)(char** value, size_t* size, const char* name);
    int (*FOpen)(FILE** stream, const char* path, const char* mode); // fopen_s: errno value
    int (*Remove)(const char* path);
    char* (*GetCwd)(char* out, int size);                           // _getcwd
    BOOL (*DeleteFileW)(const WCHAR* path);
    UINT (*GetWindowsDirectoryW)(WCHAR* buffer, UINT size);
    UINT (*SetErrorMode)(UINT mode);
    DWORD (*GetLastError)();
    void (*SetLastError)(DWORD error);
    // FormatMessage for a system error code in the default language; 0 when there is no text.
    DWORD (*FormatSystemMessage)(DWORD code, char* out, DWORD size);
    DWORD (*GetFileAttributesW)(const WCHAR* path);
    // _wdupenv_s: value allocated with malloc (caller frees), size in characters with the NUL;
    // an unset variable gives 0 with value null and size 0.
    int (*DupEnvW)(WCHAR** value, size_t* size, const WCHAR* name);

    // --- Registry (read only) ---
    LONG (*RegOpenKeyExA)(HKEY key, const char* subKey, DWORD options, REGSAM sam, HKEY* result);
    LONG (*RegQueryValueExA)(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                             DWORD* size);
    LONG (*RegCloseKey)(HKEY key);

    // --- Service control manager ---
    SC_HANDLE (*OpenSCManagerA)(const char* machine, const char* database, DWORD access);
    SC_HANDLE (*OpenServiceA)(SC_HANDLE scm, const char* name, DWORD access);
    SC_HANDLE (*OpenServiceW)(SC_HANDLE scm, const WCHAR* name, DWORD access);
    SC_HANDLE (*CreateServiceW)(SC_HANDLE scm, const WCHAR* name, const WCHAR* displayName,
                                DWORD access, DWORD serviceType, DWORD startType,
                                DWORD errorControl, const WCHAR* binaryPath);
    BOOL (*QueryServiceConfigA)(SC_HANDLE service, QUERY_SERVICE_CONFIGA* config, DWORD size,
                                DWORD* needed);
    BOOL (*QueryServiceStatus)(SC_HANDLE service, SERVICE_STATUS* status);
    BOOL (*StartServiceA)(SC_HANDLE service, DWORD argc, const char** argv);
    BOOL (*ControlService)(SC_HANDLE service, DWORD control, SERVICE_STATUS* status);
    BOOL (*DeleteService)(SC_HANDLE service);
    BOOL (*CloseServiceHandle)(SC_HANDLE handle);

    // --- File version resources (the version library) ---
    DWORD (*GetFileVersionInfoSizeA)(const char* path, DWORD* handle);
    BOOL (*GetFileVersionInfoA)(const char* path, DWORD handle, DWORD size, void* data);
    // Root block "\\" only: the fixed file information inside data.
    BOOL (*VerQueryValueA)(const void* block, const char* subBlock, void** buffer, UINT* length);

    // --- Resources of the running module (RCDATA) ---
    // Finds, loads and locks one resource; null when missing.
    const void* (*LoadModuleResource)(DWORD type, DWORD id, DWORD* size);

    // --- System facts ---
    void (*GetNativeSystemInfo)(SYSTEM_INFO* info);
    BOOL (*IsWow64Process)(HANDLE process, BOOL* wow64);
    BOOL (*Wow64DisableWow64FsRedirection)(void** oldValue);
    BOOL (*Wow64RevertWow64FsRedirection)(void* oldValue);
    HANDLE (*GetCurrentProcess)();
    HANDLE (*GetCurrentThread)();

    // --- Tokens and the access check ---
    BOOL (*OpenThreadToken)(HANDLE thread, DWORD access, BOOL openAsSelf, HANDLE* token);
    BOOL (*OpenProcessToken)(HANDLE process, DWORD access, HANDLE* token);
    BOOL (*DuplicateToken)(HANDLE token, DWORD level, HANDLE* duplicate);
    // The Administrators group (builtin domain, alias admins).
    BOOL (*AllocateAdministratorsSid)(PSID* sid);
    DWORD (*GetLengthSid)(PSID sid);
    void* (*FreeSid)(PSID sid);
    BOOL (*InitializeSecurityDescriptor)(void* descriptor, DWORD revision);
    BOOL (*InitializeAcl)(void* acl, DWORD length, DWORD revision);
    BOOL (*AddAccessAllowedAce)(void* acl, DWORD revision, DWORD access, PSID sid);
    BOOL (*SetSecurityDescriptorDacl)(void* descriptor, BOOL present, void* acl, BOOL defaulted);
    BOOL (*SetSecurityDescriptorGroup)(void* descriptor, PSID group, BOOL defaulted);
    BOOL (*SetSecurityDescriptorOwner)(void* descriptor, PSID owner, BOOL defaulted);
    BOOL (*IsValidSecurityDescriptor)(void* descriptor);
    BOOL (*AccessCheck)(void* descriptor, HANDLE token, DWORD desired,
                        const GENERIC_MAPPING* mapping, void* privileges, DWORD* privilegesLength,
                        DWORD* granted, BOOL* accessStatus);
    BOOL (*EnableShutdownPrivilege)(HANDLE token);   // LookupPrivilegeValue + AdjustTokenPrivileges

    // --- Power management and shutdown ---
    BOOL (*GetPwrCapabilities)(POWER_CAPABILITIES* caps);
    BOOL (*SetSuspendState)(BOOL hibernate, BOOL force, BOOL wakeupEventsDisabled);
    BOOL (*InitiateSystemShutdownExA)(const char* machine, const char* message, DWORD timeout,
                                      BOOL forceAppsClosed, BOOL reboot, DWORD reason);

    // --- Configuration manager ---
    CONFIGRET (*CM_Get_Device_Interface_List_SizeW)(ULONG* length, const GUID* cls,
                                                    const WCHAR* deviceId, ULONG flags);
    CONFIGRET (*CM_Get_Device_Interface_ListW)(const GUID* cls, const WCHAR* deviceId,
                                               WCHAR* buffer, ULONG length, ULONG flags);
    CONFIGRET (*CM_Get_Device_ID_List_SizeW)(ULONG* length, const WCHAR* filter, ULONG flags);
    CONFIGRET (*CM_Get_Device_ID_ListW)(const WCHAR* filter, WCHAR* buffer, ULONG length,
                                        ULONG flags);
    CONFIGRET (*CM_Locate_DevNodeW)(DEVINST* node, const WCHAR* deviceId, ULONG flags);
    CONFIGRET (*CM_Get_DevNode_PropertyW)(DEVINST node, const DEVPROPKEY* key, DEVPROPTYPE* type,
                                          BYTE* buffer, ULONG* size, ULONG flags);
    CONFIGRET (*CM_Get_Device_Interface_PropertyW)(const WCHAR* interfacePath,
                                                   const DEVPROPKEY* key, DEVPROPTYPE* type,
                                                   BYTE* buffer, ULONG* size, ULONG flags);

    // --- Process heap (the device ID list lives there) ---
    void* (*HeapAllocZeroed)(size_t bytes);
    BOOL (*HeapFree)(void* block);

    // --- Firmware tables: the module and export lookup in front of the call ---
    HMODULE (*GetModuleHandleA)(const char* name);
    FARPROC (*GetProcAddress)(HMODULE module, const char* name);
    // Called through the pointer GetProcAddress returned for "GetSystemFirmwareTable".
    using GetSystemFirmwareTableFn = UINT (*)(DWORD provider, DWORD tableId, void* buffer,
                                              DWORD size);
    // RtlGetVersion, as looked up in "ntdll".
    using RtlGetVersionFn = LONG (*)(RTL_OSVERSIONINFOW* info);

    // --- Device I/O with overlapped waits ---
    HANDLE (*CreateFileW)(const WCHAR* path, DWORD access, DWORD share, void* security,
                          DWORD disposition, DWORD flags, HANDLE templ);
    HANDLE (*CreateEventA)(void* security, BOOL manualReset, BOOL initialState, const char* name);
    BOOL (*WriteFile)(HANDLE file, const void* data, DWORD size, DWORD* written,
                      OVERLAPPED* overlapped);
    BOOL (*ReadFile)(HANDLE file, void* data, DWORD size, DWORD* read, OVERLAPPED* overlapped);
    BOOL (*DeviceIoControl)(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out,
                            DWORD outSize, DWORD* returned, OVERLAPPED* overlapped);
    DWORD (*WaitForSingleObject)(HANDLE handle, DWORD milliseconds);
    BOOL (*CancelIoEx)(HANDLE file, OVERLAPPED* overlapped);
    BOOL (*GetOverlappedResult)(HANDLE file, OVERLAPPED* overlapped, DWORD* transferred,
                                BOOL wait);
    BOOL (*CloseHandle)(HANDLE handle);

    // --- Sleep and clock ---
    void (*Sleep)(DWORD milliseconds);
    ULONGLONG (*GetTickCount64)();
    // Seconds since 1970-01-01 UTC and milliseconds (GetSystemTimeAsFileTime).
    void (*GetSystemTimeUtc)(int64_t* seconds, uint32_t* milliseconds);

    // --- Processor identification ---
    void (*Cpuid)(uint32_t leaf, uint32_t subLeaf, uint32_t regs[4]);

    // --- Library search path ---
    BOOL (*SetDllDirectoryW)(const WCHAR* path);
    BOOL (*SetDefaultDllDirectories)(DWORD flags);

    // --- Process exit (exit handlers run) ---
    void (*ExitProcess)(int code);
};

// The table in force. Set once at start-up by the binary (or by a test).
Api& api();
void setApi(const Api& table);

// A table with every entry set to a stub that fails the Windows way (FALSE / invalid handle /
// CR_CALL_NOT_IMPLEMENTED) with ERROR_NOT_SUPPORTED; backends start from it and fill what they have.
Api unsupportedApi();

}  // namespace os
