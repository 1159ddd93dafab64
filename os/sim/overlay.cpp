// The overlay: console, environment, files and clock of the simulated machine, and the composed
// table.
#include <cstdlib>
#include <cstring>

#include "os/sim/state.h"

namespace os::sim {
namespace {

// These handles are plain marker values compared by identity and refer to nothing the host has
// opened, so they mean something only to functions that test for them.
HANDLE const kStdIn = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1001));
HANDLE const kStdOut = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1002));
HANDLE const kStdErr = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1003));

bool isScreen(HANDLE h) { return h == kStdOut || h == kStdErr; }

// Picks the stream behind a standard stream number. Output and error (1 and 2) get a scratch
// stream, made on first use and then kept, so the program's writes and consoleOutput meet in the
// same place. Any other number, and every number under consolePassthrough, goes to the host.
FILE* captureStream(int which) {
    Runtime& r = runtime();
    if (which < 1 || which > 2) return host().StdStream(which);
    if (machine().consolePassthrough) return host().StdStream(which);
    if (!r.capture[which]) r.capture[which] = scratchStream();
    return r.capture[which];
}

// --- Console ---

HANDLE simGetStdHandle(DWORD n) {
    if (n == STD_INPUT_HANDLE) return kStdIn;
    if (n == STD_OUTPUT_HANDLE) return kStdOut;
    if (n == STD_ERROR_HANDLE) return kStdErr;
    setError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
}

// A simulated handle reports a disk file when the profile has no console, which is how output
// redirected to a file looks. The last error is reset so that a code left by an earlier call is
// not taken for this one's.
DWORD simGetFileType(HANDLE h) {
    if (h == kStdIn || isScreen(h)) {
        setError(ERROR_SUCCESS);
        return machine().isConsole ? FILE_TYPE_CHAR : FILE_TYPE_DISK;
    }
    return host().GetFileType(h);
}

BOOL simGetConsoleScreenBufferInfo(HANDLE h, CONSOLE_SCREEN_BUFFER_INFO* info) {
    const Machine& m = machine();
    if (!isScreen(h) || !m.isConsole) {
        setError(ERROR_INVALID_HANDLE);
        return FALSE_;
    }
    if (!info) {
        setError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    if (injectedSet("GetConsoleScreenBufferInfo", ERROR_INVALID_HANDLE)) return FALSE_;
    info->dwSize = {static_cast<int16_t>(m.width), static_cast<int16_t>(m.bufferHeight)};
    info->dwCursorPosition = {0, 0};
    info->wAttributes = runtime().currentAttribute;
    // The window's right and bottom edges are inclusive, hence the minus one: a width of 80 and
    // height of 25 give 79 and 24. The window sits at the top of the buffer.
    info->srWindow = {0, 0, static_cast<int16_t>(m.width - 1), static_cast<int16_t>(m.height - 1)};
    info->dwMaximumWindowSize = {static_cast<int16_t>(m.width), static_cast<int16_t>(m.height)};
    return TRUE_;
}

BOOL simSetConsoleTextAttribute(HANDLE h, WORD a) {
    if (!isScreen(h) || !machine().isConsole) {
        setError(ERROR_INVALID_HANDLE);
        return FALSE_;
    }
    // An injected failure returns before anything is stored, so the attribute log and the current
    // attribute reflect successful calls only.
    if (injectedSet("SetConsoleTextAttribute", ERROR_INVALID_HANDLE)) return FALSE_;
    runtime().attributes.push_back(a);
    runtime().currentAttribute = a;
    return TRUE_;
}

int simGetKeyNoEcho() {
    Runtime& r = runtime();
    if (r.keyPos < r.keys.size()) return r.keys[r.keyPos++];
    return 13;   // the script ran out: Enter
}

BOOL simSetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
    if (injectedSet("SetConsoleCtrlHandler", ERROR_INVALID_PARAMETER)) return FALSE_;
    auto& list = runtime().ctrlHandlers;
    if (add) {
        list.push_back(handler);
        return TRUE_;
    }
    // Searches from the newest entry, so a handler registered twice loses its latest registration
    // first. Testing i before decrementing it keeps the unsigned index from wrapping, and an empty
    // list skips the loop.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == handler) {
            list.erase(list.begin() + static_cast<long>(i));
            return TRUE_;
        }
    setError(ERROR_INVALID_PARAMETER);
    return FALSE_;
}

FILE* simStdStream(int which) { return captureStream(which); }

// --- Environment ---

bool profileVariable(const std::string& name, const std::string** value) {
    const Machine& m = machine();
    // The lookup uses the upper-case name, so entries in env and envUnset match only when stored
    // in upper case.
    const std::string key = upper(name);
    auto it = m.env.find(key);
    if (it != m.env.end()) {
        *value = &it->second;
        return true;
    }
    // Returning true with a null value means the profile declares the variable unset. Returning
    // false means the profile says nothing about it, and the caller asks the host.
    for (const std::string& u : m.envUnset)
        if (u == key) {
            *value = nullptr;
            return true;
        }
    return false;
}

// Returns an allocated copy that the caller must free. A name the profile does not mention goes
// straight to the host; otherwise a value set in the host comes first, then the profile's.
int simDupEnv(char** value, size_t* size, const char* name) {
    if (!value || !name) return 22;
    *value = nullptr;
    if (size) *size = 0;
    const std::string* v = nullptr;
    if (!profileVariable(name, &v)) return host().DupEnv(value, size, name);
    // The real environment wins when it sets the variable.
    char* real = nullptr;
    size_t realSize = 0;
    if (host().DupEnv(&real, &realSize, name) == 0 && real) {
        *value = real;
        if (size) *size = realSize;
        return 0;
    }
    free(real);
    // An unset variable is a success with a null value and size 0, so callers must check the
    // pointer as well as the result.
    if (!v) return 0;
    char* copy = static_cast<char*>(std::malloc(v->size() + 1));
    if (!copy) return 12;
    std::memcpy(copy, v->c_str(), v->size() + 1);
    *value = copy;
    // The size includes the terminator: "abc" gives 4.
    if (size) *size = v->size() + 1;
    return 0;
}

int simDupEnvW(WCHAR** value, size_t* size, const WCHAR* name) {
    if (!value || !name) return 22;
    *value = nullptr;
    if (size) *size = 0;
    char* narrow = nullptr;
    size_t n = 0;
    int rc = simDupEnv(&narrow, &n, utf8FromUtf16(name).c_str());
    if (rc != 0 || !narrow) return rc;
    // The size is counted again after conversion because the two encodings differ in length: "é"
    // takes 3 bytes with its terminator in UTF-8 but 2 units in UTF-16.
    std::u16string w = utf16FromUtf8(narrow);
    free(narrow);
    WCHAR* copy = static_cast<WCHAR*>(std::malloc((w.size() + 1) * sizeof(WCHAR)));
    if (!copy) return 12;
    std::memcpy(copy, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
    *value = copy;
    if (size) *size = w.size() + 1;
    return 0;
}

UINT simGetWindowsDirectoryW(WCHAR* buffer, UINT size) {
    if (injectedSet("GetWindowsDirectoryW", ERROR_GEN_FAILURE)) return 0;
    std::u16string w = utf16FromUtf8(machine().windowsDirectory);
    // The two results count differently. "C:\Windows" has 10 characters: a buffer of 10 is too
    // small and yields 11, terminator included, while a buffer of 11 is filled and yields 10.
    if (!buffer || size < w.size() + 1) return static_cast<UINT>(w.size() + 1);
    std::memcpy(buffer, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
    return static_cast<UINT>(w.size());
}

BOOL simDeleteFileW(const WCHAR* path) {
    // Recorded before the host is called, so the list also holds deletions that failed.
    recorded().filesDeleted.push_back(utf8FromUtf16(path));
    return host().DeleteFileW(path);
}

UINT simSetErrorMode(UINT mode) {
    recorded().setErrorModes.push_back(mode);
    return host().SetErrorMode(mode);
}

// --- Files ---

int simFOpen(FILE** stream, const char* path, const char* mode) {
    if (!machine().writesFail) return host().FOpen(stream, path, mode);
    return openUnwritable(host().FOpen, stream, path, mode);
}

// --- Clock ---

void simSleep(DWORD ms) {
    Counters& c = counters();
    ++c.sleeps;
    c.sleptMs += ms;
    // With the virtual clock a sleep returns at once and moves nowMs, which the tick count and the
    // fixed UTC time are read from.
    if (machine().virtualClock) runtime().nowMs += ms;
    else host().Sleep(ms);
}

void simSleepCountOnly(DWORD ms) {
    ++counters().sleeps;
    counters().sleptMs += ms;
    host().Sleep(ms);
}

ULONGLONG simGetTickCount64() { return runtime().nowMs; }

void simGetSystemTimeUtc(int64_t* seconds, uint32_t* ms) {
    const Machine& m = machine();
    if (!m.fixedUtc) {
        host().GetSystemTimeUtc(seconds, ms);
        return;
    }
    // UTC advances with nowMs from the profile's start: startMs 1000 and nowMs 3500 give 2500
    // elapsed, so 2 seconds are added and ms is 500. The subtraction is unsigned, so nowMs must
    // not fall below startMs.
    uint64_t elapsed = runtime().nowMs - m.startMs;
    if (seconds) *seconds = m.utcSeconds + static_cast<int64_t>(elapsed / 1000);
    if (ms) *ms = static_cast<uint32_t>(elapsed % 1000);
}

}  // namespace

// These entries are replaced as a group, since the handles given out by simGetStdHandle are
// understood by the other simulated console calls.
void fillConsole(Api* t) {
    t->GetStdHandle = simGetStdHandle;
    t->GetFileType = simGetFileType;
    t->GetConsoleScreenBufferInfo = simGetConsoleScreenBufferInfo;
    t->SetConsoleTextAttribute = simSetConsoleTextAttribute;
    t->GetKeyNoEcho = simGetKeyNoEcho;
    t->SetConsoleCtrlHandler = simSetConsoleCtrlHandler;
    t->StdStream = simStdStream;
}

void fillEnvironment(Api* t) {
    t->DupEnv = simDupEnv;
    t->DupEnvW = simDupEnvW;
    t->GetWindowsDirectoryW = simGetWindowsDirectoryW;
    t->DeleteFileW = simDeleteFileW;
    t->SetErrorMode = simSetErrorMode;
    t->FOpen = simFOpen;
}

void fillClock(Api* t) {
    if (machine().virtualClock) {
        t->Sleep = simSleep;
        t->GetTickCount64 = simGetTickCount64;
    } else {
        // GetTickCount64 keeps the host's entry here, so ticks agree with the real waiting.
        t->Sleep = simSleepCountOnly;
    }
    t->GetSystemTimeUtc = simGetSystemTimeUtc;
}

// Builds the table from a copy of the host's, so entries that no fill function replaces still
// reach the host. The host table is stored first because the simulated functions fall back on it
// through host(). The machine settings must be in place before this call, as they decide which
// entries are replaced.
Api overlay(const Api& hostTable) {
    setHostTable(hostTable);
    Api t = hostTable;
    if (machine().consoleSimulated) fillConsole(&t);
    fillEnvironment(&t);
    fillClock(&t);
    fillWindows(&t);
    fillFirmware(&t);
    fillConfigManager(&t);
    fillDriver(&t);
    return t;
}

std::string consoleOutput(int which) {
    if (which < 1 || which > 2) return {};
    FILE* f = runtime().capture[which];
    if (!f) return {};
    std::fflush(f);
    long end = std::ftell(f);
    long start = runtime().captureStart[which];
    if (end <= start) return {};
    std::string text(static_cast<size_t>(end - start), '\0');
    // Reads only what was written since the last clear: a start of 10 and an end of 25 give 15
    // bytes.
    std::fseek(f, start, SEEK_SET);
    size_t got = std::fread(&text[0], 1, text.size(), f);
    text.resize(got);
    // Moves back to the end so that the program's next write appends; C also requires a reposition
    // between reading and writing the same stream.
    std::fseek(f, 0, SEEK_END);
    return text;
}

void clearConsoleOutput() {
    // The streams stay open (the tool may hold them); later reads start from here.
    for (int i = 1; i <= 2; ++i) {
        FILE* f = runtime().capture[i];
        if (!f) continue;
        std::fflush(f);
        std::fseek(f, 0, SEEK_END);
        runtime().captureStart[i] = std::ftell(f);
    }
    // Only the log is emptied; the current attribute stays as last set.
    runtime().attributes.clear();
}

const std::vector<WORD>& consoleAttributes() { return runtime().attributes; }

// New keys go behind those not yet read, and the read position stays put.
void pushKeys(const std::vector<int>& keys) {
    Runtime& r = runtime();
    r.keys.insert(r.keys.end(), keys.begin(), keys.end());
}

bool raiseCtrlC() {
    // Works on a copy, so a handler may add or remove handlers while it runs without disturbing
    // the loop. The newest is asked first, and the first to return true ends the search.
    auto list = runtime().ctrlHandlers;
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] && list[i](CTRL_C_EVENT)) return true;
    return false;
}

const std::vector<PHANDLER_ROUTINE>& ctrlHandlers() { return runtime().ctrlHandlers; }

}  // namespace os::sim
