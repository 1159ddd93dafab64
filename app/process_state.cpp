/*
 * Puts the process state back library by library, from app down to foundation; within app, the
 * options and tables are cleared before the parser state.
 */
#include "app/process_state.h"

#include "app/cmdline_parser.h"
#include "app/cmdline_tables.h"
#include "engine/process_state.h"
#include "features/process_state.h"
#include "foundation/process_state.h"
#include "platform/process_state.h"

void app_resetState() {
    cmdline_resetState();
    parser_resetState();
}

void app_resetProcessState() {
    app_resetState();
    features_resetState();
    engine_resetState();
    platform_resetState();
    foundation_resetState();
}
