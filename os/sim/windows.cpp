// Registry, services, version resources, module resources, system facts, tokens and the
// access check, power and shutdown of the simulated machine.
#include <cstdlib>
#include <cstring>

#include "os/sim/state.h"

namespace os::sim {
namespace {

using Str = std::string;

// Gives registry paths one comparable form: lower case, with no backslashes at either end.
// Backslashes inside the path stay as they are, so a doubled one does not match a single one.
Str normKey(const Str& path) {
    Str s = lower(path);
    while (!s.empty() && s.back() == '\\') s.pop_back();
    while (!s.empty() && s.front() == '\\') s.erase(0, 1);
    return s;
}

// --- Registry ---

const RegKey* findKey(const Str& path) {
    // Both sides are normalised on every comparison, because the configuration keeps paths as
    // written. If two definitions share a path, the first one is used.
    const Str n = normKey(path);
    for (const RegKey& k : machine().registry)
        if (normKey(k.path) == n) return &k;
    return nullptr;
}

// A key exists when it is defined or lies above a defined key.
bool keyExists(const Str& path) {
    const Str n = normKey(path);
    // The empty path is HKEY_LOCAL_MACHINE itself, which exists even with an empty registry.
    if (n.empty()) return true;
    for (const RegKey& k : machine().registry) {
        const Str kn = normKey(k.path);
        // The backslash test keeps the match on whole path components. With software\foo\bar
        // defined, software\foo exists but software\fo does not, because the character after that
        // prefix is an o.
        if (kn == n || (kn.size() > n.size() && kn.compare(0, n.size(), n) == 0 && kn[n.size()] == '\\'))
            return true;
    }
    return false;
}

// Turns a key handle into its path below HKEY_LOCAL_MACHINE, which itself maps to the empty path.
// Other predefined roots and closed handles are not in the map and give false.
bool keyPath(HKEY key, Str* path) {
    if (key == HKEY_LOCAL_MACHINE) {
        *path = "";
        return true;
    }
    auto it = runtime().regKeys.find(reinterpret_cast<uintptr_t>(key));
    if (it == runtime().regKeys.end()) return false;
    *path = it->second;
    return true;
}

LONG simRegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
    // Result is cleared before the handle check, so a failed open leaves the caller with null and
    // not an old handle.
    if (!result) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    Str base;
    if (!keyPath(key, &base)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    DWORD err = 0;
    // Injection comes after the argument checks here, so calls with bad arguments do not use up
    // the good calls that a failure skips.
    if (injected("RegOpenKeyExA", ERROR_ACCESS_DENIED, &err)) return static_cast<LONG>(err);
    Str path = base;
    if (subKey && *subKey) path = base.empty() ? Str(subKey) : base + "\\" + subKey;
    if (!keyExists(path)) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    // Keys and services draw from the same counter, so a value issued for one is not found in the
    // other's map. Values are not reused after a close, which makes a stale handle fail its
    // lookup.
    uintptr_t h = runtime().nextHandle;
    runtime().nextHandle += 4;
    runtime().regKeys[h] = path;
    ++counters().registryOpenKeys;
    *result = reinterpret_cast<HKEY>(h);
    return static_cast<LONG>(ERROR_SUCCESS);
}

// Follows the usual two-call pattern: ask for the size with null data, then call again with a
// buffer. The registry functions return their error code directly and do not set the last error.
LONG simRegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    Str path;
    if (!keyPath(key, &path)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    if (data && !size) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    DWORD err = 0;
    if (injected("RegQueryValueExA", ERROR_ACCESS_DENIED, &err)) return static_cast<LONG>(err);
    // A key that exists only as the parent of a defined key can be opened but has no entry here.
    // Querying it gives the same error as a missing value.
    const RegKey* k = findKey(path);
    if (!k) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    // Value names are stored in lower case, and a null name selects the default value, kept under
    // the empty name.
    auto it = k->values.find(lower(name ? name : ""));
    if (it == k->values.end()) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    const RegValue& v = it->second;
    if (type) *type = v.type;
    const DWORD needed = static_cast<DWORD>(v.data.size());
    // With both data and size null this is a plain existence and type check, and it succeeds.
    if (!data) {
        if (size) *size = needed;
        return static_cast<LONG>(ERROR_SUCCESS);
    }
    // The buffer stays untouched when it is too small, but type and the needed size are already
    // set, so the caller can allocate and retry. For 12 bytes of data and a size of 8, size
    // becomes 12.
    if (*size < needed) {
        *size = needed;
        return static_cast<LONG>(ERROR_MORE_DATA);
    }
    // An empty value skips the copy, since data() of an empty vector may be null and memcpy must
    // not receive that.
    if (needed) std::memcpy(data, v.data.data(), needed);
    *size = needed;
    return static_cast<LONG>(ERROR_SUCCESS);
}

LONG simRegCloseKey(HKEY key) {
    // The predefined root was not opened through the map, so closing it succeeds without touching
    // the counter of open keys.
    if (key == HKEY_LOCAL_MACHINE) return static_cast<LONG>(ERROR_SUCCESS);
    if (runtime().regKeys.erase(reinterpret_cast<uintptr_t>(key)) == 0)
        return static_cast<LONG>(ERROR_INVALID_HANDLE);
    --counters().registryOpenKeys;
    return static_cast<LONG>(ERROR_SUCCESS);
}

// --- Services ---

constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING = 1056;
constexpr DWORD ERROR_SERVICE_NOT_ACTIVE = 1062;
constexpr DWORD ERROR_SERVICE_MARKED_FOR_DELETE = 1072;
// Marks a handle to the service manager. It is negative so that it cannot collide with an index
// into the service list.
constexpr int kManager = -1;

// Maps a fresh handle to a list index or to kManager. Indexes stay usable because simDeleteService
// only flags an entry and does not erase it, so later entries do not shift.
SC_HANDLE newServiceHandle(int index) {
    uintptr_t h = runtime().nextHandle;
    runtime().nextHandle += 4;
    runtime().serviceHandles[h] = index;
    ++counters().serviceHandles;
    return reinterpret_cast<SC_HANDLE>(h);
}

// Looks a handle up without setting the last error, which leaves the choice of error to the
// caller.
bool serviceIndex(SC_HANDLE h, int* index) {
    auto it = runtime().serviceHandles.find(reinterpret_cast<uintptr_t>(h));
    if (it == runtime().serviceHandles.end()) return false;
    *index = it->second;
    return true;
}

// Resolves a handle that must name a service and sets the last error otherwise. The pointer goes
// into a vector, so it must not be kept across simCreateServiceW, whose push_back can move the
// entries.
RuntimeService* serviceOf(SC_HANDLE h) {
    int i = 0;
    // The manager test matters for memory as well: -1 cast to size_t would index far outside the
    // list.
    if (!serviceIndex(h, &i) || i == kManager) {
        setError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &runtime().services[static_cast<size_t>(i)];
}

// Compares names without regard to case and passes over deleted services. A name is therefore free
// for a new service as soon as the old one is deleted, even while handles to the old one remain
// open.
int findService(const Str& name) {
    auto& list = runtime().services;
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].deleted && lower(list[i].config.name) == lower(name)) return static_cast<int>(i);
    return -1;
}

SC_HANDLE simOpenSCManagerA(const char*, const char*, DWORD) {
    if (injectedSet("OpenSCManagerA", ERROR_ACCESS_DENIED)) return nullptr;
    return newServiceHandle(kManager);
}

// Shared by the A and W forms. The entry name is passed in so that injected failures are counted
// separately for each form.
SC_HANDLE openService(SC_HANDLE scm, const Str& name, const char* entry) {
    int m = 0;
    // A handle to an ordinary service is refused too, since only the manager can open services.
    if (!serviceIndex(scm, &m) || m != kManager) {
        setError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (injectedSet(entry, ERROR_ACCESS_DENIED)) return nullptr;
    int i = findService(name);
    if (i < 0) {
        setError(ERROR_SERVICE_DOES_NOT_EXIST);
        return nullptr;
    }
    return newServiceHandle(i);
}

SC_HANDLE simOpenServiceA(SC_HANDLE scm, const char* name, DWORD) {
    return openService(scm, name ? name : "", "OpenServiceA");
}

SC_HANDLE simOpenServiceW(SC_HANDLE scm, const WCHAR* name, DWORD) {
    return openService(scm, utf8FromUtf16(name), "OpenServiceW");
}

SC_HANDLE simCreateServiceW(SC_HANDLE scm, const WCHAR* name, const WCHAR* display, DWORD,
                            DWORD type, DWORD start, DWORD, const WCHAR* path) {
    int m = 0;
    if (!serviceIndex(scm, &m) || m != kManager) {
        setError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!name || !path) {
        setError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The injected failure is tested before anything is stored, so a failed create leaves neither
    // a service nor a record behind.
    if (injectedSet("CreateServiceW", ERROR_ACCESS_DENIED)) return nullptr;
    if (findService(utf8FromUtf16(name)) >= 0) {
        setError(ERROR_SERVICE_EXISTS);
        return nullptr;
    }
    ServiceConfig c;
    c.name = utf8FromUtf16(name);
    c.displayName = display ? utf8FromUtf16(display) : c.name;
    c.binaryPath = utf8FromUtf16(path);
    c.type = type;
    c.startType = start;
    // A created service starts out stopped whatever its start type, so it runs only after a start
    // call.
    c.state = SERVICE_STOPPED;
    runtime().services.push_back({c, false});
    recorded().servicesCreated.push_back(c.name);
    // The new entry is the last in the list, so its index is the size minus one.
    return newServiceHandle(static_cast<int>(runtime().services.size() - 1));
}

// Fills a fixed record followed by its strings in one caller buffer. The usual use is one call
// with a null config to learn the size and a second one with the memory.
BOOL simQueryServiceConfigA(SC_HANDLE h, QUERY_SERVICE_CONFIGA* config, DWORD size, DWORD* needed) {
    RuntimeService* s = serviceOf(h);
    if (!s) return FALSE_;
    if (!needed) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    if (injectedSet("QueryServiceConfigA", ERROR_ACCESS_DENIED)) return FALSE_;
    const Str& path = s->config.binaryPath;
    const Str& display = s->config.displayName;
    // The strings follow the record: path, group, dependencies (double NUL), start name, display.
    const DWORD total = static_cast<DWORD>(sizeof(QUERY_SERVICE_CONFIGA) + path.size() + 1 + 1 + 2 + 1 +
                                           display.size() + 1);
    *needed = total;
    if (!config || size < total) {
        setError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE_;
    }
    // The strings start right behind the record, so the pointers stored below stay valid only as
    // long as the caller's buffer does.
    char* p = reinterpret_cast<char*>(config + 1);
    // Copies one string with its NUL, adds extra NULs, moves p on and returns where the string
    // began. The calls below must use no more than the total counted above, so a new string has to
    // be added in both places.
    auto place = [&](const Str& text, size_t extraNuls) {
        char* at = p;
        std::memcpy(p, text.c_str(), text.size() + 1);
        p += text.size() + 1;
        for (size_t i = 0; i < extraNuls; ++i) *p++ = 0;
        return at;
    };
    config->dwServiceType = s->config.type;
    config->dwStartType = s->config.startType;
    config->dwErrorControl = SERVICE_ERROR_NORMAL;
    config->lpBinaryPathName = place(path, 0);
    config->lpLoadOrderGroup = place("", 0);
    config->dwTagId = 0;
    // The dependency list is a sequence of strings closed by an empty one, so an empty list takes
    // two NULs.
    config->lpDependencies = place("", 1);
    config->lpServiceStartName = place("", 0);
    config->lpDisplayName = place(display, 0);
    return TRUE_;
}

BOOL simQueryServiceStatus(SC_HANDLE h, SERVICE_STATUS* status) {
    RuntimeService* s = serviceOf(h);
    if (!s) return FALSE_;
    if (!status) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    if (injectedSet("QueryServiceStatus", ERROR_ACCESS_DENIED)) return FALSE_;
    *status = SERVICE_STATUS{s->config.type, s->config.state, 1, 0, 0, 0, 0};
    return TRUE_;
}

// The service is running as soon as this returns, with no pending state in between. Arguments for
// the service are ignored.
BOOL simStartServiceA(SC_HANDLE h, DWORD, const char**) {
    RuntimeService* s = serviceOf(h);
    if (!s) return FALSE_;
    if (injectedSet("StartServiceA", ERROR_DLL_INIT_FAILED)) return FALSE_;
    // A handle opened before the deletion still resolves, so the flag has to be tested here to
    // keep a deleted service from starting.
    if (s->deleted) {
        setError(ERROR_SERVICE_MARKED_FOR_DELETE);
        return FALSE_;
    }
    if (s->config.state == SERVICE_RUNNING) {
        setError(ERROR_SERVICE_ALREADY_RUNNING);
        return FALSE_;
    }
    s->config.state = SERVICE_RUNNING;
    // Recorded only after a successful start, so refused and injected failures do not appear in
    // the list.
    recorded().servicesStarted.push_back(s->config.name);
    return TRUE_;
}

// Only the stop control is supported. The stop takes effect at once, so a following status query
// already reports SERVICE_STOPPED.
BOOL simControlService(SC_HANDLE h, DWORD control, SERVICE_STATUS* status) {
    RuntimeService* s = serviceOf(h);
    if (!s) return FALSE_;
    if (injectedSet("ControlService", ERROR_ACCESS_DENIED)) return FALSE_;
    if (control != SERVICE_CONTROL_STOP) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    if (s->config.state != SERVICE_RUNNING) {
        setError(ERROR_SERVICE_NOT_ACTIVE);
        return FALSE_;
    }
    s->config.state = SERVICE_STOPPED;
    recorded().servicesStopped.push_back(s->config.name);
    // The status is optional and is filled only on success.
    if (status) *status = SERVICE_STATUS{s->config.type, SERVICE_STOPPED, 0, 0, 0, 0, 0};
    return TRUE_;
}

BOOL simDeleteService(SC_HANDLE h) {
    RuntimeService* s = serviceOf(h);
    if (!s) return FALSE_;
    if (injectedSet("DeleteService", ERROR_ACCESS_DENIED)) return FALSE_;
    if (s->deleted) {
        setError(ERROR_SERVICE_MARKED_FOR_DELETE);
        return FALSE_;
    }
    // The entry stays in the list with its configuration, so handles that are still open can query
    // or stop the service. Name lookups no longer find it, and a second delete through an old
    // handle fails.
    s->deleted = true;
    recorded().servicesDeleted.push_back(s->config.name);
    return TRUE_;
}

BOOL simCloseServiceHandle(SC_HANDLE h) {
    // The handle is removed before the injected failure is looked at. A call made to fail
    // therefore still closes the handle and lowers the count, and closing it again finds an
    // invalid handle.
    if (runtime().serviceHandles.erase(reinterpret_cast<uintptr_t>(h)) == 0) {
        setError(ERROR_INVALID_HANDLE);
        return FALSE_;
    }
    --counters().serviceHandles;
    if (injectedSet("CloseServiceHandle", ERROR_INVALID_HANDLE)) return FALSE_;
    return TRUE_;
}

// --- Version resources ---

constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
// Lets simVerQueryValueA recognise a block that simGetFileVersionInfoA filled.
constexpr uint32_t kVersionMagic = 0x4B564552;   // block marker of this simulation

// The private layout of a version block. Callers treat it as opaque memory, so the size, fill and
// query functions here must agree on it and on nothing else.
struct VersionBlock {
    uint32_t magic;
    uint32_t hasRoot;
    VS_FIXEDFILEINFO info;
};

// Paths are matched as whole strings in lower case, with no change to separators or relative
// parts, so a caller has to use the spelling of the profile apart from case.
const VersionResource* findVersion(const char* path, bool* fileExists) {
    const auto& v = machine().versions;
    auto it = v.find(lower(path ? path : ""));
    *fileExists = it != v.end();
    return it == v.end() ? nullptr : &it->second;
}

DWORD simGetFileVersionInfoSizeA(const char* path, DWORD* handle) {
    if (handle) *handle = 0;
    if (injectedSet("GetFileVersionInfoSizeA", ERROR_RESOURCE_TYPE_NOT_FOUND)) return 0;
    bool exists = false;
    if (!findVersion(path, &exists)) {
        setError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // The same size applies to every file, including one without a root block, because only the
    // hasRoot field differs.
    return sizeof(VersionBlock);
}

// Builds the block in a local variable and copies it out in one step, so the caller's memory is
// written only on success and needs no special alignment.
BOOL simGetFileVersionInfoA(const char* path, DWORD, DWORD size, void* data) {
    if (injectedSet("GetFileVersionInfoA", ERROR_RESOURCE_TYPE_NOT_FOUND)) return FALSE_;
    bool exists = false;
    const VersionResource* r = findVersion(path, &exists);
    if (!r) {
        setError(ERROR_FILE_NOT_FOUND);
        return FALSE_;
    }
    if (!data || size < sizeof(VersionBlock)) {
        setError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE_;
    }
    VersionBlock b{};
    b.magic = kVersionMagic;
    // A file without root information still gets a block. The gap shows only when
    // simVerQueryValueA asks for the root.
    b.hasRoot = r->hasRoot ? 1 : 0;
    // The fixed signature that Windows puts in every VS_FIXEDFILEINFO, which readers may check
    // before they trust the numbers.
    b.info.dwSignature = 0xFEEF04BD;
    b.info.dwStrucVersion = 0x00010000;
    b.info.dwFileVersionMS = r->fileMS;
    b.info.dwFileVersionLS = r->fileLS;
    b.info.dwProductVersionMS = r->productMS;
    b.info.dwProductVersionLS = r->productLS;
    b.info.dwFileFlagsMask = 0x3F;
    b.info.dwFileOS = 0x40004;
    b.info.dwFileType = 1;
    std::memcpy(data, &b, sizeof b);
    return TRUE_;
}

// Returns a pointer into the caller's block and allocates nothing, so the result must not be freed
// and dies with the block. Both outputs are cleared first and stay empty after a failure.
BOOL simVerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length) {
    if (!block || !subBlock || !buffer || !length) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    *buffer = nullptr;
    *length = 0;
    if (injectedSet("VerQueryValueA", ERROR_RESOURCE_TYPE_NOT_FOUND)) return FALSE_;
    const VersionBlock* b = static_cast<const VersionBlock*>(block);
    // The single backslash, which names the root, is the only sub-block served. String tables and
    // translations are reported as not found.
    if (b->magic != kVersionMagic || std::strcmp(subBlock, "\\") != 0 || !b->hasRoot) {
        setError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE_;
    }
    *buffer = const_cast<VS_FIXEDFILEINFO*>(&b->info);
    *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE_;
}

// Finds a resource by its type and id and returns the configured bytes themselves, not a copy. The
// pointer belongs to the loaded machine, so callers must not free it or keep it once the machine's
// resources change.
const void* simLoadModuleResource(DWORD type, DWORD id, DWORD* size) {
    if (size) *size = 0;
    if (injectedSet("LoadModuleResource", ERROR_RESOURCE_TYPE_NOT_FOUND)) return nullptr;
    for (const auto& r : machine().resources)
        if (r.type == type && r.id == id) {
            if (size) *size = static_cast<DWORD>(r.data.size());
            return r.data.data();
        }
    setError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

// --- System ---

HANDLE const kProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
HANDLE const kThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

// Sets four fields and leaves the rest of the record as the caller had it.
void simGetNativeSystemInfo(SYSTEM_INFO* info) {
    if (!info) return;
    info->wProcessorArchitecture = machine().architecture;
    info->wReserved = 0;
    info->dwPageSize = 4096;
    info->dwNumberOfProcessors = machine().processors;
}

// The host's processor, with the profile's signature in leaf 1 EAX when it gives one.
void simCpuid(uint32_t leaf, uint32_t subLeaf, uint32_t regs[4]) {
    // The host call has to come first because it fills all four registers. The override then
    // replaces EAX alone, so the feature bits in the other registers remain those of the host.
    host().Cpuid(leaf, subLeaf, regs);
    if (leaf == 1 && machine().cpuSignatureSet) regs[0] = machine().cpuSignature;
}

BOOL simIsWow64Process(HANDLE, BOOL* wow64) {
    if (!wow64) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    if (injectedSet("IsWow64Process", ERROR_ACCESS_DENIED)) return FALSE_;
    *wow64 = machine().wow64 ? TRUE_ : FALSE_;
    return TRUE_;
}

// No redirection state is kept. The old value is a non-null marker that must not be dereferenced,
// and simWow64Revert accepts any value in its place.
BOOL simWow64Disable(void** old) {
    if (injectedSet("Wow64DisableWow64FsRedirection", ERROR_INVALID_FUNCTION)) return FALSE_;
    if (old) *old = reinterpret_cast<void*>(static_cast<uintptr_t>(1));
    return TRUE_;
}

BOOL simWow64Revert(void*) {
    if (injectedSet("Wow64RevertWow64FsRedirection", ERROR_INVALID_FUNCTION)) return FALSE_;
    return TRUE_;
}

// These two are constant pseudo handles, as on Windows. They are not in the handle table, add to
// no counter and need no close.
HANDLE simGetCurrentProcess() { return kProcess; }
HANDLE simGetCurrentThread() { return kThread; }

BOOL simSetDllDirectoryW(const WCHAR*) {
    return injectedSet("SetDllDirectoryW", ERROR_INVALID_PARAMETER) ? FALSE_ : TRUE_;
}

BOOL simSetDefaultDllDirectories(DWORD) {
    return injectedSet("SetDefaultDllDirectories", ERROR_INVALID_PARAMETER) ? FALSE_ : TRUE_;
}

// --- Tokens and the access check ---

constexpr DWORD ERROR_NO_IMPERSONATION_TOKEN = 1309;
constexpr DWORD ERROR_INVALID_SECURITY_DESCR_VALUE = 1338;
constexpr DWORD ERROR_ALLOTTED_SPACE_EXCEEDED_VALUE = 1344;
// This marker and the next tell memory set up by the initialise functions from memory that was
// not, so a descriptor or list used too early is refused.
constexpr uint32_t kDescriptorMagic = 0x5344534B;
constexpr uint32_t kAclMagic = 0x4C43414B;
// The one SID this simulation hands out. The code below takes its 16-byte size as the size of any
// SID.
const uint8_t kAdminsSid[16] = {1, 2, 0, 0, 0, 0, 0, 5, 0x20, 0, 0, 0, 0x20, 2, 0, 0};

// The descriptor memory the tool provides (40 bytes): magic, flags, then three pointers.
struct Descriptor {
    // Offsets are not visible to callers, which only reserve the memory. The part pointers are
    // borrowed, so the owner, group and list must outlive the descriptor.
    uint32_t magic;
    uint32_t flags;   // 1 owner, 2 group, 4 dacl
    void* owner;
    void* group;
    void* dacl;
};
static_assert(sizeof(Descriptor) <= SECURITY_DESCRIPTOR_MIN_LENGTH, "fits the caller's memory");

// Only a summary of the list is stored, not the single entries: how many there are and the access
// that the Administrators entries add up to. It fits in the caller's ACL memory because
// simInitializeAcl demands at least this size.
struct Acl {
    uint32_t magic;
    uint32_t length;
    uint32_t aces;
    uint32_t adminAccess;   // access granted to the Administrators group
};

// An impersonation token passes both tests, while a plain token passes only when impersonation is
// false. Handles of another kind, such as events and devices, fail.
bool isToken(HANDLE h, bool impersonation) {
    HandleObject* o = findHandle(h);
    if (!o) return false;
    if (impersonation) return o->kind == HandleObject::ImpersonationToken;
    return o->kind == HandleObject::Token || o->kind == HandleObject::ImpersonationToken;
}

HANDLE newToken(HandleObject::Kind kind) {
    HandleObject o;
    o.kind = kind;
    ++counters().tokens;
    return newHandle(o);
}

BOOL simOpenThreadToken(HANDLE, DWORD, BOOL, HANDLE* token) {
    if (!token) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    *token = nullptr;
    if (injectedSet("OpenThreadToken", ERROR_ACCESS_DENIED)) return FALSE_;
    // A thread has its own token only while it impersonates. Callers are expected to meet
    // ERROR_NO_TOKEN and fall back to simOpenProcessToken.
    if (!machine().threadToken) {
        setError(ERROR_NO_TOKEN);
        return FALSE_;
    }
    *token = newToken(HandleObject::Token);
    return TRUE_;
}

BOOL simOpenProcessToken(HANDLE, DWORD, HANDLE* token) {
    if (!token) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    *token = nullptr;
    if (injectedSet("OpenProcessToken", ERROR_ACCESS_DENIED)) return FALSE_;
    *token = newToken(HandleObject::Token);
    return TRUE_;
}

// Produces the token that simAccessCheck needs, since the open functions return plain ones. A
// level below SecurityImpersonation gives another plain token, which the access check refuses.
BOOL simDuplicateToken(HANDLE token, DWORD level, HANDLE* duplicate) {
    if (!duplicate || !isToken(token, false)) {
        setError(ERROR_INVALID_HANDLE);
        return FALSE_;
    }
    *duplicate = nullptr;
    if (injectedSet("DuplicateToken", ERROR_ACCESS_DENIED)) return FALSE_;
    *duplicate = newToken(level >= SecurityImpersonation ? HandleObject::ImpersonationToken
                                                         : HandleObject::Token);
    return TRUE_;
}

// The caller owns the memory and must return it through simFreeSid, which keeps the count of live
// SIDs in step.
BOOL simAllocateAdministratorsSid(PSID* sid) {
    if (!sid) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    *sid = nullptr;
    if (injectedSet("AllocateAdministratorsSid", ERROR_NOT_ENOUGH_MEMORY)) return FALSE_;
    void* p = std::malloc(sizeof kAdminsSid);
    if (!p) {
        setError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE_;
    }
    std::memcpy(p, kAdminsSid, sizeof kAdminsSid);
    ++counters().sids;
    *sid = p;
    return TRUE_;
}

// Compares the full 16 bytes, so the pointer must lead to at least that much readable memory.
bool isAdminsSid(PSID sid) { return sid && std::memcmp(sid, kAdminsSid, sizeof kAdminsSid) == 0; }

DWORD simGetLengthSid(PSID sid) { return sid ? sizeof kAdminsSid : 0; }

// Returns null in each case, as the Windows function does on success. A null SID changes neither
// the count nor the heap.
void* simFreeSid(PSID sid) {
    if (sid) {
        --counters().sids;
        std::free(sid);
    }
    return nullptr;
}

BOOL simInitializeSecurityDescriptor(void* d, DWORD revision) {
    if (!d || revision != SECURITY_DESCRIPTOR_REVISION) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    if (injectedSet("InitializeSecurityDescriptor", ERROR_INVALID_PARAMETER)) return FALSE_;
    // Starts with no parts. The descriptor turns valid only after the owner and group have been
    // set, and without a list it allows all access.
    Descriptor x{kDescriptorMagic, 0, nullptr, nullptr, nullptr};
    std::memcpy(d, &x, sizeof x);
    return TRUE_;
}

// Must run before simAddAccessAllowedAce, which checks the marker written here. The length is kept
// because each added entry is measured against it.
BOOL simInitializeAcl(void* acl, DWORD length, DWORD revision) {
    if (!acl || length < sizeof(Acl) || revision != ACL_REVISION2) {
        setError(length < sizeof(Acl) ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    if (injectedSet("InitializeAcl", ERROR_INVALID_PARAMETER)) return FALSE_;
    Acl a{kAclMagic, length, 0, 0};
    std::memcpy(acl, &a, sizeof a);
    return TRUE_;
}

BOOL simAddAccessAllowedAce(void* acl, DWORD revision, DWORD access, PSID sid) {
    Acl a{};
    // The list is worked on as a local copy and written back only on success, so a refused entry
    // leaves it unchanged.
    if (acl) std::memcpy(&a, acl, sizeof a);
    if (!acl || a.magic != kAclMagic || revision != ACL_REVISION2 || !sid) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    if (injectedSet("AddAccessAllowedAce", ERROR_ALLOTTED_SPACE_EXCEEDED_VALUE)) return FALSE_;
    // An ACE takes 8 bytes plus the SID; the list's header 8.
    if (a.length < 8 + (a.aces + 1) * (8 + simGetLengthSid(sid))) {
        setError(ERROR_ALLOTTED_SPACE_EXCEEDED_VALUE);
        return FALSE_;
    }
    ++a.aces;
    // Rights from several entries add up. An entry for another SID takes up space and is counted
    // but grants nothing.
    if (isAdminsSid(sid)) a.adminAccess |= access;
    std::memcpy(acl, &a, sizeof a);
    return TRUE_;
}

// Copies the descriptor out of untyped caller memory and tells whether it was initialised. The
// copy is filled even when the result is false, so test the result before using it.
bool descriptor(void* d, Descriptor* out) {
    if (!d) return false;
    std::memcpy(out, d, sizeof *out);
    return out->magic == kDescriptorMagic;
}

// The three setters share this. which is both the selector and the flag bit: 1 owner, 2 group, 4
// access list.
BOOL setPart(void* d, int which, void* value, const char* entry) {
    Descriptor x{};
    if (!descriptor(d, &x)) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    if (injectedSet(entry, ERROR_INVALID_PARAMETER)) return FALSE_;
    if (which == 1) x.owner = value;
    if (which == 2) x.group = value;
    if (which == 4) x.dacl = value;
    // Keeps the flags in step with the pointers: flags 3 become 7 when a list is set, and passing
    // null for the owner afterwards leaves 6.
    if (value) x.flags |= static_cast<uint32_t>(which);
    else x.flags &= ~static_cast<uint32_t>(which);
    std::memcpy(d, &x, sizeof x);
    return TRUE_;
}

BOOL simSetSecurityDescriptorDacl(void* d, BOOL present, void* acl, BOOL) {
    // An absent list is stored as null, whatever acl holds, and simAccessCheck reads null as no
    // restriction.
    return setPart(d, 4, present ? acl : nullptr, "SetSecurityDescriptorDacl");
}
BOOL simSetSecurityDescriptorGroup(void* d, PSID group, BOOL) {
    return setPart(d, 2, group, "SetSecurityDescriptorGroup");
}
BOOL simSetSecurityDescriptorOwner(void* d, PSID owner, BOOL) {
    return setPart(d, 1, owner, "SetSecurityDescriptorOwner");
}

BOOL simIsValidSecurityDescriptor(void* d) {
    Descriptor x{};
    if (!descriptor(d, &x)) {
        setError(ERROR_INVALID_SECURITY_DESCR_VALUE);
        return FALSE_;
    }
    if (injectedSet("IsValidSecurityDescriptor", ERROR_INVALID_SECURITY_DESCR_VALUE)) return FALSE_;
    Acl a{};
    if (x.dacl) std::memcpy(&a, x.dacl, sizeof a);
    // Owner and group are required, but a missing access list is valid. A list that is present
    // must have gone through simInitializeAcl.
    if (!x.owner || !x.group || (x.dacl && a.magic != kAclMagic)) {
        setError(ERROR_INVALID_SECURITY_DESCR_VALUE);
        return FALSE_;
    }
    return TRUE_;
}

// The return value says only whether the check could be made. The answer itself is in status, so a
// refusal returns TRUE_ with status FALSE_ and ERROR_ACCESS_DENIED as the last error.
BOOL simAccessCheck(void* d, HANDLE token, DWORD desired, const GENERIC_MAPPING* mapping,
                    void* privileges, DWORD* privilegesLength, DWORD* granted, BOOL* status) {
    Descriptor x{};
    // The mapping must be given but is not applied, so desired has to use the same access bits as
    // the entries added to the list.
    if (!descriptor(d, &x) || !mapping || !granted || !status || !privilegesLength) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    if (!isToken(token, true)) {
        setError(ERROR_NO_IMPERSONATION_TOKEN);
        return FALSE_;
    }
    // Reports the needed length for a retry. The privilege set is only measured and is never
    // filled.
    if (!privileges || *privilegesLength < PRIVILEGE_SET_LENGTH) {
        *privilegesLength = PRIVILEGE_SET_LENGTH;
        setError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE_;
    }
    if (injectedSet("AccessCheck", ERROR_ACCESS_DENIED)) return FALSE_;
    Acl a{};
    if (x.dacl) std::memcpy(&a, x.dacl, sizeof a);
    // The token holds the Administrators group enabled only for an elevated administrator.
    const bool member = machine().user == "admin";
    // Without a list everything is allowed, as Windows treats a null DACL. With one, the filtered
    // and standard users get nothing, since only Administrators entries are tracked.
    const DWORD allowed = x.dacl ? (member ? a.adminAccess : 0) : 0xFFFFFFFFu;
    // All requested bits must be allowed. With rights 3, a request for 1 is granted, and a request
    // for 5 is refused because bit 4 is missing. A request for no access is refused as well.
    if ((desired & allowed) == desired && desired != 0) {
        *granted = desired;
        *status = TRUE_;
    } else {
        *granted = 0;
        *status = FALSE_;
        setError(ERROR_ACCESS_DENIED);
    }
    return TRUE_;
}

BOOL simEnableShutdownPrivilege(HANDLE) {
    // Counted before the injected failure is tested, so the record holds attempts and not only
    // successes. The suspend and shutdown entries below do the same.
    ++recorded().shutdownPrivilege;
    if (injectedSet("EnableShutdownPrivilege", ERROR_PRIVILEGE_NOT_HELD)) return FALSE_;
    return TRUE_;
}

// --- Power ---

BOOL simGetPwrCapabilities(POWER_CAPABILITIES* caps) {
    if (!caps) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    if (injectedSet("GetPwrCapabilities", ERROR_GEN_FAILURE)) return FALSE_;
    *caps = machine().power;
    return TRUE_;
}

BOOL simSetSuspendState(BOOL, BOOL, BOOL) {
    ++recorded().suspends;
    if (injectedSet("SetSuspendState", ERROR_ACCESS_DENIED)) return FALSE_;
    // The profile can refuse a suspend permanently, while an injected failure can be limited to
    // certain calls. The injected one is tested first and its error wins.
    if (!machine().suspendSucceeds) {
        setError(ERROR_ACCESS_DENIED);
        return FALSE_;
    }
    return TRUE_;
}

BOOL simInitiateSystemShutdownExA(const char*, const char* message, DWORD, BOOL, BOOL, DWORD) {
    // The message is kept even when the shutdown is then refused, and a null message is stored as
    // an empty string to keep one record per call.
    recorded().shutdowns.push_back(message ? message : "");
    if (injectedSet("InitiateSystemShutdownExA", ERROR_ACCESS_DENIED)) return FALSE_;
    if (!machine().shutdownSucceeds) {
        setError(machine().shutdownError);
        return FALSE_;
    }
    return TRUE_;
}

}  // namespace

// Replaces these slots of the table and leaves the others alone. The entries are plain functions
// without a context pointer, so they reach their state through machine() and runtime().
void fillWindows(Api* t) {
    t->RegOpenKeyExA = simRegOpenKeyExA;
    t->RegQueryValueExA = simRegQueryValueExA;
    t->RegCloseKey = simRegCloseKey;
    t->OpenSCManagerA = simOpenSCManagerA;
    t->OpenServiceA = simOpenServiceA;
    t->OpenServiceW = simOpenServiceW;
    t->CreateServiceW = simCreateServiceW;
    t->QueryServiceConfigA = simQueryServiceConfigA;
    t->QueryServiceStatus = simQueryServiceStatus;
    t->StartServiceA = simStartServiceA;
    t->ControlService = simControlService;
    t->DeleteService = simDeleteService;
    t->CloseServiceHandle = simCloseServiceHandle;
    t->GetFileVersionInfoSizeA = simGetFileVersionInfoSizeA;
    t->GetFileVersionInfoA = simGetFileVersionInfoA;
    t->VerQueryValueA = simVerQueryValueA;
    t->LoadModuleResource = simLoadModuleResource;
    t->GetNativeSystemInfo = simGetNativeSystemInfo;
    // simCpuid calls on through host(), so the host table must keep its own Cpuid entry. A table
    // already filled here would make the function call itself without end.
    t->Cpuid = simCpuid;
    t->IsWow64Process = simIsWow64Process;
    t->Wow64DisableWow64FsRedirection = simWow64Disable;
    t->Wow64RevertWow64FsRedirection = simWow64Revert;
    t->GetCurrentProcess = simGetCurrentProcess;
    t->GetCurrentThread = simGetCurrentThread;
    t->SetDllDirectoryW = simSetDllDirectoryW;
    t->SetDefaultDllDirectories = simSetDefaultDllDirectories;
    t->OpenThreadToken = simOpenThreadToken;
    t->OpenProcessToken = simOpenProcessToken;
    t->DuplicateToken = simDuplicateToken;
    t->AllocateAdministratorsSid = simAllocateAdministratorsSid;
    t->GetLengthSid = simGetLengthSid;
    t->FreeSid = simFreeSid;
    t->InitializeSecurityDescriptor = simInitializeSecurityDescriptor;
    t->InitializeAcl = simInitializeAcl;
    t->AddAccessAllowedAce = simAddAccessAllowedAce;
    t->SetSecurityDescriptorDacl = simSetSecurityDescriptorDacl;
    t->SetSecurityDescriptorGroup = simSetSecurityDescriptorGroup;
    t->SetSecurityDescriptorOwner = simSetSecurityDescriptorOwner;
    t->IsValidSecurityDescriptor = simIsValidSecurityDescriptor;
    t->AccessCheck = simAccessCheck;
    t->EnableShutdownPrivilege = simEnableShutdownPrivilege;
    t->GetPwrCapabilities = simGetPwrCapabilities;
    t->SetSuspendState = simSetSuspendState;
    t->InitiateSystemShutdownExA = simInitiateSystemShutdownExA;
}

}  // namespace os::sim
