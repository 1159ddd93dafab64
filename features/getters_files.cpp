// Engine file getters: the chipset-init table and its version, the end-of-manufacturing fuse
// and the end-of-manufacturing setting.
#include "engine/chipset_init.h"
#include "engine/platform_mask.h"
#include "engine/setting_read.h"
#include "engine/setting_value.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/value_text.h"
#include "foundation/bytes.h"

namespace {

// Reads engine files and settings into zeroed locals and shows either a fixed text, a four-part
// version or the text the settings reader formatted. The two chipset getters fetch the same table,
// one for the success of the read and the other for its version words. The two manufacturing
// getters call the same reader with different sources, fuse and file, and only the fuse getter
// turns some failures into text.
constexpr StringId STR_AVAILABLE = 1072;

constexpr uint32_t kEomFlowFile = 16;      // fuse "EOM Flow"
constexpr uint32_t kEomEnableFile = 126;   // setting "End of Manufacturing Enable"
constexpr uint32_t kFileValueSubId = 100;
constexpr int kNoFailureMessage = 0;

}  // namespace

StatusCode GetOemChipsetInit(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint8_t data[CHIPSET_INIT_DATA_SIZE] = {};
    StatusCode status = chipset_getInitData(data);
    // The table's content is not examined: a successful read is itself the answer. A failed one
    // goes back as a status, with no text written for it.
    if (status != STATUS_SUCCESS) return status;
    return value_string(value, size, STR_AVAILABLE);
}

StatusCode GetOemChipsetInitVersion(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    uint8_t data[CHIPSET_INIT_DATA_SIZE] = {};
    StatusCode status = chipset_getInitData(data);
    if (status != STATUS_SUCCESS) return status;
    uint32_t part[4] = {};
    // Each part is a 16-bit word at its own offset from the list, so it ranges from 0 to 65535 and
    // is shown in list order.
    for (uint32_t i = 0; i < 4; ++i)
        part[i] = bytes_u16(data, sizeof data, CHIPSET_INIT_VERSION_OFFSETS[i]);
    return value_compose(value, size, getString(STR_VERSION_FOUR_PART), part[0], part[1], part[2],
                         part[3]);
}

StatusCode GetEomFlow(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    SettingValue fuse = {};
    // The status is kept and not tested at once, because two cases below turn it into text. The
    // read is made before the platform is checked, and on a platform without the fuse its outcome
    // is ignored.
    const StatusCode status =
        nvar_readValueByKey(kEomFlowFile, kFileValueSubId, &fuse, SETTING_SOURCE_FUSE,
                            kNoFailureMessage, SETTING_OP_FORMAT);
    // Only platforms with the fuse report it; an unwritten fuse is not set either.
    if (platform_hasSocCl() == 0 || status == STATUS_FPF_NOT_WRITTEN)
        return value_string(value, size, STR_NOT_SET);
    // Only platforms with the fuse get here, and the unwritten case is already answered, so what
    // remains is a genuine read failure for the caller.
    if (status != STATUS_SUCCESS) return status;
    return value_text(value, size, fuse.text);
}

StatusCode GetEndOfManufacturingEnable(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    SettingValue setting = {};
    StatusCode status = nvar_readValueByKey(kEomEnableFile, kFileValueSubId, &setting,
                                            SETTING_SOURCE_FILE, kNoFailureMessage,
                                            SETTING_OP_FORMAT);
    // Unlike the fuse getter, no failure is turned into a not set text here; every one goes back
    // to the caller.
    if (status != STATUS_SUCCESS) return status;
    return value_text(value, size, setting.text);
}
