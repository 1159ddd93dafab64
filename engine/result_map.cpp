// Result code to status, per engine client.
#include "engine/result_map.h"

#include "engine/result_map_data.h"

// Chooses the result table for a client number and searches it in order, so a raw engine code
// becomes a tool status.
const ResultMap* resultmap_forClient(QuorlClient client) {
    switch (client) {
        case 0: return &ResultMapGavrel;
        case 7:
        case 9: return &ResultMapHcdpMelvo;
        case 10:
        case 24: return &ResultMapVestra;
        case 14: return &ResultMapIccFixed;
        case 19: return &ResultMapYarvel;
        case 20: return &ResultMapBristel;
        case 22: return &ResultMapHci;
        case 23: return &ResultMapMca;
        case 25: return &ResultMapFwUpdate;
        default: return nullptr;
    }
}

StatusCode quorl_mapResultToStatus(uint32_t resultCode, QuorlClient client) {
    const ResultMap* map = resultmap_forClient(client);
    // A client without a map is settled here, before the pointer is used; known clients fall back
    // to their own unmappedStatus below.
    if (map == nullptr) return STATUS_UNKNOWN_CLIENT_STATUS;
    for (uint32_t i = 0; i < map->rowCount; ++i)
        if (map->rows[i].code == resultCode) return map->rows[i].status;
    return map->unmappedStatus;
}
