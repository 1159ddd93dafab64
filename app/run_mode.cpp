#include "app/run_mode.h"

#include "app/cmdline_tables.h"
#include "engine/caps.h"
#include "engine/engine_state.h"
#include "features/report.h"
#include "foundation/messaging.h"

namespace {

// The platform attribute computation is not part of this build yet: a mode that needs the
// mask is refused rather than run against an empty one.
StatusCode buildPlatformAttributes() { return STATUS_INTERNAL; }

StatusCode runFirmwareStatus() { return fwsts_readAndShow(FWSTS_SHOW_PRINT); }

StatusCode runFullReport() {
    StatusCode s = PrepareEngine(1, 0);
    if (s != 0) return s;
    return DisplayAllFeatures();
}

struct RunModeEntry {
    uint32_t mode;
    StatusCode (*run)();
};

// The modes whose functions exist; a mode without a row is not dispatched.
constexpr RunModeEntry kRunModes[] = {
    {RUNMODE_FULL_REPORT, runFullReport},
    {RUNMODE_FWSTS, runFirmwareStatus},
};

}  // namespace

StatusCode PrepareEngine(uint32_t buildAttributes, uint32_t quiet) {
    const bool verbose = g_toolOptions.verbose != 0;
    FwInitState state = FW_INIT_NORMAL;
    StatusCode s = fwsts_waitInitComplete(1, &state);
    if (s != STATUS_SUCCESS) {
        messaging_printMessage(nullptr, MSG_ERROR, s);
        return s;
    }

    if (state == FW_INIT_NORMAL || verbose) {
        uint32_t mode = (verbose || state != FW_INIT_NORMAL) ? FWSTS_SHOW_PRINT
                        : quiet == 0                         ? FWSTS_SHOW_SILENT
                                                             : FWSTS_SHOW_QUIET;
        if (fwsts_readAndShow(mode) != STATUS_SUCCESS) return STATUS_FWSTS_UNREADABLE;
    }

    if (state == FW_INIT_RECOVERY) {
        s = STATUS_RECOVERY;
    } else if (state == FW_INIT_DISABLED) {
        s = STATUS_DISABLED;
    } else {
        s = caps_loadRules();
        if (s == STATUS_SUCCESS && buildAttributes == 1) s = buildPlatformAttributes();
    }
    if (s != STATUS_SUCCESS) messaging_printMessage(nullptr, MSG_ERROR, s);
    return s;
}

StatusCode DispatchRunMode(uint32_t mode) {
    feature_setReportOptions(g_toolOptions.verbose, g_toolOptions.timer);
    for (const RunModeEntry& entry : kRunModes)
        if (entry.mode == mode) return entry.run();
    return STATUS_INTERNAL;
}
