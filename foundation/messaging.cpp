#include "foundation/messaging.h"

StatusCode messaging_init(ErrorRecord*) { return 0; }
StatusCode messaging_configureType(ErrorRecord*, uint32_t, uint32_t) { return 0; }
StatusCode messaging_printMessageList(ErrorRecord*, uint32_t, uint32_t, const FmtArgs&) { return 0; }
StatusCode messaging_printDebugList(ErrorRecord*, const char*, const FmtArgs&) { return 0; }
StatusCode messaging_printErrorList(ErrorRecord*, const ErrorRecord*, const FmtArgs&) { return 0; }
StatusCode messaging_changePrintType(ErrorRecord*, int32_t, int32_t) { return 0; }
void messaging_disableAll() {}
uint32_t messaging_getFirstError() { return 0; }
uint32_t messaging_getLastError() { return 0; }
uint32_t messaging_getWarningFlag() { return 0; }
void messaging_deinit() {}
