#include "foundation/fileio.h"

char fileio_pathSeparator() { return '\\'; }
StatusCode fileio_open(const char*, const char*, FILE**) { return 3; }
StatusCode getSystemFolder(const char*, int*) { return 3; }
StatusCode fileio_writeFile(const char*, const void*, uint32_t) { return 3; }
StatusCode fileio_appendData(FILE*, const void*, size_t) { return 3; }
StatusCode fileio_close(FILE*) { return 0; }
StatusCode fileio_checkFile(const char*, int*) { return 3; }
StatusCode fileio_readWhole(const char*, uint8_t**, size_t*, int) { return 3; }
StatusCode fileio_readWholeFile(const char*, uint8_t**, size_t*) { return 3; }
StatusCode fileio_readWholeText(const char*, uint8_t**, size_t*) { return 3; }
StatusCode fileio_readIntoBuffer(const char*, void*, size_t*) { return 3; }
StatusCode fileio_readData(FILE*, void*, size_t, size_t*) { return 3; }
StatusCode fileio_getSize(FILE*, size_t*) { return 3; }
StatusCode fileio_writeAtStart(FILE*, const void*, uint32_t) { return 3; }
StatusCode fileio_appendFormattedList(FILE*, const char*, const FmtArgs&) { return 3; }
StatusCode fileio_isCwdWritable(const void*, int*) { return 3; }
void fileio_setErrorMode(int) {}
