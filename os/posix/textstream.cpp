// Windows text mode on Linux: a stream whose writes turn "\n" into "\r\n" and whose reads turn
// "\r\n" into "\n", over a binary stream (glibc fopencookie).
#include <cstdio>
#include <cstring>
#include <sys/types.h>

#include "os/posix/posix.h"

namespace os::posix {
namespace {

// Allocated by openTextStream and deleted by textClose, which also closes the binary stream.
struct TextCookie {
    FILE* file;
    int pendingCr;   // a read "\r" held back to see whether "\n" follows (-1: none)
};

// Writes the runs between newlines unchanged, so "a\nb" goes out as "a", "\r\n", "b".
ssize_t textWrite(void* c, const char* buf, size_t size) {
    FILE* f = static_cast<TextCookie*>(c)->file;
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (buf[i] != '\n') continue;
        if (i > start && std::fwrite(buf + start, 1, i - start, f) != i - start) return -1;
        if (std::fwrite("\r\n", 1, 2, f) != 2) return -1;
        start = i + 1;
    }
    if (size > start && std::fwrite(buf + start, 1, size - start, f) != size - start) return -1;
    // Empties the inner stream's buffer too, so that a failed write shows up in this call.
    if (std::fflush(f) != 0) return -1;
    // Counts the caller's bytes, not the added "\r": 3 for "a\nb", though 4 were written.
    return static_cast<ssize_t>(size);
}

ssize_t textRead(void* c, char* buf, size_t size) {
    TextCookie* t = static_cast<TextCookie*>(c);
    size_t n = 0;
    while (n < size) {
        int ch;
        if (t->pendingCr >= 0) {
            ch = t->pendingCr;
            t->pendingCr = -1;
        } else {
            ch = std::fgetc(t->file);
        }
        if (ch == EOF) break;
        if (ch == '\r') {
            int next = std::fgetc(t->file);
            // A "\r" before anything else is kept, and the byte after it goes back for the next
            // round.
            if (next == '\n') ch = '\n';
            else if (next != EOF) std::ungetc(next, t->file);
        }
        buf[n++] = static_cast<char>(ch);
        // Stopping at a line end keeps a terminal or pipe from blocking for more input once a line
        // is there.
        if (ch == '\n') break;
    }
    if (n == 0 && std::ferror(t->file)) return -1;
    return static_cast<ssize_t>(n);
}

// Offsets are those of the binary stream, so each "\r\n" counts as two bytes.
int textSeek(void* c, off64_t* offset, int whence) {
    TextCookie* t = static_cast<TextCookie*>(c);
    t->pendingCr = -1;
    if (std::fflush(t->file) != 0) return -1;
    if (fseeko(t->file, static_cast<off_t>(*offset), whence) != 0) return -1;
    *offset = ftello(t->file);
    return 0;
}

int textClose(void* c) {
    TextCookie* t = static_cast<TextCookie*>(c);
    int rc = std::fclose(t->file);
    delete t;
    return rc;
}

}  // namespace

FILE* openTextStream(FILE* binary) {
    cookie_io_functions_t io{textRead, textWrite, textSeek, textClose};
    TextCookie* c = new TextCookie{binary, -1};
    FILE* f = fopencookie(c, "r+", io);
    // The binary stream stays open on failure and still belongs to the caller.
    if (!f) delete c;
    return f;
}

}  // namespace os::posix
