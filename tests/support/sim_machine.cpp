/*
 * Builds a simulated machine from JSON for tests that run in this process, and starts the tool as
 * a child process for tests that need the whole binary. In-process, a profile is merged and loaded
 * into the simulator, then a function table laid over the host's is made the current one; the
 * loaded machine and that table are process-wide, so whoever installs them must also undo them.
 * For a child run, the profile, standard input and both outputs travel through temporary files
 * whose owning objects delete them on scope exit.
 */
#include "tests/support/sim_machine.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/process_state.h"
#include "os/host.h"
#include "os/utf.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <ftw.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kaeltest {
namespace {

// Later merges win: the default machine, then the simulated console, then the caller's profile, so
// {"console":{"simulated":false}} still turns capture off. Returns empty text only on failure,
// with *problem set; a successful dump is at least "{}", which lets installSim test for emptiness.
std::string profileWithBase(const std::string& json, bool overDefault, std::string* problem) {
    // Parsing runs with exceptions off, so malformed text yields a discarded value that the next
    // check catches.
    os::sim::Json p = os::sim::Json::parse(json.empty() ? std::string("{}") : json, nullptr, false);
    if (p.is_discarded() || !p.is_object()) {
        *problem = "the test profile is not a JSON object: " + json;
        return {};
    }
    // Unit tests capture the console unless they say otherwise.
    os::sim::Json base = os::sim::Json::object();
    if (overDefault) base = os::sim::defaultProfile();
    os::sim::mergeJson(&base, os::sim::Json{{"console", {{"simulated", true}}}});
    // The base is already chosen by overDefault, so a "base" key in the test's profile is dropped
    // before the merge.
    p.erase("base");
    os::sim::mergeJson(&base, p);
    return base.dump();
}

}  // namespace

bool installSim(const std::string& profileJson, bool overDefault) {
    std::string problem;
    const std::string text = profileWithBase(profileJson, overDefault, &problem);
    if (text.empty()) {
        ADD_FAILURE() << problem;
        return false;
    }
    os::sim::ProfileError error;
    if (!os::sim::loadProfileText(text, "<test profile>", &error)) {
        ADD_FAILURE() << os::sim::describeError("<test profile>", error);
        return false;
    }
    // Overlays the host table, not the current one, so repeated installs do not stack.
    os::setApi(os::sim::overlay(os::hostApi()));
    return true;
}

bool patchSim(const std::string& patchJson) {
    os::sim::ProfileError error;
    if (!os::sim::patchProfile(patchJson, &error)) {
        ADD_FAILURE() << os::sim::describeError("<test patch>", error);
        return false;
    }
    // Areas chosen at overlay time (clock, console) follow the patched profile.
    os::setApi(os::sim::overlay(os::hostApi()));
    return true;
}

void removeSim() {
    os::sim::unload();
    os::setApi(os::hostApi());
}

// The current table is saved in the initializer list, before the body replaces it.
SimMachine::SimMachine(const std::string& profileJson, bool overDefault) : saved_(os::api()) {
    ok_ = installSim(profileJson, overDefault);
}

SimMachine::~SimMachine() {
    os::sim::unload();
    os::setApi(saved_);
}

// The reset comes after the install, so it runs with the simulated table in force. A subclass that
// overrides SetUp or TearDown must call these as well.
void SimTest::SetUp() {
    saved_ = os::api();
    installSim(profile());
    app_resetProcessState();
}

void SimTest::TearDown() {
    // Resets while the simulated machine is still loaded, mirroring SetUp; only then are the
    // machine and its table taken away.
    app_resetProcessState();
    os::sim::unload();
    os::setApi(saved_);
}

std::u16string wide(const std::string& text) { return os::utf16FromUtf8(text); }

std::string narrow(const std::u16string& text) { return os::utf8FromUtf16(text.c_str()); }

namespace {

std::string tempBase() {
#ifdef _WIN32
    char buf[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, buf);
    return n ? std::string(buf, n) : std::string(".\\");
#else
    // An unset and an empty TMPDIR both fall back to /tmp.
    const char* t = std::getenv("TMPDIR");
    return std::string(t && *t ? t : "/tmp") + "/";
#endif
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

#ifndef _WIN32
// Callback for nftw: remove deletes files and empty directories alike, and a nonzero result stops
// the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
#endif

}  // namespace

TempFile::TempFile(const std::string& contents, const std::string& suffix) {
#ifdef _WIN32
    static int counter = 0;
    // The process id separates test binaries running at once, the counter separates files within
    // one.
    path_ = tempBase() + "kaeltest_" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(++counter) + suffix;
#else
    std::string pattern = tempBase() + "kaeltest_XXXXXX" + suffix;
    // The suffix length tells mkstemps where the XXXXXX ends, 5 for ".json"; it creates the file
    // and writes the final name into pattern. The descriptor is closed because writeAll reopens
    // the file by name.
    int fd = mkstemps(&pattern[0], static_cast<int>(suffix.size()));
    if (fd >= 0) ::close(fd);
    path_ = pattern;
#endif
    writeAll(path_, contents);
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

TempDir::TempDir() {
#ifdef _WIN32
    static int counter = 0;
    path_ = tempBase() + "kaeltest_dir_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
    CreateDirectoryA(path_.c_str(), nullptr);
#else
    std::string pattern = tempBase() + "kaeltest_dir_XXXXXX";
    // On failure path_ stays empty, which the destructor takes as nothing to remove.
    if (mkdtemp(&pattern[0])) path_ = pattern;
#endif
}

TempDir::~TempDir() {
    if (path_.empty()) return;
#ifdef _WIN32
    std::string cmd = "rmdir /s /q \"" + path_ + "\"";
    std::system(cmd.c_str());
#else
    // FTW_DEPTH visits contents before their directory, which must be empty to be removed;
    // FTW_PHYS keeps the walk from following symbolic links out of the tree.
    nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
#endif
}

ToolResult runToolAt(const std::string& toolPath, const std::vector<std::string>& args,
                     const std::string& profileJson, const std::string& workDir,
                     const std::string& stdinText) {
    ToolResult result;
    TempDir scratch;
    const std::string dir = workDir.empty() ? scratch.path() : workDir;
    std::unique_ptr<TempFile> profile;
    if (!profileJson.empty()) profile = std::make_unique<TempFile>(profileJson);
    TempFile in(stdinText, ".in");
    // Files instead of pipes let the child write any amount without the parent having to drain it
    // while waiting.
    TempFile out("", ".out");
    TempFile err("", ".err");
#ifdef _WIN32
    std::string cmd = "\"" + toolPath + "\"";
    for (const std::string& a : args) cmd += " \"" + a + "\"";
    // The TRUE makes the three handles inheritable; without it the child could not use them as its
    // standard streams.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE hin = CreateFileA(in.path().c_str(), GENERIC_READ, FILE_SHARE_READ, &sa, OPEN_EXISTING, 0, nullptr);
    HANDLE hout = CreateFileA(out.path().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
    HANDLE herr = CreateFileA(err.path().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = hin;
    si.hStdOutput = hout;
    si.hStdError = herr;
    PROCESS_INFORMATION pi{};
    // The child's environment: this one with the profile variable set or cleared.
    SetEnvironmentVariableA("KAELINFO_SIM_PROFILE", profile ? profile->path().c_str() : nullptr);
    BOOL started = CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi);
    SetEnvironmentVariableA("KAELINFO_SIM_PROFILE", nullptr);
    // The child holds its own inherited copies, so the parent's can go at once.
    CloseHandle(hin);
    CloseHandle(hout);
    CloseHandle(herr);
    if (!started) {
        result.exitCode = 0xFFFFFFFFu;
        result.err = "cannot start " + toolPath;
        return result;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    result.exitCode = code;
#else
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int fin = open(in.path().c_str(), O_RDONLY);
        int fout = open(out.path().c_str(), O_WRONLY | O_TRUNC);
        int ferr = open(err.path().c_str(), O_WRONLY | O_TRUNC);
        // The files are opened before chdir, so their paths resolve from the parent's directory. A
        // relative toolPath, however, is resolved by execv from dir. Setup or exec failure shows
        // up as exit code 127, and _exit skips the exit handlers inherited from the test process.
        if (fin < 0 || fout < 0 || ferr < 0 || chdir(dir.c_str()) != 0) _exit(127);
        dup2(fin, 0);
        dup2(fout, 1);
        dup2(ferr, 2);
        if (profile) setenv("KAELINFO_SIM_PROFILE", profile->path().c_str(), 1);
        else unsetenv("KAELINFO_SIM_PROFILE");
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(toolPath.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(toolPath.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        result.exitCode = 0xFFFFFFFFu;
        result.err = "cannot run " + toolPath;
        return result;
    }
    if (WIFEXITED(status)) {
        result.exitCode = static_cast<uint32_t>(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        result.signalled = true;
        // Signal 11, for example, gives 139.
        result.exitCode = 128u + static_cast<uint32_t>(WTERMSIG(status));
    }
#endif
    result.out = readAll(out.path());
    result.err = readAll(err.path());
#ifdef _WIN32
    // The console streams are in text mode there: compare with the tool's own line ends.
    for (std::string* text : {&result.out, &result.err}) {
        // Drops a carriage return only when a line feed follows: "a\r\nb\r" becomes "a\nb\r".
        std::string lf;
        for (size_t i = 0; i < text->size(); ++i)
            if (!((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n')) lf += (*text)[i];
        *text = lf;
    }
#endif
    return result;
}

}  // namespace kaeltest
