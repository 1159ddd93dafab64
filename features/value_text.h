// Writing a getter's value: the bounded compose over the caller's buffer, at most size - 1
// characters. Texts that come from the engine or the string table go in as data ("%s").
#pragma once

#include <cstdint>

#include "foundation/catalogue.h"
#include "foundation/strutils.h"

// 3 for a missing buffer; otherwise the compose status.
template <typename... A>
StatusCode value_compose(char* value, uint32_t size, const char* format, const A&... args) {
    if (value == nullptr) return STATUS_INTERNAL;
    const size_t count = size > 0 ? size_t{size} - 1 : 0;
    return strutils_compose(nullptr, value, size, count, format, args...);
}

// The text as the whole value.
inline StatusCode value_text(char* value, uint32_t size, const char* text) {
    return value_compose(value, size, "%s", text);
}

// A string-table entry as the whole value.
inline StatusCode value_string(char* value, uint32_t size, StringId id) {
    return value_text(value, size, getString(id));
}

// "Enabled" when set, "Disabled" when clear.
inline StatusCode value_enabled(char* value, uint32_t size, bool set) {
    return value_string(value, size, set ? STR_ENABLED : STR_DISABLED);
}

// The text field [offset, offset + width) of a reply of which length bytes were received: up to
// its first NUL, at most width characters, into text (size above width). False, with text
// untouched, when the bytes received hold neither the field's NUL nor the whole field.
bool value_fieldText(const void* data, uint64_t length, uint64_t offset, uint64_t width,
                     char* text, uint64_t size);
