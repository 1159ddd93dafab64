// Bounded reads of the text fields of engine replies.
#include "features/value_text.h"

#include <cstring>

bool value_fieldText(const void* data, uint64_t length, uint64_t offset, uint64_t width,
                     char* text, uint64_t size) {
    if (data == nullptr || text == nullptr || size <= width || offset > length) return false;
    const char* field = static_cast<const char*>(data) + offset;
    // The subtraction cannot wrap once offset is at most length. With length 10, offset 8 and
    // width 4, two bytes are searched; without a NUL there the field counts as cut short and text
    // stays untouched.
    const uint64_t received = length - offset < width ? length - offset : width;
    const void* nul = std::memchr(field, '\0', received);
    if (nul == nullptr && received < width) return false;
    const uint64_t n = nul != nullptr ? static_cast<uint64_t>(static_cast<const char*>(nul) - field)
                                      : width;
    std::memcpy(text, field, n);
    text[n] = '\0';
    return true;
}
