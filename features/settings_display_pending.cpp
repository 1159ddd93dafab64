// Placeholders until the NVAR group and FPF table listings are built: they print nothing.
#include "features/settings_display.h"

StatusCode ListNvarGroup(const FeatureRecord*) { return STATUS_SUCCESS; }

StatusCode DisplayFpfTable(const FeatureRecord*) { return STATUS_SUCCESS; }

const char* FpfDefinitionName(uint32_t) { return nullptr; }
