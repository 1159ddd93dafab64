// Runtime state of the simulated machine, injected call failures, handles, conversions.
#include <cstdlib>
#include <cstring>
#include <string>
#ifdef _WIN32
#include <process.h>
#endif

#include "os/kaeli.h"
#include "os/sim/state.h"
#include "os/utf.h"

namespace os::sim {
namespace {

// Keeps the one live Runtime of the simulated machine, and the small services that other simulator
// areas build on. resetRuntime seeds that state from the loaded Machine, syncRuntimeAfterPatch
// reseeds the parts a profile patch touched, and the accessors hand out references, so callers
// change the state in place. Entry points ask injected whether a call should fail and keep their
// objects behind newHandle and findHandle. Further helpers map client rows to handlers, open
// temporary streams, and parse GUIDs and step scripts out of the profile. The Machine has to be
// filled in before resetRuntime runs.
Runtime g_runtime;
// Target of the calls the simulator passes on; it is unsupportedApi() until setHostTable copies
// another table over it.
Api g_host = unsupportedApi();

// A flat list for resetRuntime and allClientHandlers. Its index is not the row number;
// clientHandler does that mapping.
const ClientHandler* const kHandlers[] = {&kClientHci,     &kClientMca,    &kClientGavrel,
                                          &kClientBristel, &kClientYarvel, &kClientVestra,
                                          &kClientFwUpdate};

}  // namespace

Runtime& runtime() { return g_runtime; }
const Api& host() { return g_host; }
void setHostTable(const Api& table) { g_host = table; }

// Goes through the host's SetLastError, so nothing is set when the table lacks that entry.
void setError(DWORD error) {
    if (g_host.SetLastError) g_host.SetLastError(error);
}

// Counts the call even when no failure is configured for the entry, then picks the first failure
// whose window covers that count. A window runs from skip up to skip + count, and count 0 leaves
// it open-ended: with skip 2 and count 1, calls 0 and 1 pass, call 2 fails and call 3 passes
// again. The last error is not touched, so the caller decides how to report.
bool injected(const char* entry, DWORD usual, DWORD* error) {
    uint64_t n = g_runtime.calls[entry]++;
    auto it = machine().failures.find(entry);
    if (it == machine().failures.end()) return false;
    for (const CallFailure& f : it->second) {
        if (n < f.skip) continue;
        if (f.count != 0 && n >= f.skip + f.count) continue;
        // A failure without an error code of its own takes the caller's usual one.
        if (error) *error = f.error ? f.error : usual;
        return true;
    }
    return false;
}

bool injectedSet(const char* entry, DWORD usual) {
    DWORD e = usual;
    if (!injected(entry, usual, &e)) return false;
    setError(e);
    return true;
}

// Values go up by 4 and are not handed out again before resetRuntime, so a stale handle is simply
// not found instead of naming a newer object.
HANDLE newHandle(const HandleObject& object) {
    uintptr_t h = g_runtime.nextHandle;
    g_runtime.nextHandle += 4;
    g_runtime.handles[h] = object;
    return reinterpret_cast<HANDLE>(h);
}

// Null means the handle is not one of the simulator's, which the driver entries take as the sign
// to call the host. The pointer refers to the stored object and is dead once the handle is closed
// or the runtime reset.
HandleObject* findHandle(HANDLE handle) {
    auto it = g_runtime.handles.find(reinterpret_cast<uintptr_t>(handle));
    return it == g_runtime.handles.end() ? nullptr : &it->second;
}

Counters& counters() { return g_runtime.counters; }
Recorded& recorded() { return g_runtime.recorded; }

void resetCounters() {
    // Gauges of live objects stay: they describe what is open now.
    Counters& c = g_runtime.counters;
    // Later closes decrement these gauges, so starting them at zero would take them below what is
    // really open.
    Counters fresh;
    fresh.openHandles = c.openHandles;
    fresh.liveEvents = c.liveEvents;
    fresh.pendingOperations = c.pendingOperations;
    fresh.heapBlocks = c.heapBlocks;
    fresh.registryOpenKeys = c.registryOpenKeys;
    fresh.serviceHandles = c.serviceHandles;
    fresh.tokens = c.tokens;
    fresh.sids = c.sids;
    c = fresh;
}

// The streams and sidMarker must be released before the assignment below, which forgets their
// pointers. The lists are then copied from the Machine, so a run changes its own copies and the
// originals stay for the next reset.
void resetRuntime() {
    // stdout and stderr may sit in capture too and have to stay open.
    for (FILE*& f : g_runtime.capture)
        if (f && f != stdout && f != stderr) std::fclose(f);
    free(g_runtime.sidMarker);
    g_runtime = Runtime{};
    Machine& m = machine();
    g_runtime.nowMs = m.startMs;
    for (const ServiceConfig& s : m.services) g_runtime.services.push_back({s, false});
    g_runtime.keys = m.keys;
    g_runtime.currentAttribute = m.attributes;
    g_runtime.interfaceGrowsLeft = m.interfaceListGrows;
    g_runtime.idGrowsLeft = m.idListGrows;
    g_runtime.messageFaultMatches.assign(m.messageFaults.size(), 0);
    for (const ClientHandler* h : kHandlers) h->reset();
}

// Call this after the Machine has taken the patch, since the new values are read from there. Apart
// from the message fault counts, only parts named in the patch restart; open handles, pending
// operations and the clients' own state carry on.
void syncRuntimeAfterPatch(const Json& patch) {
    Machine& m = machine();
    if (patch.contains("services")) {
        g_runtime.services.clear();
        for (const ServiceConfig& s : m.services) g_runtime.services.push_back({s, false});
    }
    if (patch.contains("console") && patch["console"].contains("keys")) {
        g_runtime.keys = m.keys;
        g_runtime.keyPos = 0;
    }
    if (patch.contains("devices")) {
        g_runtime.interfaceGrowsLeft = m.interfaceListGrows;
        g_runtime.idGrowsLeft = m.idListGrows;
    }
    // Counts pair with faults by index, so after a patch an old count could belong to a different
    // fault.
    g_runtime.messageFaultMatches.assign(m.messageFaults.size(), 0);
    // Calls made before the patch must not use up the skip of the new failures.
    if (patch.contains("failures")) g_runtime.calls.clear();
}

std::string simRoot() {
    const char* tmp = std::getenv("TMPDIR");
#ifdef _WIN32
    if (!tmp) tmp = std::getenv("TEMP");
    std::string base = tmp ? tmp : "C:\\Temp";
    return base + "\\kaelinfo-sim";
#else
    // An empty TMPDIR counts as unset; otherwise the folder would land in the file system root.
    std::string base = tmp && *tmp ? tmp : "/tmp";
    return base + "/kaelinfo-sim";
#endif
}

uint64_t virtualMs() { return g_runtime.nowMs; }
// Moves simulated time whatever clockIsVirtual says; the driver's own advance makes that choice
// first.
void advanceMs(uint64_t ms) { g_runtime.nowMs += ms; }
bool clockIsVirtual() { return machine().virtualClock; }

// --- Clients ---

const ClientHandler* const* allClientHandlers(size_t* count) {
    *count = sizeof(kHandlers) / sizeof(kHandlers[0]);
    return kHandlers;
}

// protocol is the version the handle got at connect. The result is null for a row without a
// client, and deliver then queues an empty reply.
const ClientHandler* clientHandler(int row, uint8_t protocol, const uint8_t* request, size_t length) {
    switch (row) {
    case 0: return &kClientGavrel;
    case 1: return &kClientFwUpdate;
    case 5:
        // The length is tested first because an empty request has no byte 0.
        if (protocol == 1 && length > 0 && request[0] == kMcaGroup) return &kClientMca;
        return &kClientHci;
    case 6: return &kClientMca;
    case 10: return &kClientVestra;
    case 19: return &kClientYarvel;
    case 20: return &kClientBristel;
    default: return nullptr;
    }
}

// Reduces a request to the number that message faults and the per-key counters match on. For rows
// 5 and 6 that is the first two header bytes without the top bit: 0A 82 00 00 reads as 0x820A and
// gives 0x020A. A request too short to hold the field gives 0.
uint32_t requestKey(int row, const uint8_t* r, size_t n) {
    auto u32 = [&](size_t at) -> uint32_t { return n >= at + 4 ? client_readU32(r + at) : 0; };
    auto u8 = [&](size_t at) -> uint32_t { return n > at ? r[at] : 0; };
    switch (row) {
    case 5:
    case 6: return u32(0) & 0x7FFF;
    case 0: return u32(4);
    case 20: return u8(0);
    case 19:
    case 10: return u8(1);
    default: return u32(0);
    }
}

// --- Scratch streams ---

FILE* scratchStream() {
#ifdef _WIN32
    // The runtime's tmpfile() creates its files in the drive's root under names that
    // parallel processes share; a unique name in the temp folder, deleted on close.
    static unsigned counter = 0;
    const char* dir = std::getenv("TEMP");
    std::string path = std::string(dir && *dir ? dir : ".") + "\\kaelsim-" +
                       std::to_string(_getpid()) + "-" + std::to_string(++counter) + ".tmp";
    // The D in the mode is what makes the Windows runtime delete the file on close.
    return std::fopen(path.c_str(), "w+bD");
#else
    return std::tmpfile();
#endif
}

// The first open uses the real mode, so the file is still created or truncated and open errors
// come back unchanged. Read-only modes keep that first stream.
int openUnwritable(int (*open)(FILE**, const char*, const char*), FILE** stream,
                   const char* path, const char* mode) {
    int rc = open(stream, path, mode);
    if (rc != 0 || !*stream || !std::strpbrk(mode, "wa+")) return rc;
    std::fclose(*stream);
    // Open for reading only: the runtime fails every write on the stream.
    return open(stream, path, "rb");
}

// --- Conversions ---

std::string lower(const std::string& text) {
    // Only ASCII letters change, so the bytes of other UTF-8 characters pass through whatever the
    // locale.
    std::string s = text;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string upper(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// --- Profile parts shared by several areas ---

bool parseGuid(const std::string& text, GUID* out) {
    // Three names stand for well-known GUIDs; any other text must be 36 characters in 8-4-4-4-12
    // form, with or without braces. On failure out keeps its old value.
    if (text == "kaeli") {
        *out = KaeliInterfaceClassGuid;
        return true;
    }
    if (text == "net") {
        *out = GUID_DEVINTERFACE_NET;
        return true;
    }
    if (text == "display") {
        *out = GUID_DEVCLASS_DISPLAY;
        return true;
    }
    std::string s = text;
    if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
    if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
    std::string hex;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) continue;
        char c = s[i];
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!ok) return false;
        hex += c;
    }
    // Offsets count hex digits after the hyphens are dropped, so Data1 starts at 0, Data2 at 8,
    // Data3 at 12 and Data4 at 16.
    auto num = [&](size_t at, size_t digits) {
        uint64_t v = 0;
        for (size_t i = 0; i < digits; ++i) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(hex[at + i])));
            v = v * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        return v;
    };
    out->Data1 = static_cast<uint32_t>(num(0, 8));
    out->Data2 = static_cast<uint16_t>(num(8, 4));
    out->Data3 = static_cast<uint16_t>(num(12, 4));
    for (int i = 0; i < 8; ++i) out->Data4[i] = static_cast<uint8_t>(num(16 + 2 * i, 2));
    return true;
}

// A step is either a bare name such as "fail" or an object with "kind" and further members. *step
// is written only when the whole value is valid.
bool parseStep(const Json& value, const std::string& pointer, Step* step, ProfileError* error) {
    static const struct {
        const char* name;
        Outcome outcome;
    } kNames[] = {{"ok", Outcome::Ok},           {"fail", Outcome::Fail},
                  {"timeout", Outcome::Timeout}, {"waitFail", Outcome::WaitFail},
                  {"resultFail", Outcome::ResultFail}, {"short", Outcome::Bytes}};
    Step s;
    std::string kind;
    if (value.is_string()) {
        kind = value.get<std::string>();
    } else if (value.is_object()) {
        if (!profile_checkObject(value, pointer, {"kind", "bytes", "error", "delayMs"}, error)) return false;
        if (!value.contains("kind")) return profile_fail(error, pointer + "/kind", "is required");
        if (!profile_readString(value, "kind", pointer, &kind, error) ||
            !profile_readU32(value, "error", pointer, 1, 0xFFFF, &s.error, error) ||
            !profile_readU64(value, "delayMs", pointer, 0, UINT64_C(1) << 40, &s.delayMs, error))
            return false;
    } else {
        return profile_fail(error, pointer, "must be a step name or an object with \"kind\"");
    }
    bool known = false;
    for (const auto& k : kNames)
        if (kind == k.name) {
            s.outcome = k.outcome;
            known = true;
        }
    // Kept out of the table because this kind alone requires a "bytes" member.
    if (kind == "bytes") {
        s.outcome = Outcome::Bytes;
        known = true;
    }
    if (!known)
        return profile_fail(error, value.is_object() ? pointer + "/kind" : pointer,
                            "must be one of ok, fail, timeout, waitFail, resultFail, short, bytes");
    s.bytes = 0xFFFFFFFFu;   // "short": the answer's usual length minus one... set by the user
    if (value.is_object() && value.contains("bytes")) {
        if (!profile_readU32(value, "bytes", pointer, 0, 0x1000000, &s.bytes, error)) return false;
    } else if (kind == "bytes") {
        return profile_fail(error, pointer + "/bytes", "is required for kind \"bytes\"");
    }
    *step = s;
    return true;
}

// A missing key is fine and leaves *script as it was, while an empty array clears it. Steps gather
// in a local list first, so one bad step does not leave half a script behind.
bool parseScript(const Json& object, const char* key, const std::string& pointer, Script* script,
                 ProfileError* error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    const std::string sp = profile_child(pointer, key);
    if (!it->is_array()) return profile_fail(error, sp, "must be an array of steps");
    Script out;
    for (size_t i = 0; i < it->size(); ++i) {
        Step s;
        if (!parseStep((*it)[i], profile_child(sp, i), &s, error)) return false;
        out.push_back(s);
    }
    *script = std::move(out);
    return true;
}

}  // namespace os::sim
