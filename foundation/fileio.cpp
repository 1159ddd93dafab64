#include "foundation/fileio.h"

#include <cstdlib>
#include <cstring>

#include "foundation/memutils.h"
#include "foundation/strutils.h"
#include "os/api.h"

namespace {

const char* const kSystemFolderVariables[] = {"windir", "ProgramData", "ProgramFiles",
                                              "ProgramFiles(x86)"};

const char* const kReservedDeviceNames[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

bool isReadMode(const char* mode) {
    return strutils_compareNoCase(mode, "r") == 0 || strutils_compareNoCase(mode, "rb") == 0;
}

// Drops the "\\?\" form of a resolved Windows path ("\\?\UNC\server" becomes "\\server").
void stripLongPathPrefix(char* path) {
    if (strncmp(path, "\\\\?\\UNC\\", 8) == 0) {
        memmove(path + 2, path + 8, strlen(path + 8) + 1);
    } else if (strncmp(path, "\\\\?\\", 4) == 0) {
        memmove(path, path + 4, strlen(path + 4) + 1);
    }
}

// The real target of an absolute path: the path itself resolved, or, for a file that does
// not exist yet, its folder resolved with the last step appended. False when neither resolves.
bool resolveTarget(const char* full, char* out, size_t size) {
    os::DWORD n = os::api().GetFinalPathNameA(full, out, static_cast<os::DWORD>(size));
    if (n > 0 && n < size) {
        stripLongPathPrefix(out);
        return true;
    }
    const char* slash = strrchr(full, fileio_pathSeparator());
    if (!slash || slash == full) return false;
    char folder[kMaxPath];
    size_t length = static_cast<size_t>(slash - full);
    // A drive root keeps its separator: "C:" alone names that drive's current folder.
    if (length == 2 && full[1] == ':') ++length;
    if (length >= sizeof folder) return false;
    memcpy(folder, full, length);
    folder[length] = 0;
    n = os::api().GetFinalPathNameA(folder, out, static_cast<os::DWORD>(size));
    if (n == 0 || n >= size) return false;
    stripLongPathPrefix(out);
    size_t resolved = strlen(out);
    const char* last = resolved && out[resolved - 1] == fileio_pathSeparator() ? slash + 1 : slash;
    ErrorRecord record{};
    return strutils_concat(&record, out, size, last) == 0;
}

bool startsWith(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

StatusCode lowerCase(char* text) {
    ErrorRecord record{};
    return strutils_changeCase(&record, text, 0);
}

}  // namespace

char fileio_pathSeparator() {
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

StatusCode getSystemFolder(const char* path, int* inside) {
    if (!path || !inside) return 3;
    *inside = 0;
    if (strlen(path) >= kMaxPath) return 620;
    char full[kMaxPath];
    if (!os::api().FullPath(full, path[0] ? path : ".", sizeof full)) return 3;
    char target[kMaxPath];
    bool resolved = resolveTarget(full, target, sizeof target);
    if (lowerCase(full)) return 3;
    if (resolved && lowerCase(target)) return 3;

    for (const char* name : kSystemFolderVariables) {
        char* value = nullptr;
        size_t size = 0;
        int rc = os::api().DupEnv(&value, &size, name);
        if (rc != 0 || !value) {
            free(value);
            return 3;
        }
        char folder[kMaxPath];
        size_t length = strlen(value);
        if (length >= kMaxPath - 1) {
            free(value);
            return 3;
        }
        memcpy(folder, value, length + 1);
        // The folder's own real target counts as well (a folder variable may name a link).
        char folderTarget[kMaxPath];
        bool folderResolved = resolveTarget(value, folderTarget, sizeof folderTarget - 1);
        free(value);
        if (lowerCase(folder)) return 3;
        folder[length] = fileio_pathSeparator();
        folder[length + 1] = 0;
        if (folderResolved && lowerCase(folderTarget) == 0) {
            size_t n = strlen(folderTarget);
            folderTarget[n] = fileio_pathSeparator();
            folderTarget[n + 1] = 0;
        } else {
            folderResolved = false;
        }
        bool match = startsWith(full, folder) || (resolved && startsWith(target, folder));
        if (folderResolved)
            match = match || startsWith(full, folderTarget) ||
                    (resolved && startsWith(target, folderTarget));
        if (match) {
            *inside = 1;
            return 0;
        }
    }
    return 0;
}

StatusCode fileio_open(const char* path, const char* mode, FILE** stream) {
    if (!path || !mode || !stream) return 3;
    if (strlen(path) >= kMaxPath) return 3;
    // Links and reparse points are never opened, also dangling ones (the attribute word
    // is the link's own).
    os::DWORD attributes = os::api().GetFileAttributesA(path);
    if (attributes != os::INVALID_FILE_ATTRIBUTES &&
        (attributes & os::FILE_ATTRIBUTE_REPARSE_POINT))
        return 10;
    if (!isReadMode(mode)) {
        int inside = 0;
        if (getSystemFolder(path, &inside)) return 3;
        if (inside) return 139;
    }
    char name[kMaxPath];
    ErrorRecord record{};
    if (strutils_compose(&record, name, sizeof name, sizeof name - 1, "%s", path)) return 160;
    // Read modes compare without regard to case; the runtime knows them in lower case.
    const char* runtimeMode = mode;
    if (isReadMode(mode)) runtimeMode = mode[1] ? "rb" : "r";
    FILE* file = nullptr;
    int error = os::api().FOpen(&file, name, runtimeMode);
    if (error == 0 && file) {
        *stream = file;
        return 0;
    }
    switch (error) {
    case 2: return 189;
    case 13: return 203;
    case 22: return 18;
    default: return 13;
    }
}

StatusCode fileio_writeFile(const char* path, const void* data, uint32_t length) {
    if (!path || !data) return 3;
    FILE* file = nullptr;
    StatusCode status = fileio_open(path, "wb", &file);
    if (status) return status;
    if (fseek(file, 0, SEEK_SET) != 0) {
        status = 14;
    } else if (fwrite(data, 1, length, file) != length) {
        status = 15;
    }
    // The close writes the buffered bytes: a failed close is a failed write.
    StatusCode closed = fileio_close(file);
    return status ? status : closed;
}

StatusCode fileio_appendData(FILE* stream, const void* data, size_t length) {
    if (!stream || !data) return 3;
    if (fseek(stream, 0, SEEK_END) != 0) return 14;
    if (fwrite(data, 1, length, stream) != length) return 15;
    return 0;
}

StatusCode fileio_close(FILE* stream) {
    if (!stream) return 0;
    return fclose(stream) == 0 ? 0 : 15;
}

StatusCode fileio_checkFile(const char* path, int* exists) {
    if (!path || !exists) return 3;
    char copy[kMaxPath];
    ErrorRecord record{};
    StatusCode status = strutils_copy(&record, copy, sizeof copy, path);
    if (status) return status;
    char* base = copy;
    for (char* p = copy; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    char* dot = strrchr(copy, '.');
    if (dot && dot > base) *dot = 0;
    for (const char* reserved : kReservedDeviceNames)
        if (strutils_compareNoCase(base, reserved) == 0) return 700;
    FILE* file = nullptr;
    *exists = fileio_open(path, "r", &file) == 0 ? 1 : 0;
    fileio_close(file);
    return 0;
}

StatusCode fileio_readWhole(const char* path, uint8_t** data, size_t* size, int addZero) {
    if (!path || !data || !size) return 3;
    *data = nullptr;
    FILE* file = nullptr;
    StatusCode status = fileio_open(path, "rb", &file);
    if (status) return status;
    uint8_t* buffer = nullptr;
    long length = 0;
    if (fseek(file, 0, SEEK_END) != 0) {
        status = 14;
    } else if ((length = ftell(file)) < 0) {
        status = 620;
    } else if (length == 0) {
        status = 147;
    } else if (!(buffer = static_cast<uint8_t*>(
                     memutils_allocZeroed(static_cast<size_t>(length) + (addZero ? 1 : 0))))) {
        status = 5;
    } else if (fseek(file, 0, SEEK_SET) != 0) {
        status = 14;
    } else if (fread(buffer, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
        status = 10;
    }
    fileio_close(file);
    if (status) {
        memutils_free(buffer);
        return status;
    }
    *data = buffer;
    *size = static_cast<size_t>(length);
    return 0;
}

StatusCode fileio_readWholeFile(const char* path, uint8_t** data, size_t* size) {
    return fileio_readWhole(path, data, size, 0);
}

StatusCode fileio_readWholeText(const char* path, uint8_t** data, size_t* size) {
    return fileio_readWhole(path, data, size, 1);
}

StatusCode fileio_readIntoBuffer(const char* path, void* buffer, size_t* length) {
    if (!path || !buffer || !length || *length == 0) return 3;
    FILE* file = nullptr;
    StatusCode status = fileio_open(path, "rb", &file);
    if (status) return status;
    *length = fread(buffer, 1, *length, file);
    fileio_close(file);
    return 0;
}

StatusCode fileio_readData(FILE* stream, void* buffer, size_t n, size_t* read) {
    if (!stream || !buffer || !read) return 3;
    *read = fread(buffer, 1, n, stream);
    return 0;
}

StatusCode fileio_getSize(FILE* stream, size_t* size) {
    if (!stream || !size) return 3;
    if (fseek(stream, 0, SEEK_END) != 0) return 14;
    long position = ftell(stream);
    if (position < 0) return 620;
    if (fseek(stream, 0, SEEK_SET) != 0) return 14;
    *size = static_cast<size_t>(position);
    return 0;
}

StatusCode fileio_writeAtStart(FILE* stream, const void* data, uint32_t length) {
    if (!stream || !data) return 3;
    if (fseek(stream, 0, SEEK_SET) != 0) return 14;
    if (fwrite(data, 1, length, stream) != length) return 15;
    return 0;
}

StatusCode fileio_appendFormattedList(FILE* stream, const char* format, const FmtArgs& args) {
    if (!stream || !format) return 3;
    if (fseek(stream, 0, SEEK_END) != 0) return 14;
    size_t length = fmt_format(nullptr, 0, format, args);
    if (length == 0) return 15;
    char* text = static_cast<char*>(memutils_allocZeroed(length + 1));
    if (!text) return 5;
    fmt_format(text, length + 1, format, args);
    size_t written = fwrite(text, 1, length, stream);
    memutils_free(text);
    return written == length ? 0 : 15;
}

StatusCode fileio_isCwdWritable(const void*, int* writable) {
    if (!writable) return 3;
    *writable = 0;
    char cwd[kMaxPath];
    if (!os::api().GetCwd(cwd, static_cast<int>(sizeof cwd))) return 11;
    os::DWORD attributes = os::api().GetFileAttributesA(cwd);
    if (attributes == os::INVALID_FILE_ATTRIBUTES) return 12;
    if ((attributes & os::FILE_ATTRIBUTE_DIRECTORY) && os::api().Access(cwd, 2) == 0)
        *writable = 1;
    return 0;
}

void fileio_setErrorMode(int failCriticalErrors) {
    os::api().SetErrorMode(failCriticalErrors ? os::SEM_FAILCRITICALERRORS : 0);
}
