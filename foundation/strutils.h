// Bounded text helpers ("str_utils"). Record-returning functions fill the record (may be
// null) on every path and return the same status.
#pragma once

#include "foundation/fmt.h"
#include "foundation/types.h"

// Formats at most count characters (count below size) into buffer, cutting silently.
// 3 absent buffer/format, 42 count not below size, 40 count 0, 42 empty result.
StatusCode strutils_composeList(ErrorRecord* record, char* buffer, size_t size, size_t count,
                                const char* format, const FmtArgs& args);
template <typename... A>
StatusCode strutils_compose(ErrorRecord* record, char* buffer, size_t size, size_t count,
                            const char* format, const A&... args) {
    FmtPack<A...> pack(args...);
    return strutils_composeList(record, buffer, size, count, format, pack.view());
}
// As strutils_compose for a list the caller holds; no count/size test, empty result is 41.
StatusCode strutils_composeFromList(ErrorRecord* record, char* buffer, size_t size, size_t count,
                                    const char* format, const FmtArgs& args);

// Copies source whole or not at all: 3 absent, 40 size 0 or source too long.
StatusCode strutils_copy(ErrorRecord* record, char* destination, size_t size, const char* source);
// Appends source: 3 absent, 40 size 0, 45 no room (destination left empty).
StatusCode strutils_concat(ErrorRecord* record, char* destination, size_t size,
                           const char* source);
// Reentrant tokenizer: 3 absent token/delimiters/context, 46 no text and no saved position.
StatusCode strutils_token(ErrorRecord* record, char** token, char* text, const char* delimiters,
                          char** context);
// Trims trimChar (a space stands for all white space) from both ends of text into
// destination; the trailing pass modifies text. Never writes at or past destinationSize.
StatusCode strutils_trim(ErrorRecord* record, char* text, char trimChar, char* destination,
                         size_t destinationSize);
// mode 1 upper case, 0 lower case, in place; 3 for an absent or empty text or a bad mode.
StatusCode strutils_changeCase(ErrorRecord* record, char* text, uint32_t mode);
// Bytes as upper-case hex; textSize must be exactly 2 * count + 1.
StatusCode strutils_convertBytesArrayToHex(ErrorRecord* record, const uint8_t* bytes,
                                           size_t count, char* text, size_t textSize);
// A typed value: "0x..." a number (least significant byte first over the whole buffer),
// otherwise a hex byte list (byteCount set). 3, 282, 283.
StatusCode strutils_convertToRaw(ErrorRecord* record, const char* text, size_t bufferSize,
                                 size_t* byteCount, uint8_t* buffer);
// A hex number right-aligned in buffer, most significant byte first. 3, 282, 283.
StatusCode strutils_hexToBin(ErrorRecord* record, const char* text, uint8_t* buffer,
                             size_t bufferSize, int skipLeadingZeros);
// A list of hex bytes ("01 02 0A", "01020A", "1 2 A"). 3, 282, 283.
StatusCode hexListToBin(ErrorRecord* record, const char* text, uint8_t* buffer,
                        size_t bufferSize, size_t* byteCount);
// Reverses length bytes in place.
StatusCode strutils_switchEndian(ErrorRecord* record, uint8_t* buffer, size_t length);
// Counts the digits of a hex number: bytes = digits / 2, oddDigit = digits % 2.
StatusCode strutils_hexLength(ErrorRecord* record, const char* text, size_t* bytes,
                              size_t* oddDigit, int skipLeadingZeros);

// 0 when equal ignoring case, else non-zero; 1 when either is absent.
int strutils_compareNoCase(const char* a, const char* b);
// 1 when text ends with suffix (an empty suffix matches), else 0.
int strutils_endsWith(const char* text, const char* suffix);
// 1 when text is a (hex) number, optionally with a required "0x" prefix; spaces allowed.
int strutils_isNumber(const char* text, int hex, int requirePrefix);
// Steps over one "0x"/"0X" prefix of a text of at least two characters.
const char* removeLeading0x(const char* text);
