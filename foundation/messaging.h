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

// Shows error->status as an error (arguments fill its text), then a debug trace of the
// record. 74 before init, 781 without a record.
StatusCode messaging_printErrorList(ErrorRecord* record, const ErrorRecord* error,
                                    const FmtArgs& args);
template <typename... A>
StatusCode messaging_printError(ErrorRecord* record, const ErrorRecord* error, const A&... args) {
    FmtPack<A...> pack(args...);
    return messaging_printErrorList(record, error, pack.view());
}
// Serves message type `type` with the lookup of row `entry` (entries outside 0 to 6 are
// ignored at print time). 74 before init.
StatusCode messaging_changePrintType(ErrorRecord* record, int32_t entry, int32_t type);
// Switches every message type off.
void messaging_disableAll();

template <typename... A>
StatusCode messaging_printDebug(ErrorRecord* record, const char* format, const A&... args) {
    FmtPack<A...> pack(args...);
    return messaging_printDebugList(record, format, pack.view());
}
