// Engine result maps: each client's result codes turned into the tool's statuses.
#pragma once

#include <cstdint>

#include "engine/quorl.h"
#include "foundation/types.h"

struct ResultMapRow {
    uint32_t code;
    StatusCode status;
};

struct ResultMap {
    const ResultMapRow* rows;
    uint32_t rowCount;
    StatusCode unmappedStatus;
};

// The map serving a client number, or null when the client has none.
const ResultMap* resultmap_forClient(QuorlClient client);

// First row holding the code gives its status; else the client's unmapped status (769 for a
// client without a map). Prints nothing.
StatusCode quorl_mapResultToStatus(uint32_t resultCode, QuorlClient client);
