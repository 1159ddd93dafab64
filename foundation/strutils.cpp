/*
 * Copies, joins, splits, trims and compares C strings and converts between hex text and bytes, all
 * in buffers the caller owns. The functions keep no state between calls; those with a record
 * argument write their outcome there and return the same status. strutils_convertToRaw sits on top
 * of the hex routines: a 0x number goes through strutils_hexToBin and strutils_switchEndian, a
 * plain list of bytes through hexListToBin.
 */
#include "foundation/strutils.h"

#include <cctype>
#include <cstring>

#include "foundation/record.h"

#define STR_RESULT(status) record_set(record, (status), "str_utils", __func__, __LINE__)

namespace {

bool isHex(char c) { return isxdigit(static_cast<unsigned char>(c)) != 0; }

uint8_t hexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return static_cast<uint8_t>(c - 'A' + 10);
}

// A space stands for any isspace character, so tabs and newlines go too; other trim characters
// match exactly.
bool isTrimmed(char c, char trimChar) {
    if (trimChar == ' ') return isspace(static_cast<unsigned char>(c)) != 0;
    return c == trimChar;
}

}  // namespace

// Returns a pointer into text, so callers can tell that a prefix was there by comparing it with
// text.
const char* removeLeading0x(const char* text) {
    if (text && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return text + 2;
    return text;
}

// count is the number of characters without the NUL and must be below size. An empty result counts
// as failure.
StatusCode strutils_composeList(ErrorRecord* record, char* buffer, size_t size, size_t count,
                                const char* format, const FmtArgs& args) {
    const char* fn = "strutils_compose";
    if (!buffer || !format) return record_set(record, STATUS_INTERNAL, "str_utils", fn, __LINE__);
    if (count >= size) return record_set(record, STATUS_COMPOSE, "str_utils", fn, __LINE__);
    if (count == 0) return record_set(record, STATUS_INVALID_SIZE, "str_utils", fn, __LINE__);
    fmt_format(buffer, count + 1, format, args);
    if (buffer[0] == 0) return record_set(record, STATUS_COMPOSE, "str_utils", fn, __LINE__);
    return record_set(record, STATUS_SUCCESS, "str_utils", fn, __LINE__);
}

StatusCode strutils_composeFromList(ErrorRecord* record, char* buffer, size_t size, size_t count,
                                    const char* format, const FmtArgs& args) {
    if (!buffer || !format) return STR_RESULT(STATUS_INTERNAL);
    if (size == 0 || count == 0) return STR_RESULT(STATUS_INVALID_SIZE);
    // A count not below the size is the caller's fault; never write past the buffer.
    size_t limit = count < size ? count + 1 : size;
    // Size 16 with count 10 gives a limit of 11, with count 20 one of 16.
    fmt_format(buffer, limit, format, args);
    if (buffer[0] == 0) return STR_RESULT(STATUS_COMPOSE_LIST);
    return STR_RESULT(STATUS_SUCCESS);
}

// A text that does not fit is refused whole, with destination untouched: "abc" needs size 4.
StatusCode strutils_copy(ErrorRecord* record, char* destination, size_t size, const char* source) {
    if (!destination || !source) return STR_RESULT(STATUS_INTERNAL);
    if (size == 0) return STR_RESULT(STATUS_INVALID_SIZE);
    size_t n = strnlen(source, size);
    if (n >= size) return STR_RESULT(STATUS_INVALID_SIZE);
    memmove(destination, source, n + 1);
    return STR_RESULT(STATUS_SUCCESS);
}

StatusCode strutils_concat(ErrorRecord* record, char* destination, size_t size,
                           const char* source) {
    if (!destination || !source) return STR_RESULT(STATUS_INTERNAL);
    if (size == 0) return STR_RESULT(STATUS_INVALID_SIZE);
    size_t have = strnlen(destination, size);
    size_t add = strlen(source);
    // Testing have first keeps the subtraction from wrapping. With size 8 and 5 characters
    // present, 2 more fit beside the NUL; 3 are refused, and destination is emptied rather than
    // cut.
    if (have >= size || add >= size - have) {
        destination[0] = 0;
        return STR_RESULT(STATUS_CONCAT);
    }
    memmove(destination + have, source, add + 1);
    return STR_RESULT(STATUS_SUCCESS);
}

// Splits text in place: the first call passes text, later ones pass null and go on from *context.
// With "," as delimiter, "a,,b" gives "a", then "b", then a null token with success.
StatusCode strutils_token(ErrorRecord* record, char** token, char* text, const char* delimiters,
                          char** context) {
    if (!token || !delimiters || !context) return STR_RESULT(STATUS_INTERNAL);
    if (!text && !*context) return STR_RESULT(STATUS_TOKEN);
    char* p = text ? text : *context;
    p += strspn(p, delimiters);
    if (*p == 0) {
        *context = p;
        *token = nullptr;
        return STR_RESULT(STATUS_SUCCESS);
    }
    char* end = p + strcspn(p, delimiters);
    // The delimiter becomes the token's NUL, so text must be writable and outlive the tokens.
    if (*end) {
        *end = 0;
        *context = end + 1;
    } else {
        *context = end;
    }
    *token = p;
    return STR_RESULT(STATUS_SUCCESS);
}

StatusCode strutils_trim(ErrorRecord* record, char* text, char trimChar, char* destination,
                         size_t destinationSize) {
    if (!text) return STR_RESULT(STATUS_INTERNAL);
    size_t length = strlen(text);
    // A length equal to the size gets past here because trimming can make room: " ab" fits size 3
    // once the space is gone.
    if (length > destinationSize) return STR_RESULT(STATUS_INTERNAL);
    if (!destination) return STR_RESULT(STATUS_INTERNAL);
    if (length == 0) return STR_RESULT(STATUS_SUCCESS);
    // Stops at index 1, which keeps the unsigned index from wrapping; a trimmable first character
    // is left to the forward scan.
    for (size_t i = length - 1; i >= 1; --i) {
        if (!isTrimmed(text[i], trimChar)) break;
        text[i] = 0;
        --length;
    }
    const char* rest = text;
    while (*rest && isTrimmed(*rest, trimChar)) ++rest;
    size_t n = strlen(rest);
    if (n == 0) {
        destination[0] = 0;
        return STR_RESULT(STATUS_SUCCESS);
    }
    if (n >= destinationSize) {
        // Nothing trimmed in place: the text already sits there with its own NUL.
        if (rest == destination) return STR_RESULT(STATUS_SUCCESS);
        return STR_RESULT(STATUS_INTERNAL);
    }
    // memmove, as rest may lie inside destination: trimming "  ab" in place shifts it by two.
    memmove(destination, rest, n);
    destination[n] = 0;
    return STR_RESULT(STATUS_SUCCESS);
}

// Mode 1 is upper case, 0 lower case; empty text is refused.
StatusCode strutils_changeCase(ErrorRecord* record, char* text, uint32_t mode) {
    if (!text || !*text) return STR_RESULT(STATUS_INTERNAL);
    if (mode > 1) return STR_RESULT(STATUS_INTERNAL);
    for (char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        *p = static_cast<char>(mode == 1 ? toupper(c) : tolower(c));
    }
    return STR_RESULT(STATUS_SUCCESS);
}

StatusCode strutils_convertBytesArrayToHex(ErrorRecord* record, const uint8_t* bytes,
                                           size_t count, char* text, size_t textSize) {
    if (!bytes || !text) return STR_RESULT(STATUS_INTERNAL);
    // textSize must be exact: 3 bytes need 7 characters with the NUL. The limit on count keeps
    // count * 2 + 1 from overflowing.
    if (count > (SIZE_MAX - 1) / 2 || textSize != count * 2 + 1) return STR_RESULT(STATUS_INTERNAL);
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i) {
        text[i * 2] = digits[bytes[i] >> 4];
        text[i * 2 + 1] = digits[bytes[i] & 0xF];
    }
    text[textSize - 1] = 0;
    return STR_RESULT(STATUS_SUCCESS);
}

// Writes the number right-aligned, most significant byte first. "0x123" in a 4-byte buffer puts
// 0x23 in byte 3 and 0x01 in byte 2; bytes 0 and 1 keep their contents, so padding is up to the
// caller.
StatusCode strutils_hexToBin(ErrorRecord* record, const char* text, uint8_t* buffer,
                             size_t bufferSize, int skipLeadingZeros) {
    if (!text || !buffer) return STR_RESULT(STATUS_INTERNAL);
    const char* digits = removeLeading0x(text);
    if (skipLeadingZeros)
        while (digits[0] == '0' && digits[1] != 0) ++digits;
    size_t n = strlen(digits);
    for (size_t i = 0; i < n; ++i)
        if (!isHex(digits[i])) return STR_RESULT(STATUS_INVALID_HEX_VALUE);
    size_t needed = (n + 1) / 2;
    if (needed > bufferSize) return STR_RESULT(STATUS_INVALID_DATA_SIZE);
    size_t out = bufferSize;
    size_t i = n;
    while (i >= 2) {
        buffer[--out] = static_cast<uint8_t>(hexValue(digits[i - 2]) * 16 + hexValue(digits[i - 1]));
        i -= 2;
    }
    if (i == 1) buffer[--out] = hexValue(digits[0]);
    return STR_RESULT(STATUS_SUCCESS);
}

// Reads digit pairs from the left; a digit followed by a space or the end is a byte of its own. "1
// 23 4" gives 01 23 04 and "12345" gives 12 34 05. *byteCount is set only on success.
StatusCode hexListToBin(ErrorRecord* record, const char* text, uint8_t* buffer, size_t bufferSize,
                        size_t* byteCount) {
    if (!text || !buffer || !byteCount) return STR_RESULT(STATUS_INTERNAL);
    if (!*text) return STR_RESULT(STATUS_INVALID_HEX_VALUE);
    while (text[0] == ' ' && text[1] != 0) ++text;
    for (const char* p = text; *p; ++p)
        if (!isHex(*p) && *p != ' ') return STR_RESULT(STATUS_INVALID_HEX_VALUE);
    size_t stored = 0;
    const char* p = text;
    while (*p) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        uint8_t value;
        if (isHex(p[1])) {
            value = static_cast<uint8_t>(hexValue(p[0]) * 16 + hexValue(p[1]));
            p += 2;
        } else {
            value = hexValue(p[0]);
            // Steps over the space after a single digit, but not over the terminating NUL.
            p += (p[1] == ' ') ? 2 : 1;
        }
        if (stored >= bufferSize) return STR_RESULT(STATUS_INVALID_DATA_SIZE);
        buffer[stored++] = value;
    }
    *byteCount = stored;
    return STR_RESULT(STATUS_SUCCESS);
}

// A 0x text is one number and ends up least significant byte first: "0x1234" in 2 bytes becomes 34
// 12. Without the prefix it is a byte list kept in written order: "12 34" stays 12 34.
StatusCode strutils_convertToRaw(ErrorRecord* record, const char* text, size_t bufferSize,
                                 size_t* byteCount, uint8_t* buffer) {
    if (!text || !buffer || !byteCount) return STR_RESULT(STATUS_INTERNAL);
    const char* rest = removeLeading0x(text);
    bool anyDigit = false;
    for (const char* p = rest; *p; ++p) {
        if (!isHex(*p) && *p != ' ') return STR_RESULT(STATUS_INVALID_HEX_VALUE);
        if (*p != ' ') anyDigit = true;
    }
    // hexListToBin accepts a text of spaces as zero bytes, so that case is caught here.
    if (!anyDigit) return STR_RESULT(STATUS_INVALID_HEX_VALUE);
    if (rest != text) {
        ErrorRecord inner{};
        if (strutils_hexToBin(&inner, text, buffer, bufferSize, 1) != STATUS_SUCCESS)
            return record_pass(record, inner);
        ErrorRecord ignored{};
        strutils_switchEndian(&ignored, buffer, bufferSize);
        return STR_RESULT(STATUS_SUCCESS);
    }
    ErrorRecord inner{};
    hexListToBin(&inner, text, buffer, bufferSize, byteCount);
    return record_pass(record, inner);
}

StatusCode strutils_switchEndian(ErrorRecord* record, uint8_t* buffer, size_t length) {
    if (!buffer) return STR_RESULT(STATUS_INTERNAL);
    // j is one past the upper byte; the test leaves a middle byte alone and makes lengths 0 and 1
    // do nothing.
    for (size_t i = 0, j = length; i + 1 < j; ++i, --j) {
        uint8_t t = buffer[i];
        buffer[i] = buffer[j - 1];
        buffer[j - 1] = t;
    }
    return STR_RESULT(STATUS_SUCCESS);
}

// Splits the digit count the way strutils_hexToBin consumes it: "0x123" gives 1 byte and 1 odd
// digit, so the buffer needs their sum, 2. The digits themselves are not checked.
StatusCode strutils_hexLength(ErrorRecord* record, const char* text, size_t* bytes,
                              size_t* oddDigit, int skipLeadingZeros) {
    if (!text || !bytes || !oddDigit) return STR_RESULT(STATUS_INTERNAL);
    const char* digits = removeLeading0x(text);
    if (skipLeadingZeros)
        while (digits[0] == '0' && digits[1] != 0) ++digits;
    size_t n = strlen(digits);
    *bytes = n / 2;
    *oddDigit = n % 2;
    return STR_RESULT(STATUS_SUCCESS);
}

int strutils_compareNoCase(const char* a, const char* b) {
    // Null never compares equal, not even to null.
    if (!a || !b) return 1;
    for (;; ++a, ++b) {
        int ca = tolower(static_cast<unsigned char>(*a));
        int cb = tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

int strutils_endsWith(const char* text, const char* suffix) {
    if (!text || !suffix) return 0;
    size_t n = strlen(text), m = strlen(suffix);
    // Keeps text + n - m from pointing before the text.
    if (m > n) return 0;
    return memcmp(text + n - m, suffix, m) == 0 ? 1 : 0;
}

// Spaces among the digits are passed over, but at least one digit is needed, so "0x" and blank
// text give 0.
int strutils_isNumber(const char* text, int hex, int requirePrefix) {
    if (!text) return 0;
    const char* rest = removeLeading0x(text);
    if (requirePrefix && rest == text) return 0;
    bool any = false;
    for (const char* p = rest; *p; ++p) {
        if (*p == ' ') continue;
        bool ok = hex ? isHex(*p) : (*p >= '0' && *p <= '9');
        if (!ok) return 0;
        any = true;
    }
    return any ? 1 : 0;
}
