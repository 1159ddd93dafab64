// Helpers of the end-to-end tests: test profiles and the exit status word as the platform
// passes it on.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "app/tool_info.h"
#include "foundation/catalogue.h"
#include "foundation/fmt.h"
#include "tests/support/sim_machine.h"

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

}  // namespace kaeltest
