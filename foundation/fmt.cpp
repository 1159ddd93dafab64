#include "foundation/fmt.h"

#include <cstdio>
#include <cstring>

namespace {

struct Out {
    char* buffer;
    size_t size;
    size_t length;  // length of the full text so far
};

void put(Out& o, const char* text, size_t n) {
    if (o.size > 0 && o.length < o.size - 1) {
        size_t room = o.size - 1 - o.length;
        memcpy(o.buffer + o.length, text, n < room ? n : room);
    }
    o.length += n;
}

void putChar(Out& o, char c) { put(o, &c, 1); }

// Next argument of the list, or null when the list is used up.
const FmtArg* next(const FmtArgs& args, size_t& index) {
    if (!args.items || index >= args.count) return nullptr;
    return &args.items[index++];
}

int64_t asSigned(const FmtArg& a) {
    switch (a.kind) {
    case FmtArg::SIGNED: return a.i;
    case FmtArg::UNSIGNED: return static_cast<int64_t>(a.u);
    case FmtArg::DOUBLE: return static_cast<int64_t>(a.d);
    default: return 0;
    }
}

uint64_t asUnsigned(const FmtArg& a) {
    switch (a.kind) {
    case FmtArg::SIGNED: return static_cast<uint64_t>(a.i);
    case FmtArg::UNSIGNED: return a.u;
    case FmtArg::DOUBLE: return static_cast<uint64_t>(static_cast<int64_t>(a.d));
    case FmtArg::POINTER: return reinterpret_cast<uintptr_t>(a.p);
    default: return 0;
    }
}

double asDouble(const FmtArg& a) {
    switch (a.kind) {
    case FmtArg::SIGNED: return static_cast<double>(a.i);
    case FmtArg::UNSIGNED: return static_cast<double>(a.u);
    case FmtArg::DOUBLE: return a.d;
    default: return 0.0;
    }
}

enum Width { W_CHAR, W_SHORT, W_INT, W_LONGLONG };

// Integers as the Windows runtime sees them: int and long are 32 bits.
int64_t narrowSigned(int64_t v, Width w) {
    switch (w) {
    case W_CHAR: return static_cast<signed char>(v);
    case W_SHORT: return static_cast<int16_t>(v);
    case W_INT: return static_cast<int32_t>(v);
    default: return v;
    }
}

uint64_t narrowUnsigned(uint64_t v, Width w) {
    switch (w) {
    case W_CHAR: return static_cast<uint8_t>(v);
    case W_SHORT: return static_cast<uint16_t>(v);
    case W_INT: return static_cast<uint32_t>(v);
    default: return v;
    }
}

// Formats one value through the C library with a spec built here, so the library reads
// exactly the one argument of the matching type.
template <typename T>
void emit(Out& o, const char* spec, T value) {
    char small[128];
    int n = snprintf(small, sizeof small, spec, value);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof small) {
        put(o, small, static_cast<size_t>(n));
        return;
    }
    // Long results (wide fields): write into the remaining room directly.
    size_t room = (o.size > 0 && o.length < o.size - 1) ? o.size - o.length : 0;
    if (room > 1) snprintf(o.buffer + o.length, room, spec, value);
    o.length += static_cast<size_t>(n);
}

void putPadded(Out& o, const char* text, size_t n, bool left, int width) {
    size_t pad = (width > 0 && static_cast<size_t>(width) > n) ? static_cast<size_t>(width) - n : 0;
    if (!left)
        for (size_t i = 0; i < pad; ++i) putChar(o, ' ');
    put(o, text, n);
    if (left)
        for (size_t i = 0; i < pad; ++i) putChar(o, ' ');
}

}  // namespace

size_t fmt_format(char* out, size_t size, const char* format, const FmtArgs& args) {
    Out o{out, out ? size : 0, 0};
    size_t index = 0;
    if (format) {
        const char* f = format;
        while (*f) {
            if (*f != '%') {
                const char* start = f;
                while (*f && *f != '%') ++f;
                put(o, start, static_cast<size_t>(f - start));
                continue;
            }
            const char* specStart = f++;
            if (*f == '%') {
                putChar(o, '%');
                ++f;
                continue;
            }
            char flags[8];
            size_t nflags = 0;
            bool left = false;
            while (*f && strchr("-+ 0#", *f)) {
                if (*f == '-') left = true;
                if (nflags < sizeof flags - 1) flags[nflags++] = *f;
                ++f;
            }
            flags[nflags] = 0;
            int width = -1;
            if (*f == '*') {
                ++f;
                const FmtArg* a = next(args, index);
                if (a) {
                    int64_t w = asSigned(*a);
                    if (w < 0) {
                        left = true;
                        if (nflags < sizeof flags - 1) { flags[nflags++] = '-'; flags[nflags] = 0; }
                        w = -w;
                    }
                    width = w > 100000 ? 100000 : static_cast<int>(w);
                }
            } else if (*f >= '0' && *f <= '9') {
                width = 0;
                while (*f >= '0' && *f <= '9') {
                    if (width < 100000) width = width * 10 + (*f - '0');
                    ++f;
                }
            }
            int precision = -1;
            if (*f == '.') {
                ++f;
                precision = 0;
                if (*f == '*') {
                    ++f;
                    const FmtArg* a = next(args, index);
                    int64_t p = a ? asSigned(*a) : 0;
                    precision = p < 0 ? -1 : (p > 100000 ? 100000 : static_cast<int>(p));
                } else {
                    while (*f >= '0' && *f <= '9') {
                        if (precision < 100000) precision = precision * 10 + (*f - '0');
                        ++f;
                    }
                }
            }
            Width w = W_INT;
            if (f[0] == 'h' && f[1] == 'h') { w = W_CHAR; f += 2; }
            else if (f[0] == 'h') { w = W_SHORT; f += 1; }
            else if (f[0] == 'l' && f[1] == 'l') { w = W_LONGLONG; f += 2; }
            else if (f[0] == 'l') { f += 1; }
            else if (f[0] == 'z' || f[0] == 'j' || f[0] == 't') { w = W_LONGLONG; f += 1; }
            else if (f[0] == 'I' && f[1] == '6' && f[2] == '4') { w = W_LONGLONG; f += 3; }
            else if (f[0] == 'I' && f[1] == '3' && f[2] == '2') { f += 3; }
            else if (f[0] == 'L') { f += 1; }
            char conv = *f;
            if (!conv) {
                put(o, specStart, static_cast<size_t>(f - specStart));
                break;
            }
            ++f;

            // The spec handed to the C library: flags, width, precision, our own length.
            char spec[48];
            auto makeSpec = [&](const char* length, char c) {
                int n = snprintf(spec, sizeof spec, "%%%s", flags);
                if (width >= 0) n += snprintf(spec + n, sizeof spec - n, "%d", width);
                if (precision >= 0) n += snprintf(spec + n, sizeof spec - n, ".%d", precision);
                snprintf(spec + n, sizeof spec - n, "%s%c", length, c);
            };

            switch (conv) {
            case 'd':
            case 'i': {
                const FmtArg* a = next(args, index);
                if (!a) break;
                makeSpec("ll", 'd');
                emit(o, spec, static_cast<long long>(narrowSigned(asSigned(*a), w)));
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                const FmtArg* a = next(args, index);
                if (!a) break;
                makeSpec("ll", conv);
                emit(o, spec, static_cast<unsigned long long>(narrowUnsigned(asUnsigned(*a), w)));
                break;
            }
            case 'c': {
                const FmtArg* a = next(args, index);
                if (!a) break;
                char c = static_cast<char>(asUnsigned(*a));
                putPadded(o, &c, 1, left, width);
                break;
            }
            case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': {
                const FmtArg* a = next(args, index);
                if (!a) break;
                makeSpec("", conv);
                emit(o, spec, asDouble(*a));
                break;
            }
            case 'p': {
                const FmtArg* a = next(args, index);
                if (!a) break;
                char text[24];
                int n = snprintf(text, sizeof text, "%016llX",
                                 static_cast<unsigned long long>(asUnsigned(*a)));
                putPadded(o, text, static_cast<size_t>(n), left, width);
                break;
            }
            case 's':
            case 'S': {
                const FmtArg* a = next(args, index);
                if (!a) break;
                // The argument's own kind decides how it is read (narrow or wide text).
                if (a->kind == FmtArg::STRING) {
                    const char* s = a->s ? a->s : "(null)";
                    size_t n = precision >= 0 ? strnlen(s, static_cast<size_t>(precision)) : strlen(s);
                    putPadded(o, s, n, left, width);
                } else if (a->kind == FmtArg::WSTRING) {
                    const char16_t* ws = a->ws ? a->ws : u"(null)";
                    size_t n = 0;
                    while (ws[n] && (precision < 0 || n < static_cast<size_t>(precision))) ++n;
                    size_t pad = (width > 0 && static_cast<size_t>(width) > n) ? width - n : 0;
                    if (!left)
                        for (size_t i = 0; i < pad; ++i) putChar(o, ' ');
                    for (size_t i = 0; i < n; ++i) putChar(o, ws[i] < 0x80 ? static_cast<char>(ws[i]) : '?');
                    if (left)
                        for (size_t i = 0; i < pad; ++i) putChar(o, ' ');
                } else if (a->kind == FmtArg::DOUBLE) {
                    makeSpec("", 'g');
                    emit(o, spec, a->d);
                } else if (a->kind == FmtArg::SIGNED) {
                    makeSpec("ll", 'd');
                    emit(o, spec, static_cast<long long>(a->i));
                } else if (a->kind == FmtArg::UNSIGNED) {
                    makeSpec("ll", 'u');
                    emit(o, spec, static_cast<unsigned long long>(a->u));
                } else {
                    putPadded(o, "(null)", a->p ? 0 : 6, left, width);
                }
                break;
            }
            case 'n':
                // Never writes through an argument.
                next(args, index);
                break;
            default:
                // Unknown conversion: shown as written.
                put(o, specStart, static_cast<size_t>(f - specStart));
                break;
            }
        }
    }
    if (o.size > 0) o.buffer[o.length < o.size ? o.length : o.size - 1] = 0;
    return o.length;
}
