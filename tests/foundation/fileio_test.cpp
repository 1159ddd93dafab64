/*
 * Checks the file functions against real files in a scratch tree, with the environment replaced by
 * a map so that the system folders are directories the tests own. The fixture builds the tree and
 * points the folder variables at it, and each test then compares status codes with what is left on
 * disk. One test also swaps path calls in the host table to imitate a drive root, and two run
 * messaging and display on top to check the copy file. The current folder, the environment and the
 * host table are process-wide, so the fixture has to put them back after each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "foundation/display.h"
#include "foundation/fileio.h"
#include "foundation/messaging.h"
#include "tests/foundation/fake_os.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary, so "\r\n" is compared exactly as stored, and returns at most 65536 bytes. A
// file that cannot be opened gives "<missing>", which keeps it apart from an empty file, whose
// text is "".
std::string readFile(const fs::path& path) {
    FILE* f = fopen(path.string().c_str(), "rb");
    if (!f) return "<missing>";
    std::string text(1 << 16, '\0');
    text.resize(fread(text.data(), 1, text.size(), f));
    fclose(f);
    return text;
}

// The assertion leaves only this helper when the file cannot be opened; the calling test carries
// on and fails at its own checks.
void writeFile(const fs::path& path, const std::string& text) {
    FILE* f = fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// A scratch tree: root/WINDOWS is the windir folder; the other three folders lie elsewhere.
class FileRules : public ::testing::Test {
protected:
    fs::path root, windir, oldCwd;
    void SetUp() override {
        // The fake goes in first, because the folder variables below are written to the state
        // behind it.
        fake::install();
        oldCwd = fs::current_path();
        // A random number and the fixture's address make up the name, so test processes running
        // side by side do not share a tree.
        root = fs::temp_directory_path() /
               ("kael_fileio_" + std::to_string(std::random_device{}()) + "_" +
                std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(root);
        windir = root / "WINDOWS";
        fs::create_directories(windir / "sub");
        // This name starts with the whole of "WINDOWS", so a check that compared prefixes without
        // looking for a separator would wrongly place it inside windir.
        fs::create_directories(root / "WINDOWSX");
        fs::create_directories(root / "work");
        writeFile(windir / "present.txt", "system");
        auto& env = fake::console().env;
        env["windir"] = windir.string();
        // These three folders are named but not created here, so the checks also have to cope with
        // system folders that do not exist on disk.
        env["ProgramData"] = (root / "ProgramData").string();
        env["ProgramFiles"] = (root / "Program Files").string();
        env["ProgramFiles(x86)"] = (root / "Program Files (x86)").string();
    }
    void TearDown() override {
        // Some tests move into the scratch tree. The process has to leave it before the removal,
        // since Windows does not delete a folder that is some process's current one.
        fs::current_path(oldCwd);
        fs::remove_all(root);
        fake::uninstall();
    }
    // Also holds fileio_open to its contract: a stream is handed out exactly when the status is 0.
    // The stream is closed at once, so a successful "w" leaves an empty file behind.
    static StatusCode open(const std::string& path, const char* mode) {
        FILE* f = nullptr;
        StatusCode s = fileio_open(path.c_str(), mode, &f);
        EXPECT_EQ(s == 0, f != nullptr) << path;
        if (f) fileio_close(f);
        return s;
    }
    static std::string upper(std::string s) {
        // The cast matters because toupper is undefined for negative values, which a plain char
        // above 0x7F can be.
        for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return s;
    }
    static std::string lower(std::string s) {
        for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return s;
    }
};

// Writing modes are refused with 139 at any depth below windir, while reading there stays allowed,
// also with the mode in capitals ("RB").
TEST_F(FileRules, NoWritingUnderTheSystemFolders) {
    std::string win = windir.string();
    struct Case { std::string path; const char* mode; StatusCode status; };
    // In the case with "..", root/work/sub does not exist, yet two steps up from it lead to root,
    // so the path counts as WINDOWS/x.txt. The lower-case case likewise expects 139 even where the
    // host's file names are case-sensitive and no such folder exists.
    const Case cases[] = {
        {win + "/new.txt", "w", 139},
        {win + "/new.txt", "wb", 139},
        {win + "/new.txt", "a", 139},
        {win + "/sub/deeper.bin", "wb", 139},
        {root.string() + "/" + lower("WINDOWS") + "/new.txt", "w", 139},  // any case
        {win + "/present.txt", "r", 0},
        {win + "/present.txt", "RB", 0},
        {(root / "WINDOWSX" / "new.txt").string(), "w", 0},  // a sibling, not inside
        {(root / "work" / "out.txt").string(), "w", 0},
        {(root / "work" / "sub" / ".." / ".." / "WINDOWS" / "x.txt").string(), "w", 139},
#ifdef _WIN32
        {upper(win) + "\\new.txt", "w", 139},
        {[&] { std::string s = win + "/new.txt"; for (char& c : s) if (c == '\\') c = '/'; return s; }(),
         "w", 139},
#endif
    };
    for (const auto& c : cases) EXPECT_EQ(open(c.path, c.mode), c.status) << c.path << " " << c.mode;
    // The status alone would not show that a refused open left nothing behind, so the disk is
    // checked too.
    EXPECT_FALSE(fs::exists(windir / "new.txt"));
    EXPECT_EQ(readFile(windir / "present.txt"), "system");
}

TEST_F(FileRules, RelativePathsAreJudgedByTheirAbsoluteForm) {
    // From windir/sub, "../climbed.txt" is windir/climbed.txt and so still inside.
    fs::current_path(windir / "sub");
    EXPECT_EQ(open("../climbed.txt", "w"), 139u);
    EXPECT_EQ(open("", "w"), 139u);  // the empty path stands for the current folder
    fs::current_path(root / "work");
    // The same empty path gave 139 inside windir. The folder rule is therefore decided before the
    // 160 that an empty path gets elsewhere.
    EXPECT_EQ(open("", "w"), 160u);
    EXPECT_EQ(open("here.txt", "w"), 0u);
    EXPECT_EQ(open("../WINDOWS/sub/../x.txt", "w"), 139u);
}

TEST_F(FileRules, ArgumentsLengthsAndEnvironment) {
    FILE* f = nullptr;
    EXPECT_EQ(fileio_open(nullptr, "w", &f), 3u);
    EXPECT_EQ(fileio_open("x", nullptr, &f), 3u);
    EXPECT_EQ(fileio_open("x", "w", nullptr), 3u);
    // No such file exists, so a status of 3 instead of 189 shows that the length is rejected
    // before any attempt to open.
    std::string longPath(260, 'a');
    EXPECT_EQ(fileio_open(longPath.c_str(), "r", &f), 3u);
    // The preset 7 proves that the failing call itself writes 0.
    int inside = 7;
    EXPECT_EQ(getSystemFolder(longPath.c_str(), &inside), 620u);
    EXPECT_EQ(inside, 0);
    // A missing file on reading and a missing folder on writing share one status.
    EXPECT_EQ(open((root / "work" / "missing.txt").string(), "r"), 189u);
    EXPECT_EQ(open((root / "nofolder" / "x.txt").string(), "w"), 189u);

    std::string outside = (root / "work" / "out.txt").string();
    // A match with windir settles the first open. An outside path can be accepted only after
    // comparison with every system folder, so one missing variable makes it fail with 3.
    fake::console().env.erase("ProgramFiles(x86)");
    EXPECT_EQ(open(windir.string() + "/x.txt", "w"), 139u);  // decided before the missing one
    EXPECT_EQ(open(outside, "w"), 3u);
    fake::console().env.erase("windir");
    EXPECT_EQ(open(outside, "w"), 3u);
    EXPECT_EQ(open(windir.string() + "/present.txt", "r"), 0u);  // reads need no folders
    fake::console().env["windir"] = "";
    EXPECT_EQ(open(outside, "w"), 3u);
}

#ifndef _WIN32
// A link as the last part of a path gives 10, whatever it points to and whatever the mode. A link
// higher up is followed instead, and the real location is judged: alias/new.txt is windir/new.txt,
// hence 139.
TEST_F(FileRules, LinksAreNeverOpened) {
    fs::path target = root / "work" / "target.txt";
    writeFile(target, "original");
    fs::create_symlink(target, root / "work" / "link.txt");
    fs::create_symlink(root / "work" / "gone.txt", root / "work" / "dangling.txt");
    fs::create_directory_symlink(windir, root / "work" / "alias");
    fs::create_symlink(windir / "present.txt", root / "work" / "syslink.txt");
    struct Case { fs::path path; const char* mode; StatusCode status; };
    const Case cases[] = {
        {root / "work" / "link.txt", "r", 10},
        {root / "work" / "link.txt", "w", 10},
        {root / "work" / "dangling.txt", "w", 10},
        {root / "work" / "syslink.txt", "wb", 10},
        {root / "work" / "alias", "r", 10},
        {root / "work" / "alias" / "new.txt", "w", 139},  // the real target is inside
        {target, "r", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(open(c.path.string(), c.mode), c.status) << c.path;
    // Opening with "w" truncates or creates, so following link.txt would have emptied the target
    // and following dangling.txt would have created gone.txt.
    EXPECT_EQ(readFile(target), "original");
    EXPECT_FALSE(fs::exists(root / "work" / "gone.txt"));
    EXPECT_FALSE(fs::exists(windir / "new.txt"));
    EXPECT_EQ(fileio_writeFile((root / "work" / "link.txt").string().c_str(), "x", 1), 10u);
    EXPECT_EQ(readFile(target), "original");
}

TEST_F(FileRules, AFailedCloseIsAFailedWrite) {
    // Opening /dev/full works, and four bytes fit in the stream's buffer. The "no space" error
    // normally appears only when closing flushes them, so a writer that ignored the result of the
    // close would report success.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(fileio_writeFile("/dev/full", "data", 4), 15u);
}
#endif

// A new file at a drive root is judged by the root, not by the drive's current folder
// (which is what "C:" alone names), here a folder inside windir.
TEST_F(FileRules, NewFileAtADriveRootIsJudgedByTheRoot) {
    // Lambdas without captures are needed to convert to the table's function pointers, and they
    // can still use static variables. The values are assigned separately because a static
    // initialiser runs only once.
    static std::string sep, windirPath;
    sep = std::string(1, fileio_pathSeparator());
    windirPath = "C:" + sep + "Windows";
    fake::console().env["windir"] = windirPath;
    // Changes a copy of the current table and installs it below; uninstall() in TearDown puts the
    // host's table back.
    os::Api t = os::api();
    // snprintf returns the length without the terminator, so a result equal to size already means
    // the path did not fit.
    t.FullPath = [](char* out, const char* path, size_t size) -> char* {
        return snprintf(out, size, "%s", path) < static_cast<int>(size) ? out : nullptr;
    };
    // No path exists in this imitation, so each open is treated as one of a new file.
    t.GetFileAttributesA = [](const char*) -> os::DWORD { return os::INVALID_FILE_ATTRIBUTES; };
    // Only the three folders resolve. "C:\new.txt" gives 0, which leaves its parent to be judged.
    // If the parent were cut down to "C:", it would resolve to C:\Windows\Temp and the open would
    // be refused with 139.
    t.GetFinalPathNameA = [](const char* path, char* out, os::DWORD size) -> os::DWORD {
        std::string p = path, resolved;
        if (p == "C:") resolved = windirPath + sep + "Temp";  // the drive's current folder
        else if (p == "C:" + sep) resolved = p;
        else if (p == windirPath) resolved = p;
        else return 0;
        snprintf(out, size, "%s", resolved.c_str());
        return static_cast<os::DWORD>(resolved.size());
    };
    // With opening bound to fail, 189 means the path passed the folder rule, and 139 means it was
    // stopped earlier.
    t.FOpen = [](FILE** stream, const char*, const char*) -> int {
        *stream = nullptr;
        return 2;  // got as far as opening
    };
    os::setApi(t);
    EXPECT_EQ(open("C:" + sep + "new.txt", "w"), 189u);
    EXPECT_EQ(open(windirPath + sep + "new.txt", "w"), 139u);
}

// Writes 10, then 3, then 0 bytes to the same path. Each result has to be exactly the last write,
// with no tail of the longer content before it.
TEST_F(FileRules, WholeFileWritesReplace) {
    std::string path = (root / "work" / "bind.bin").string();
    const char first[] = "0123456789";
    EXPECT_EQ(fileio_writeFile(path.c_str(), first, 10), 0u);
    EXPECT_EQ(readFile(path), "0123456789");
    const char data[] = {'\n', 0, 'z'};
    EXPECT_EQ(fileio_writeFile(path.c_str(), data, 3), 0u);
    // The length is given explicitly because the data has a zero byte in the middle, where a plain
    // C string would end.
    EXPECT_EQ(readFile(path), std::string(data, 3));  // binary: no line-end change
    EXPECT_EQ(fileio_writeFile(path.c_str(), data, 0), 0u);
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(fileio_writeFile(nullptr, data, 1), 3u);
    EXPECT_EQ(fileio_writeFile(path.c_str(), nullptr, 1), 3u);
    EXPECT_EQ(fileio_writeFile((windir / "bind.bin").string().c_str(), data, 3), 139u);
}

TEST_F(FileRules, CopyFileHasWindowsLineEnds) {
    // The copy file's name is relative, so this decides where it lands.
    fs::current_path(root / "work");
    ASSERT_EQ(messaging_init(nullptr), 0u);
    ASSERT_EQ(display_init(nullptr, "copy.txt", 0, 1), 0u);
    messaging_printMessage(nullptr, MSG_NORMAL, 344, "Name", "Value");
    messaging_printMessage(nullptr, MSG_ERROR, 37);
    // Every "\n" becomes "\r\n" on any host, including the one that opens the error frame; that
    // one makes the blank line between the two messages.
    std::string expected = "Name: Value\r\n\r\nError 37: Invalid command line option(s).\r\n";
    EXPECT_EQ(readFile("copy.txt"), expected);  // flushed per message
    display_closeFile();
    EXPECT_EQ(readFile("copy.txt"), expected);
}

// The refused copy file is reported with 139, but the console part of display_init has to be
// complete by then, as the message printed afterwards shows.
TEST_F(FileRules, CopyFileRefusedInASystemFolderStillInitialisesTheConsole) {
    ASSERT_EQ(messaging_init(nullptr), 0u);
    std::string name = (windir / "copy.txt").string();
    ErrorRecord r{};
    EXPECT_EQ(display_init(&r, name.c_str(), 0, 0), 139u);
    EXPECT_FALSE(fs::exists(windir / "copy.txt"));
    // Drops anything the refusal itself may have printed, so the last check sees only message 586.
    fake::clearOutput();
    EXPECT_EQ(messaging_printMessage(nullptr, MSG_NORMAL, 586), 0u);
    EXPECT_EQ(fake::stdoutText(), "General FW Information");
}

// The name is judged by the last part of the path, in any case, with or without an extension, and
// after a backslash on every host. COM10 passes because the reserved names have a single digit,
// and CON.d passes because it is only a folder on the way.
TEST_F(FileRules, ReservedDeviceNames) {
#ifdef _WIN32
    const int inConD = 0;  // Windows itself refuses to create a folder named CON.d
#else
    const int inConD = 1;
    fs::create_directories(root / "work" / "CON.d");
    writeFile(root / "work" / "CON.d" / "x", "");
#endif
    struct Case { std::string path; StatusCode status; int exists; };
    const Case cases[] = {
        {"con", 700, -1},
        {(root / "work" / "LPT1.dat").string(), 700, -1},
        {"NUL.log", 700, -1},
        {"sub\\com9", 700, -1},
        {(root / "work" / "COM10").string(), 0, 0},
        {(root / "work" / "CON.d" / "x").string(), 0, inConD},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that a refused name leaves the result alone, while an accepted
        // one sets it to 0 or 1.
        int exists = -1;
        EXPECT_EQ(fileio_checkFile(c.path.c_str(), &exists), c.status) << c.path;
        EXPECT_EQ(exists, c.exists) << c.path;
    }
}

TEST_F(FileRules, ReadsAndAppends) {
    std::string path = (root / "work" / "data.bin").string();
    writeFile(path, "abc");
    uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(fileio_readWholeText(path.c_str(), &data, &size), 0u);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 3u);
    // The text reader puts a zero byte after the content without counting it in size. The buffer
    // belongs to the caller, who releases it with free.
    EXPECT_EQ(data[3], 0);
    free(data);
    writeFile(path, "");
    // An empty file is an error here. data still holds the pointer freed above, so the call has to
    // reset it to null.
    EXPECT_EQ(fileio_readWholeFile(path.c_str(), &data, &size), 147u);
    EXPECT_EQ(data, nullptr);
    FILE* f = nullptr;
    ASSERT_EQ(fileio_open(path.c_str(), "wb", &f), 0u);
    EXPECT_EQ(fileio_appendData(f, "12", 2), 0u);
    EXPECT_EQ(fileio_appendFormatted(f, "%d-%s", 3, "x"), 0u);
    EXPECT_EQ(fileio_appendData(nullptr, "1", 1), 3u);
    EXPECT_EQ(fileio_close(f), 0u);
    EXPECT_EQ(readFile(path), "123-x");
    EXPECT_EQ(fileio_close(nullptr), 0u);
}

}  // namespace
