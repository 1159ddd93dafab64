/*
 * Resets the value buffer, report options, list state and held policy between runs.
 */
#include "features/process_state.h"

#include "features/getters_extra.h"
#include "features/report.h"
#include "features/report_lists.h"

void features_resetState() {
    feature_clearValue();
    feature_setReportOptions(0, 0);
    reportlists_resetState();
    ResetVestraDebugPolicy();
}
