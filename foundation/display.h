// Console and copy-file output ("display"): colours, paging and the -VERBOSE copy file.
#pragma once

#include <cstdio>

#include "foundation/types.h"

enum DisplayMode : uint32_t {
    DISPLAY_FILE_ONLY = 0,
    DISPLAY_CONSOLE_ONLY = 1,
    DISPLAY_FILE_AND_CONSOLE = 2,
};

// The first call with a name wins; "" means no copy file. Open failures are returned but
// the library is initialised anyway.
StatusCode display_init(ErrorRecord* record, const char* copyFileName, uint32_t fileOnly,
                        uint32_t pause);
// A copy file that fails to take the text gives 14 or 15 and is closed, so that no later
// text tries it again; in mode 2 the console still shows the text.
StatusCode display_showMessage(ErrorRecord* record, const char* text, int32_t colourCode,
                               uint32_t mode, FILE* stream);
StatusCode PrintMessage(ErrorRecord* record, const char* text, int32_t colourCode, FILE* stream);
StatusCode checkFullScreenForPause(ErrorRecord* record, const char* text);
StatusCode setTextColor(ErrorRecord* record, uint32_t colour);
int32_t getConsoleColor(int32_t colourCode);
void display_setPause(uint32_t pause);
// Closes the copy file (flushing its tail) and forgets it; runs at process exit.
void display_closeFile();

// Paging state, for tests and diagnostics.
struct DisplayScreen {
    uint32_t capacity;
    uint64_t position;
    uint32_t rows;
    uint32_t columns;
};
DisplayScreen display_getScreen();
// Forgets all state (closes the copy file): a test starts from a fresh process's state.
void display_reset();
