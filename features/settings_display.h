// NVAR groups and the FPF table of the report.
#pragma once

#include <cstdint>

#include "features/feature_table.h"
#include "foundation/types.h"

// Lists the NVAR settings whose display group is the name of the row's parent row.
// 0, or 3 when the group row is missing or any setting of the group failed.
StatusCode ListNvarGroup(const FeatureRecord* row);

// Prints the FPF table of the row with id 282: the fuse and UEP cells, then the key hashes.
StatusCode DisplayFpfTable(const FeatureRecord* row);

// Display name of FPF definition `index` as the table holds it; null past the table.
const char* FpfDefinitionName(uint32_t index);
