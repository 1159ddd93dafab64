// NVAR groups and the FPF table of the report, and the display text of single settings.
#pragma once

#include <cstdint>

#include "engine/setting_value.h"
#include "engine/settings.h"
#include "features/feature_table.h"
#include "foundation/types.h"

// What a show operation does with the value it put in the value buffer.
enum ShowMode : uint32_t {
    SHOW_VALUE_ONLY = 0,   // leaves the text in the value buffer
    SHOW_REPORT_LINE = 1,  // prints it as a report child line
    SHOW_NAME_VALUE = 2,   // prints "<label>: <value>"
};

// Lists the NVAR settings whose display group is the name of the row's parent row.
// 0, or 3 when the group row is missing or any setting of the group failed.
StatusCode ListNvarGroup(const FeatureRecord* row);

// The display text of one NVAR setting in the value buffer, then shown by mode. A failed read
// shows "Unknown" and is not a failure; a raw-dump setting is printed by the reader itself.
// 3 without a definition; a failed raw dump or a text that cannot be stored (both shown).
StatusCode ShowNvarValue(const SettingDefinition* definition, uint32_t mode);

// Prints the FPF table of the row with id 282: the fuse and UEP cells, then the key hashes.
StatusCode DisplayFpfTable(const FeatureRecord* row);

// One FPF definition's fuse (source 2) or UEP (source 1) value text in the value buffer,
// printed as its table cell or key-hash line when display is set. A failed read shows
// "Unknown", an unwritten fuse "Not set". 3 for a bad index or source; 45 when a key-hash
// label does not fit; the copy's status.
StatusCode ShowFpfValue(uint32_t index, uint32_t source, int display, int indented);

// The text of a fuse value after its read: "Not set" for an unwritten fuse (status 273) or, on
// a platform without SOC_CL, a fuse of 0; "Unknown" after another failed read; the formatted
// text, or "0x%02X" of the number when that is empty. Fuse source 2 only gets "Not set".
StatusCode FpfValueText(StatusCode readStatus, const SettingValue* value,
                        uint32_t source, char* text, uint32_t size);

// Display name of FPF definition `index` as the table holds it; null past the table.
const char* FpfDefinitionName(uint32_t index);
