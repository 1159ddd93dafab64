// Helpers of the end-to-end tests: test profiles and the exit status word as the platform
// passes it on.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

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

// Standard output with the line ends of a text stream on Windows (CR LF) read as LF.
inline std::string shown(const ToolResult& r) {
    std::string text;
    text.reserve(r.out.size());
    for (size_t i = 0; i < r.out.size(); ++i)
        if (!(r.out[i] == '\r' && i + 1 < r.out.size() && r.out[i + 1] == '\n')) text += r.out[i];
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
