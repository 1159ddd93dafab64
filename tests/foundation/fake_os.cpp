#include "tests/foundation/fake_os.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/display.h"
#include "foundation/messaging.h"
#include "os/host.h"

#ifndef _WIN32
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fake {
namespace {

Console g_console;
os::Api g_saved{};
bool g_installed = false;
os::HANDLE const kOut = reinterpret_cast<os::HANDLE>(static_cast<uintptr_t>(0x51));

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

void clearOutput() {
    if (g_console.out) fclose(g_console.out);
    if (g_console.err) fclose(g_console.err);
    g_console.out = tmpfile();
    g_console.err = tmpfile();
}

void useHostFiles(os::Api& t) {
#ifdef _WIN32
    os::Api host = os::hostApi();
    t.GetFileAttributesA = host.GetFileAttributesA;
    t.GetFinalPathNameA = host.GetFinalPathNameA;
    t.FullPath = host.FullPath;
    t.Access = host.Access;
    t.FOpen = host.FOpen;
    t.Remove = host.Remove;
    t.GetCwd = host.GetCwd;
#else
    t.GetFileAttributesA = [](const char* path) -> os::DWORD {
        struct stat st;
        if (lstat(path, &st) != 0) return os::INVALID_FILE_ATTRIBUTES;
        if (S_ISLNK(st.st_mode)) return os::FILE_ATTRIBUTE_ARCHIVE | os::FILE_ATTRIBUTE_REPARSE_POINT;
        if (S_ISDIR(st.st_mode)) return os::FILE_ATTRIBUTE_DIRECTORY;
        return os::FILE_ATTRIBUTE_ARCHIVE;
    };
    t.GetFinalPathNameA = [](const char* path, char* out, os::DWORD size) -> os::DWORD {
        char resolved[PATH_MAX];
        if (!realpath(path, resolved)) return 0;
        size_t n = strlen(resolved);
        if (n >= size) return static_cast<os::DWORD>(n + 1);
        memcpy(out, resolved, n + 1);
        return static_cast<os::DWORD>(n);
    };
    // Absolute form with . and .. removed lexically; the file need not exist.
    t.FullPath = [](char* out, const char* path, size_t size) -> char* {
        std::string joined;
        if (path[0] != '/') {
            char cwd[PATH_MAX];
            if (!getcwd(cwd, sizeof cwd)) return nullptr;
            joined = std::string(cwd) + "/" + path;
        } else {
            joined = path;
        }
        std::vector<std::string> parts;
        size_t i = 0;
        while (i <= joined.size()) {
            size_t j = joined.find('/', i);
            if (j == std::string::npos) j = joined.size();
            std::string part = joined.substr(i, j - i);
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            i = j + 1;
        }
        std::string result;
        for (auto& p : parts) result += "/" + p;
        if (result.empty()) result = "/";
        if (result.size() >= size) return nullptr;
        memcpy(out, result.c_str(), result.size() + 1);
        return out;
    };
    t.Access = [](const char* path, int mode) -> int { return access(path, mode == 0 ? F_OK : mode); };
    t.FOpen = [](FILE** stream, const char* path, const char* mode) -> int {
        *stream = fopen(path, mode);
        return *stream ? 0 : errno;
    };
    t.Remove = [](const char* path) -> int { return remove(path); };
    t.GetCwd = [](char* out, int size) -> char* { return getcwd(out, static_cast<size_t>(size)); };
#endif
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
    os::Api t = os::hostApi();
    useHostFiles(t);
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
        if (g_console.keys.empty()) return 'x';
        int k = g_console.keys.front();
        g_console.keys.pop_front();
        return k;
    };
    t.StdStream = [](int which) -> FILE* {
        return which == 1 ? g_console.out : which == 2 ? g_console.err : stdin;
    };
    t.ExitProcess = [](int code) { g_console.exits.push_back(code); };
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
    messaging_deinit();
    display_reset();
}

void uninstall() {
    messaging_deinit();
    display_reset();
    if (g_installed) os::setApi(g_saved);
    g_installed = false;
    if (g_console.out) fclose(g_console.out);
    if (g_console.err) fclose(g_console.err);
    g_console.out = g_console.err = nullptr;
}

}  // namespace fake
