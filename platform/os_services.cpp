/*
 * Asks Windows about the running system and starts a few power actions, with system calls going
 * through the function table that os::api() returns. The adapter path runs from
 * getWirelessVersions through findWirelessAdapter to readHardwareVersion, which turns a device
 * node into a registry path for platform_readRegistryValue; readRegistryWord uses the same reader.
 * The functions that hold several handles or buffers leave early with break and release them in
 * one place at the end, so a new exit has to take the same way out.
 */
#include "platform/os_services.h"

#include <cstdlib>
#include <cstring>

#include "foundation/bytes.h"
#include "foundation/catalogue.h"
#include "foundation/memutils.h"
#include "foundation/messaging.h"
#include "foundation/strutils.h"
#include "os/api.h"

namespace {

constexpr StringId kStringOsVersion = 37;
constexpr WarningId kWarnResetNeeded = 10;
constexpr WarningId kWarnAdjustPrivileges = 27;
constexpr WarningId kWarnShutdown = 28;
constexpr WarningId kWarnOpenToken = 34;

constexpr const char* kWinPEKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\WinPE";
constexpr char16_t kClassKeyPrefix[] = u"SYSTEM\\CurrentControlSet\\Control\\Class\\";
constexpr const char* kHardwareVersionValue = "HardwareVersion";

// Property buffer sizes in bytes.
constexpr uint32_t kInstanceIdBytes = 400;
constexpr uint32_t kTextPropertyBytes = 2048;
constexpr uint32_t kDriverKeyBytes = 520;
constexpr uint32_t kRegistryPathChars = 260;
constexpr uint32_t kRegistryWordBytes = 260;
constexpr uint32_t kOsVersionInfoBytes = 284;

// Access check against the private descriptor.
constexpr os::DWORD kAccessRead = 1;
constexpr os::DWORD kAccessWrite = 2;
// The 8-byte ACL header plus the 8 bytes of an access-allowed entry that come before its SID.
constexpr os::DWORD kAclHeaderAndAce = 16;

constexpr os::DWORD kShutdownReasonPlanned = 0x80000000u;

size_t length16(const char16_t* text, size_t max) {
    size_t n = 0;
    while (n < max && text[n] != 0) ++n;
    return n;
}

// Whether an ASCII needle occurs in a wide text (as written, no case folding).
bool contains16(const char16_t* text, const char* needle) {
    const size_t needleLength = strlen(needle);
    for (size_t i = 0; text[i] != 0; ++i) {
        // The text's NUL matches no needle character and stops the compare, so text[i + k] stays
        // within the text even near its end.
        size_t k = 0;
        while (k < needleLength && text[i + k] == static_cast<char16_t>(needle[k])) ++k;
        if (k == needleLength) return true;
    }
    return false;
}

void lower16(char16_t* text) {
    for (; *text != 0; ++text)
        if (*text >= u'A' && *text <= u'Z') *text = static_cast<char16_t>(*text + 32);
}

// One text property of a device node into a buffer of bytes / 2 + 1 wide characters.
bool readNodeText(os::DEVINST node, const os::DEVPROPKEY* key, char16_t* buffer, uint32_t bytes) {
    // The clearing covers the one character beyond bytes, which the call is not told about: with
    // 520 bytes, characters 0 to 259 may be filled and character 260 stays NUL.
    memset(buffer, 0, bytes + sizeof(char16_t));
    os::DEVPROPTYPE type = 0;
    os::ULONG size = bytes;
    return os::api().CM_Get_DevNode_PropertyW(node, key, &type, reinterpret_cast<os::BYTE*>(buffer),
                                              &size, 0) == os::CR_SUCCESS;
}

struct AdapterScan {
    char16_t* list = nullptr;
    os::HANDLE device = os::INVALID_HANDLE_VALUE;
};

void closeDevice(AdapterScan* scan) {
    if (scan->device != os::INVALID_HANDLE_VALUE) os::api().CloseHandle(scan->device);
    scan->device = os::INVALID_HANDLE_VALUE;
}

// The present network adapter interfaces as a list of paths ending in an empty one.
char16_t* fetchAdapterList(os::ULONG* chars) {
    os::Api& api = os::api();
    // Adapters can appear between the size query and the fetch. The fetch then reports
    // CR_BUFFER_SMALL and the loop asks for the size again.
    for (;;) {
        os::ULONG length = 0;
        if (api.CM_Get_Device_Interface_List_SizeW(&length, &os::GUID_DEVINTERFACE_NET, nullptr,
                                                   os::CM_GET_DEVICE_INTERFACE_LIST_PRESENT) !=
            os::CR_SUCCESS)
            return nullptr;
        // Two spare characters keep the list terminated whatever the call leaves in it.
        auto* list = static_cast<char16_t*>(
            memutils_allocZeroed((static_cast<size_t>(length) + 2) * sizeof(char16_t)));
        if (list == nullptr) return nullptr;
        os::CONFIGRET cr = api.CM_Get_Device_Interface_ListW(
            &os::GUID_DEVINTERFACE_NET, nullptr, list, length,
            os::CM_GET_DEVICE_INTERFACE_LIST_PRESENT);
        if (cr == os::CR_SUCCESS) {
            *chars = length;
            return list;
        }
        memutils_free(list);
        if (cr != os::CR_BUFFER_SMALL) return nullptr;
    }
}

// The adapter's hardware version from its class key; true when read.
bool readHardwareVersion(os::DEVINST node, char* hardwareVersion, uint32_t hardwareSize) {
    char16_t driverKey[kDriverKeyBytes / 2 + 1];
    // The property holds the key's place below the class key, in the form {class GUID}\0001, so
    // joining it to the prefix gives the adapter's own class key.
    if (!readNodeText(node, &os::DEVPKEY_Device_Driver, driverKey, kDriverKeyBytes)) return false;
    // The joined path must fit the registry path with its NUL: a longer one is never cut.
    char16_t joined[kRegistryPathChars];
    const size_t prefixLength = length16(kClassKeyPrefix, kRegistryPathChars);
    const size_t keyLength = length16(driverKey, kDriverKeyBytes / 2);
    // The prefix has 39 characters and a key of the usual form 43, so 39 + 43 + 1 = 83 of the 260
    // places are used; the longest key that passes has 220.
    if (prefixLength + keyLength + 1 > sizeof(joined) / sizeof(joined[0])) return false;
    memcpy(joined, kClassKeyPrefix, prefixLength * sizeof(char16_t));
    memcpy(joined + prefixLength, driverKey, keyLength * sizeof(char16_t));
    joined[prefixLength + keyLength] = 0;
    char path[kRegistryPathChars] = {};
    ErrorRecord record{};
    if (strutils_compose(&record, path, sizeof(path), sizeof(path) - 1, "%S",
                         static_cast<const char16_t*>(joined)) != STATUS_SUCCESS)
        return false;
    uint32_t valueSize = 0;
    return platform_readRegistryValue(path, kHardwareVersionValue, hardwareVersion, hardwareSize,
                                      &valueSize) == os::ERROR_SUCCESS;
}

}  // namespace

uint32_t platform_readRegistryValue(const char* keyPath, const char* valueName, char* buffer,
                                    uint32_t size, uint32_t* valueSize) {
    if (keyPath == nullptr || valueName == nullptr || buffer == nullptr || size == 0 ||
        valueSize == nullptr)
        return os::ERROR_INVALID_PARAMETER;
    os::Api& api = os::api();
    memset(buffer, 0, size);
    *valueSize = 0;
    os::HKEY key = nullptr;
    os::LONG rc = api.RegOpenKeyExA(os::HKEY_LOCAL_MACHINE, keyPath, 0, os::KEY_QUERY_VALUE, &key);
    if (rc != 0) return static_cast<uint32_t>(rc);
    os::DWORD type = 0;
    os::DWORD bytes = size;
    rc = api.RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<os::BYTE*>(buffer),
                              &bytes);
    api.RegCloseKey(key);
    if (rc == 0 && bytes > size) rc = static_cast<os::LONG>(os::ERROR_MORE_DATA);
    // The text must end inside the buffer: a value that fills it without a NUL does not fit.
    if (rc == 0 && bytes == size && buffer[size - 1] != 0)
        rc = static_cast<os::LONG>(os::ERROR_MORE_DATA);
    if (rc != 0) {
        memset(buffer, 0, size);
        return static_cast<uint32_t>(rc);
    }
    // Registry text may be stored without its NUL. Four such bytes in a 10-byte buffer get one at
    // index 4; when bytes equals size, the check above has already found a NUL in the last byte.
    if (bytes < size) buffer[bytes] = 0;
    *valueSize = bytes;
    return os::ERROR_SUCCESS;
}

// Builds a private security descriptor that grants access to the Administrators group alone and
// lets Windows check the caller's token against it. In a filtered, non-elevated token the group
// can only deny, so a member without elevation gets 0. A failure at any step gives 0 as well.
uint32_t isUserAdmin() {
    os::Api& api = os::api();
    const os::DWORD access = os::TOKEN_DUPLICATE | os::TOKEN_QUERY;
    os::HANDLE token = nullptr;
    os::HANDLE impersonation = nullptr;
    os::PSID sid = nullptr;
    void* descriptor = nullptr;
    void* acl = nullptr;
    uint32_t result = 0;

    do {
        // The thread's token comes first, so a thread that impersonates somebody is judged as that
        // user. ERROR_NO_TOKEN means it does not impersonate, and the process token is used; other
        // errors end the check.
        if (!api.OpenThreadToken(api.GetCurrentThread(), access, os::TRUE_, &token)) {
            token = nullptr;
            if (api.GetLastError() != os::ERROR_NO_TOKEN) break;
            if (!api.OpenProcessToken(api.GetCurrentProcess(), access, &token)) {
                token = nullptr;
                break;
            }
        }
        // AccessCheck accepts an impersonation token only, and a process token is a primary one.
        if (!api.DuplicateToken(token, os::SecurityImpersonation, &impersonation)) {
            impersonation = nullptr;
            break;
        }
        if (!api.AllocateAdministratorsSid(&sid)) {
            sid = nullptr;
            break;
        }
        descriptor = memutils_allocZeroed(os::SECURITY_DESCRIPTOR_MIN_LENGTH);
        if (descriptor == nullptr) break;
        // The SID lies inside the entry, so its length is added: the Administrators SID takes 16
        // bytes, which makes 16 + 16 = 32.
        const os::DWORD aclSize = api.GetLengthSid(sid) + kAclHeaderAndAce;
        acl = memutils_allocZeroed(aclSize);
        if (acl == nullptr) break;
        if (!api.InitializeSecurityDescriptor(descriptor, os::SECURITY_DESCRIPTOR_REVISION)) break;
        if (!api.InitializeAcl(acl, aclSize, os::ACL_REVISION2)) break;
        if (!api.AddAccessAllowedAce(acl, os::ACL_REVISION2, kAccessRead | kAccessWrite, sid))
            break;
        // The descriptor keeps pointers to the list and the SID instead of copies, so both must
        // stay allocated until AccessCheck has run.
        if (!api.SetSecurityDescriptorDacl(descriptor, os::TRUE_, acl, os::FALSE_)) break;
        // AccessCheck rejects a descriptor that lacks an owner or a group, hence the same SID in
        // both places.
        if (!api.SetSecurityDescriptorGroup(descriptor, sid, os::FALSE_)) break;
        if (!api.SetSecurityDescriptorOwner(descriptor, sid, os::FALSE_)) break;
        if (!api.IsValidSecurityDescriptor(descriptor)) break;

        const os::GENERIC_MAPPING mapping = {kAccessRead, kAccessWrite, 0,
                                             kAccessRead | kAccessWrite};
        alignas(8) uint8_t privileges[os::PRIVILEGE_SET_LENGTH] = {};
        os::DWORD privilegesLength = sizeof(privileges);
        os::DWORD granted = 0;
        os::BOOL accessStatus = os::FALSE_;
        if (!api.AccessCheck(descriptor, impersonation, kAccessRead, &mapping, privileges,
                             &privilegesLength, &granted, &accessStatus))
            break;
        result = accessStatus ? 1 : 0;
    } while (false);

    memutils_free(acl);
    memutils_free(descriptor);
    if (sid != nullptr) api.FreeSid(sid);
    if (impersonation != nullptr) api.CloseHandle(impersonation);
    if (token != nullptr) api.CloseHandle(token);
    return result;
}

// The presence of the key is the answer and no value in it is read. Failure to open it, for
// whatever reason, counts as not being WinPE.
uint32_t isWinPE() {
    os::HKEY key = nullptr;
    if (os::api().RegOpenKeyExA(os::HKEY_LOCAL_MACHINE, kWinPEKey, 0, os::KEY_READ, &key) != 0)
        return 0;
    os::api().RegCloseKey(key);
    return 1;
}

uint32_t isWinPEEnvironment() { return isWinPE(); }

// Walks the present adapters and settles on the first whose description names a Norvik wireless
// device and whose manufacturer matches. The buffers may be left unwritten when the walk ends
// early, so they should hold empty text on entry: getWirelessVersions judges them by their first
// byte.
int findWirelessAdapter(char* hardwareVersion, uint32_t hardwareSize, char* driverVersion,
                        uint32_t driverSize) {
    if (hardwareVersion == nullptr || driverVersion == nullptr || hardwareSize == 0 ||
        driverSize == 0)
        return 0;
    os::Api& api = os::api();
    AdapterScan scan;
    os::ULONG chars = 0;
    scan.list = fetchAdapterList(&chars);
    if (scan.list == nullptr) return 0;

    int result = 0;
    // The paths lie one after the other, each with its NUL: in A, NUL, B, C, NUL, NUL the walk
    // goes from index 0 to 2 to 5, where the empty path ends it.
    for (char16_t* path = scan.list; *path != 0; path += length16(path, chars) + 1) {
        scan.device = api.CreateFileW(path, os::GENERIC_READ | os::GENERIC_WRITE,
                                      os::FILE_SHARE_READ | os::FILE_SHARE_WRITE, nullptr,
                                      os::OPEN_EXISTING, os::FILE_FLAG_OVERLAPPED, nullptr);
        if (scan.device == os::INVALID_HANDLE_VALUE) continue;

        char16_t instanceId[kInstanceIdBytes / 2 + 1] = {};
        os::DEVPROPTYPE type = 0;
        os::ULONG size = kInstanceIdBytes;
        // Unlike a failed open, a failed property or node lookup from here on ends the whole walk
        // with result 0.
        if (api.CM_Get_Device_Interface_PropertyW(path, &os::DEVPKEY_Device_InstanceId, &type,
                                                  reinterpret_cast<os::BYTE*>(instanceId), &size,
                                                  0) != os::CR_SUCCESS)
            break;
        os::DEVINST node = 0;
        if (api.CM_Locate_DevNodeW(&node, instanceId, os::CM_LOCATE_DEVNODE_NORMAL) !=
            os::CR_SUCCESS)
            break;
        char16_t text[kTextPropertyBytes / 2 + 1];
        if (!readNodeText(node, &os::DEVPKEY_Device_DeviceDesc, text, kTextPropertyBytes)) break;
        // Lowered first because contains16 compares exactly; the needles below must therefore be
        // in lower case.
        lower16(text);
        if ((!contains16(text, "wireless") && !contains16(text, "wi-fi")) ||
            !contains16(text, "norvik")) {
            closeDevice(&scan);
            continue;
        }
        if (!readNodeText(node, &os::DEVPKEY_Device_Manufacturer, text, kTextPropertyBytes)) break;
        // The buffer now holds the manufacturer in its own spelling, so this match depends on the
        // capital N.
        if (!contains16(text, "Norvik")) {
            closeDevice(&scan);
            continue;
        }

        // This adapter ends the walk.
        if (!readNodeText(node, &os::DEVPKEY_Device_DriverVersion, text, kTextPropertyBytes)) break;
        ErrorRecord record{};
        // A failed conversion is remembered and does not end the walk here, so the hardware
        // version is still read and can be shown without the driver version. Result 1 needs both.
        bool driverRead = driverSize > 1 &&
                          strutils_compose(&record, driverVersion, driverSize, driverSize - 1,
                                           "%S", static_cast<const char16_t*>(text)) == STATUS_SUCCESS;
        if (!readHardwareVersion(node, hardwareVersion, hardwareSize)) break;
        result = driverRead ? 1 : 0;
        break;
    }
    closeDevice(&scan);
    memutils_free(scan.list);
    return result;
}

StatusCode getWirelessVersions(char* hardwareVersion, uint32_t hardwareSize, char* driverVersion,
                               uint32_t driverSize) {
    if (hardwareVersion == nullptr || driverVersion == nullptr || hardwareSize == 0 ||
        driverSize == 0)
        return STATUS_INTERNAL;
    const bool found = findWirelessAdapter(hardwareVersion, hardwareSize, driverVersion, driverSize);
    StatusCode status = found ? STATUS_SUCCESS : STATUS_INTERNAL;
    ErrorRecord record{};
    // This copy's status replaces the one from the search, while the copy below changes the status
    // just when it is still success. An adapter that was not found can thus end in STATUS_SUCCESS
    // with placeholder texts.
    if (hardwareVersion[0] == 0)
        status = strutils_copy(&record, hardwareVersion, hardwareSize, getString(STR_NOT_AVAILABLE));
    if (driverVersion[0] == 0) {
        StatusCode copied =
            strutils_copy(&record, driverVersion, driverSize, getString(STR_NOT_AVAILABLE));
        if (status == STATUS_SUCCESS) status = copied;
    }
    return status;
}

// Goes from the service name to its configuration, from there to the path of the executable, and
// reads the fixed block of that file's version resource. A failure on the way gives
// STATUS_INTERNAL and passes through the same cleanup.
StatusCode getServiceFileVersion(char* buffer, uint32_t size, const char* serviceName) {
    if (buffer == nullptr || serviceName == nullptr || size == 0) return STATUS_INTERNAL;
    os::Api& api = os::api();
    os::SC_HANDLE manager = nullptr;
    os::SC_HANDLE service = nullptr;
    void* config = nullptr;
    void* versionInfo = nullptr;
    StatusCode status = STATUS_INTERNAL;

    do {
        manager = api.OpenSCManagerA(nullptr, nullptr, os::SC_MANAGER_ALL_ACCESS);
        if (manager == nullptr) break;
        service = api.OpenServiceA(manager, serviceName, os::SERVICE_ALL_ACCESS);
        if (service == nullptr) break;
        os::DWORD needed = 0;
        // A call without a buffer is expected to fail and to report the size in needed; success or
        // another error is treated as a failure.
        if (api.QueryServiceConfigA(service, nullptr, 0, &needed) ||
            api.GetLastError() != os::ERROR_INSUFFICIENT_BUFFER)
            break;
        if (needed < sizeof(os::QUERY_SERVICE_CONFIGA)) needed = sizeof(os::QUERY_SERVICE_CONFIGA);
        config = memutils_allocZeroed(needed);
        if (config == nullptr) break;
        auto* serviceConfig = static_cast<os::QUERY_SERVICE_CONFIGA*>(config);
        if (!api.QueryServiceConfigA(service, serviceConfig, needed, &needed)) break;
        char* path = serviceConfig->lpBinaryPathName;
        if (path == nullptr) break;
        // Paths with blanks are often stored in quotes, which are not part of the file name: a
        // quoted C:\a b\c.exe loses the quote at both ends. The change is made in the local copy
        // of the configuration.
        if (path[0] == '"') {
            ++path;
            size_t length = strlen(path);
            if (length > 0 && path[length - 1] == '"') path[length - 1] = 0;
        }
        os::DWORD handle = 0;
        os::DWORD infoSize = api.GetFileVersionInfoSizeA(path, &handle);
        if (infoSize == 0) break;
        versionInfo = memutils_allocZeroed(infoSize);
        if (versionInfo == nullptr) break;
        if (!api.GetFileVersionInfoA(path, handle, infoSize, versionInfo)) break;
        void* fixed = nullptr;
        os::UINT fixedLength = 0;
        if (!api.VerQueryValueA(versionInfo, "\\", &fixed, &fixedLength) || fixed == nullptr ||
            fixedLength < sizeof(os::VS_FIXEDFILEINFO))
            break;
        os::VS_FIXEDFILEINFO info;
        memcpy(&info, fixed, sizeof(info));
        // Each version part is an unsigned 16-bit number.
        const unsigned a = info.dwProductVersionMS >> 16, b = info.dwProductVersionMS & 0xFFFF;
        // The high half comes before the low half: MS 0x00010002 and LS 0x00030004 give 1.2.3.4.
        const unsigned c = info.dwProductVersionLS >> 16, d = info.dwProductVersionLS & 0xFFFF;
        ErrorRecord record{};
        // Four parts of at most five digits and three dots make 23 characters, so a buffer of 24
        // bytes holds every version; below 2 bytes there is no room for text.
        if (size < 2 ||
            strutils_compose(&record, buffer, size, size - 1, "%hu.%hu.%hu.%hu", a, b, c, d) != STATUS_SUCCESS)
            break;
        status = STATUS_SUCCESS;
    } while (false);

    // The path points into config, so config may go only after the version calls are done.
    memutils_free(versionInfo);
    memutils_free(config);
    if (service != nullptr) api.CloseServiceHandle(service);
    if (manager != nullptr) api.CloseServiceHandle(manager);
    return status;
}

StatusCode getXanduServiceVersion(char* buffer, uint32_t size) {
    return getServiceFileVersion(buffer, size, XANDU_SERVICE_NAME);
}

StatusCode checkOsVersion() {
    os::Api& api = os::api();
    os::HMODULE ntdll = api.GetModuleHandleA("ntdll");
    if (ntdll == nullptr) return STATUS_INTERNAL;
    // RtlGetVersion reports the real version, whereas GetVersionEx answers according to the
    // program's manifest.
    auto getVersion =
        reinterpret_cast<os::Api::RtlGetVersionFn>(api.GetProcAddress(ntdll, "RtlGetVersion"));
    if (getVersion == nullptr) return STATUS_FPF_NOT_WRITTEN;
    // The extended information block (284 bytes); its first part is the basic one.
    union {
        os::RTL_OSVERSIONINFOW info;
        uint8_t bytes[kOsVersionInfoBytes];
    } block{};
    block.info.dwOSVersionInfoSize = kOsVersionInfoBytes;
    // Windows 10 and 11 both report major version 10; 8.1 reports 6.3 and is refused.
    if (getVersion(&block.info) != 0 || block.info.dwMajorVersion != 10) return STATUS_FPF_NOT_WRITTEN;
    messaging_printMessage(nullptr, MSG_VERBOSE, kStringOsVersion, 10, 0);
    return STATUS_SUCCESS;
}

// Opens the process token, enables the shutdown privilege in it, then requests the restart; the
// order matters because the request is checked against the privilege. The request sets a delay of
// one second, does not force programs to close, and restarts instead of powering off. The step
// that fails prints its own warning, followed by a general one.
StatusCode rebootSystem(const char* message) {
    if (message == nullptr) return STATUS_INTERNAL;
    os::Api& api = os::api();
    os::HANDLE token = nullptr;
    bool failed = true;
    if (!api.OpenProcessToken(api.GetCurrentProcess(), os::TOKEN_ADJUST_PRIVILEGES | os::TOKEN_QUERY,
                              &token)) {
        token = nullptr;
        messaging_printMessage(nullptr, MSG_WARNING, kWarnOpenToken,
                               static_cast<int>(api.GetLastError()));
    } else if (!api.EnableShutdownPrivilege(token)) {
        messaging_printMessage(nullptr, MSG_WARNING, kWarnAdjustPrivileges,
                               static_cast<int>(api.GetLastError()));
    } else if (!api.InitiateSystemShutdownExA(nullptr, message, 1, os::FALSE_, os::TRUE_,
                                              kShutdownReasonPlanned)) {
        messaging_printMessage(nullptr, MSG_WARNING, kWarnShutdown, getLastErrorText());
    } else {
        failed = false;
    }
    if (token != nullptr) api.CloseHandle(token);
    if (!failed) return STATUS_SUCCESS;
    messaging_printMessage(nullptr, MSG_WARNING, kWarnResetNeeded);
    return static_cast<StatusCode>(kWarnResetNeeded);
}

// Accepts a number stored as text or as raw bytes: decimal or hexadecimal text is tried first, the
// bytes themselves come second.
StatusCode readRegistryWord(const char* keyPath, const char* valueName, uint16_t* out) {
    if (keyPath == nullptr || valueName == nullptr || out == nullptr) return STATUS_INTERNAL;
    *out = 0;
    char value[kRegistryWordBytes + 1] = {};
    uint32_t valueSize = 0;
    if (platform_readRegistryValue(keyPath, valueName, value, sizeof(value), &valueSize) != 0 ||
        valueSize == 0)
        return STATUS_INTERNAL;
    // The text 0x1F is read in base 16 and gives 31, while 1234 is read in base 10; strtoul skips
    // the 0x prefix itself.
    const bool hex = valueSize >= 3 && (value[1] == 'x' || value[1] == 'X');
    const unsigned long number = strtoul(value, nullptr, hex ? 16 : 10);
    // Bytes that are no digits make strtoul return 0, which leads to the raw reading: a single
    // byte 0x07 gives 7.
    if ((number & 0xFFFF) != 0) {
        *out = static_cast<uint16_t>(number);
    } else if (valueSize == 1) {
        *out = static_cast<uint8_t>(value[0]);
    } else {
        *out = bytes_u16(value, sizeof value, 0);
    }
    return STATUS_SUCCESS;
}

// The first argument picks hibernation over sleep, the others leave programs unforced and wake
// events enabled. A failure gives STATUS_CHANGE_PERMISSION whatever its cause.
StatusCode hibernateSystem() {
    return os::api().SetSuspendState(os::TRUE_, os::FALSE_, os::FALSE_) ? STATUS_SUCCESS : STATUS_CHANGE_PERMISSION;
}

// The numbers 1 to 5 stand for the power states S1 to S5; another number counts as supported once
// the query succeeds. The static block is overwritten by each call.
StatusCode isSleepStateSupported(int state) {
    static os::POWER_CAPABILITIES capabilities;
    if (!os::api().GetPwrCapabilities(&capabilities)) return STATUS_INTERNAL;
    bool supported = true;
    switch (state) {
        case 1: supported = capabilities.SystemS1; break;
        case 2: supported = capabilities.SystemS2; break;
        case 3: supported = capabilities.SystemS3; break;
        // S4 writes memory to the hibernation file, so firmware support without that file is not
        // enough.
        case 4: supported = capabilities.SystemS4 && capabilities.HiberFilePresent; break;
        case 5: supported = capabilities.SystemS5; break;
        default: break;
    }
    return supported ? STATUS_SUCCESS : STATUS_INTERNAL;
}

int64_t toInt64(int value) { return static_cast<int64_t>(value); }
