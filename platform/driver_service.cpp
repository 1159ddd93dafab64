/*
 * Puts a kernel driver stored as a module resource on disk, registers and starts it as a
 * demand-start service, and opens its device; the reverse path stops and deletes the service and
 * removes the file. loadZorbitDriver first clears out a running instance, then calls
 * installZorbitService, which extracts the file before it touches the service manager.
 * unloadZorbitDriver closes the device and hands over to removeZorbitService. The two directions
 * share one flag, g_fallbackFolder, which tells removal where installation put the file. Functions
 * report failure through a StatusCode, and the first error met is generally the one kept.
 */
#include "platform/driver_service.h"

#include <cstdlib>
#include <cstring>

namespace {

// Starts with a backslash because the Windows directory is normally returned without a trailing
// one.
constexpr const char16_t* kDriversFolder = u"\\System32\\Drivers\\";
constexpr const char16_t* kFallbackVariable = u"SystemTemp";

// 1 once installZorbitService has turned to the fallback folder. removeZorbitService rebuilds the
// file path from it, so it must keep its value between install and removal; only zorbit_resetState
// clears it.
int g_fallbackFolder = 0;

// Counts UTF-16 code units without the NUL, so a surrogate pair counts as two, which is what the
// buffer arithmetic needs.
size_t length16(const char16_t* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// Appends text to path (length so far *used); false when the result and its NUL exceed the
// path's 260 characters.
bool append16(char16_t* path, size_t* used, const char16_t* text) {
    const size_t n = length16(text);
    // The 1 is for the NUL: with 250 units used, 9 more give 260 and fit, while 10 give 261 and
    // are refused. On refusal path and *used stay unchanged.
    if (*used + n + 1 > ZORBIT_PATH_CHARS) return false;
    memcpy(path + *used, text, n * sizeof(char16_t));
    *used += n;
    path[*used] = 0;
    return true;
}

bool supportedArchitecture(os::WORD architecture) {
    return architecture == os::PROCESSOR_ARCHITECTURE_X86 ||
           architecture == os::PROCESSOR_ARCHITECTURE_IA64 ||
           architecture == os::PROCESSOR_ARCHITECTURE_AMD64;
}

os::WORD nativeArchitecture() {
    os::SYSTEM_INFO info{};
    // A zeroed field would read as x86, whose constant is 0. With 0xFFFF preset, a call that
    // leaves the field alone ends in a value that supportedArchitecture refuses.
    info.wProcessorArchitecture = 0xFFFF;
    os::api().GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture;
}

// The driver file's path in the drivers folder or in the "SystemTemp" folder.
StatusCode buildDriverPath(char16_t* path, int useFallbackFolder) {
    os::Api& api = os::api();
    size_t used = 0;
    path[0] = 0;
    if (useFallbackFolder) {
        os::WCHAR* value = nullptr;
        size_t size = 0;
        // An unset variable can come back as success with a null value, so both are tested. The
        // buffer belongs to this function and is freed on both paths.
        if (api.DupEnvW(&value, &size, kFallbackVariable) != 0 || value == nullptr) {
            free(value);
            return STATUS_DRIVER_PATH;
        }
        bool fits = append16(path, &used, value) && append16(path, &used, u"\\");
        free(value);
        if (!fits) return STATUS_DRIVER_PATH;
    } else {
        os::UINT length = api.GetWindowsDirectoryW(path, ZORBIT_PATH_CHARS);
        // Zero means failure. When the buffer is too small the call returns the size it needs, so
        // a length of 260 or more means path holds no usable text.
        if (length == 0 || length >= ZORBIT_PATH_CHARS) {
            path[0] = 0;
            return STATUS_DRIVER_PATH;
        }
        used = length;
        path[used] = 0;
        if (!append16(path, &used, kDriversFolder)) return STATUS_DRIVER_PATH;
    }
    if (!append16(path, &used, ZORBIT_DRIVER_FILE)) return STATUS_DRIVER_PATH;
    return STATUS_SUCCESS;
}

// Switches the file system redirection off for a 32-bit process on an x64 machine.
StatusCode disableRedirection(void** oldValue, bool* disabled) {
    os::Api& api = os::api();
    *disabled = false;
    // Redirection matters where a 32-bit process would have System32 mapped to SysWOW64. A 32-bit
    // process on x86 leaves here, and a 64-bit one leaves at the wow64 test; both get success with
    // *disabled false, and then oldValue must not be used for a revert.
    if (nativeArchitecture() != os::PROCESSOR_ARCHITECTURE_AMD64) return STATUS_SUCCESS;
    os::BOOL wow64 = os::FALSE_;
    if (!api.IsWow64Process(api.GetCurrentProcess(), &wow64)) return STATUS_DRIVER_WOW64;
    if (!wow64) return STATUS_SUCCESS;
    if (!api.Wow64DisableWow64FsRedirection(oldValue)) return STATUS_DRIVER_WOW64;
    *disabled = true;
    return STATUS_SUCCESS;
}

// Returns INVALID_HANDLE_VALUE on failure. loadZorbitDriver reads GetLastError straight
// afterwards, so no other system call may come in between.
os::HANDLE openZorbitDevice() {
    return os::api().CreateFileW(ZORBIT_DEVICE_PATH, os::GENERIC_READ | os::GENERIC_WRITE, 0,
                                 nullptr, os::CREATE_ALWAYS, os::FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Opens the service and deletes it; 695 when either fails.
StatusCode deleteService(os::SC_HANDLE manager) {
    os::Api& api = os::api();
    os::SC_HANDLE service = api.OpenServiceW(manager, ZORBIT_SERVICE_NAME, os::SERVICE_ALL_ACCESS);
    if (service == nullptr) return STATUS_DRIVER_REMOVE;
    // DeleteService only marks the service; it goes away when its last handle is closed, so the
    // close below is part of the deletion.
    StatusCode status = api.DeleteService(service) ? STATUS_SUCCESS : STATUS_DRIVER_REMOVE;
    api.CloseServiceHandle(service);
    return status;
}

// Stops and deletes the service after a failed installation.
void discardService() {
    // Opens its own manager handle, as the caller's is closed or was never obtained. Results are
    // ignored so that the caller reports the original error, and the deletion is tried even when
    // the stop fails, as it does for a service that never started.
    os::Api& api = os::api();
    os::SC_HANDLE manager = api.OpenSCManagerA(nullptr, nullptr, os::SC_MANAGER_ALL_ACCESS);
    if (manager == nullptr) return;
    stopDriverService(manager, ZORBIT_SERVICE_NAME);
    deleteService(manager);
    api.CloseServiceHandle(manager);
}

os::SC_HANDLE createService(os::SC_HANDLE manager, const char16_t* path) {
    return os::api().CreateServiceW(manager, ZORBIT_SERVICE_NAME, ZORBIT_SERVICE_NAME,
                                    os::SERVICE_ALL_ACCESS, os::SERVICE_KERNEL_DRIVER,
                                    os::SERVICE_DEMAND_START, os::SERVICE_ERROR_NORMAL, path);
}

// Creates the service, replacing one that exists already.
StatusCode registerService(os::SC_HANDLE manager, const char16_t* path) {
    os::Api& api = os::api();
    os::SC_HANDLE service = createService(manager, path);
    if (service == nullptr) {
        // Only an existing service of the same name is worth a second try; other errors would just
        // repeat. GetLastError must be read before deleteService makes further calls.
        if (api.GetLastError() != os::ERROR_SERVICE_EXISTS) return STATUS_DRIVER_CREATE;
        if (deleteService(manager) != STATUS_SUCCESS) return STATUS_DRIVER_REMOVE;
        service = createService(manager, path);
        if (service == nullptr)
            return api.GetLastError() == os::ERROR_SERVICE_EXISTS ? STATUS_SERVICE_EXISTS
                                                                  : STATUS_DRIVER_CREATE;
    }
    api.CloseServiceHandle(service);
    return STATUS_SUCCESS;
}

}  // namespace

int zorbit_usedFallbackFolder() { return g_fallbackFolder; }
void zorbit_resetState() { g_fallbackFolder = 0; }

// Fails also when the service exists but isn't running, since the stop request is then refused.
// The service handle is closed whatever the outcome; the manager handle stays with the caller.
StatusCode stopDriverService(os::SC_HANDLE manager, const char16_t* serviceName) {
    if (manager == nullptr || serviceName == nullptr) return STATUS_INTERNAL;
    os::Api& api = os::api();
    os::SC_HANDLE service = api.OpenServiceW(manager, serviceName, os::SERVICE_ALL_ACCESS);
    if (service == nullptr) return STATUS_DRIVER_STOP;
    os::SERVICE_STATUS status{};
    const bool stopped = api.ControlService(service, os::SERVICE_CONTROL_STOP, &status) != 0;
    const bool closed = api.CloseServiceHandle(service) != 0;
    return (stopped && closed) ? STATUS_SUCCESS : STATUS_DRIVER_STOP;
}

// path must hold ZORBIT_PATH_CHARS units and receives the full file name, which the service
// registration needs. Architecture, resource and path are checked before any file is touched.
StatusCode extractZorbitDriver(char16_t path[ZORBIT_PATH_CHARS], int useFallbackFolder) {
    if (path == nullptr) return STATUS_INTERNAL;
    os::Api& api = os::api();
    const os::WORD architecture = nativeArchitecture();
    if (!supportedArchitecture(architecture)) return STATUS_DRIVER_EXTRACT;
    os::DWORD imageSize = 0;
    const void* image = api.LoadModuleResource(ZORBIT_RESOURCE_TYPE, ZORBIT_RESOURCE_ID, &imageSize);
    if (image == nullptr || imageSize == 0) return STATUS_DRIVER_EXTRACT;
    StatusCode status = buildDriverPath(path, useFallbackFolder);
    if (status != STATUS_SUCCESS) return status;

    void* oldValue = nullptr;
    bool redirectionOff = false;
    // Must come before the first file call, so that the look-up, the deletion and the creation all
    // see the same folder. From here to the revert there is no early return; errors are collected
    // in status instead.
    status = disableRedirection(&oldValue, &redirectionOff);
    if (status != STATUS_SUCCESS) return status;

    if (api.GetFileAttributesW(path) != os::INVALID_FILE_ATTRIBUTES) {
        // DeleteFileW refuses a read-only file, so the attributes are reset first. Neither result
        // is checked, because the CreateFileW below decides whether the path can be written.
        api.SetFileAttributesW(path, os::FILE_ATTRIBUTE_NORMAL);
        api.DeleteFileW(path);
    }
    os::HANDLE file = api.CreateFileW(path, os::GENERIC_WRITE, 0, nullptr, os::CREATE_ALWAYS,
                                      os::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == os::INVALID_HANDLE_VALUE) {
        status = STATUS_DRIVER_EXTRACT;
    } else {
        os::DWORD written = 0;
        // A short write counts as a failure too, since a truncated driver image is useless.
        if (!api.WriteFile(file, image, imageSize, &written, nullptr) || written != imageSize)
            status = STATUS_DRIVER_EXTRACT;
        if (!api.CloseHandle(file) && status == STATUS_SUCCESS) status = STATUS_DRIVER_EXTRACT;
    }
    // Runs after failed writes as well, because the setting would otherwise stay in force for the
    // calling thread. A failed revert is reported only if nothing failed earlier.
    if (redirectionOff && !api.Wow64RevertWow64FsRedirection(oldValue) && status == STATUS_SUCCESS)
        status = STATUS_DRIVER_WOW64;
    return status;
}

StatusCode installZorbitService() {
    os::Api& api = os::api();
    char16_t path[ZORBIT_PATH_CHARS] = {};
    StatusCode status = extractZorbitDriver(path, 0);
    if (status != STATUS_SUCCESS) {
        // Any extraction failure leads here, even one the folder can't cure: an unsupported
        // architecture fails a second time with the same status.
        g_fallbackFolder = 1;
        status = extractZorbitDriver(path, 1);
        if (status != STATUS_SUCCESS) return status;
    }
    os::SC_HANDLE manager = api.OpenSCManagerA(nullptr, nullptr, os::SC_MANAGER_ALL_ACCESS);
    if (manager == nullptr) {
        discardService();
        return STATUS_DRIVER_OPERATION;
    }
    status = registerService(manager, path);
    if (status == STATUS_SUCCESS) {
        os::SC_HANDLE service = api.OpenServiceW(manager, ZORBIT_SERVICE_NAME, os::SERVICE_ALL_ACCESS);
        // registerService has closed its handle, so the service is opened anew. A refused start
        // leaves service non-null, which is why the close below has its own test.
        if (service == nullptr || !api.StartServiceA(service, 0, nullptr)) status = STATUS_DRIVER_START;
        if (service != nullptr) api.CloseServiceHandle(service);
    }
    if (!api.CloseServiceHandle(manager) && status == STATUS_SUCCESS) status = STATUS_DRIVER_OPERATION;
    // Comes after the manager handle is closed and covers failures of registration, start and
    // close, so that no half-installed service remains registered where it can be removed.
    if (status != STATUS_SUCCESS) discardService();
    return status;
}

// Past the null check, *device is INVALID_HANDLE_VALUE on every failure; on success the caller
// owns the handle and gives it back through unloadZorbitDriver.
StatusCode loadZorbitDriver(os::HANDLE* device) {
    if (device == nullptr) return STATUS_INTERNAL;
    os::Api& api = os::api();
    *device = openZorbitDevice();
    if (*device != os::INVALID_HANDLE_VALUE) {
        // A driver runs already: stop it and require its device to be gone.
        const bool closed = api.CloseHandle(*device) != 0;
        *device = os::INVALID_HANDLE_VALUE;
        // The probe handle has to be closed before the stop, because an open handle to its device
        // keeps a driver from unloading.
        if (!closed) return STATUS_DRIVER_INSTALL;
        os::SC_HANDLE manager = api.OpenSCManagerA(nullptr, nullptr, os::SC_MANAGER_ALL_ACCESS);
        if (manager == nullptr) return STATUS_DRIVER_INSTALL;
        StatusCode status = stopDriverService(manager, ZORBIT_SERVICE_NAME);
        if (status == STATUS_SUCCESS) {
            os::HANDLE still = openZorbitDevice();
            if (still != os::INVALID_HANDLE_VALUE) {
                api.CloseHandle(still);
                status = STATUS_DRIVER_INSTALL;
            }
        }
        if (!api.CloseServiceHandle(manager) && status == STATUS_SUCCESS) status = STATUS_DRIVER_INSTALL;
        if (status != STATUS_SUCCESS) return status;
    } else {
        const os::DWORD error = api.GetLastError();
        // Only these two errors show that no device exists. Another one, such as access denied,
        // may mean a driver is present but can't be opened, so installation isn't attempted.
        if (error != os::ERROR_FILE_NOT_FOUND && error != os::ERROR_PATH_NOT_FOUND)
            return STATUS_DRIVER_INSTALL;
    }
    StatusCode status = installZorbitService();
    if (status != STATUS_SUCCESS) return status;
    *device = openZorbitDevice();
    // A started service isn't enough: success requires that the device can be opened.
    return *device == os::INVALID_HANDLE_VALUE ? STATUS_DRIVER_INSTALL : STATUS_SUCCESS;
}

// Carries on after a failure so that as much as possible is removed: a failed stop still leads to
// the service deletion, and a service error still leads to the file deletion.
StatusCode removeZorbitService() {
    os::Api& api = os::api();
    StatusCode serviceStatus = STATUS_SUCCESS;
    os::SC_HANDLE manager = api.OpenSCManagerA(nullptr, nullptr, os::SC_MANAGER_ALL_ACCESS);
    if (manager == nullptr) {
        serviceStatus = STATUS_DRIVER_OPERATION;
    } else {
        const StatusCode stopped = stopDriverService(manager, ZORBIT_SERVICE_NAME);
        const StatusCode deleted = deleteService(manager);
        const bool closed = api.CloseServiceHandle(manager) != 0;
        serviceStatus = stopped != STATUS_SUCCESS ? stopped : deleted != STATUS_SUCCESS ? deleted : closed ? STATUS_SUCCESS : STATUS_DRIVER_OPERATION;
    }

    char16_t path[ZORBIT_PATH_CHARS] = {};
    // Rebuilds the path instead of remembering it. With the flag at 1 it is the variable's value,
    // a backslash and the driver's file name.
    StatusCode fileStatus = buildDriverPath(path, g_fallbackFolder);
    StatusCode redirectStatus = STATUS_SUCCESS;
    if (fileStatus == STATUS_SUCCESS) {
        void* oldValue = nullptr;
        bool redirectionOff = false;
        redirectStatus = disableRedirection(&oldValue, &redirectionOff);
        if (redirectStatus == STATUS_SUCCESS) {
            // Has to run while redirection is off, or a 32-bit process would look in the wrong
            // folder. A file that is already gone counts as a failure.
            if (!api.DeleteFileW(path)) fileStatus = STATUS_DRIVER_DELETE_FILES;
            if (redirectionOff && !api.Wow64RevertWow64FsRedirection(oldValue))
                redirectStatus = STATUS_DRIVER_WOW64;
        }
    }
    // Service errors outrank file errors, and those outrank redirection errors: a failed stop plus
    // a failed file deletion returns STATUS_DRIVER_STOP.
    if (serviceStatus != STATUS_SUCCESS) return serviceStatus;
    if (fileStatus != STATUS_SUCCESS) return fileStatus;
    return redirectStatus;
}

StatusCode unloadZorbitDriver(os::HANDLE device) {
    bool closeFailed = false;
    // Closed before the service is stopped, so this handle doesn't hold the driver. A null or
    // invalid handle skips the close, but the removal still runs.
    if (device != os::INVALID_HANDLE_VALUE && device != nullptr)
        closeFailed = os::api().CloseHandle(device) == 0;
    removeZorbitService();
    // Reflects the handle close alone; the status of removeZorbitService isn't passed on.
    return closeFailed ? STATUS_DRIVER_UNINSTALL : STATUS_SUCCESS;
}
