// The files of the simulated machine: a profile whose files take no write.
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "os/api.h"
#include "tests/support/sim_machine.h"

namespace {

// Opens one file through the API table in several modes while the profile refuses writes, then
// compares the bytes left on disk with what each mode should leave. Contents are read back with a
// plain binary stream, which bypasses the simulated layer. The refusal is then lifted by a patch
// on the same machine, and a write goes through.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SimFiles, WritesFailOnEveryStreamOpenedForWriting) {
    kaeltest::SimMachine sim(R"({"files": {"writesFail": true}})");
    kaeltest::TempDir dir;
    const std::string path = dir.path() + "/f.txt";
    const struct {
        const char* mode;
        bool writes;
        const char* after;  // the file once the stream is closed
    } cases[] = {
        {"w", true, ""},  // emptied as the mode asks, then nothing taken
        {"wb", true, ""},
        {"a", true, "old"},
        {"r+", true, "old"},
        {"rb", false, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        { std::ofstream(path, std::ios::binary) << "old"; }
        FILE* f = nullptr;
        ASSERT_EQ(os::api().FOpen(&f, path.c_str(), c.mode), 0);
        if (c.writes) {
            // The open itself succeeds, so a caller learns of the failure only from the short
            // count returned here or by a later flush.
            EXPECT_EQ(std::fwrite("new", 1, 3, f), 0u);
        } else {
            char buf[8] = {};
            // Reading is unaffected: the three bytes of "old" come back.
            EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 3u);
        }
        std::fclose(f);
        EXPECT_EQ(fileBytes(path), c.after);
    }
    ASSERT_TRUE(kaeltest::patchSim(R"({"files": {"writesFail": false}})"));
    FILE* f = nullptr;
    ASSERT_EQ(os::api().FOpen(&f, path.c_str(), "wb"), 0);
    EXPECT_EQ(std::fwrite("new", 1, 3, f), 3u);
    std::fclose(f);
    EXPECT_EQ(fileBytes(path), "new");
}

}  // namespace
