/*
 * Turns ids into fixed text by bounds-checked lookups in constant tables, and ties each message
 * type to a colour code and the lookup for its text. A bad string or warning id is reported
 * through messaging and gives an empty string, while a bad status or exit-code row silently falls
 * back to a fixed row.
 */
#include "foundation/catalogue.h"

#include "foundation/catalogue_data.h"
#include "foundation/messaging.h"

namespace {

// A negative id becomes a large unsigned number here, so getStatusMessage answers it with row 3.
const char* statusMessageById(int32_t id) { return getStatusMessage(static_cast<uint32_t>(id)); }

// Each row must sit at the index equal to its type's value, because getMessageTypeEntry goes by
// position alone.
const MessageTypeEntry kMessageTypes[kMessageTypeCount] = {
    {MSG_NORMAL, -1, getString},
    {MSG_VERBOSE, -1, getString},
    {MSG_ERROR, 1, statusMessageById},
    {MSG_WARNING, 5, getWarningString},
    {MSG_WARNING_NOCOUNT, 5, getWarningString},
    {MSG_SUCCESS, 2, getString},
    {MSG_DEBUG, 0, getString},
};

}  // namespace

const char* getString(int32_t id) {
    if (id < 0 || id >= kStringCount) {
        messaging_printMessage(nullptr, MSG_ERROR, STATUS_INTERNAL);
        return "";
    }
    return kStringTable[id];
}

const char* getWarningString(int32_t id) {
    if (id < 0 || id >= kWarningCount) {
        messaging_printMessage(nullptr, MSG_ERROR, STATUS_INTERNAL);
        return "";
    }
    return kWarningTable[id];
}

const char* getStatusMessage(uint32_t status) {
    return kStatusTable[status < kStatusCount ? status : 3].message;
}

uint8_t getStatusExitCode(uint32_t status) {
    return kStatusTable[status < kStatusCount ? status : 3].exitCode;
}

const char* getStatusExitText(uint32_t status) {
    return kStatusTable[status < kStatusCount ? status : 3].exitText;
}

const char* getExitCodeText(int32_t code) {
    return kExitCodeTable[(code >= 0 && code < kExitCodeRowCount) ? code : 1].text;
}

const MessageTypeEntry* getMessageTypeEntry(uint32_t type) {
    return type < kMessageTypeCount ? &kMessageTypes[type] : nullptr;
}
