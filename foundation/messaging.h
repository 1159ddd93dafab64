// The one road by which text reaches the user.
#pragma once

#include "foundation/fmt.h"
#include "foundation/types.h"

StatusCode messaging_init(ErrorRecord* record);
StatusCode messaging_configureType(ErrorRecord* record, uint32_t type, uint32_t enable);
StatusCode messaging_printMessageList(ErrorRecord* record, uint32_t type, uint32_t id,
                                      const FmtArgs& args);
StatusCode messaging_printDebugList(ErrorRecord* record, const char* format, const FmtArgs& args);
uint32_t messaging_getFirstError();
uint32_t messaging_getLastError();
uint32_t messaging_getWarningFlag();
void messaging_deinit();

// record may be null when the caller does not look at it; the status is returned too.
template <typename... A>
StatusCode messaging_printMessage(ErrorRecord* record, uint32_t type, uint32_t id,
                                  const A&... args) {
    FmtPack<A...> pack(args...);
    return messaging_printMessageList(record, type, id, pack.view());
}

template <typename... A>
StatusCode messaging_printDebug(ErrorRecord* record, const char* format, const A&... args) {
    FmtPack<A...> pack(args...);
    return messaging_printDebugList(record, format, pack.view());
}
