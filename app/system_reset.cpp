/*
 * Asks the engine to reset itself and then restarts Windows, unless the caller bypasses the
 * restart. performSystemReset waits for the engine's initialisation, and sendResetRequest does the
 * exchange and turns the reply into a status. A failed reset stops the sequence before Windows is
 * restarted.
 */
#include "app/system_reset.h"

#include "engine/engine_state.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "foundation/catalogue.h"
#include "foundation/messaging.h"
#include "platform/os_services.h"

namespace {

constexpr uint32_t kResetRequest = 0x00001000u;   // HCI group 0, command 0x10
constexpr StringId kStringInitClient = 402;
constexpr StringId kStringPrepareReset = 403;
constexpr StringId kStringSendReset = 404;
constexpr StringId kStringResetBypassed = 678;
constexpr StringId kStringPerformingReset = 88;
constexpr StringId kStringRebootMessage = 89;
constexpr WarningId kWarnManualPowerOff = 18;

// Sends the engine reset request and maps its result code.
StatusCode sendResetRequest() {
    messaging_printMessage(nullptr, MSG_VERBOSE, kStringInitClient);
    messaging_printMessage(nullptr, MSG_VERBOSE, kStringPrepareReset);
    const uint32_t request = kResetRequest;
    uint32_t reply = 0;
    uint64_t replyLength = sizeof(reply);
    messaging_printMessage(nullptr, MSG_VERBOSE, kStringSendReset);
    StatusCode status = quorl_transact(QUORL_CLIENT_HCI, &request, sizeof(request), &reply,
                                       &replyLength, sizeof(reply), QUORL_TIMEOUT_MS);
    if (status != STATUS_SUCCESS) return status;
    // The result code is the top byte of the reply: 0x05001000 would give 5.
    return quorl_mapResultToStatus(reply >> 24, QUORL_CLIENT_HCI);
}

}  // namespace

StatusCode performSystemReset(int bypass) {
    FwInitState state = FW_INIT_NORMAL;
    StatusCode status = fwsts_waitInitComplete(0, &state);
    if (status != STATUS_SUCCESS) return status;
    // In any other state no request is sent and status stays at success, so the restart below
    // still goes ahead.
    if (state == FW_INIT_NORMAL) status = sendResetRequest();
    if (bypass) {
        messaging_printMessage(nullptr, MSG_VERBOSE, STR_LINE_END);
        messaging_printMessage(nullptr, MSG_VERBOSE, kStringResetBypassed);
        return status;
    }
    // Without bypass, the detailed status is replaced by STATUS_GLOBAL_RESET, and the user is
    // warned before the error is shown.
    if (status != STATUS_SUCCESS) {
        messaging_printMessage(nullptr, MSG_WARNING, kWarnManualPowerOff);
        messaging_printMessage(nullptr, MSG_ERROR, STATUS_GLOBAL_RESET);
        return STATUS_GLOBAL_RESET;
    }
    messaging_printMessage(nullptr, MSG_VERBOSE, kStringPerformingReset);
    status = rebootSystem(getString(kStringRebootMessage));
    messaging_printMessage(nullptr, MSG_ERROR, status);
    return status;
}
