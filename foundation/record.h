// Filling an ErrorRecord: status, library, function and source line.
#pragma once

#include "foundation/types.h"

// Sets every field of record (a null record is allowed) and returns status.
StatusCode record_set(ErrorRecord* record, StatusCode status, const char* library,
                      const char* function, int32_t line);
// Copies a callee's record into the caller's one (both may be null) and returns its status.
StatusCode record_pass(ErrorRecord* record, const ErrorRecord& inner);
