/*
 * Stands in for the operating system in tests by replacing console, stream, exit, file-open and
 * environment entries of the os::Api table. The replacements read their settings from one shared
 * Console and log calls there, so a test can change behaviour after install and inspect the result
 * later. Output goes to scratch streams that are read back as text. Call install before the code
 * under test starts and uninstall when it is done.
 */
#include "tests/foundation/fake_os.h"

#include <cstdlib>
#include <cstring>

#include "os/host.h"
#include "os/sim/sim.h"
#include "app/process_state.h"


namespace fake {
namespace {

Console g_console;
os::Api g_saved{};
// Lets install run again without an uninstall between: the second call must not save the fake
// table as the original.
bool g_installed = false;
os::HANDLE const kOut = reinterpret_cast<os::HANDLE>(static_cast<uintptr_t>(0x51));

// Takes the length from the current position, so the stream must stand at its end. It returns
// there afterwards, so later writes append and the next read sees the whole text.
std::string readAll(FILE* f) {
    if (!f) return {};
    fflush(f);
    long end = ftell(f);
    std::string text(static_cast<size_t>(end > 0 ? end : 0), '\0');
    rewind(f);
    size_t n = fread(text.data(), 1, text.size(), f);
    text.resize(n);
    fseek(f, 0, SEEK_END);
    return text;
}

}  // namespace

Console& console() { return g_console; }

std::string stdoutText() { return readAll(g_console.out); }
std::string stderrText() { return readAll(g_console.err); }

// Closes the old streams, so a FILE pointer taken from console() earlier must be fetched again.
void clearOutput() {
    if (g_console.out) fclose(g_console.out);
    if (g_console.err) fclose(g_console.err);
    g_console.out = os::sim::scratchStream();
    g_console.err = os::sim::scratchStream();
}

void install() {
    if (!g_installed) g_saved = os::api();
    g_installed = true;
    g_console = Console{};
#ifdef _WIN32
    for (const char* name : {"windir", "ProgramData", "ProgramFiles", "ProgramFiles(x86)"})
        if (const char* value = getenv(name)) g_console.env[name] = value;
#else
    g_console.env = {{"windir", "/sim/Windows"},
                     {"ProgramData", "/sim/ProgramData"},
                     {"ProgramFiles", "/sim/Program Files"},
                     {"ProgramFiles(x86)", "/sim/Program Files (x86)"}};
#endif
    clearOutput();
    // Entries not replaced below keep the host's behaviour.
    os::Api t = os::hostApi();
    t.GetStdHandle = [](os::DWORD which) -> os::HANDLE {
        return which == os::STD_OUTPUT_HANDLE ? kOut : os::INVALID_HANDLE_VALUE;
    };
    t.GetFileType = [](os::HANDLE h) -> os::DWORD {
        return h == kOut && g_console.isConsole ? os::FILE_TYPE_CHAR : os::FILE_TYPE_DISK;
    };
    t.GetConsoleScreenBufferInfo = [](os::HANDLE h, os::CONSOLE_SCREEN_BUFFER_INFO* info) -> os::BOOL {
        if (h != kOut || !g_console.isConsole || !g_console.infoOk) return 0;
        *info = {};
        info->dwSize = {g_console.width, 300};
        info->wAttributes = g_console.attributes;
        // The right edge is inclusive: a width of 120 gives 119.
        info->srWindow = {0, g_console.windowTop, static_cast<int16_t>(g_console.width - 1),
                          g_console.windowBottom};
        return 1;
    };
    t.SetConsoleTextAttribute = [](os::HANDLE h, os::WORD attributes) -> os::BOOL {
        if (h != kOut || !g_console.isConsole) return 0;
        g_console.attributes = attributes;
        g_console.attributeLog.push_back(attributes);
        return 1;
    };
    t.GetKeyNoEcho = []() -> int {
        ++g_console.keyReads;
        // With no key queued a prompt is still answered, so a pause cannot hang the test.
        if (g_console.keys.empty()) return 'x';
        int k = g_console.keys.front();
        g_console.keys.pop_front();
        return k;
    };
    t.StdStream = [](int which) -> FILE* {
        return which == 1 ? g_console.out : which == 2 ? g_console.err : stdin;
    };
    // Records the code and returns, so the caller runs on past its exit.
    t.ExitProcess = [](int code) { g_console.exits.push_back(code); };
    t.FOpen = [](FILE** stream, const char* path, const char* mode) -> int {
        if (!g_console.writesFail) return os::hostApi().FOpen(stream, path, mode);
        return os::sim::openUnwritable(os::hostApi().FOpen, stream, path, mode);
    };
    // An unset name is a success with a null value; envFails gives a nonzero result. The size
    // counts the terminator: "/sim/Windows" gives 13. The copy is malloc'd, so the caller must
    // free it.
    t.DupEnv = [](char** value, size_t* size, const char* name) -> int {
        *value = nullptr;
        *size = 0;
        if (g_console.envFails) return 22;
        auto it = g_console.env.find(name);
        if (it == g_console.env.end()) return 0;
        *value = static_cast<char*>(malloc(it->second.size() + 1));
        memcpy(*value, it->second.c_str(), it->second.size() + 1);
        *size = it->second.size() + 1;
        return 0;
    };
    os::setApi(t);
    app_resetProcessState();
}

void uninstall() {
    // Resets the program's state while the fake table and its streams are still in place; they are
    // restored and closed only afterwards.
    app_resetProcessState();
    if (g_installed) os::setApi(g_saved);
    g_installed = false;
    if (g_console.out) fclose(g_console.out);
    if (g_console.err) fclose(g_console.err);
    g_console.out = g_console.err = nullptr;
}

}  // namespace fake
