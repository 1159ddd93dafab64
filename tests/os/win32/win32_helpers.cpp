/*
 * Direct Windows calls behind the tests' pipe servers, temporary paths and child processes. A pipe
 * server is created first and then connected, its handle passed as a plain pointer so that callers
 * need no windows.h. runSelf starts the running executable again and reports how it ended.
 */
#include "tests/os/win32/win32_helpers.h"

#include <windows.h>

#include <vector>

namespace win32test {

void* createPipeServer(const char16_t* name) {
    HANDLE pipe = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(name),
                                   PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096, 4096,
                                   0, nullptr);
    return pipe == INVALID_HANDLE_VALUE ? nullptr : pipe;
}

bool connectPipeServer(void* server) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool connected = ConnectNamedPipe(server, &overlapped) != FALSE;
    if (!connected) {
        DWORD error = GetLastError();
        // The client opened the pipe between creation and this call: reported as an error, but the
        // connection exists.
        if (error == ERROR_PIPE_CONNECTED) {
            connected = true;
        } else if (error == ERROR_IO_PENDING) {
            DWORD ignored = 0;
            connected = WaitForSingleObject(overlapped.hEvent, 5000) == WAIT_OBJECT_0 &&
                        GetOverlappedResult(server, &overlapped, &ignored, FALSE);
            if (!connected) {
                CancelIoEx(server, &overlapped);
                // The cancelled request may still write to overlapped, which lives on this stack
                // frame, so the function waits for it to finish before returning.
                GetOverlappedResult(server, &overlapped, &ignored, TRUE);
            }
        }
    }
    CloseHandle(overlapped.hEvent);
    return connected;
}

std::string tempPath(const char* name) {
    char folder[MAX_PATH + 1] = {};
    DWORD length = GetTempPathA(sizeof folder, folder);
    std::string path(folder, length);
    path += "kael_" + std::to_string(GetCurrentProcessId()) + "_" + name;
    // The same name gives the same path within one process, so a file left by an earlier call is
    // removed.
    DeleteFileA(path.c_str());
    return path;
}

std::u16string widen(const std::string& text) {
    // Each byte becomes one UTF-16 unit without decoding, which is right for ASCII text only.
    return std::u16string(text.begin(), text.end());
}

bool runSelf(const char* arguments, const char* variable, const char* value, uint32_t* exitCode) {
    char self[MAX_PATH + 1] = {};
    if (GetModuleFileNameA(nullptr, self, MAX_PATH) == 0) return false;
    std::string commandLine = std::string("\"") + self + "\" " + arguments;
    std::vector<char> writable(commandLine.begin(), commandLine.end());
    writable.push_back('\0');

    // The child inherits this process's environment, so the variable is set just for the start and
    // removed straight after.
    SetEnvironmentVariableA(variable, value);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    BOOL started = CreateProcessA(self, writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process);
    SetEnvironmentVariableA(variable, nullptr);
    if (!started) return false;
    bool finished = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
    DWORD code = 0;
    if (finished) finished = GetExitCodeProcess(process.hProcess, &code) != FALSE;
    // A child still running after 60 seconds is ended, and the function returns false with exit
    // code 0.
    if (!finished) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    *exitCode = code;
    return finished;
}

}  // namespace win32test
