// Placeholders for the setting lookups and engine file reads until they are built: every call
// fails with 3.
#include "engine/setting_read.h"
#include "engine/settings.h"

StatusCode nvar_findDefByKey(uint32_t, uint32_t, SettingDefinition*, uint32_t) {
    return STATUS_INTERNAL;
}

StatusCode nvar_readValue(SettingDefinition*, void*, uint32_t, int, uint32_t) {
    return STATUS_INTERNAL;
}

StatusCode nvar_readValueByKey(uint32_t, uint32_t, void*, uint32_t, int, uint32_t) {
    return STATUS_INTERNAL;
}

StatusCode nvar_getFileSize(const SettingDefinition*, uint64_t*) { return STATUS_INTERNAL; }
