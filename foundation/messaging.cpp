/*
 * Turns a message type and id into text and hands it to the display. The public print calls test
 * the setup and the type's flag; one of the builders then looks up the text, composes it in the
 * shared buffer and passes it to showText. Flags, the redirect pair, the error codes and that
 * buffer sit in one heap block behind g_control, which messaging_init creates and messaging_deinit
 * frees; outside that span the print calls return STATUS_NOT_ADMIN. As there is one buffer, a text
 * must be finished with before the next is built.
 */
#include "foundation/messaging.h"

#include <cstdlib>
#include <cstring>

#include "foundation/catalogue.h"
#include "foundation/display.h"
#include "foundation/memutils.h"
#include "foundation/record.h"
#include "foundation/strutils.h"
#include "os/api.h"

#define MSG_RESULT(record, status, fn) record_set((record), (status), "messaging", (fn), __LINE__)

namespace {

constexpr size_t kTextBufferSize = 8192;

constexpr uint32_t FLAG_NORMAL = 1u << 0;
constexpr uint32_t FLAG_VERBOSE = 1u << 1;
constexpr uint32_t FLAG_ERROR = 1u << 2;
constexpr uint32_t FLAG_WARNING = 1u << 3;
constexpr uint32_t FLAG_INIT = 1u << 4;
constexpr uint32_t FLAG_SUCCESS = 1u << 5;
constexpr uint32_t FLAG_DEBUG = 1u << 6;
// 0x3D: verbose and debug start switched off.
constexpr uint32_t kInitialFlags = FLAG_NORMAL | FLAG_ERROR | FLAG_WARNING | FLAG_INIT | FLAG_SUCCESS;

// Flag bit that shows each message type.
constexpr uint32_t kTypeFlag[kMessageTypeCount] = {FLAG_NORMAL,  FLAG_VERBOSE, FLAG_ERROR,
                                                   FLAG_WARNING, FLAG_WARNING, FLAG_SUCCESS,
                                                   FLAG_DEBUG};

struct MessagingControl {
    uint32_t flags;
    // Row whose lookup serves redirectType. Both start as MSG_ERROR, which redirects errors to
    // themselves and keeps their prefix and line end.
    int32_t redirectEntry;
    int32_t redirectType;
    // First error code composed since init; later ones leave it alone, while lastError takes each
    // new one.
    uint32_t firstError;
    uint32_t lastError;
    uint32_t warningIssued;
    uint64_t reserved;
    char errorLogName[260];
    char textBuffer[kTextBufferSize];
};

MessagingControl* g_control = nullptr;
// Outlives deinit, because an atexit registration cannot be undone and a second init must not add
// another.
bool g_exitRegistered = false;

void exitHandler() { messaging_deinit(); }

bool isWarningType(int64_t type) { return type == MSG_WARNING || type == MSG_WARNING_NOCOUNT; }

// The text of `id` for message type `type`: the redirected row's lookup when this type is
// redirected (to a row inside the table), else the type's own. Redirecting either warning
// type redirects both.
const char* lookupText(uint32_t type, int32_t id) {
    uint32_t row = type;
    bool redirected = isWarningType(type) ? isWarningType(g_control->redirectType)
                                          : g_control->redirectType == static_cast<int32_t>(type);
    // messaging_changePrintType stores the pair unchecked, so the range is tested here: entry 9 of
    // 7 rows leaves each type its own lookup.
    if (redirected && g_control->redirectEntry >= 0 &&
        g_control->redirectEntry < static_cast<int32_t>(kMessageTypeCount))
        row = static_cast<uint32_t>(g_control->redirectEntry);
    return getMessageTypeEntry(row)->lookup(id);
}

// Errors carry prefix and line end only while the redirect pair is equal; redirecting errors to
// another row yields the bare text.
bool framed() { return g_control->redirectEntry == g_control->redirectType; }

FILE* stdStream(int which) { return os::api().StdStream(which); }

// Built messages are not written anywhere but the display.
void outputToErrorFile() {}

StatusCode displayErrorMessage(ErrorRecord* record, uint32_t status, const FmtArgs& args);

// Hands a built text to the display. When the copy file failed to take it (14, 15), the
// display has closed the copy file and still shown the text on the console; the failure is
// then shown once, as an error, right behind the text. That error's own text meets no copy
// file any more, so it cannot fail this way again.
StatusCode showText(ErrorRecord* record, const char* text, int32_t colourCode, FILE* stream) {
    StatusCode status =
        display_showMessage(record, text, colourCode, DISPLAY_FILE_AND_CONSOLE, stream);
    if (status == STATUS_FILE_ACCESS || status == STATUS_FILE_WRITE) {
        // A separate record keeps the caller's one on the original failure. If error 20 is the
        // first one and the copy file fails with 15 while it is shown, firstError stays 20 and
        // lastError becomes 15.
        ErrorRecord shown{};
        displayErrorMessage(&shown, status, FmtArgs{});
    }
    return status;
}

// Builds plain text without prefix or line end. record must not be null, as failures are returned
// through record->status; the public calls put a local record in place of a null one.
StatusCode displayMessage(ErrorRecord* record, uint32_t type, uint32_t id, const FmtArgs& args) {
    const char* fn = "displayMessage";
    if (!(g_control->flags & FLAG_SUCCESS)) return MSG_RESULT(record, STATUS_SUCCESS, fn);
    const char* text = lookupText(type, static_cast<int32_t>(id));
    if (!text) return MSG_RESULT(record, STATUS_MISSING_FORMAT, fn);
    char* buffer = g_control->textBuffer;
    memset(buffer, 0, kTextBufferSize);
    if (strutils_composeFromList(record, buffer, kTextBufferSize, kTextBufferSize - 1, text, args))
        return record->status;
    outputToErrorFile();
    // The colour comes from the type's own row even when the text was redirected.
    if (showText(record, buffer, getMessageTypeEntry(type)->colourCode,
                 stdStream(type == MSG_DEBUG ? 2 : 1)))
        return record->status;
    return MSG_RESULT(record, STATUS_SUCCESS, fn);
}

// Composes the prefix with the status number, the message text and the line end one behind the
// other. The codes are stored only once the whole text has been composed, so a status without a
// text leaves firstError and lastError untouched.
StatusCode displayErrorMessage(ErrorRecord* record, uint32_t status, const FmtArgs& args) {
    const char* fn = "displayErrorMessage";
    if (status == STATUS_SUCCESS || !(g_control->flags & FLAG_ERROR)) return MSG_RESULT(record, STATUS_SUCCESS, fn);
    const char* prefix = getString(STR_ERROR_PREFIX);
    const char* text = lookupText(MSG_ERROR, static_cast<int32_t>(status));
    if (!text) return MSG_RESULT(record, STATUS_MISSING_FORMAT, fn);
    char* buffer = g_control->textBuffer;
    memset(buffer, 0, kTextBufferSize);
    if (framed() &&
        strutils_compose(record, buffer, kTextBufferSize, kTextBufferSize - 1, prefix, status))
        return record->status;
    size_t used = strlen(buffer);
    // The text goes behind the prefix: 12 prefix characters leave 8180 bytes, 8179 of them for
    // characters and one for the NUL.
    if (strutils_composeFromList(record, buffer + used, kTextBufferSize - used,
                                 kTextBufferSize - used - 1, text, args))
        return record->status;
    if (framed() &&
        strutils_concat(record, buffer, kTextBufferSize, getString(STR_LINE_END)))
        return record->status;
    // Stored before the display call, so a display failure does not lose the code and a nested
    // copy-file error cannot become the first one.
    if (g_control->firstError == STATUS_SUCCESS) g_control->firstError = status;
    g_control->lastError = status;
    outputToErrorFile();
    if (showText(record, buffer, getMessageTypeEntry(MSG_ERROR)->colourCode, stdStream(1)))
        return record->status;
    return MSG_RESULT(record, STATUS_SUCCESS, fn);
}

StatusCode displayWarningMessage(ErrorRecord* record, uint32_t type, uint32_t id,
                                 const FmtArgs& args) {
    const char* fn = "displayWarningMessage";
    if (!(g_control->flags & FLAG_WARNING)) return MSG_RESULT(record, STATUS_SUCCESS, fn);
    const char* prefix = getString(STR_WARNING_PREFIX);
    const char* text = lookupText(type, static_cast<int32_t>(id));
    if (!text) return MSG_RESULT(record, STATUS_MISSING_FORMAT, fn);
    char* buffer = g_control->textBuffer;
    memset(buffer, 0, kTextBufferSize);
    // This one id goes out without the warning prefix, but still gets the line end.
    if (id != static_cast<uint32_t>(WARN_YES_NO_PROMPT) &&
        strutils_compose(record, buffer, kTextBufferSize, kTextBufferSize - 1, prefix))
        return record->status;
    size_t used = strlen(buffer);
    if (strutils_composeFromList(record, buffer + used, kTextBufferSize - used,
                                 kTextBufferSize - used - 1, text, args))
        return record->status;
    if (strutils_concat(record, buffer, kTextBufferSize, getString(STR_LINE_END)))
        return record->status;
    outputToErrorFile();
    if (showText(record, buffer, getMessageTypeEntry(MSG_WARNING)->colourCode, stdStream(1)))
        return record->status;
    return MSG_RESULT(record, STATUS_SUCCESS, fn);
}

}  // namespace

// Sets up the control block; a second call before deinit is refused with STATUS_NOT_ADMIN and
// leaves the running block as it is.
StatusCode messaging_init(ErrorRecord* record) {
    const char* fn = "messaging_init";
    if (g_control) return MSG_RESULT(record, STATUS_NOT_ADMIN, fn);
    auto* control = static_cast<MessagingControl*>(memutils_allocZeroed(sizeof(MessagingControl)));
    if (!control) return MSG_RESULT(record, STATUS_NO_MEMORY, fn);
    control->flags = kInitialFlags;
    control->redirectEntry = MSG_ERROR;
    control->redirectType = MSG_ERROR;
    ErrorRecord inner{};
    if (strutils_copy(&inner, control->errorLogName, sizeof control->errorLogName, "error.log")) {
        memutils_free(control);
        return record_pass(record, inner);
    }
    os::api().Remove(control->errorLogName);
    memset(control->textBuffer, 0, sizeof control->textBuffer);
    // Published only when complete, so a failed init leaves messaging unset and can be repeated.
    g_control = control;
    if (!g_exitRegistered) {
        g_exitRegistered = true;
        atexit(exitHandler);
    }
    return MSG_RESULT(record, STATUS_SUCCESS, fn);
}

// Drops flags, redirect and stored codes together. The null pointer makes later prints return
// STATUS_NOT_ADMIN and lets messaging_init run again.
void messaging_deinit() {
    memutils_free(g_control);
    g_control = nullptr;
}

StatusCode messaging_configureType(ErrorRecord* record, uint32_t type, uint32_t enable) {
    const char* fn = "messaging_configureType";
    if (!g_control) return MSG_RESULT(record, STATUS_NOT_ADMIN, fn);
    // Both warning types share one bit, which is switched through MSG_WARNING; MSG_WARNING_NOCOUNT
    // and unknown types change nothing and still return success.
    if (type < kMessageTypeCount && type != MSG_WARNING_NOCOUNT) {
        if (enable & 1)
            g_control->flags |= kTypeFlag[type];
        else
            g_control->flags &= ~kTypeFlag[type];
    }
    return MSG_RESULT(record, STATUS_SUCCESS, fn);
}

StatusCode messaging_printMessageList(ErrorRecord* record, uint32_t type, uint32_t id,
                                      const FmtArgs& args) {
    const char* fn = "messaging_printMessage";
    ErrorRecord local{};
    ErrorRecord* rec = record ? record : &local;
    if (!g_control) return MSG_RESULT(rec, STATUS_NOT_ADMIN, fn);
    if (type >= kMessageTypeCount) return MSG_RESULT(rec, STATUS_MESSAGING_PARAMETER, fn);
    if (!(g_control->flags & kTypeFlag[type])) return MSG_RESULT(rec, STATUS_SUCCESS, fn);
    if (type == MSG_ERROR && id == STATUS_SUCCESS) return MSG_RESULT(rec, STATUS_SUCCESS, fn);
    StatusCode status;
    switch (type) {
    case MSG_ERROR: status = displayErrorMessage(rec, id, args); break;
    case MSG_WARNING:
    case MSG_WARNING_NOCOUNT: status = displayWarningMessage(rec, type, id, args); break;
    default: status = displayMessage(rec, type, id, args); break;
    }
    // Set even when showing the warning failed, but not for MSG_WARNING_NOCOUNT or while warnings
    // are off.
    if (type == MSG_WARNING && g_control) g_control->warningIssued = 1;
    return status;
}

StatusCode messaging_printDebugList(ErrorRecord* record, const char* format, const FmtArgs& args) {
    ErrorRecord local{};
    ErrorRecord* rec = record ? record : &local;
    if (!g_control) return MSG_RESULT(rec, STATUS_NOT_ADMIN, "messaging_printDebug");
    // While debug is off the format is not looked at, so even a null one returns success.
    if (!(g_control->flags & FLAG_DEBUG)) return MSG_RESULT(rec, STATUS_SUCCESS, "messaging_printDebug");
    const char* fn = "printDebugImpl";
    if (!format) return MSG_RESULT(rec, STATUS_INTERNAL, fn);
    char* buffer = g_control->textBuffer;
    memset(buffer, 0, kTextBufferSize);
    if (strutils_composeFromList(rec, buffer, kTextBufferSize, kTextBufferSize - 1, format, args))
        return rec->status;
    outputToErrorFile();
    return showText(rec, buffer, getMessageTypeEntry(MSG_DEBUG)->colourCode, stdStream(2));
}

StatusCode messaging_printErrorList(ErrorRecord* record, const ErrorRecord* error,
                                    const FmtArgs& args) {
    const char* fn = "messaging_printError";
    ErrorRecord local{};
    ErrorRecord* rec = record ? record : &local;
    if (!g_control) return MSG_RESULT(rec, STATUS_NOT_ADMIN, fn);
    if (!error) return MSG_RESULT(rec, STATUS_MISSING_FORMAT, fn);
    ErrorRecord copy = *error;  // the display may reuse the caller's record
    StatusCode status = STATUS_SUCCESS;
    if (g_control->flags & FLAG_ERROR) status = displayErrorMessage(rec, copy.status, args);
    // The trace has its own record, so its outcome does not reach the caller. It is tried even
    // when errors are switched off, and shows only while debug is on.
    ErrorRecord trace{};
    messaging_printDebug(&trace, "Error %u: Library %s, Function %s, Line %d", copy.status,
                         static_cast<const char*>(copy.library),
                         static_cast<const char*>(copy.function), copy.line);
    return status;
}

StatusCode messaging_changePrintType(ErrorRecord* record, int32_t entry, int32_t type) {
    const char* fn = "messaging_changePrintType";
    if (!g_control) return MSG_RESULT(record, STATUS_NOT_ADMIN, fn);
    g_control->redirectEntry = entry;
    g_control->redirectType = type;
    return MSG_RESULT(record, STATUS_SUCCESS, fn);
}

// 0x7F covers bits 0 to 6, all seven flags; messaging_configureType can switch types on again.
void messaging_disableAll() {
    if (g_control) g_control->flags &= ~0x7Fu;
}

// These three read 0 once messaging is deinitialised, so fetch the values before that.
uint32_t messaging_getFirstError() { return g_control ? g_control->firstError : STATUS_SUCCESS; }
uint32_t messaging_getLastError() { return g_control ? g_control->lastError : STATUS_SUCCESS; }
uint32_t messaging_getWarningFlag() { return g_control ? g_control->warningIssued : 0; }
