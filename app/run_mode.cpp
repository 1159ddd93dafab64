/*
 * Maps a run mode to its handler and brings the engine into a usable state for the handlers that
 * need it. DispatchRunMode stores the report options and then looks the mode up in kRunModes. Most
 * handlers begin with PrepareEngine and pass its failure straight back, so no query is sent to an
 * engine that is not ready. Options travel through the global g_toolOptions, which has to be
 * filled before dispatch.
 */
#include "app/run_mode.h"

#include "app/cmdline_tables.h"
#include "app/tolvar_bind.h"
#include "engine/caps.h"
#include "engine/engine_state.h"
#include "engine/platform_attributes.h"
#include "features/report.h"
#include "features/getters_runmode.h"
#include "features/query.h"
#include "foundation/messaging.h"

namespace {

// Skips PrepareEngine, so the registers can also be shown when the engine is in recovery or
// disabled, states that PrepareEngine refuses.
StatusCode runFirmwareStatus() { return fwsts_readAndShow(FWSTS_SHOW_PRINT); }

StatusCode runFullReport() {
    StatusCode s = PrepareEngine(1, 0);
    if (s != STATUS_SUCCESS) return s;
    return DisplayAllFeatures();
}

// The query and the compare may trim and upper-case the name in the options in place.
StatusCode runFeatureQuery() {
    StatusCode s = PrepareEngine(1, 1);
    if (s != STATUS_SUCCESS) return s;
    return QueryFeature(g_toolOptions.featureName);
}

StatusCode runFeatureCompare() {
    StatusCode s = PrepareEngine(1, 1);
    if (s != STATUS_SUCCESS) return s;
    return CompareFeatureValue(g_toolOptions.featureName, g_toolOptions.expectedValue);
}

constexpr StringId kStrUlmarVersion = 111;          // "Norvik(R) Ulmar Version: %s\n"
constexpr StringId kStrInternalBuildVersion = 112;  // "Norvik(R) Internal Build Version: %d\n"

// Any failure of the query shows only the mode's own error.
StatusCode runUlmarVersion() {
    char version[4096] = {};
    StatusCode s = PrepareEngine(0, 0);
    if (s != STATUS_SUCCESS) return s;
    if (GetUlmarVersion(version, sizeof version) != STATUS_SUCCESS) {
        messaging_printMessage(nullptr, MSG_ERROR, STATUS_ULMAR_VERSION);
        return STATUS_ULMAR_VERSION;
    }
    messaging_printMessage(nullptr, MSG_NORMAL, kStrUlmarVersion, version);
    return STATUS_SUCCESS;
}

StatusCode runInternalBuildVersion() {
    uint32_t build = 0;
    StatusCode s = PrepareEngine(0, 0);
    if (s != STATUS_SUCCESS) return s;
    if (GetInternalBuildVersion(&build) != STATUS_SUCCESS) {
        messaging_printMessage(nullptr, MSG_ERROR, STATUS_INTERNAL_BUILD_VERSION);
        return STATUS_INTERNAL_BUILD_VERSION;
    }
    messaging_printMessage(nullptr, MSG_NORMAL, kStrInternalBuildVersion, build);
    return STATUS_SUCCESS;
}

struct RunModeEntry {
    uint32_t mode;
    StatusCode (*run)();
};

// A mode without a row is not dispatched.
constexpr RunModeEntry kRunModes[] = {
    {RUNMODE_FULL_REPORT, runFullReport},
    {RUNMODE_FEATURE, runFeatureQuery},
    {RUNMODE_COMPARE, runFeatureCompare},
    {RUNMODE_FWSTS, runFirmwareStatus},
    {RUNMODE_ULMAR_VERSION, runUlmarVersion},
    {RUNMODE_INTERNAL_VERSION, runInternalBuildVersion},
    {RUNMODE_TOLVAR_BINDING, DisplayTolvarBinding},
};

}  // namespace

// With a normal engine and no verbose option, quiet 0 reads the registers in FWSTS_SHOW_SILENT and
// quiet 1 in FWSTS_SHOW_QUIET; verbose selects FWSTS_SHOW_PRINT whatever quiet says.
StatusCode PrepareEngine(uint32_t buildAttributes, uint32_t quiet) {
    const bool verbose = g_toolOptions.verbose != 0;
    FwInitState state = FW_INIT_NORMAL;
    StatusCode s = fwsts_waitInitComplete(1, &state);
    if (s != STATUS_SUCCESS) {
        messaging_printMessage(nullptr, MSG_ERROR, s);
        return s;
    }

    // An engine that is not in the normal state has its registers read only with verbose, so
    // otherwise a read failure cannot hide the recovery or disabled status chosen below.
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
        // The attributes are computed only after the rules have loaded, so a rule failure is the
        // status that gets reported.
        s = caps_loadRules();
        if (s == STATUS_SUCCESS && buildAttributes == 1) s = platform_computeAttributes();
    }
    if (s != STATUS_SUCCESS) messaging_printMessage(nullptr, MSG_ERROR, s);
    return s;
}

StatusCode DispatchRunMode(uint32_t mode) {
    // Set before the lookup because the handlers take no arguments and do not pass these options
    // on themselves.
    feature_setReportOptions(g_toolOptions.verbose, g_toolOptions.timer);
    for (const RunModeEntry& entry : kRunModes)
        if (entry.mode == mode) return entry.run();
    return STATUS_INTERNAL;
}
