#include "foundation/catalogue.h"

const char* getString(int32_t) { return ""; }
const char* getWarningString(int32_t) { return ""; }
const char* getStatusMessage(uint32_t) { return ""; }
uint8_t getStatusExitCode(uint32_t) { return 1; }
const char* getExitCodeText(int32_t) { return ""; }
const char* getStatusExitText(uint32_t) { return ""; }
const MessageTypeEntry* getMessageTypeEntry(uint32_t) { return nullptr; }
