/*
 * Shows text on the console, in a copy file, or both, with colours and an optional pause when a
 * page is full. One global state holds the settings, the copy file and the page position;
 * display_init fills it and must come before display_showMessage, which picks the targets by mode
 * and hands console text to PrintMessage. On a console that checks the page, sets the colour,
 * prints, flushes and sets colour 7 again. The page check counts screen cells and waits for a key
 * before text that would overflow.
 */
#include "foundation/display.h"

#include <cstdlib>
#include <cstring>

#include "foundation/catalogue.h"
#include "foundation/fileio.h"
#include "foundation/record.h"
#include "os/api.h"

// Needs a variable named record in scope. As a macro it takes the function and line of the place
// that returns the status.
#define DISPLAY_RESULT(status) record_set(record, (status), "display", __func__, __LINE__)

namespace {

constexpr uint32_t kDefaultColumns = 80;
constexpr uint32_t kDefaultRows = 24;
constexpr int kCtrlC = 3;

struct DisplayState {
    uint32_t fileOnly;
    uint32_t initialised;
    FILE* copyFile;
    uint32_t pause;
    uint32_t capacity;
    // Cells used so far on the current page, counted row by row; compared with capacity, which is
    // rows times columns.
    uint64_t position;
    uint32_t rows;
    uint32_t columns;
};

DisplayState g_display{};
// Kept outside g_display so that display_reset does not clear it and a later display_init does not
// register the handler twice.
bool g_exitRegistered = false;

void exitHandler() { display_closeFile(); }

FILE* standardOutput() { return os::api().StdStream(1); }

bool stdoutIsConsole() {
    os::HANDLE h = os::api().GetStdHandle(os::STD_OUTPUT_HANDLE);
    return os::api().GetFileType(h) == os::FILE_TYPE_CHAR;
}

// The copy file takes the text unchanged. It is flushed per message so that a run ended
// by Ctrl+C (here or by the system's handler) leaves no unwritten tail behind. A copy file
// that fails to take a text (14, 15) is closed then and never written again.
StatusCode appendToCopyFile(const char* text) {
    StatusCode status = fileio_appendData(g_display.copyFile, text, strlen(text));
    if (!status && fflush(g_display.copyFile) != 0) status = STATUS_FILE_WRITE;
    if (status) display_closeFile();
    return status;
}

// Screen size, measured once: buffer width and the window's height minus one. A console
// that reports no width or a one-line window counts as the default screen.
void getScreenMaxSize() {
    uint32_t columns = kDefaultColumns, rows = kDefaultRows;
    os::HANDLE h = os::api().GetStdHandle(os::STD_OUTPUT_HANDLE);
    os::CONSOLE_SCREEN_BUFFER_INFO info{};
    if (h && h != os::INVALID_HANDLE_VALUE && os::api().GetConsoleScreenBufferInfo(h, &info)) {
        int width = info.dwSize.X;
        int height = info.srWindow.Bottom - info.srWindow.Top;
        if (width > 0 && height > 0) {
            columns = static_cast<uint32_t>(width);
            rows = static_cast<uint32_t>(height);
        }
    }
    g_display.columns = columns;
    g_display.rows = rows;
    g_display.capacity = columns * rows;
}

void writeStdout(const char* text) {
    FILE* out = standardOutput();
    if (!out) return;
    fputs(text, out);
    fflush(out);
}

// Cells the text takes when added at `position` on rows of c cells.
uint64_t advance(uint64_t position, uint64_t c, const char* text) {
    bool hasCr = strchr(text, '\r') != nullptr;
    bool hasLf = strchr(text, '\n') != nullptr;
    if (!hasCr && !hasLf) return position + strlen(text);
    uint64_t p = position;
    // A carriage return moves back to the start of its row: with 80 columns, position 85 and
    // "\rab" give 80, then 82. A position on a row boundary counts as the end of the row just
    // filled, so 160 goes back to 80.
    if (hasCr) {
        const char* piece = text;
        for (const char* cr; (cr = strchr(piece, '\r')) != nullptr; piece = cr + 1) {
            p += static_cast<uint64_t>(cr - piece);
            if (p % c != 0)
                p = c * (p / c);
            else if (p != 0)
                p = c * (p / c - 1);
        }
        p += strlen(piece);
    }
    if (hasLf) {
        const char* piece = text;
        for (const char* lf; (lf = strchr(piece, '\n')) != nullptr; piece = lf + 1) {
            uint64_t end = p + static_cast<uint64_t>(lf - piece);
            // Moves to the start of the next row: with 80 columns, "ab\ncd" from 0 ends its first
            // piece at 2, jumps to 80 and finishes at 82.
            p = end + c - (end % c);
        }
        p += strlen(piece);
    }
    return p;
}

}  // namespace

// Gives -1 for a code outside the table, which PrintMessage takes as leaving the colour alone.
int32_t getConsoleColor(int32_t colourCode) {
    static const int32_t kColours[7] = {0, 4, 2, 1, 7, 6, 7};
    if (colourCode < 0 || colourCode > 6) return -1;
    return kColours[colourCode];
}

void display_setPause(uint32_t pause) { g_display.pause = pause; }

StatusCode display_init(ErrorRecord* record, const char* copyFileName, uint32_t fileOnly,
                        uint32_t pause) {
    if (!copyFileName) return DISPLAY_RESULT(STATUS_INTERNAL);
    // A repeated call keeps the first call's settings and copy file; display_reset must run before
    // new ones can take effect.
    if (g_display.initialised) return DISPLAY_RESULT(STATUS_SUCCESS);
    g_display.fileOnly = fileOnly;
    display_setPause(pause);
    // Set before the file is opened, so messages for the console are still accepted when the open
    // fails.
    g_display.initialised = 1;
    if (copyFileName[0]) {
        FILE* file = nullptr;
        StatusCode status = fileio_open(copyFileName, "w", &file);
        if (status) return DISPLAY_RESULT(status);
        g_display.copyFile = file;
    }
    if (!g_exitRegistered) {
        g_exitRegistered = true;
        atexit(exitHandler);
    }
    return DISPLAY_RESULT(STATUS_SUCCESS);
}

StatusCode display_showMessage(ErrorRecord* record, const char* text, int32_t colourCode,
                               uint32_t mode, FILE* stream) {
    if (!text) return DISPLAY_RESULT(STATUS_INTERNAL);
    if (!g_display.initialised) return DISPLAY_RESULT(STATUS_DISPLAY_NOT_INITIALIZED);
    switch (mode) {
    case DISPLAY_FILE_ONLY:
        if (!g_display.copyFile) return DISPLAY_RESULT(STATUS_FILE_STREAM_NOT_INITIALIZED);
        return DISPLAY_RESULT(appendToCopyFile(text));
    case DISPLAY_CONSOLE_ONLY:
        if (g_display.fileOnly) return DISPLAY_RESULT(STATUS_SUCCESS);
        return PrintMessage(record, text, colourCode, stream);
    case DISPLAY_FILE_AND_CONSOLE: {
        const bool copying = g_display.copyFile != nullptr;
        // The copy is written before the console, because the page prompt inside PrintMessage can
        // end the process and the text would then be missing from the file.
        const StatusCode copyStatus = copying ? appendToCopyFile(text) : STATUS_SUCCESS;
        if (g_display.fileOnly)
            return DISPLAY_RESULT(copying ? copyStatus : STATUS_STREAMS_NOT_INITIALIZED);
        if (!copyStatus) return PrintMessage(record, text, colourCode, stream);
        // The console shows the text all the same; the copy file's failure is the result.
        ErrorRecord console{};
        PrintMessage(&console, text, colourCode, stream);
        return DISPLAY_RESULT(copyStatus);
    }
    default:
        return DISPLAY_RESULT(STATUS_INTERNAL);
    }
}

StatusCode PrintMessage(ErrorRecord* record, const char* text, int32_t colourCode, FILE* stream) {
    // Stands in for a null record, since record->status is read below.
    ErrorRecord local{};
    if (!record) record = &local;
    if (!text || !stream) return DISPLAY_RESULT(STATUS_INTERNAL);
    // Paging and colours apply only when standard output is a character device, so redirected
    // output gets no prompt.
    bool console = stdoutIsConsole();
    if (console) {
        if (checkFullScreenForPause(record, text)) return record->status;
        int32_t colour = getConsoleColor(colourCode);
        if (colour != -1) {
            // A separate record keeps a failed colour change from stopping the text or showing up
            // in the caller's result.
            ErrorRecord ignored{};
            setTextColor(&ignored, static_cast<uint32_t>(colour));
        }
    }
    if (fprintf(stream, "%s", text) < 0) return DISPLAY_RESULT(STATUS_PRINTF);
    if (!console) return DISPLAY_RESULT(STATUS_SUCCESS);
    FILE* out = standardOutput();
    // Buffered text has to reach the console before the colour changes, or it would appear in the
    // restored colour.
    if (!out || fflush(out) != 0) return DISPLAY_RESULT(STATUS_INTERNAL);
    return setTextColor(record, 7);
}

StatusCode setTextColor(ErrorRecord* record, uint32_t colour) {
    os::HANDLE h = os::api().GetStdHandle(os::STD_OUTPUT_HANDLE);
    if (!h || h == os::INVALID_HANDLE_VALUE) return DISPLAY_RESULT(STATUS_INTERNAL);
    os::CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!os::api().GetConsoleScreenBufferInfo(h, &info)) return DISPLAY_RESULT(STATUS_INTERNAL);
    // Keeps the background bits and replaces the foreground, adding the intensity bit for every
    // colour but 6. Attribute 0x17 with colour 4 becomes 0x1C.
    uint32_t attribute = (info.wAttributes & 0xF0u) | (colour & 0x0Fu);
    if (colour != 6) attribute |= 0x08u;
    if (!os::api().SetConsoleTextAttribute(h, static_cast<os::WORD>(attribute)))
        return DISPLAY_RESULT(STATUS_INTERNAL);
    return DISPLAY_RESULT(STATUS_SUCCESS);
}

StatusCode checkFullScreenForPause(ErrorRecord* record, const char* text) {
    if (!text) return DISPLAY_RESULT(STATUS_INTERNAL);
    if (!g_display.pause) return DISPLAY_RESULT(STATUS_SUCCESS);
    // Zero rows and columns mean not yet measured, so the size is taken at the first check with
    // pausing on.
    if (g_display.rows == 0 && g_display.columns == 0) getScreenMaxSize();
    if (!*text) return DISPLAY_RESULT(STATUS_SUCCESS);
    const uint64_t c = g_display.columns;
    const uint64_t position = g_display.position;
    uint64_t p = advance(position, c, text);
    if (p > g_display.capacity) {
        // Rounds the position up to a full row, then feeds lines until the prompt lands below the
        // page. With 80 by 24 cells, position 1700 and a text of 300, h starts at 1760 and two
        // newlines are written.
        uint64_t h = c * ((position + c - 1) / c);
        for (; h < g_display.capacity; h += c) writeStdout("\n");
        writeStdout(getString(STR_PAGE_PROMPT));
        if (os::api().GetKeyNoEcho() == kCtrlC) {
            // Ctrl+C at the prompt ends the run; the copy file keeps everything shown.
            display_closeFile();
            os::api().ExitProcess(1);
            // Reached only if ExitProcess returns; the error then makes PrintMessage leave without
            // printing the text.
            return DISPLAY_RESULT(STATUS_INTERNAL);
        }
        writeStdout("\n");
        // The new page starts with just the cells of this text: 2000 less 1700 leaves 300.
        p -= position;
    }
    g_display.position = p;
    return DISPLAY_RESULT(STATUS_SUCCESS);
}

void display_closeFile() {
    if (g_display.copyFile) {
        fileio_close(g_display.copyFile);
        // Clearing the pointer makes further calls harmless, as the exit handler may run after a
        // write failure or display_reset has already closed the file.
        g_display.copyFile = nullptr;
    }
}

// Capacity, rows and columns stay 0 until a page check has measured the screen.
DisplayScreen display_getScreen() {
    return DisplayScreen{g_display.capacity, g_display.position, g_display.rows,
                         g_display.columns};
}

void display_reset() {
    // Must come before the state is cleared, which would lose the open file's pointer. Afterwards
    // display_showMessage refuses text until display_init runs again.
    display_closeFile();
    g_display = DisplayState{};
}
