// Typed argument lists for printf-style table texts. A format only ever reads the
// arguments that were passed: a placeholder without an argument prints nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct FmtArg {
    enum Kind : uint8_t { SIGNED, UNSIGNED, DOUBLE, STRING, POINTER, WSTRING };
    Kind kind;
    union {
        int64_t i;
        uint64_t u;
        double d;
        const char* s;
        const void* p;
        const char16_t* ws;
    };
};

struct FmtArgs {
    const FmtArg* items = nullptr;
    size_t count = 0;
};

inline FmtArg fmtArg(const char* s) { FmtArg a{}; a.kind = FmtArg::STRING; a.s = s; return a; }
inline FmtArg fmtArg(char* s) { return fmtArg(static_cast<const char*>(s)); }
inline FmtArg fmtArg(const char16_t* s) { FmtArg a{}; a.kind = FmtArg::WSTRING; a.ws = s; return a; }
inline FmtArg fmtArg(char16_t* s) { return fmtArg(static_cast<const char16_t*>(s)); }
inline FmtArg fmtArg(double d) { FmtArg a{}; a.kind = FmtArg::DOUBLE; a.d = d; return a; }
inline FmtArg fmtArg(const void* p) { FmtArg a{}; a.kind = FmtArg::POINTER; a.p = p; return a; }
template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
inline FmtArg fmtArg(T v) {
    FmtArg a{};
    if constexpr (std::is_enum_v<T>) {
        a.kind = FmtArg::SIGNED;
        a.i = static_cast<int64_t>(v);
    } else if constexpr (std::is_signed_v<T>) {
        a.kind = FmtArg::SIGNED;
        a.i = v;
    } else {
        a.kind = FmtArg::UNSIGNED;
        a.u = v;
    }
    return a;
}

// Builds the argument array on the caller's stack for the duration of one call.
template <typename... A>
struct FmtPack {
    FmtArg items[sizeof...(A) > 0 ? sizeof...(A) : 1];
    explicit FmtPack(const A&... args) : items{fmtArg(args)...} {}
    FmtArgs view() const { return FmtArgs{items, sizeof...(A)}; }
};

// printf-style formatting into out (size bytes, NUL always written when size > 0).
// Supports flags "-+ 0#", width and precision (numbers or '*' taken from the list),
// length modifiers hh h l ll z j I64, and conversions d i u x X o c s S p %.
// Returns the length the full text would have (like snprintf); never fails.
size_t fmt_format(char* out, size_t size, const char* format, const FmtArgs& args);
