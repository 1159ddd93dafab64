// Chipset initialisation data: the first 96 bits of the chipset-init file.
#include "engine/chipset_init.h"

#include <cstring>

#include "engine/setting_value.h"
#include "engine/settings.h"
#include "foundation/memutils.h"

namespace {
constexpr uint32_t kChipsetInitFile = 123;
}  // namespace

StatusCode chipset_getInitData(uint8_t out[CHIPSET_INIT_DATA_SIZE]) {
    static const uint8_t kEmpty[CHIPSET_INIT_DATA_SIZE] = {};
    if (out == nullptr) return STATUS_INTERNAL;

    SettingDefinition def = {};
    StatusCode s = nvar_findDefByKey(kChipsetInitFile, SETTING_SUB_ID_FILE_VALUE, &def,
                                     SETTING_TABLE_NVAR);
    if (s != STATUS_SUCCESS) return s;
    uint64_t size = 0;
    s = nvar_getFileSize(&def, &size);
    if (s != STATUS_SUCCESS) return s;
    if (size == 0) return STATUS_MPHY_TABLE_MISSING;

    // The definition describes one bit of the file; the data is its first 12 bytes.
    def.fileSize = CHIPSET_INIT_BITS;
    def.valueWidth = CHIPSET_INIT_BITS;
    SettingValue value = {};
    s = nvar_readValue(&def, &value, SETTING_SOURCE_FILE, 0, SETTING_OP_FORMAT);
    if (s != STATUS_SUCCESS) return s;
    if (std::memcmp(value.text, kEmpty, CHIPSET_INIT_DATA_SIZE) == 0)
        return STATUS_MPHY_TABLE_MISSING;
    return memutils_copy(out, CHIPSET_INIT_DATA_SIZE, value.text, CHIPSET_INIT_DATA_SIZE);
}
