// Internal state of the simulated machine: the loaded configuration (read-only between loads)
// and the runtime state (clock, handles, pending I/O, captures).
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "os/api.h"
#include "os/utf.h"
#include "os/sim/clients.h"
#include "os/sim/profile.h"
#include "os/sim/sim.h"

namespace os::sim {

// --- Fault scripts ---

// How one simulated I/O operation (or driver answer) turns out.
enum class Outcome { Ok, Fail, Timeout, WaitFail, ResultFail, Bytes };
struct Step {
    Outcome outcome = Outcome::Ok;
    uint32_t bytes = 0;        // Outcome::Bytes: the answer's length
    DWORD error = ERROR_GEN_FAILURE;
    uint64_t delayMs = 0;      // completion delay of a pending operation
};
// A list of steps used one per operation; past its end every operation is Ok.
using Script = std::vector<Step>;

// A generic call failure: calls of one seam entry fail after `skip` good calls, `count` times
// (0 = from then on).
struct CallFailure {
    uint64_t skip = 0;
    uint64_t count = 0;
    DWORD error = 0;   // 0: the entry's usual error
};

// --- Configuration ---

struct RegValue {
    DWORD type = REG_SZ;
    std::vector<uint8_t> data;
};
struct RegKey {
    std::string path;                          // below HKLM, as written
    std::map<std::string, RegValue> values;    // by lower-case name ("" default value)
};

struct ServiceConfig {
    std::string name;
    std::string displayName;
    std::string binaryPath;
    DWORD type = 0x10;
    DWORD startType = SERVICE_DEMAND_START;
    DWORD state = SERVICE_RUNNING;
};

struct VersionResource {
    DWORD fileMS = 0, fileLS = 0, productMS = 0, productLS = 0;
    bool hasRoot = true;
};

struct DeviceNode {
    std::string id;
    std::string enumerator;
    bool hasBus = true, hasAddress = true;
    uint32_t bus = 0, address = 0;
    std::string className, description, manufacturer, driverVersion, driverKey, parent;
    bool hasClassGuid = false;
    GUID classGuid{};
    bool present = true;
    std::vector<std::string> missing;   // property names that cannot be read
};
struct DeviceInterface {
    GUID classGuid{};
    std::string path;
    std::string node;
    bool present = true;
    bool openable = true;
    DWORD openError = ERROR_ACCESS_DENIED;
    bool kaeli = false;   // of the Kaeli interface class
};

struct ClientRow {
    int row = 0;
    uint32_t maxMessageLength = 4096;
    uint8_t protocolVersion = 1;
    bool connectable = true;
    Script connect;   // per connect attempt
};

struct RegisterConfig {
    std::vector<uint32_t> values{0};   // successive reads; the last repeats
    Script faults;                     // per read
};

struct MessageFault {
    int row = -1;           // -1: any
    int64_t key = -1;       // -1: any
    uint64_t skip = 0;
    uint64_t count = 0;     // 0: unlimited
    std::string kind;       // noReply short long result replace writeTimeout readTimeout writeFail readFail
    uint32_t bytes = 0;
    uint32_t result = 0;
    std::vector<uint8_t> data;   // replace: the whole reply
    DWORD error = ERROR_GEN_FAILURE;
};

struct SmbiosConfig {
    std::vector<uint8_t> raw;   // the firmware table as GetSystemFirmwareTable returns it
    uint32_t returnBytes = 0;   // >0: the read call copies and returns only this many bytes
    uint32_t reportExtra = 0;   // the read call reports this many bytes more than it copies
    uint32_t growBy = 0;        // the table grows by this after the size call
};

struct Machine {
    std::string source;
    std::string baseDir;   // folder of the profile file (relative paths)
    Json profile;

    // clock
    bool virtualClock = true;
    uint64_t startMs = 1000000;
    bool fixedUtc = false;
    int64_t utcSeconds = 0;

    // console
    bool consoleSimulated = false;
    bool consolePassthrough = false;
    bool isConsole = true;
    int width = 80, height = 25, bufferHeight = 300;
    WORD attributes = 0x07;
    std::vector<int> keys;

    // environment: value, or unset when absent from the map but listed in unset
    std::map<std::string, std::string> env;   // upper-case name -> value
    std::vector<std::string> envUnset;        // upper-case names
    std::string root;

    std::vector<RegKey> registry;
    std::vector<ServiceConfig> services;
    std::map<std::string, VersionResource> versions;   // lower-case path
    struct Resource { DWORD type, id; std::vector<uint8_t> data; };
    std::vector<Resource> resources;

    // system
    WORD architecture = PROCESSOR_ARCHITECTURE_AMD64;
    bool wow64 = false;
    DWORD processors = 8;
    std::string windowsDirectory;
    ULONG osMajor = 10, osMinor = 0, osBuild = 22631;
    bool cpuSignatureSet = false;   // leaf 1 EAX from the profile instead of the host's
    uint32_t cpuSignature = 0;

    // token
    bool threadToken = false;
    std::string user = "admin";   // admin, filtered, standard

    // power
    POWER_CAPABILITIES power{1, 0, 1, 1, 1, 1};
    bool shutdownSucceeds = true;
    DWORD shutdownError = ERROR_ACCESS_DENIED;
    bool suspendSucceeds = true;

    // modules
    bool sysinfoModule = true, firmwareTableExport = true, ntdllModule = true,
         rtlGetVersionExport = true;

    SmbiosConfig smbios;

    std::vector<DeviceNode> nodes;
    std::vector<DeviceInterface> interfaces;
    uint32_t interfaceListGrows = 0;
    uint32_t idListGrows = 0;

    // driver
    bool driverPending = true;           // operations complete at the wait (else at once)
    uint16_t driverVersion[4] = {0, 0, 0, 0};
    Script versionScript;
    std::vector<ClientRow> clients;
    RegisterConfig registers[6];
    RegisterConfig trc;
    std::vector<MessageFault> messageFaults;
    bool truncateOversizeReply = true;   // else the read fails with ERROR_MORE_DATA
    std::map<std::string, std::string> namedDevices;   // lower-case path -> service name

    std::map<std::string, std::vector<CallFailure>> failures;   // by seam entry name

    // files
    bool writesFail = false;   // files opened for writing take no byte
};

// --- Runtime ---

struct Operation {
    HANDLE device = nullptr;
    HANDLE event = nullptr;
    enum Kind { Write, Read, Ioctl } kind = Write;
    bool done = false;
    bool never = false;        // completes only when cancelled
    uint64_t delayMs = 0;
    BOOL ok = TRUE_;            // result at completion
    DWORD error = 0;
    DWORD bytes = 0;
    std::vector<uint8_t> data;   // read/ioctl: bytes for the caller; write: the request
    void* out = nullptr;
    int connectRow = -1;       // a connect: the row the handle joins on success
    uint8_t connectProtocol = 0;
    uint32_t connectMaxLen = 0;
    bool waitFail = false;     // the wait fails
    bool resultFail = false;   // GetOverlappedResult fails
};

struct HandleObject {
    enum Kind { Device, NamedDevice, Event, Token, ImpersonationToken } kind = Device;
    // device
    int iface = -1;
    int row = -1;              // connected client row
    uint8_t protocol = 0;
    uint32_t maxLen = 0;
    struct Reply {
        std::vector<uint8_t> data;
        enum Mode { Data, Never, Fail } mode = Data;
        DWORD error = 0;
    };
    std::vector<Reply> replies;   // queued replies, oldest first
    // event
    bool signalled = false;
    bool manualReset = false;
};

struct RuntimeService {
    ServiceConfig config;
    bool deleted = false;
};

struct Runtime {
    uint64_t nowMs = 0;
    Counters counters;
    Recorded recorded;
    std::map<uintptr_t, HandleObject> handles;
    uintptr_t nextHandle = 0x40000000;   // far above the handles a real process holds
    std::map<OVERLAPPED*, Operation> operations;
    std::map<std::string, uint64_t> calls;        // calls per seam entry name (for failures)
    std::vector<RuntimeService> services;
    std::map<uintptr_t, std::string> regKeys;     // open key -> path
    std::map<uintptr_t, int> serviceHandles;      // -1: manager; else index into services
    uint64_t scriptPos[64] = {};                  // positions in scripts (see driver.cpp)
    std::map<int, uint64_t> connectAttemptsPerRow;
    uint64_t versionAttempts = 0;
    uint64_t registerReadAttempts[6] = {};
    uint64_t registerValuesUsed[6] = {};
    uint64_t trcAttempts = 0, trcValuesUsed = 0;
    std::vector<uint64_t> messageFaultMatches;
    std::map<uintptr_t, uint64_t> messageCount;   // reserved
    uint32_t interfaceGrowsLeft = 0;
    uint32_t idGrowsLeft = 0;
    bool smbiosGrown = false;
    // console
    FILE* capture[3] = {nullptr, nullptr, nullptr};
    long captureStart[3] = {0, 0, 0};
    std::vector<WORD> attributes;
    WORD currentAttribute = 7;
    std::vector<int> keys;
    size_t keyPos = 0;
    std::vector<PHANDLER_ROUTINE> ctrlHandlers;
    void* sidMarker = nullptr;
};

bool loadProfileJsonIn(const Json& profile, const std::string& source, const std::string& baseDir,
                       ProfileError* error);
// After a patch: services and console keys follow the new configuration when it names them.
void syncRuntimeAfterPatch(const Json& patch);

Machine& machine();   // the loaded machine (empty before a load)
Runtime& runtime();
const Api& host();    // the table the overlay was made over
void setHostTable(const Api& table);

// Sets the last error through the host table.
void setError(DWORD error);
// Counts one call of a seam entry and tells whether an injected failure applies; *error gets
// the injected error, or `usual` when the failure gave none.
bool injected(const char* entry, DWORD usual, DWORD* error);
// Same, and when a failure applies sets it as the last error.
bool injectedSet(const char* entry, DWORD usual);

HANDLE newHandle(const HandleObject& object);
HandleObject* findHandle(HANDLE handle);

// Parsers of the areas, used by the loader.
bool parseStep(const Json& value, const std::string& pointer, Step* step, ProfileError* error);
bool parseScript(const Json& object, const char* key, const std::string& pointer, Script* script,
                 ProfileError* error);
bool parseGuid(const std::string& text, GUID* out);
bool loadSmbios(const Json& section, const std::string& pointer, const std::string& baseDir,
                SmbiosConfig* out, ProfileError* error);

// Conversions.
std::string lower(const std::string& text);
std::string upper(const std::string& text);

// The handler of a client row for a request (row 5 routes MCA requests when v1).
const ClientHandler* clientHandler(int row, uint8_t protocol, const uint8_t* request, size_t length);
const ClientHandler* const* allClientHandlers(size_t* count);

// Area tables filled into the overlay.
void fillConsole(Api* t);
void fillEnvironment(Api* t);
void fillClock(Api* t);
void fillWindows(Api* t);    // registry, services, versions, resources, system, token, power
void fillFirmware(Api* t);   // modules, firmware table, RtlGetVersion
void fillConfigManager(Api* t);
void fillDriver(Api* t);     // CreateFileW, events, I/O, waits, CloseHandle

}  // namespace os::sim
