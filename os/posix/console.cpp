#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "os/posix/posix.h"

namespace os::posix {
namespace {

// Standard handles are the descriptors plus one, so that none is null.
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd + 1)); }
int fdOf(HANDLE h) {
    intptr_t v = reinterpret_cast<intptr_t>(h);
    return v >= 1 && v <= 3 ? static_cast<int>(v - 1) : -1;
}

WORD g_attribute = 0x07;
std::vector<PHANDLER_ROUTINE> g_handlers;

// Descriptors that a colour sequence went to (bit 1 << fd). The terminal's own colours are put
// back on them when the process ends: at exit, or by a SIGINT, SIGTERM, SIGHUP or SIGQUIT that
// ends it (so these are caught from the first colour on, also with no handler registered).
volatile sig_atomic_t g_colouredFds = 0;

// The line mode that a raw key read replaced, while it is replaced: a signal that ends the
// process meanwhile puts it back.
termios g_lineMode{};
volatile sig_atomic_t g_rawKeyRead = 0;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};

void restoreColours() {   // async-signal-safe
    static const char kReset[] = "\x1b[0m";
    for (int fd = 1; fd <= 2; ++fd)
        if (g_colouredFds & (1 << fd)) {
            ssize_t n = write(fd, kReset, sizeof kReset - 1);
            (void)n;
        }
    g_colouredFds = 0;
}

// Before a signal ends the process.
void restoreTerminal() {   // async-signal-safe
    if (g_rawKeyRead) tcsetattr(0, TCSANOW, &g_lineMode);
    restoreColours();
}

// Ends the process by the signal, as its default disposition does.
void endBySignal(int sig) {
    restoreTerminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void restoreColoursAtExit() {
    std::fflush(stdout);
    std::fflush(stderr);
    restoreColours();
}

void onSigint(int);

void catchSigint() {
    struct sigaction sa{};
    sa.sa_handler = onSigint;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
}

void noteColoured(int fd) {
    if (!g_colouredFds) {
        std::atexit(restoreColoursAtExit);
        struct sigaction current{};
        if (sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            catchSigint();
        // Ignored signals stay ignored.
        for (int sig : kEndingSignals)
            if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
                struct sigaction sa{};
                sa.sa_handler = endBySignal;
                sigemptyset(&sa.sa_mask);
                sigaction(sig, &sa, nullptr);
            }
    }
    g_colouredFds = g_colouredFds | (1 << fd);
}

HANDLE getStdHandle(DWORD n) {
    if (n == STD_INPUT_HANDLE) return handleOf(0);
    if (n == STD_OUTPUT_HANDLE) return handleOf(1);
    if (n == STD_ERROR_HANDLE) return handleOf(2);
    setLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
}

DWORD getFileType(HANDLE h) {
    int fd = fdOf(h);
    if (fd < 0) {
        setLastError(ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    if (isatty(fd)) return FILE_TYPE_CHAR;
    off_t pos = lseek(fd, 0, SEEK_CUR);
    if (pos == static_cast<off_t>(-1)) return FILE_TYPE_PIPE;
    return FILE_TYPE_DISK;
}

BOOL getConsoleScreenBufferInfo(HANDLE h, CONSOLE_SCREEN_BUFFER_INFO* info) {
    int fd = fdOf(h);
    winsize ws{};
    if (fd < 1 || !info || !isatty(fd) || ioctl(fd, TIOCGWINSZ, &ws) != 0) {
        setLastError(ERROR_INVALID_HANDLE);
        return FALSE_;
    }
    int16_t cols = static_cast<int16_t>(ws.ws_col ? ws.ws_col : 80);
    int16_t rows = static_cast<int16_t>(ws.ws_row ? ws.ws_row : 24);
    info->dwSize = {cols, rows};
    info->dwCursorPosition = {0, 0};
    info->wAttributes = g_attribute;
    info->srWindow = {0, 0, static_cast<int16_t>(cols - 1), static_cast<int16_t>(rows - 1)};
    info->dwMaximumWindowSize = {cols, rows};
    return TRUE_;
}

BOOL setConsoleTextAttribute(HANDLE h, WORD attribute) {
    int fd = fdOf(h);
    if (fd < 1 || !isatty(fd)) {
        setLastError(ERROR_INVALID_HANDLE);
        return FALSE_;
    }
    FILE* stream = fd == 1 ? stdout : stderr;
    std::fflush(stream);
    const std::string seq = sgrForAttribute(attribute);
    noteColoured(fd);
    if (write(fd, seq.data(), seq.size()) != static_cast<ssize_t>(seq.size())) {
        setLastError(ERROR_GEN_FAILURE);
        return FALSE_;
    }
    g_attribute = attribute;
    return TRUE_;
}

int getKeyNoEcho() {
    if (!isatty(0)) {
        unsigned char c = 0;
        return read(0, &c, 1) == 1 ? c : -1;
    }
    termios old{};
    if (tcgetattr(0, &old) != 0) return -1;
    termios raw = old;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_lineMode = old;
    g_rawKeyRead = 1;
    tcsetattr(0, TCSANOW, &raw);
    unsigned char c = 0;
    ssize_t n = read(0, &c, 1);
    tcsetattr(0, TCSANOW, &old);
    g_rawKeyRead = 0;
    if (n != 1) return -1;
    return c;   // ISIG off: Ctrl+C reads as 3
}

void onSigint(int) {
    for (size_t i = g_handlers.size(); i-- > 0;)
        if (g_handlers[i] && g_handlers[i](CTRL_C_EVENT)) return;
    // No handler took it: end as the default disposition does.
    endBySignal(SIGINT);
}

BOOL setConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
    if (!handler) {
        // A null handler toggles ignoring Ctrl+C, as on Windows.
        const bool dfl = g_handlers.empty() && !g_colouredFds;
        std::signal(SIGINT, add ? SIG_IGN : (dfl ? SIG_DFL : onSigint));
        return TRUE_;
    }
    if (add) {
        g_handlers.push_back(handler);
        catchSigint();
        return TRUE_;
    }
    for (size_t i = g_handlers.size(); i-- > 0;)
        if (g_handlers[i] == handler) {
            g_handlers.erase(g_handlers.begin() + static_cast<long>(i));
            if (g_handlers.empty()) std::signal(SIGINT, g_colouredFds ? onSigint : SIG_DFL);
            return TRUE_;
        }
    setLastError(ERROR_INVALID_PARAMETER);
    return FALSE_;
}

FILE* stdStream(int which) {
    if (which == 0) return stdin;
    if (which == 1) return stdout;
    if (which == 2) return stderr;
    return nullptr;
}

}  // namespace

std::string sgrForAttribute(WORD a) {
    // Windows colour bits are blue 1, green 2, red 4; ANSI colour numbers are red 1, green 2, blue 4.
    auto ansi = [](unsigned bits) { return (bits & 4 ? 1u : 0u) | (bits & 2 ? 2u : 0u) | (bits & 1 ? 4u : 0u); };
    const unsigned fg = ansi(a & 7), bg = ansi(a >> 4 & 7);
    std::string s = "\x1b[0;";
    s += std::to_string((a & 0x08 ? 90 : 30) + fg);
    s += ';';
    // Background black without intensity is left to the terminal's own background.
    if ((a & 0xF0) == 0) s += "49";
    else s += std::to_string((a & 0x80 ? 100 : 40) + bg);
    s += 'm';
    return s;
}

void fillConsole(Api* t) {
    t->GetStdHandle = getStdHandle;
    t->GetFileType = getFileType;
    t->GetConsoleScreenBufferInfo = getConsoleScreenBufferInfo;
    t->SetConsoleTextAttribute = setConsoleTextAttribute;
    t->GetKeyNoEcho = getKeyNoEcho;
    t->SetConsoleCtrlHandler = setConsoleCtrlHandler;
    t->StdStream = stdStream;
}

}  // namespace os::posix
