/*
 * Fills the caller's error records, cutting names to fit, and hands the status back so that a
 * function can record and return in one statement.
 */
#include "foundation/record.h"

#include <cstring>

namespace {

void copyField(char* out, size_t size, const char* text) {
    memset(out, 0, size);
    if (!text) return;
    size_t n = strlen(text);
    // Cutting to size - 1 leaves the last zero of the memset as terminator.
    if (n >= size) n = size - 1;
    memcpy(out, text, n);
}

}  // namespace

StatusCode record_set(ErrorRecord* record, StatusCode status, const char* library,
                      const char* function, int32_t line) {
    if (record) {
        record->status = status;
        copyField(record->library, sizeof record->library, library);
        copyField(record->function, sizeof record->function, function);
        record->line = line;
    }
    return status;
}

StatusCode record_pass(ErrorRecord* record, const ErrorRecord& inner) {
    if (record && record != &inner) *record = inner;
    return inner.status;
}
