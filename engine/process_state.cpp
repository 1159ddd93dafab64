/*
 * Returns the engine to its start state by calling the reset functions of nine modules in a fixed
 * order, the transport first and device enumeration last.
 */
#include "engine/process_state.h"

#include "engine/bristel.h"
#include "engine/caps.h"
#include "engine/chipset_id.h"
#include "engine/devenum.h"
#include "engine/hci.h"
#include "engine/platform_mask.h"
#include "engine/quorl.h"
#include "engine/vestra.h"
#include "engine/wlan.h"

void engine_resetState() {
    quorl_resetState();
    caps_resetState();
    hci_resetState();
    chipset_resetCache();
    wlan_resetState();
    vestra_resetState();
    bristel_resetState();
    platform_resetAttributes();
    devenum_resetState();
}
