/*
 * Runs the host's API table against real Windows objects: an overlapped pipe, the standard
 * streams, temporary files and the environment. The fixtures install that table before each test,
 * and the pipe fixture adds two connected ends and a single event. An overlapped transfer is
 * started, may report that it is pending, is waited for through the event and then yields its byte
 * count. Since all transfers of a test share the event, one has to be finished or cancelled before
 * the next begins. The checks compare the seam's own constants and records with what Windows
 * returns.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/os/win32/host_fixture.h"
#include "tests/os/win32/win32_helpers.h"

namespace {

// NTSTATUS values that an OVERLAPPED's Internal field holds after completion.
constexpr uintptr_t kStatusSuccess = 0;
// Unsigned, so it widens to 64 bits with a zero upper half. A signed status would be sign-extended
// and would not equal the field.
constexpr uintptr_t kStatusCancelled = 0xC0000120u;

// A connected pipe: the client end opened through the seam, as the transport opens a device.
class PipeTest : public Win32Host {
protected:
    // The base has to run first, because the calls below go through the table it installs. A
    // failed ASSERT leaves the remaining handles null, and TearDown depends on that.
    void SetUp() override {
        Win32Host::SetUp();
        // The address of the fixture goes into the name, so that two fixtures alive in one process
        // do not meet on the same pipe.
        std::u16string name = u"\\\\.\\pipe\\kael_win32_test_" + win32test::widen(std::to_string(
                                  reinterpret_cast<uintptr_t>(this)));
        server_ = win32test::createPipeServer(name.c_str());
        ASSERT_NE(server_, nullptr);
        // Without the overlapped flag a read on an empty pipe would block the thread instead of
        // returning as pending, and the time-out test could not work.
        client_ = os::api().CreateFileW(name.c_str(), os::GENERIC_READ | os::GENERIC_WRITE,
                                        os::FILE_SHARE_READ | os::FILE_SHARE_WRITE, nullptr,
                                        os::OPEN_EXISTING, os::FILE_FLAG_OVERLAPPED, nullptr);
        ASSERT_NE(client_, os::INVALID_HANDLE_VALUE) << os::api().GetLastError();
        // The client has already opened the pipe here, so the server has a connection to pick up
        // rather than one to wait for.
        ASSERT_TRUE(win32test::connectPipeServer(server_));
        // Auto-reset and not signalled at first: a wait that succeeds clears the event, which
        // leaves it ready for the next transfer.
        event_ = os::api().CreateEventA(nullptr, os::FALSE_, os::FALSE_, nullptr);
        ASSERT_NE(event_, nullptr);
    }
    // Also runs when SetUp stopped half way. The client handle has two empty forms, null before
    // the open and INVALID_HANDLE_VALUE after a failed one, and neither may be closed.
    void TearDown() override {
        if (event_) os::api().CloseHandle(event_);
        if (client_ && client_ != os::INVALID_HANDLE_VALUE) os::api().CloseHandle(client_);
        if (server_) os::api().CloseHandle(server_);
    }

    // One overlapped write, waited for; the byte count.
    os::DWORD writeAll(os::HANDLE file, const char* text) {
        // Windows writes to this record until the transfer ends, so the function must not return
        // while the write is pending.
        os::OVERLAPPED overlapped{};
        overlapped.hEvent = event_;
        os::Api& api = os::api();
        const os::DWORD length = static_cast<os::DWORD>(std::strlen(text));
        // The write may finish at once, and then there is nothing to wait for. A FALSE result is
        // normal only with ERROR_IO_PENDING. The count argument is null because the count is
        // fetched below.
        if (!api.WriteFile(file, text, length, nullptr, &overlapped)) {
            EXPECT_EQ(api.GetLastError(), os::ERROR_IO_PENDING);
            EXPECT_EQ(api.WaitForSingleObject(event_, 5000), os::WAIT_OBJECT_0);
        }
        os::DWORD written = 0;
        EXPECT_TRUE(api.GetOverlappedResult(file, &overlapped, &written, os::TRUE_));
        return written;
    }

    os::HANDLE server_ = nullptr;
    os::HANDLE client_ = nullptr;
    os::HANDLE event_ = nullptr;
};

TEST_F(PipeTest, OverlappedWriteAndReadCompleteIntoTheSeamsRecord) {
    os::Api& api = os::api();
    EXPECT_EQ(writeAll(client_, "request"), 7u);

    // Zeroed so that the 7 bytes received, which carry no terminator, can be compared as a string.
    char buffer[32] = {};
    os::OVERLAPPED overlapped{};
    overlapped.hEvent = event_;
    if (!api.ReadFile(server_, buffer, sizeof buffer, nullptr, &overlapped)) {
        ASSERT_EQ(api.GetLastError(), os::ERROR_IO_PENDING);
        ASSERT_EQ(api.WaitForSingleObject(event_, 5000), os::WAIT_OBJECT_0);
    }
    os::DWORD read = 0;
    ASSERT_TRUE(api.GetOverlappedResult(server_, &overlapped, &read, os::TRUE_));
    EXPECT_EQ(read, 7u);
    EXPECT_STREQ(buffer, "request");
    // Windows filled the seam's record: status and byte count in the first two fields.
    EXPECT_EQ(overlapped.Internal, kStatusSuccess);
    EXPECT_EQ(overlapped.InternalHigh, 7u);
}

// The transport's time-out path: wait times out, cancel, await completion; nothing stays
// pending, so a later read gets the next message whole.
TEST_F(PipeTest, TimedOutReadIsCancelledAndCompletesAborted) {
    os::Api& api = os::api();
    char buffer[32] = {};
    os::OVERLAPPED overlapped{};
    overlapped.hEvent = event_;
    // Nothing has been written yet, so the read has to stay pending; the rest of the test depends
    // on it.
    ASSERT_FALSE(api.ReadFile(client_, buffer, sizeof buffer, nullptr, &overlapped));
    ASSERT_EQ(api.GetLastError(), os::ERROR_IO_PENDING);

    // A value that no step here should produce, so that the 0 expected after the cancel must have
    // been written by the call.
    os::DWORD transferred = 99;
    // With waiting turned off this only looks at the state, and a pending read is told apart by
    // ERROR_IO_INCOMPLETE.
    EXPECT_FALSE(api.GetOverlappedResult(client_, &overlapped, &transferred, os::FALSE_));
    EXPECT_EQ(api.GetLastError(), os::ERROR_IO_INCOMPLETE);

    EXPECT_EQ(api.WaitForSingleObject(event_, 20), os::WAIT_TIMEOUT);
    // Cancelling only asks for the read to stop. Buffer and record stay in use until it has
    // completed, which is why the next call waits.
    EXPECT_TRUE(api.CancelIoEx(client_, &overlapped));
    EXPECT_FALSE(api.GetOverlappedResult(client_, &overlapped, &transferred, os::TRUE_));
    EXPECT_EQ(api.GetLastError(), os::ERROR_OPERATION_ABORTED);
    EXPECT_EQ(transferred, 0u);
    EXPECT_EQ(overlapped.Internal, kStatusCancelled);

    // Had the first read survived, it would have taken this message and the new read would stay
    // pending.
    EXPECT_EQ(writeAll(server_, "reply"), 5u);
    os::OVERLAPPED next{};
    next.hEvent = event_;
    if (!api.ReadFile(client_, buffer, sizeof buffer, nullptr, &next)) {
        ASSERT_EQ(api.GetLastError(), os::ERROR_IO_PENDING);
        ASSERT_EQ(api.WaitForSingleObject(event_, 5000), os::WAIT_OBJECT_0);
    }
    ASSERT_TRUE(api.GetOverlappedResult(client_, &next, &transferred, os::TRUE_));
    EXPECT_EQ(transferred, 5u);
    EXPECT_EQ(std::string(buffer, transferred), "reply");
}

TEST_F(PipeTest, ConsoleCallsOnAPipeFailWithInvalidHandle) {
    os::Api& api = os::api();
    EXPECT_EQ(api.GetFileType(client_), os::FILE_TYPE_PIPE);
    os::CONSOLE_SCREEN_BUFFER_INFO info{};
    // Cleared first so that an error left by an earlier call cannot satisfy the check.
    api.SetLastError(0);
    EXPECT_FALSE(api.GetConsoleScreenBufferInfo(client_, &info));
    EXPECT_EQ(api.GetLastError(), os::ERROR_INVALID_HANDLE);
    api.SetLastError(0);
    EXPECT_FALSE(api.SetConsoleTextAttribute(client_, 0x0F));
    EXPECT_EQ(api.GetLastError(), os::ERROR_INVALID_HANDLE);
}

using ConsoleTest = Win32Host;

// Under ctest standard output is redirected; on a console the calls work instead.
TEST_F(ConsoleTest, RedirectedStandardOutputIsNoConsole) {
    os::Api& api = os::api();
    os::HANDLE out = api.GetStdHandle(os::STD_OUTPUT_HANDLE);
    ASSERT_NE(out, os::INVALID_HANDLE_VALUE);
    os::CONSOLE_SCREEN_BUFFER_INFO info{};
    // On a character device the test takes the console path and returns. It writes back the
    // attributes it has just read, so the colours on the screen do not change.
    if (api.GetFileType(out) == os::FILE_TYPE_CHAR) {
        ASSERT_TRUE(api.GetConsoleScreenBufferInfo(out, &info));
        EXPECT_GT(info.dwSize.X, 0);
        EXPECT_GE(info.srWindow.Bottom, info.srWindow.Top);
        EXPECT_TRUE(api.SetConsoleTextAttribute(out, info.wAttributes));
        return;
    }
    EXPECT_FALSE(api.GetConsoleScreenBufferInfo(out, &info));
    EXPECT_EQ(api.GetLastError(), os::ERROR_INVALID_HANDLE);
    EXPECT_FALSE(api.SetConsoleTextAttribute(out, 0x0C));
    EXPECT_EQ(api.GetLastError(), os::ERROR_INVALID_HANDLE);
    // The numbers are the C descriptor numbers, 1 for output and 2 for errors, and the streams
    // must be those of this program's own C runtime.
    EXPECT_EQ(api.StdStream(1), stdout);
    EXPECT_EQ(api.StdStream(2), stderr);
}

TEST_F(ConsoleTest, ControlHandlerIsAddedAndRemoved) {
    os::Api& api = os::api();
    // A lambda without captures converts to a plain function pointer. It is kept in a variable
    // because removal must pass the same pointer as adding did.
    os::PHANDLER_ROUTINE handler = [](os::DWORD) -> os::BOOL { return os::FALSE_; };
    EXPECT_TRUE(api.SetConsoleCtrlHandler(handler, os::TRUE_));
    EXPECT_TRUE(api.SetConsoleCtrlHandler(handler, os::FALSE_));
}

using FileTest = Win32Host;

TEST_F(FileTest, TextModeStreamWritesCarriageReturnLineFeed) {
    os::Api& api = os::api();
    const std::string path = win32test::tempPath("text.txt");
    FILE* stream = nullptr;
    ASSERT_EQ(api.FOpen(&stream, path.c_str(), "w"), 0);
    ASSERT_NE(stream, nullptr);
    fputs("a\nb\n", stream);
    fclose(stream);

    // Opened in binary mode, since text mode would turn the line ends back and hide them. The 4
    // characters written come back as 6 bytes.
    ASSERT_EQ(api.FOpen(&stream, path.c_str(), "rb"), 0);
    char bytes[16] = {};
    const size_t count = fread(bytes, 1, sizeof bytes, stream);
    fclose(stream);
    EXPECT_EQ(std::string(bytes, count), "a\r\nb\r\n");

    const os::DWORD attributes = api.GetFileAttributesA(path.c_str());
    EXPECT_NE(attributes, os::INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(attributes & os::FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(api.GetFileAttributesW(win32test::widen(path).c_str()), attributes);
    EXPECT_EQ(api.Access(path.c_str(), 0), 0);

    // The final path is plain and absolute, and its buffer rule is the Windows one.
    char final[512] = {};
    // When the path fits, the result is its length without the terminator.
    const os::DWORD length = api.GetFinalPathNameA(path.c_str(), final, sizeof final);
    ASSERT_GT(length, 0u) << api.GetLastError();
    EXPECT_EQ(length, std::strlen(final));
    EXPECT_NE(std::string(final).rfind("text.txt"), std::string::npos);
    // Rules out the "\\?\" prefix that Windows puts before final paths; the drive letter has to
    // come first.
    EXPECT_NE(final[0], '\\');
    EXPECT_EQ(final[1], ':');
    char tiny[4] = {};
    // When the buffer is too small, the result is the size needed with the terminator, one more
    // than before. A caller can tell the two apart by comparing the result with its buffer size.
    EXPECT_EQ(api.GetFinalPathNameA(path.c_str(), tiny, sizeof tiny), length + 1);

    EXPECT_EQ(api.Remove(path.c_str()), 0);
    EXPECT_EQ(api.Access(path.c_str(), 0), -1);
}

TEST_F(FileTest, MissingFileGivesFileNotFound) {
    os::Api& api = os::api();
    const std::string path = win32test::tempPath("missing.txt");
    EXPECT_EQ(api.GetFileAttributesA(path.c_str()), os::INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(api.GetLastError(), os::ERROR_FILE_NOT_FOUND);
    char out[260] = {};
    EXPECT_EQ(api.GetFinalPathNameA(path.c_str(), out, sizeof out), 0u);
    EXPECT_EQ(api.GetLastError(), os::ERROR_FILE_NOT_FOUND);
    FILE* stream = nullptr;
    // FOpen returns an errno value directly, unlike the calls around it, which leave a Windows
    // code in the last error.
    EXPECT_EQ(api.FOpen(&stream, path.c_str(), "r"), 2);  // ENOENT
    EXPECT_EQ(stream, nullptr);
    const std::u16string wide = win32test::widen(path);
    EXPECT_EQ(api.GetFileAttributesW(wide.c_str()), os::INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(api.GetLastError(), os::ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(api.DeleteFileW(wide.c_str()));
    EXPECT_EQ(api.GetLastError(), os::ERROR_FILE_NOT_FOUND);
}

TEST_F(FileTest, EnvironmentAndPaths) {
    os::Api& api = os::api();
    // Both variables start with false values, so the test shows that a missing variable still sets
    // them to null and 0 while the call itself reports success.
    char* value = reinterpret_cast<char*>(1);
    size_t size = 7;
    EXPECT_EQ(api.DupEnv(&value, &size, "KAEL_NO_SUCH_VARIABLE"), 0);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(size, 0u);

    ASSERT_EQ(api.DupEnv(&value, &size, "windir"), 0);
    ASSERT_NE(value, nullptr);
    // The size counts the terminator, while GetWindowsDirectoryW below does not: for C:\Windows
    // they are 11 and 10.
    EXPECT_EQ(size, std::strlen(value) + 1);
    os::WCHAR windows[260] = {};
    const os::UINT length = api.GetWindowsDirectoryW(windows, 260);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length, std::strlen(value));

    // The wide reader gives the same text, its size in characters.
    os::WCHAR* wide = nullptr;
    size_t wideSize = 0;
    ASSERT_EQ(api.DupEnvW(&wide, &wideSize, u"windir"), 0);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), win32test::widen(value));
    EXPECT_EQ(wideSize, std::strlen(value) + 1);
    // The caller owns the copy and frees it with the C runtime. The pointer is stale afterwards,
    // so the next call also has to overwrite it with null.
    std::free(wide);
    EXPECT_EQ(api.DupEnvW(&wide, &wideSize, u"KAEL_NO_SUCH_VARIABLE"), 0);
    EXPECT_EQ(wide, nullptr);
    EXPECT_EQ(wideSize, 0u);
    // Freed only here because the checks above still compare against it.
    std::free(value);

    char cwd[260] = {};
    ASSERT_NE(api.GetCwd(cwd, sizeof cwd), nullptr);
    char full[260] = {};
    ASSERT_NE(api.FullPath(full, "a/./b/../c.txt", sizeof full), nullptr);
    EXPECT_EQ(std::string(full), std::string(cwd) + (cwd[std::strlen(cwd) - 1] == '\\' ? "" : "\\") +
                                     "a\\c.txt");
}

}  // namespace
