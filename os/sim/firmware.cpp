// The module and export lookup in front of the firmware table call, the SMBIOS firmware table
// and RtlGetVersion of the simulated machine.
#include <cstring>

#include "os/sim/state.h"

namespace os::sim {
namespace {

// The one provider value simGetSystemFirmwareTable accepts; any other gets ERROR_INVALID_FUNCTION
// and a zero result.
constexpr DWORD kRsmb = 0x52534D42;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// Made-up handles. They are compared in simGetProcAddress and not dereferenced here, so they just
// have to be non-null and differ from each other.
HMODULE const kSysinfo = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x7100000));
HMODULE const kNtdll = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x7200000));

bool sameName(const char* a, const char* b) { return a && lower(a) == lower(b); }

// An injected failure is tested before the profile's module switches, so it wins even for a module
// that is present. A null name matches nothing and ends as ERROR_MOD_NOT_FOUND.
HMODULE simGetModuleHandleA(const char* name) {
    const Machine& m = machine();
    if (injectedSet("GetModuleHandleA", ERROR_MOD_NOT_FOUND)) return nullptr;
    if (m.sysinfoModule && sameName(name, "api-ms-win-core-sysinfo-l1-2-1.dll")) return kSysinfo;
    if (m.ntdllModule && (sameName(name, "ntdll") || sameName(name, "ntdll.dll"))) return kNtdll;
    setError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

std::vector<uint8_t> currentTable() {
    std::vector<uint8_t> raw = machine().smbios.raw;
    // Bytes 4 to 7 of the 8-byte header are written further down, so a shorter table is replaced
    // by a bare header with length zero.
    if (raw.size() < 8) raw = {0, 3, 4, 0, 0, 0, 0, 0};
    if (runtime().smbiosGrown && machine().smbios.growBy) {
        // A structure of OEM type 0xC0 without strings, as large as the growth.
        uint32_t n = machine().smbios.growBy;
        std::vector<uint8_t> extra;
        // The formatted length has to fit in one byte. A growth of 100 gives 98 formatted bytes
        // plus two zero bytes; a growth of 300 is capped at 255 and padded to 300.
        uint32_t formatted = n >= 6 ? (n - 2 > 255 ? 255 : n - 2) : 4;
        extra.push_back(0xC0);
        extra.push_back(static_cast<uint8_t>(formatted));
        extra.push_back(0xFF);
        extra.push_back(0xFD);
        extra.resize(formatted, 0);
        extra.push_back(0);
        extra.push_back(0);
        extra.resize(n, 0);
        // Before the end-of-table structure when there is one.
        size_t at = raw.size();
        // An end-of-table structure is type 127 with a 4-byte header and two zero bytes, so its
        // type byte sits 6 from the end.
        if (raw.size() >= 14 && raw[raw.size() - 6] == 127) at = raw.size() - 6;
        raw.insert(raw.begin() + static_cast<long>(at), extra.begin(), extra.end());
        // The header length excludes the header itself and is stored low byte first; it must
        // follow the insertion.
        uint32_t len = static_cast<uint32_t>(raw.size() - 8);
        for (int i = 0; i < 4; ++i) raw[4 + i] = static_cast<uint8_t>(len >> (8 * i));
    }
    return raw;
}

UINT simGetSystemFirmwareTable(DWORD provider, DWORD, void* buffer, DWORD size) {
    ++counters().firmwareTableCalls;
    if (injectedSet("GetSystemFirmwareTable", ERROR_INVALID_FUNCTION)) return 0;
    if (provider != kRsmb) {
        setError(ERROR_INVALID_FUNCTION);
        return 0;
    }
    const SmbiosConfig& c = machine().smbios;
    const bool sizeQuery = !buffer || size == 0;
    // Built before the growth flag is set, so the size query reports the old size. With 400 bytes
    // and growBy 64 the query returns 400, and a read with 400 bytes then fails and returns 464.
    std::vector<uint8_t> raw = currentTable();
    if (sizeQuery) {
        // The table may grow between the size call and the read.
        if (c.growBy) runtime().smbiosGrown = true;
        setError(ERROR_INSUFFICIENT_BUFFER);
        return static_cast<UINT>(raw.size());
    }
    if (size < raw.size()) {
        setError(ERROR_INSUFFICIENT_BUFFER);
        return static_cast<UINT>(raw.size());
    }
    size_t n = raw.size();
    // With a 400-byte table, returnBytes 100 and reportExtra 5, 100 bytes are copied and 105 is
    // returned.
    if (c.returnBytes && c.returnBytes < n) n = c.returnBytes;
    std::memcpy(buffer, raw.data(), n);
    return static_cast<UINT>(n + c.reportExtra);
}

LONG simRtlGetVersion(RTL_OSVERSIONINFOW* info) {
    if (!info) return static_cast<LONG>(0xC000000Du);   // STATUS_INVALID_PARAMETER
    DWORD err = 0;
    // This call reports by status value, not last error; an injected failure without a code
    // becomes 0xC0000001.
    if (injected("RtlGetVersion", 0, &err)) return static_cast<LONG>(err ? err : 0xC0000001u);
    const Machine& m = machine();
    info->dwMajorVersion = m.osMajor;
    info->dwMinorVersion = m.osMinor;
    info->dwBuildNumber = m.osBuild;
    info->dwPlatformId = 2;
    info->szCSDVersion[0] = 0;
    return 0;
}

FARPROC simGetProcAddress(HMODULE module, const char* name) {
    const Machine& m = machine();
    if (injectedSet("GetProcAddress", ERROR_PROC_NOT_FOUND)) return nullptr;
    if (module == kSysinfo && m.firmwareTableExport && name &&
        std::strcmp(name, "GetSystemFirmwareTable") == 0) {
        // The typed local makes the compiler check the signature before the cast drops it.
        Api::GetSystemFirmwareTableFn fn = simGetSystemFirmwareTable;
        return reinterpret_cast<FARPROC>(fn);
    }
    if (module == kNtdll && m.rtlGetVersionExport && name && std::strcmp(name, "RtlGetVersion") == 0) {
        Api::RtlGetVersionFn fn = simRtlGetVersion;
        return reinterpret_cast<FARPROC>(fn);
    }
    setError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

}  // namespace

void fillFirmware(Api* t) {
    t->GetModuleHandleA = simGetModuleHandleA;
    t->GetProcAddress = simGetProcAddress;
}

}  // namespace os::sim
