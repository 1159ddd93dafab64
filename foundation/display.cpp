#include "foundation/display.h"

StatusCode display_init(ErrorRecord*, const char*, uint32_t, uint32_t) { return 0; }
StatusCode display_showMessage(ErrorRecord*, const char*, int32_t, uint32_t, FILE*) { return 0; }
StatusCode PrintMessage(ErrorRecord*, const char*, int32_t, FILE*) { return 0; }
StatusCode checkFullScreenForPause(ErrorRecord*, const char*) { return 0; }
StatusCode setTextColor(ErrorRecord*, uint32_t) { return 0; }
int32_t getConsoleColor(int32_t) { return -1; }
void display_setPause(uint32_t) {}
void display_closeFile() {}
DisplayScreen display_getScreen() { return DisplayScreen{}; }
void display_reset() {}
