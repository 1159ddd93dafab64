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
    return strutils_concat(&record, out, size, last) == STATUS_SUCCESS;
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
    if (!path || !inside) return STATUS_INTERNAL;
    *inside = 0;
    if (strlen(path) >= kMaxPath) return STATUS_INPUT_FILE_TOO_BIG;
    char full[kMaxPath];
    if (!os::api().FullPath(full, path[0] ? path : ".", sizeof full)) return STATUS_INTERNAL;
    char target[kMaxPath];
    bool resolved = resolveTarget(full, target, sizeof target);
    if (lowerCase(full)) return STATUS_INTERNAL;
    if (resolved && lowerCase(target)) return STATUS_INTERNAL;

    for (const char* name : kSystemFolderVariables) {
        char* value = nullptr;
        size_t size = 0;
        int rc = os::api().DupEnv(&value, &size, name);
        if (rc != 0 || !value) {
            free(value);
            return STATUS_INTERNAL;
        }
        char folder[kMaxPath];
        size_t length = strlen(value);
        if (length >= kMaxPath - 1) {
            free(value);
            return STATUS_INTERNAL;
        }
        memcpy(folder, value, length + 1);
        // The folder's own real target counts as well (a folder variable may name a link).
        char folderTarget[kMaxPath];
        bool folderResolved = resolveTarget(value, folderTarget, sizeof folderTarget - 1);
        free(value);
        if (lowerCase(folder)) return STATUS_INTERNAL;
        folder[length] = fileio_pathSeparator();
        folder[length + 1] = 0;
        if (folderResolved && lowerCase(folderTarget) == STATUS_SUCCESS) {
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
            return STATUS_SUCCESS;
        }
    }
    return STATUS_SUCCESS;
}

StatusCode fileio_open(const char* path, const char* mode, FILE** stream) {
    if (!path || !mode || !stream) return STATUS_INTERNAL;
    if (strlen(path) >= kMaxPath) return STATUS_INTERNAL;
    // Links and reparse points are never opened, also dangling ones (the attribute word
    // is the link's own).
    os::DWORD attributes = os::api().GetFileAttributesA(path);
    if (attributes != os::INVALID_FILE_ATTRIBUTES &&
        (attributes & os::FILE_ATTRIBUTE_REPARSE_POINT))
        return STATUS_FILE_READ;
    if (!isReadMode(mode)) {
        int inside = 0;
        if (getSystemFolder(path, &inside)) return STATUS_INTERNAL;
        if (inside) return STATUS_SYSTEM_FOLDER;
    }
    char name[kMaxPath];
    ErrorRecord record{};
    if (strutils_compose(&record, name, sizeof name, sizeof name - 1, "%s", path)) return STATUS_NO_OUTPUT_PATH;
    // Read modes compare without regard to case; the runtime knows them in lower case.
    const char* runtimeMode = mode;
    if (isReadMode(mode)) runtimeMode = mode[1] ? "rb" : "r";
    FILE* file = nullptr;
    int error = os::api().FOpen(&file, name, runtimeMode);
    if (error == 0 && file) {
        *stream = file;
        return STATUS_SUCCESS;
    }
    switch (error) {
    case 2: return STATUS_FILE_NOT_FOUND;
    case 13: return STATUS_ACCESS_DENIED;
    case 22: return STATUS_INVALID_PATH;
    default: return STATUS_FILE_OPEN;
    }
}

StatusCode fileio_writeFile(const char* path, const void* data, uint32_t length) {
    if (!path || !data) return STATUS_INTERNAL;
    FILE* file = nullptr;
    StatusCode status = fileio_open(path, "wb", &file);
    if (status) return status;
    if (fseek(file, 0, SEEK_SET) != 0) {
        status = STATUS_FILE_ACCESS;
    } else if (fwrite(data, 1, length, file) != length) {
        status = STATUS_FILE_WRITE;
    }
    // The close writes the buffered bytes: a failed close is a failed write.
    StatusCode closed = fileio_close(file);
    return status ? status : closed;
}

StatusCode fileio_appendData(FILE* stream, const void* data, size_t length) {
    if (!stream || !data) return STATUS_INTERNAL;
    if (fseek(stream, 0, SEEK_END) != 0) return STATUS_FILE_ACCESS;
    if (fwrite(data, 1, length, stream) != length) return STATUS_FILE_WRITE;
    return STATUS_SUCCESS;
}

StatusCode fileio_close(FILE* stream) {
    if (!stream) return STATUS_SUCCESS;
    return fclose(stream) == 0 ? STATUS_SUCCESS : STATUS_FILE_WRITE;
}

StatusCode fileio_checkFile(const char* path, int* exists) {
    if (!path || !exists) return STATUS_INTERNAL;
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
        if (strutils_compareNoCase(base, reserved) == 0) return STATUS_RESERVED_FILE_NAME;
    FILE* file = nullptr;
    *exists = fileio_open(path, "r", &file) == STATUS_SUCCESS ? 1 : 0;
    fileio_close(file);
    return STATUS_SUCCESS;
}

StatusCode fileio_readWhole(const char* path, uint8_t** data, size_t* size, int addZero) {
    if (!path || !data || !size) return STATUS_INTERNAL;
    *data = nullptr;
    FILE* file = nullptr;
    StatusCode status = fileio_open(path, "rb", &file);
    if (status) return status;
    uint8_t* buffer = nullptr;
    long length = 0;
    if (fseek(file, 0, SEEK_END) != 0) {
        status = STATUS_FILE_ACCESS;
    } else if ((length = ftell(file)) < 0) {
        status = STATUS_INPUT_FILE_TOO_BIG;
    } else if (length == 0) {
        status = STATUS_FILE_SIZE_ZERO;
    } else if (!(buffer = static_cast<uint8_t*>(
                     memutils_allocZeroed(static_cast<size_t>(length) + (addZero ? 1 : 0))))) {
        status = STATUS_NO_MEMORY;
    } else if (fseek(file, 0, SEEK_SET) != 0) {
        status = STATUS_FILE_ACCESS;
    } else if (fread(buffer, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
        status = STATUS_FILE_READ;
    }
    fileio_close(file);
    if (status) {
        memutils_free(buffer);
        return status;
    }
    *data = buffer;
    *size = static_cast<size_t>(length);
    return STATUS_SUCCESS;
}

StatusCode fileio_readWholeFile(const char* path, uint8_t** data, size_t* size) {
    return fileio_readWhole(path, data, size, 0);
}

StatusCode fileio_readWholeText(const char* path, uint8_t** data, size_t* size) {
    return fileio_readWhole(path, data, size, 1);
}

StatusCode fileio_readIntoBuffer(const char* path, void* buffer, size_t* length) {
    if (!path || !buffer || !length || *length == 0) return STATUS_INTERNAL;
    FILE* file = nullptr;
    StatusCode status = fileio_open(path, "rb", &file);
    if (status) return status;
    *length = fread(buffer, 1, *length, file);
    fileio_close(file);
    return STATUS_SUCCESS;
}

StatusCode fileio_readData(FILE* stream, void* buffer, size_t n, size_t* read) {
    if (!stream || !buffer || !read) return STATUS_INTERNAL;
    *read = fread(buffer, 1, n, stream);
    return STATUS_SUCCESS;
}

StatusCode fileio_getSize(FILE* stream, size_t* size) {
    if (!stream || !size) return STATUS_INTERNAL;
    if (fseek(stream, 0, SEEK_END) != 0) return STATUS_FILE_ACCESS;
    long position = ftell(stream);
    if (position < 0) return STATUS_INPUT_FILE_TOO_BIG;
    if (fseek(stream, 0, SEEK_SET) != 0) return STATUS_FILE_ACCESS;
    *size = static_cast<size_t>(position);
    return STATUS_SUCCESS;
}

StatusCode fileio_writeAtStart(FILE* stream, const void* data, uint32_t length) {
    if (!stream || !data) return STATUS_INTERNAL;
    if (fseek(stream, 0, SEEK_SET) != 0) return STATUS_FILE_ACCESS;
    if (fwrite(data, 1, length, stream) != length) return STATUS_FILE_WRITE;
    return STATUS_SUCCESS;
}

StatusCode fileio_appendFormattedList(FILE* stream, const char* format, const FmtArgs& args) {
    if (!stream || !format) return STATUS_INTERNAL;
    if (fseek(stream, 0, SEEK_END) != 0) return STATUS_FILE_ACCESS;
    size_t length = fmt_format(nullptr, 0, format, args);
    if (length == 0) return STATUS_FILE_WRITE;
    char* text = static_cast<char*>(memutils_allocZeroed(length + 1));
    if (!text) return STATUS_NO_MEMORY;
    fmt_format(text, length + 1, format, args);
    size_t written = fwrite(text, 1, length, stream);
    memutils_free(text);
    return written == length ? STATUS_SUCCESS : STATUS_FILE_WRITE;
}

StatusCode fileio_isCwdWritable(const void*, int* writable) {
    if (!writable) return STATUS_INTERNAL;
    *writable = 0;
    char cwd[kMaxPath];
    if (!os::api().GetCwd(cwd, static_cast<int>(sizeof cwd))) return STATUS_CWD_PATH;
    os::DWORD attributes = os::api().GetFileAttributesA(cwd);
    if (attributes == os::INVALID_FILE_ATTRIBUTES) return STATUS_CWD_PERMISSION;
    if ((attributes & os::FILE_ATTRIBUTE_DIRECTORY) && os::api().Access(cwd, 2) == 0)
        *writable = 1;
    return STATUS_SUCCESS;
}

void fileio_setErrorMode(int failCriticalErrors) {
    os::api().SetErrorMode(failCriticalErrors ? os::SEM_FAILCRITICALERRORS : 0);
}
