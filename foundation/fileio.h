// File helpers ("fileio"): every file the tool writes is opened by fileio_open, which
// refuses links and reparse points and any write under the system folders.
#pragma once

#include <cstdio>

#include "foundation/fmt.h"
#include "foundation/types.h"

constexpr size_t kMaxPath = 260;

// The separator the platform's full paths use ('\\' on Windows, '/' elsewhere).
char fileio_pathSeparator();

// 3 absent/too long, 10 link or reparse point, 139 write under a system folder,
// 160 empty path, 189/203/18/13 by the runtime's error number.
StatusCode fileio_open(const char* path, const char* mode, FILE** stream);
// inside = 1 when path lies under windir, ProgramData, ProgramFiles or ProgramFiles(x86).
StatusCode getSystemFolder(const char* path, int* inside);
// Replaces the file with exactly the data; a failed write, flush or close is 15.
StatusCode fileio_writeFile(const char* path, const void* data, uint32_t length);
// Seeks to the end (14) and writes all bytes (15). Not flushed.
StatusCode fileio_appendData(FILE* stream, const void* data, size_t length);
// Closes the stream when one is given; 15 when the close (its final flush) failed.
StatusCode fileio_close(FILE* stream);

// 3, 700 reserved device name, else exists = 1 when the file opens for reading.
StatusCode fileio_checkFile(const char* path, int* exists);
// Whole file into a new buffer (caller frees with memutils_free); addZero adds a NUL byte.
StatusCode fileio_readWhole(const char* path, uint8_t** data, size_t* size, int addZero);
StatusCode fileio_readWholeFile(const char* path, uint8_t** data, size_t* size);
StatusCode fileio_readWholeText(const char* path, uint8_t** data, size_t* size);
StatusCode fileio_readIntoBuffer(const char* path, void* buffer, size_t* length);
StatusCode fileio_readData(FILE* stream, void* buffer, size_t n, size_t* read);
StatusCode fileio_getSize(FILE* stream, size_t* size);
StatusCode fileio_writeAtStart(FILE* stream, const void* data, uint32_t length);
StatusCode fileio_appendFormattedList(FILE* stream, const char* format, const FmtArgs& args);
template <typename... A>
StatusCode fileio_appendFormatted(FILE* stream, const char* format, const A&... args) {
    FmtPack<A...> pack(args...);
    return fileio_appendFormattedList(stream, format, pack.view());
}
StatusCode fileio_isCwdWritable(const void* ignored, int* writable);
void fileio_setErrorMode(int failCriticalErrors);
