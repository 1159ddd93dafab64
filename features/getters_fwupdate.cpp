// Firmware-update partition getters: the localisation language ("LOCL") and the installed
// wireless microcode configuration ("WCOD"), asked of the engine on every call.
#include "engine/fwupdate.h"
#include "engine/hci.h"
#include "engine/language.h"
#include "engine/wlan.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/value_text.h"

namespace {

// Asks the engine for partition data and turns the ids found there into names or numbers. The
// language getter searches the partition list for one tag and looks its id up, while the three
// microcode getters share wcodIds for a pair of ids and use one or both. An id without a known
// language still gives text, but an adapter that cannot be looked up gives an error.
constexpr StringId STR_UNKNOWN_LANGUAGE = 128;  // "Unknown (0x%02X)"

constexpr uint32_t kLoclTag = hci_partitionTag("LOCL");
// A language name shows at most 49 characters.
constexpr uint32_t kLanguageNameSize = 50;

StatusCode wcodIds(char* value, uint32_t* installed, uint32_t* second) {
    // The null test for all three callers sits here, ahead of the engine request. Both ids are
    // cleared first, so they are defined even when the request fails.
    if (value == nullptr) return STATUS_INTERNAL;
    *installed = 0;
    *second = 0;
    return fwupdate_getWcodConfigIds(installed, second);
}

}  // namespace

StatusCode GetLocalizedLanguage(char* value, uint32_t size) {
    if (value == nullptr) return STATUS_INTERNAL;
    FwUpdatePartitionRecord records[FWUPDATE_MAX_RECORDS] = {};
    uint32_t count = 0;
    StatusCode status = fwupdate_getPartitionList(records, FWUPDATE_MAX_RECORDS, &count);
    if (status != STATUS_SUCCESS) return status;

    const FwUpdatePartitionRecord* locl = nullptr;
    // The search stops at the first matching record, so a later record with the same tag has no
    // effect.
    for (uint32_t i = 0; i < count && locl == nullptr; ++i)
        if (records[i].tag == kLoclTag) locl = &records[i];
    // Without the partition there is no id to show, so this is an error and not an unknown
    // language.
    if (locl == nullptr) return STATUS_INTERNAL;

    LanguageRecord language = {};
    // A failed lookup is not passed on; the number is shown instead, so id 0x1F reads "Unknown
    // (0x1F)".
    if (locale_lookupLanguage(locl->id, &language) != STATUS_SUCCESS)
        return value_compose(value, size, getString(STR_UNKNOWN_LANGUAGE), locl->id);
    // The limit of 50 counts the terminator. A 256-byte buffer is treated as 50 bytes, while a
    // 20-byte one keeps its own size, so the cap never claims more room than the caller has.
    return value_text(value, size < kLanguageNameSize ? size : kLanguageNameSize, language.name);
}

StatusCode GetWlanUcodeConfigIdInstalled(char* value, uint32_t size) {
    uint32_t installed = 0;
    uint32_t second = 0;
    StatusCode status = wcodIds(value, &installed, &second);
    if (status != STATUS_SUCCESS) return status;
    return value_compose(value, size, getString(STR_HEX_DWORD), installed);
}

StatusCode GetWirelessLanInFirmware(char* value, uint32_t size) {
    uint32_t installed = 0;
    uint32_t second = 0;
    StatusCode status = wcodIds(value, &installed, &second);
    if (status != STATUS_SUCCESS) return status;
    WirelessAdapterRecord adapter = {};
    status = wlan_lookupAdapter(installed, &adapter);
    // The adapter name has no numeric fallback, so a failed lookup ends the call with its status.
    if (status != STATUS_SUCCESS) return status;
    return value_text(value, size, adapter.name);
}

StatusCode GetWcodConfigIdsDiffer(char* value, uint32_t size) {
    uint32_t installed = 0;
    uint32_t second = 0;
    StatusCode status = wcodIds(value, &installed, &second);
    if (status != STATUS_SUCCESS) return status;
    return value_string(value, size, installed != second ? STR_YES : STR_NO);
}
