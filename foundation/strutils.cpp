#include "foundation/strutils.h"

StatusCode strutils_composeList(ErrorRecord*, char*, size_t, size_t, const char*, const FmtArgs&) { return 3; }
StatusCode strutils_composeFromList(ErrorRecord*, char*, size_t, size_t, const char*, const FmtArgs&) { return 3; }
StatusCode strutils_copy(ErrorRecord*, char*, size_t, const char*) { return 3; }
StatusCode strutils_concat(ErrorRecord*, char*, size_t, const char*) { return 3; }
StatusCode strutils_token(ErrorRecord*, char**, char*, const char*, char**) { return 3; }
StatusCode strutils_trim(ErrorRecord*, char*, char, char*, size_t) { return 3; }
StatusCode strutils_changeCase(ErrorRecord*, char*, uint32_t) { return 3; }
StatusCode strutils_convertBytesArrayToHex(ErrorRecord*, const uint8_t*, size_t, char*, size_t) { return 3; }
StatusCode strutils_convertToRaw(ErrorRecord*, const char*, size_t, size_t*, uint8_t*) { return 3; }
StatusCode strutils_hexToBin(ErrorRecord*, const char*, uint8_t*, size_t, int) { return 3; }
StatusCode hexListToBin(ErrorRecord*, const char*, uint8_t*, size_t, size_t*) { return 3; }
StatusCode strutils_switchEndian(ErrorRecord*, uint8_t*, size_t) { return 3; }
StatusCode strutils_hexLength(ErrorRecord*, const char*, size_t*, size_t*, int) { return 3; }
int strutils_compareNoCase(const char*, const char*) { return 1; }
int strutils_endsWith(const char*, const char*) { return 0; }
int strutils_isNumber(const char*, int, int) { return 0; }
const char* removeLeading0x(const char* text) { return text; }
