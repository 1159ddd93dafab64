// UTF-8 and UTF-16 conversions for the backends and the tests.
#pragma once

#include <string>

namespace os {

std::string utf8FromUtf16(const char16_t* text);   // null gives ""
std::u16string utf16FromUtf8(const std::string& text);

}  // namespace os
