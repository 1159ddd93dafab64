// Helpers of the end-to-end tests: test profiles and the exit status word as the platform
// passes it on.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/tool_info.h"
#include "foundation/catalogue.h"
#include "foundation/fmt.h"
#include "tests/support/sim_machine.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kaeltest {

// The text of tests/e2e/profiles/<name>.json.
inline std::string profile(const std::string& name) {
    std::ifstream in(std::string(KAEL_PROFILES_DIR) + "/" + name + ".json", std::ios::binary);
    EXPECT_TRUE(in.good()) << "profile " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The version banner as the tool composes it: title, fixed version and notice year.
inline std::string banner() {
    int build = std::stoi(kToolVersionBuild);
    FmtPack pack(kToolTitle, kToolVersionMajor, kToolVersionMinor, kToolVersionHotfix, build,
                 kToolNoticeYear);
    char text[512];
    fmt_format(text, sizeof text, getString(STR_BANNER), pack.view());
    return text;
}

// Windows passes the whole exit status word; a Linux shell sees only its low byte.
inline void expectExitWord(const ToolResult& r, uint32_t word) {
    EXPECT_FALSE(r.signalled);
#ifdef _WIN32
    EXPECT_EQ(r.exitCode, word) << std::hex << "0x" << r.exitCode;
#else
    EXPECT_EQ(r.exitCode, word & 0xFFu) << "word 0x" << std::hex << word;
#endif
}

// Sets KAELINFO_SIM_COUNTERS for the children started while the object lives.
class CountersFileVariable {
public:
    explicit CountersFileVariable(const std::string& path) { set(path.c_str()); }
    ~CountersFileVariable() { set(nullptr); }
    CountersFileVariable(const CountersFileVariable&) = delete;
    CountersFileVariable& operator=(const CountersFileVariable&) = delete;

private:
    static void set(const char* value) {
#ifdef _WIN32
        SetEnvironmentVariableA("KAELINFO_SIM_COUNTERS", value);
#else
        if (value) setenv("KAELINFO_SIM_COUNTERS", value, 1);
        else unsetenv("KAELINFO_SIM_COUNTERS");
#endif
    }
};

// The whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace kaeltest
