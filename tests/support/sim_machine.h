// Test helpers: the simulated machine set up from a profile for one test, and the tool binary
// run as a child process for end-to-end tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "os/api.h"
#include "os/sim/sim.h"

namespace kaeltest {

// Loads the profile (merged over the embedded default unless overDefault is false) and installs
// the simulated machine over the host table; the runtime state starts fresh. A profile error
// fails the current test and returns false.
bool installSim(const std::string& profileJson = "{}", bool overDefault = true);

// Merges a patch over the loaded machine (see os::sim::patchProfile); fails the test on error.
bool patchSim(const std::string& patchJson);

// Restores the host table and unloads the machine.
void removeSim();

// Installs the machine for the lifetime of the object and restores the table in force before.
class SimMachine {
public:
    explicit SimMachine(const std::string& profileJson = "{}", bool overDefault = true);
    ~SimMachine();
    SimMachine(const SimMachine&) = delete;
    SimMachine& operator=(const SimMachine&) = delete;
    bool ok() const { return ok_; }

private:
    os::Api saved_;
    bool ok_;
};

// A fixture: each test starts on the default machine (plus profile() of the subclass) with a
// fresh clock, counters and console capture, and from the process state of a fresh run; the
// process state is reset again and the table restored afterwards.
class SimTest : public ::testing::Test {
protected:
    virtual std::string profile() const { return "{}"; }
    void SetUp() override;
    void TearDown() override;

private:
    os::Api saved_{};
};

// Shortcuts to the machine's runtime state.
inline os::sim::Counters& counters() { return os::sim::counters(); }
inline uint64_t virtualMs() { return os::sim::virtualMs(); }
inline std::string stdoutText() { return os::sim::consoleOutput(1); }
inline std::string stderrText() { return os::sim::consoleOutput(2); }

// Narrow text to the seam's wide text and back (ASCII and UTF-8).
std::u16string wide(const std::string& text);
std::string narrow(const std::u16string& text);

// A temporary file holding the text; removed when the object goes.
class TempFile {
public:
    explicit TempFile(const std::string& contents, const std::string& suffix = ".json");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A fresh empty directory, removed with its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct ToolResult {
    std::string out;          // standard output
    std::string err;          // standard error
    uint32_t exitCode = 0;    // the exit code (all 32 bits where the platform gives them)
    bool signalled = false;   // ended by a signal (Linux); exitCode is then 128 + the signal
};

// Runs the binary at toolPath with the arguments on a machine described by profileJson
// (written to a temporary file passed as KAELINFO_SIM_PROFILE; an empty text runs the embedded
// default). `workDir` is the current directory of the child (empty: a fresh temporary
// directory, removed afterwards). `stdinText` is fed to its standard input.
ToolResult runToolAt(const std::string& toolPath, const std::vector<std::string>& args,
                     const std::string& profileJson = "", const std::string& workDir = "",
                     const std::string& stdinText = "");

#ifdef KAEL_TOOL_PATH
// The tool under test (test_e2e).
inline ToolResult runTool(const std::vector<std::string>& args, const std::string& profileJson = "",
                          const std::string& workDir = "", const std::string& stdinText = "") {
    return runToolAt(KAEL_TOOL_PATH, args, profileJson, workDir, stdinText);
}
#endif

}  // namespace kaeltest
