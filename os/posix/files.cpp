/*
 * Implements the file, path, environment, stream and error-text entries of the table over POSIX
 * calls. Wide-character entries convert their strings to UTF-8 before asking the system. Entries
 * modelled on the Windows API report failure through a last error kept here, mostly translated
 * from errno, while those modelled on the C runtime return an errno value or a failure result.
 * Success does not reset the last error, so it is meaningful only straight after a failure.
 */
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "os/posix/posix.h"
#include "os/utf.h"

namespace os::posix {
namespace {

// One per thread, as on Windows, so that a failure on one thread cannot replace the code another
// is about to read.
thread_local DWORD t_lastError = 0;


DWORD getFileAttributesA(const char* path) {
    struct stat st{};
    if (!path || lstat(path, &st) != 0) {
        // The null test comes first because errno says something about this call only if lstat
        // ran.
        setLastError(path ? errnoToWindows(errno) : ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    // A symbolic link, dangling or not, reads as a link to a file does on Windows.
    if (S_ISLNK(st.st_mode)) return FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE;
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return FILE_ATTRIBUTE_ARCHIVE;
}

DWORD getFileAttributesW(const WCHAR* path) {
    if (!path) {
        setLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    // The converted string is a temporary that lives until the call returns, so its pointer must
    // not be kept.
    return getFileAttributesA(utf8FromUtf16(path).c_str());
}

// Returns the length without the NUL on success, the size needed with the NUL when the buffer is
// too small, and 0 on failure. For a result of "/tmp", size 5 returns 4 and size 4 returns 5 with
// the buffer untouched. A caller therefore compares the result with its size. The path must exist,
// since realpath resolves it on disk.
DWORD getFinalPathNameA(const char* path, char* out, DWORD size) {
    if (!path) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char* real = realpath(path, nullptr);
    if (!real) {
        setLastError(errnoToWindows(errno));
        return 0;
    }
    const size_t n = std::strlen(real);
    if (!out || size <= n) {
        std::free(real);
        return static_cast<DWORD>(n + 1);   // the size needed, with the NUL
    }
    std::memcpy(out, real, n + 1);
    std::free(real);
    return static_cast<DWORD>(n);
}

// _fullpath: absolute, with "." and ".." resolved without touching the file system.
char* fullPath(char* out, const char* path, size_t size) {
    std::string in = path ? path : "";
    std::string base;
    // A null or empty path ends up as the current directory.
    if (in.empty() || in[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return nullptr;
        base = cwd;
    }
    std::string all = base.empty() ? in : base + "/" + in;
    std::vector<std::string> parts;
    size_t i = 0;
    // Splits at slashes and uses parts as a stack, so ".." removes the name before it. From
    // /home/u, "../a/./b/" leaves home, a, b and gives "/home/a/b/". Doubled slashes yield empty
    // parts, which are dropped.
    while (i <= all.size()) {
        size_t j = all.find('/', i);
        if (j == std::string::npos) j = all.size();
        std::string part = all.substr(i, j - i);
        if (part == "..") {
            // At the root there is nothing to remove, so "/../a" becomes "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string result;
    for (const std::string& p : parts) result += "/" + p;
    if (result.empty()) result = "/";
    // The split loses a trailing slash, so it is put back, except on the root, which already is
    // one.
    if (!in.empty() && in.back() == '/' && result != "/") result += '/';
    // Without a buffer the result is allocated to fit, size is ignored and the caller frees it.
    if (!out) {
        char* copy = static_cast<char*>(std::malloc(result.size() + 1));
        if (copy) std::memcpy(copy, result.c_str(), result.size() + 1);
        return copy;
    }
    if (result.size() + 1 > size) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(out, result.c_str(), result.size() + 1);
    return out;
}

int accessPath(const char* path, int mode) {
    // The runtime's modes: 0 existence, 2 write, 4 read, 6 both.
    int m = 0;
    if (mode & 2) m |= W_OK;
    if (mode & 4) m |= R_OK;
    return access(path, m ? m : F_OK);
}

// An unset variable is a success with a null value and size 0, while one set to nothing gives an
// allocated empty string and size 1. The size counts the NUL, and the caller frees the copy.
int dupEnv(char** value, size_t* size, const char* name) {
    if (!value || !name) return EINVAL;
    *value = nullptr;
    if (size) *size = 0;
    const char* v = std::getenv(name);
    if (!v) return 0;
    const size_t n = std::strlen(v) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (!copy) return ENOMEM;
    std::memcpy(copy, v, n);
    *value = copy;
    if (size) *size = n;
    return 0;
}

int dupEnvW(WCHAR** value, size_t* size, const WCHAR* name) {
    if (!value || !name) return EINVAL;
    *value = nullptr;
    if (size) *size = 0;
    const char* v = std::getenv(utf8FromUtf16(name).c_str());
    if (!v) return 0;
    std::u16string w = utf16FromUtf8(v);
    WCHAR* copy = static_cast<WCHAR*>(std::malloc((w.size() + 1) * sizeof(WCHAR)));
    if (!copy) return ENOMEM;
    std::memcpy(copy, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
    *value = copy;
    // Counted in UTF-16 units with the NUL, not in bytes.
    if (size) *size = w.size() + 1;
    return 0;
}

// Returns 0 or an errno value, and leaves *stream null on failure. The letters b and t are taken
// out before fopen sees the mode: "wb" opens "w" and hands that stream out directly, while "w" and
// "wt" open "w" and wrap it for newline translation.
int fOpen(FILE** stream, const char* path, const char* mode) {
    if (!stream) return EINVAL;
    *stream = nullptr;
    if (!path || !mode || !*mode) return EINVAL;
    // The runtime's own letters: b binary, t text (the default); others pass on.
    std::string m;
    bool binary = false;
    for (const char* p = mode; *p; ++p) {
        if (*p == 'b') binary = true;
        else if (*p == 't') continue;
        else if (*p == 'r' || *p == 'w' || *p == 'a' || *p == '+' || *p == 'x') m += *p;
        else return EINVAL;
    }
    // Checked after b and t are gone, so "b" alone and "+r" are refused.
    if (m.empty() || (m[0] != 'r' && m[0] != 'w' && m[0] != 'a')) return EINVAL;
    FILE* f = std::fopen(path, m.c_str());
    if (!f) return errno;
    if (!binary) {
        FILE* text = openTextStream(f);
        if (!text) {
            // openTextStream takes over the binary stream only when it succeeds, so here it must
            // still be closed.
            std::fclose(f);
            return ENOMEM;
        }
        f = text;
    }
    *stream = f;
    return 0;
}

int removePath(const char* path) { return std::remove(path); }

char* getCwd(char* out, int size) {
    if (!out) {
        // With a null buffer glibc allocates one of the needed length, which the caller frees.
        char* p = getcwd(nullptr, 0);
        return p;
    }
    // A negative size would turn into a huge size_t, so it is stopped before the cast.
    return size > 0 ? getcwd(out, static_cast<size_t>(size)) : nullptr;
}

BOOL deleteFileW(const WCHAR* path) {
    if (!path) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE_;
    }
    if (unlink(utf8FromUtf16(path).c_str()) != 0) {
        setLastError(errnoToWindows(errno));
        return FALSE_;
    }
    return TRUE_;
}

// Only remembered, so that a caller can put the previous mode back; it changes nothing in this
// file's behaviour.
UINT g_errorMode = 0;
UINT setErrorMode(UINT mode) {
    UINT old = g_errorMode;
    g_errorMode = mode;
    return old;
}

DWORD getLastError() { return t_lastError; }
void setLastErrorEntry(DWORD e) { t_lastError = e; }

// Returns the text's length without the NUL, or 0 with the last error set. "Access is denied."
// with its line end is 19 characters and needs a size of at least 20. Since failure replaces the
// last error, the code to describe has to be fetched beforehand.
DWORD formatSystemMessage(DWORD code, char* out, DWORD size) {
    static const struct {
        DWORD code;
        const char* text;
    } kTexts[] = {
        {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
        {ERROR_INVALID_FUNCTION, "Incorrect function.\r\n"},
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
        {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
        {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command.\r\n"},
        {ERROR_GEN_FAILURE, "A device attached to the system is not functioning.\r\n"},
        {ERROR_NOT_SUPPORTED, "The request is not supported.\r\n"},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
        {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
        {ERROR_MORE_DATA, "More data is available.\r\n"},
        {WAIT_TIMEOUT_ERROR, "The wait operation timed out.\r\n"},
        {ERROR_OPERATION_ABORTED, "The I/O operation has been aborted because of either a thread exit or an application request.\r\n"},
        {ERROR_IO_PENDING, "Overlapped I/O operation is in progress.\r\n"},
        {ERROR_NO_TOKEN, "An attempt was made to reference a token that does not exist.\r\n"},
        {ERROR_NOT_FOUND, "Element not found.\r\n"},
        {ERROR_PRIVILEGE_NOT_HELD, "A required privilege is not held by the client.\r\n"},
    };
    for (const auto& t : kTexts) {
        if (t.code != code) continue;
        const size_t n = std::strlen(t.text);
        if (!out || size <= n) {
            setLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(out, t.text, n + 1);
        return static_cast<DWORD>(n);
    }
    setLastError(317);   // ERROR_MR_MID_NOT_FOUND: no text for this number
    return 0;
}

}  // namespace

void setLastError(DWORD error) { t_lastError = error; }

// Pass errno before another call can change it. Values without a case become ERROR_GEN_FAILURE, so
// the original number cannot be recovered from the result.
DWORD errnoToWindows(int e) {
    switch (e) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return 206;   // ERROR_FILENAME_EXCED_RANGE
    case EEXIST: return 80;          // ERROR_FILE_EXISTS
    case ELOOP: return 1921;         // ERROR_CANT_RESOLVE_FILENAME
    default: return ERROR_GEN_FAILURE;
    }
}

void fillFiles(Api* t) {
    t->GetFileAttributesA = getFileAttributesA;
    t->GetFileAttributesW = getFileAttributesW;
    t->GetFinalPathNameA = getFinalPathNameA;
    t->FullPath = fullPath;
    t->Access = accessPath;
    t->DupEnv = dupEnv;
    t->DupEnvW = dupEnvW;
    t->FOpen = fOpen;
    t->Remove = removePath;
    t->GetCwd = getCwd;
    t->DeleteFileW = deleteFileW;
    t->SetErrorMode = setErrorMode;
    t->GetLastError = getLastError;
    t->SetLastError = setLastErrorEntry;
    t->FormatSystemMessage = formatSystemMessage;
}

}  // namespace os::posix
