// The Linux host: the Windows attribute word from lstat, text-mode streams, full paths, colours.
#ifndef _WIN32
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "os/host.h"
#include "os/posix/posix.h"
#include "tests/support/sim_machine.h"

namespace {

using namespace os;

// Exercises the host API table directly, without a simulated machine, using real files in a
// temporary folder. The file tests create their input with plain streams or links and compare the
// result with Windows conventions: attribute bits, error codes, CR LF line ends and counted
// strings. The console tests check the colour translation as a pure function and the failure
// reported when output is not a terminal.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PosixFiles, AttributeWordOfFilesFoldersAndLinks) {
    const Api t = hostApi();
    kaeltest::TempDir dir;
    const std::string file = dir.path() + "/f.txt", link = dir.path() + "/l", dangling = dir.path() + "/d";
    { std::ofstream(file) << "x"; }
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink((dir.path() + "/missing").c_str(), dangling.c_str()), 0);
    EXPECT_EQ(t.GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(t.GetFileAttributesA(dir.path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    // 0x420 is the reparse-point bit 0x400 plus the archive bit 0x20. The word describes the link
    // itself, so the dangling link gives the same value.
    EXPECT_EQ(t.GetFileAttributesA(link.c_str()), 0x420u);
    EXPECT_EQ(t.GetFileAttributesA(dangling.c_str()), 0x420u);
    EXPECT_EQ(t.GetFileAttributesA((dir.path() + "/none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(t.GetLastError(), ERROR_FILE_NOT_FOUND);
    // The final path resolves the link; a dangling one has none.
    char out[4096];
    ASSERT_GT(t.GetFinalPathNameA(link.c_str(), out, sizeof out), 0u);
    // The expected path goes through realpath because the temporary folder may itself lie behind a
    // link. The result is allocated and freed below.
    char* real = realpath(file.c_str(), nullptr);
    EXPECT_STREQ(out, real);
    std::free(real);
    EXPECT_EQ(t.GetFinalPathNameA(dangling.c_str(), out, sizeof out), 0u);
    EXPECT_EQ(t.GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(PosixFiles, TextModeWritesAndReadsCrLf) {
    const Api t = hostApi();
    kaeltest::TempDir dir;
    const std::string path = dir.path() + "/copy.txt";
    FILE* f = nullptr;
    ASSERT_EQ(t.FOpen(&f, path.c_str(), "w"), 0);
    std::fputs("one\ntwo\n\nend", f);
    std::fclose(f);
    EXPECT_EQ(fileBytes(path), "one\r\ntwo\r\n\r\nend");
    ASSERT_EQ(t.FOpen(&f, path.c_str(), "r"), 0);
    char buf[64] = {};
    // Reads one byte less than the buffer holds. The count n is after conversion, so the carriage
    // returns are not in it.
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), "one\ntwo\n\nend");
    // Binary mode leaves the bytes alone.
    ASSERT_EQ(t.FOpen(&f, path.c_str(), "wb"), 0);
    std::fputs("a\nb", f);
    std::fclose(f);
    EXPECT_EQ(fileBytes(path), "a\nb");
    // Appending after a seek to the end, as the copy file does.
    ASSERT_EQ(t.FOpen(&f, path.c_str(), "a"), 0);
    // The seek must work on a converting stream, and the text that follows must still get CR LF.
    // The bare newline already in the file stays as it was.
    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    std::fputs("\nc\n", f);
    std::fclose(f);
    EXPECT_EQ(fileBytes(path), "a\nb\r\nc\r\n");
}

TEST(PosixFiles, OpenErrorsAreErrnoValues) {
    const Api t = hostApi();
    // A non-null start value proves that a failed open resets the pointer.
    FILE* f = reinterpret_cast<FILE*>(1);
    EXPECT_EQ(t.FOpen(&f, "/nonexistent/dir/file", "r"), ENOENT);
    EXPECT_EQ(f, nullptr);
    // The mode letter is invalid, so the error is EINVAL whether or not the path exists.
    EXPECT_EQ(t.FOpen(&f, "/tmp/x", "q"), EINVAL);
}

TEST(PosixFiles, FullPathResolvesLexically) {
    const Api t = hostApi();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const struct {
        std::string in, out;
    } cases[] = {{"/a/b/../c/./d", "/a/c/d"}, {"/..", "/"}, {"", cwd}, {"x/../y", std::string(cwd) + "/y"}};
    for (const auto& c : cases) {
        char out[4096];
        ASSERT_NE(t.FullPath(out, c.in.c_str(), sizeof out), nullptr) << c.in;
        EXPECT_EQ(std::string(out), c.out == "/" ? "/" : c.out) << c.in;
    }
    char tiny[4];
    // "/abcdef" needs 8 bytes with its NUL and the buffer has 4. The call fails rather than
    // returning a cut path.
    EXPECT_EQ(t.FullPath(tiny, "/abcdef", sizeof tiny), nullptr);
}

TEST(PosixFiles, EnvironmentCopyIncludesTheNul) {
    const Api t = hostApi();
    setenv("KAEL_TEST_VAR", "value", 1);
    char* v = nullptr;
    size_t n = 0;
    ASSERT_EQ(t.DupEnv(&v, &n, "KAEL_TEST_VAR"), 0);
    EXPECT_STREQ(v, "value");
    EXPECT_EQ(n, 6u);
    std::free(v);
    unsetenv("KAEL_TEST_VAR");
    // An unset variable is not an error: the return value is still 0, and the null pointer and
    // zero size carry the answer.
    EXPECT_EQ(t.DupEnv(&v, &n, "KAEL_TEST_VAR"), 0);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(n, 0u);
}

TEST(PosixConsole, AttributesMapToSgr) {
    // Windows blue 1 / red 4 swap places in ANSI; intensity picks the bright range.
    EXPECT_EQ(posix::sgrForAttribute(0x0F), "\x1b[0;97;49m");
    EXPECT_EQ(posix::sgrForAttribute(0x0C), "\x1b[0;91;49m");
    EXPECT_EQ(posix::sgrForAttribute(0x09), "\x1b[0;94;49m");
    EXPECT_EQ(posix::sgrForAttribute(0x06), "\x1b[0;33;49m");
    // 0x1A has background 1, blue, which becomes 44. The foreground A is green 2 plus intensity 8,
    // which becomes 92. A background of 0 gives 49, the terminal's default, instead of 40.
    EXPECT_EQ(posix::sgrForAttribute(0x1A), "\x1b[0;92;44m");
    // Intensity applies to the background as well: C is red plus intensity, hence 101.
    EXPECT_EQ(posix::sgrForAttribute(0xC0), "\x1b[0;30;101m");
}

TEST(PosixConsole, RedirectedOutputIsNoConsole) {
    const Api t = hostApi();
    // Skipped on a terminal because the call would then rightly succeed.
    if (isatty(1)) GTEST_SKIP() << "standard output is a terminal";
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_FALSE(t.GetConsoleScreenBufferInfo(t.GetStdHandle(STD_OUTPUT_HANDLE), &info));
    EXPECT_EQ(t.GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_NE(t.GetFileType(t.GetStdHandle(STD_OUTPUT_HANDLE)), FILE_TYPE_CHAR);
}

}  // namespace

#endif  // _WIN32
