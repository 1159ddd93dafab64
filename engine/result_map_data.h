// The per-client result maps (rows in result_map_data.cpp).
#pragma once

#include "engine/result_map.h"

// These constants are shared by address: resultmap_forClient returns pointers to them, and two
// client numbers can lead to the same map.
extern const ResultMap ResultMapGavrel;
extern const ResultMap ResultMapHcdpMelvo;
extern const ResultMap ResultMapVestra;
extern const ResultMap ResultMapIccFixed;
extern const ResultMap ResultMapYarvel;
extern const ResultMap ResultMapBristel;
extern const ResultMap ResultMapHci;
extern const ResultMap ResultMapMca;
extern const ResultMap ResultMapFwUpdate;
