#include "foundation/fmt.h"

size_t fmt_format(char* out, size_t size, const char*, const FmtArgs&) {
    if (out && size) out[0] = 0;
    return 0;
}
