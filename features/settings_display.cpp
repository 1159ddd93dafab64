// NVAR groups and the FPF table of the report: which settings a listing takes, and the text
// that one NVAR or FPF setting shows.
#include "features/settings_display.h"

#include <cstring>

#include "engine/platform_mask.h"
#include "engine/setting_read.h"
#include "features/report.h"
#include "features/value_text.h"
#include "foundation/bytes.h"
#include "foundation/catalogue.h"
#include "foundation/messaging.h"
#include "foundation/strutils.h"

namespace {

constexpr StringId STR_SUFFIX_KAEL_FW = 107;  // " Kael FW"
constexpr StringId STR_LEGEND_ITEM = 346;     // "%s=%x"
constexpr StringId STR_LEGEND_START = 835;    // "    # "
constexpr StringId STR_LEGEND_SEPARATOR = 836;  // ", "

constexpr uint32_t FILE_ID_GUID = 119;  // shown by its formatted text
// Two digits are a minimum and not a limit: 5 shows as 0x05 and 300 as 0x12c.
constexpr const char* kNvarNumberFormat = "0x%02x";
constexpr const char* kEmptyText = "\"\"";

// Trimmed FPF names and their suffix: 69 characters of room, so that the terminator fits.
constexpr size_t kLabelSize = 70;

template <typename... A>
void print(uint32_t type, StringId id, const A&... args) {
    messaging_printMessage(nullptr, type, id, args...);
}

// 0 with *applies set when the setting applies to this platform; 3 when its masks overlap.
StatusCode settingApplies(const SettingDefinition* def, uint32_t* applies) {
    // On an overlap *applies is not written, so callers start it at 0 and test the status first.
    AttributeMatch match{};
    if (platform_testMasks(&def->required, &def->excluded, &match) != STATUS_SUCCESS)
        return STATUS_INTERNAL;
    *applies = static_cast<uint32_t>(platform_isApplicable(&match));
    return STATUS_SUCCESS;
}

// Settings and feature rows are joined by their display text and not by an id, so the two names
// have to stay equal, apart from case, for a setting to be listed.
bool inGroup(const SettingDefinition* def, const char* groupName) {
    return strutils_compareNoCase(getString(def->displayGroup), groupName) == 0;
}

// The value's first four bytes as one number.
uint32_t numberOf(const SettingValue& value) {
    // Does not look at byteCount. Callers start from a zeroed SettingValue, so that bytes a short
    // value does not fill count as 0.
    return bytes_u32(value.value, sizeof value.value, 0);
}

// The formatted text, read no further than its field (raw bytes need not end in it).
StatusCode copyFormattedText(const SettingValue& value, char* text, uint32_t size) {
    const size_t length = strnlen(value.text, sizeof value.text);
    if (text == nullptr || size == 0) return STATUS_INTERNAL;
    // A text that does not fit is refused and not cut. With a size of 16, 15 characters pass and
    // 16 fail, because the terminator needs its place.
    if (length >= size) return STATUS_INVALID_SIZE;
    memcpy(text, value.text, length);
    text[length] = 0;
    return STATUS_SUCCESS;
}

// The id of the row that an NVAR line stands under: the row named as the setting's display
// group, or the first FPF line id when no row has that name.
uint32_t nvarLineParent(const SettingDefinition* def) {
    // The fallback id is non-zero as well, so the line keeps the indented child layout even when
    // no row carries the group's name.
    const FeatureRecord* row = feature_findByName(getString(def->displayGroup));
    return row ? row->id : FEATURE_ID_FPF_FIRST;
}

// The NVAR display text: "Unknown" after a failed read, the empty-setting texts, the
// enumeration name (the last entry with the value wins), the formatted text or the number.
StatusCode nvarText(const SettingDefinition* def, StatusCode read, const SettingValue& value) {
    const uint32_t number = numberOf(value);
    // Tested first, because after a failed read the value says nothing. The failure ends here: it
    // becomes a text and a success status, so one unreadable setting does not fail its group.
    if (read != STATUS_SUCCESS)
        return value_string(feature_value(), FEATURE_VALUE_SIZE, STR_UNKNOWN);
    if (value.byteCount == 0) {
        // An empty number shows as disabled, an empty text as a visible pair of quotes, and any
        // other kind as nothing.
        const char* text = def->kind == SETTING_KIND_NUMBER ? getString(STR_DISABLED)
                           : def->kind == SETTING_KIND_TEXT ? kEmptyText
                                                            : "";
        return strutils_copy(nullptr, feature_value(), FEATURE_VALUE_SIZE, text);
    }
    if (nvar_hasValueNames(def)) {
        // The starting text stays when no entry holds the value. The search ends at the first
        // entry without a name, so names placed after a gap are not reached.
        const char* name = getString(STR_UNKNOWN);
        for (uint32_t k = 0; k < SETTING_ENUM_COUNT && nvar_hasValueName(def, k); ++k)
            if (def->enumValues[k] == number) name = def->enumNames[k];
        return value_text(feature_value(), FEATURE_VALUE_SIZE, name);
    }
    // The GUID is tested by its file id because, as a number, it would be cut to its first four
    // bytes.
    if (def->kind != SETTING_KIND_NUMBER || def->fileId == FILE_ID_GUID)
        return copyFormattedText(value, feature_value(), FEATURE_VALUE_SIZE);
    return value_compose(feature_value(), FEATURE_VALUE_SIZE, kNvarNumberFormat, number);
}

// The FPF name without surrounding blanks.
StatusCode fpfLabel(const SettingDefinition* def, char (&label)[kLabelSize]) {
    // The extra byte and the bounded length end the text even when a name fills its whole field
    // without a terminator.
    char name[SETTING_NAME_SIZE + 1] = {};
    memcpy(name, def->name, strnlen(def->name, SETTING_NAME_SIZE));
    return strutils_trim(nullptr, name, ' ', label, kLabelSize - 1);
}

// The legend of a fuse's value names, verbose only: "    # Disabled=0, Enabled=1".
void printLegend(const SettingDefinition* def) {
    // The pieces continue the fuse's line after its cells, and DisplayFpfTable prints the line
    // end, so the table keeps its shape with or without the legend.
    print(MSG_VERBOSE, STR_LEGEND_START);
    for (uint32_t k = 0; k < SETTING_ENUM_COUNT && nvar_hasValueName(def, k); ++k) {
        if (k > 0) print(MSG_VERBOSE, STR_LEGEND_SEPARATOR);
        print(MSG_VERBOSE, STR_LEGEND_ITEM, def->enumNames[k], def->enumValues[k]);
    }
}

}  // namespace

// The row only marks the place of the listing; the group is its parent, whose name selects the
// settings. A mask overlap or a failed display is remembered as 3 and the loop goes on, so one bad
// setting does not hide the rest.
StatusCode ListNvarGroup(const FeatureRecord* row) {
    if (row == nullptr) return STATUS_INTERNAL;
    const FeatureRecord* group = feature_findById(row->parentId);
    if (group == nullptr) return STATUS_INTERNAL;
    const char* groupName = feature_name(group);
    StatusCode result = STATUS_SUCCESS;
    for (uint32_t i = 0; i < NvarDefinitionCount; ++i) {
        const SettingDefinition* def = &NvarDefinitions[i];
        if (!(def->listingMask & SETTING_LISTED) || (def->flags & SETTING_FLAG_NOT_IN_GROUP) ||
            !inGroup(def, groupName))
            continue;
        uint32_t applies = 0;
        if (settingApplies(def, &applies) != STATUS_SUCCESS) {
            result = STATUS_INTERNAL;
            continue;
        }
        if (applies && ShowNvarValue(def, SHOW_REPORT_LINE) != STATUS_SUCCESS)
            result = STATUS_INTERNAL;
    }
    return result;
}

// Reads one setting and leaves its text in the value buffer in every mode, so a mode that prints
// nothing still serves a caller that wants the text. A failed read normally shows as unknown with
// status 0; only raw dumps return the read's own status.
StatusCode ShowNvarValue(const SettingDefinition* definition, uint32_t mode) {
    if (definition == nullptr) return STATUS_INTERNAL;
    SettingValue value{};
    feature_clearValue();
    const FeatureRecord line = feature_lineRecord(0, FEATURE_KIND_VALUE, nvarLineParent(definition));
    // The read may narrow the definition: it works on a copy.
    SettingDefinition copy = *definition;

    // Here the read is asked to print and not to format, so the name has to go out first. No value
    // line follows, the mode has no effect, and nothing is written to the value buffer.
    if (copy.kind == SETTING_KIND_RAW_DUMP) {
        print(MSG_NORMAL, STR_TEXT_BLANK_LINE, definition->name);
        StatusCode s = nvar_readValue(&copy, &value, SETTING_SOURCE_FILE, 0, SETTING_OP_PRINT);
        if (s != STATUS_SUCCESS) messaging_printMessage(nullptr, MSG_ERROR, s);
        return s;
    }

    const StatusCode read =
        nvar_readValue(&copy, &value, SETTING_SOURCE_FILE, 0, SETTING_OP_FORMAT);
    // Takes the original definition and not the copy, so that the kind and value names are those
    // of the whole setting even if the read narrowed the copy.
    StatusCode s = nvarText(definition, read, value);
    if (s != STATUS_SUCCESS) {
        messaging_printMessage(nullptr, MSG_ERROR, s);
        return s;
    }
    if (mode == SHOW_REPORT_LINE)
        DisplayFeatureLine(&line, feature_value(), definition->name);
    else if (mode == SHOW_NAME_VALUE)
        print(MSG_NORMAL, STR_NAME_VALUE, definition->name, feature_value());
    return STATUS_SUCCESS;
}

StatusCode FpfValueText(StatusCode readStatus, const SettingValue* value, uint32_t source,
                        char* text, uint32_t size) {
    if (value == nullptr || text == nullptr) return STATUS_INTERNAL;
    const uint32_t number = numberOf(*value);
    // Has to come before the general failure test, because an unwritten fuse arrives as a failed
    // read and would otherwise show as unknown. Where platform_hasSocCl() is 0, a fuse value of 0
    // also counts as not set; elsewhere it is shown as a value. Other sources skip this test.
    if (source == SETTING_SOURCE_FUSE &&
        (readStatus == STATUS_FPF_NOT_WRITTEN || (platform_hasSocCl() == 0 && number == 0)))
        return value_string(text, size, STR_NOT_SET);
    if (readStatus != STATUS_SUCCESS) return value_string(text, size, STR_UNKNOWN);
    StatusCode s = copyFormattedText(*value, text, size);
    // A formatted text is final. Only an empty one falls through to the number, so a value that
    // was read does not leave a blank cell.
    if (s != STATUS_SUCCESS || text[0] != 0) return s;
    return value_compose(text, size, getString(STR_HEX_BYTE), number);
}

// The value text ends up in the value buffer whether or not display is set. The index is a
// position in FpfDefinitions, which the line's id repeats as an offset from FEATURE_ID_FPF_FIRST.
StatusCode ShowFpfValue(uint32_t index, uint32_t source, int display, int indented) {
    if (index >= FpfDefinitionCount) return STATUS_INTERNAL;
    const SettingDefinition* def = &FpfDefinitions[index];
    uint32_t kind = 0;
    StringId suffix = 0;
    // The source picks both the cell layout and a suffix. The suffix is used only for key hashes,
    // which have no column to tell their sources apart.
    switch (source) {
        case SETTING_SOURCE_FUSE:
            kind = FEATURE_KIND_FPF_CELL;
            suffix = STR_SUFFIX_FPF;
            break;
        case SETTING_SOURCE_UEP:
            kind = FEATURE_KIND_UEP_CELL;
            suffix = STR_SUFFIX_UEP;
            break;
        case SETTING_SOURCE_FILE:
            kind = FEATURE_KIND_KAEL_FW_CELL;
            suffix = STR_SUFFIX_KAEL_FW;
            break;
        default:
            return STATUS_INTERNAL;
    }
    SettingValue value{};
    FeatureRecord line = feature_lineRecord(FEATURE_ID_FPF_FIRST + index, kind, 0);

    char label[kLabelSize] = {};
    StatusCode s = fpfLabel(def, label);
    if (s != STATUS_SUCCESS) return s;
    if (def->flags & SETTING_FLAG_KEY_HASH) {
        // Key hashes print as value lines of their own, named with their source.
        line.kind = indented ? FEATURE_KIND_INDENTED_VALUE : FEATURE_KIND_VALUE;
        s = strutils_concat(nullptr, label, sizeof label, getString(suffix));
        if (s != STATUS_SUCCESS) return s;
    }

    SettingDefinition copy = *def;
    const StatusCode read = nvar_readValue(&copy, &value, source, 0, SETTING_OP_FORMAT);
    // Composed aside first, so that a text which cannot be built does not overwrite the shared
    // value buffer here.
    char text[SETTING_VALUE_TEXT_SIZE] = {};
    s = FpfValueText(read, &value, source, text, sizeof text);
    if (s == STATUS_SUCCESS) s = strutils_copy(nullptr, feature_value(), FEATURE_VALUE_SIZE, text);
    if (s == STATUS_SUCCESS && display) DisplayFeatureLine(&line, feature_value(), label);
    return s;
}

// The parent row's name selects the fuses, and an empty name takes every group. Unlike
// ListNvarGroup, a mask overlap ends the whole table at once, while a failed cell is merged into
// the result and the table goes on.
StatusCode DisplayFpfTable(const FeatureRecord* row) {
    if (row == nullptr) return STATUS_INTERNAL;
    const FeatureRecord* group = feature_findById(row->parentId);
    if (group == nullptr) return STATUS_INTERNAL;
    const char* groupName = feature_name(group);
    const bool everyGroup = groupName[0] == 0;
    StatusCode result = STATUS_SUCCESS;

    // Pass 1: one line per fuse, its fuse and UEP cells; pass 2: the key hashes.
    for (int keyHashes = 0; keyHashes <= 1; ++keyHashes) {
        bool svnBreakShown = false;
        for (uint32_t i = 0; i < FpfDefinitionCount; ++i) {
            const SettingDefinition* def = &FpfDefinitions[i];
            const bool keyHash = (def->flags & SETTING_FLAG_KEY_HASH) != 0;
            // The key-hash test sends each listed fuse to exactly one pass, so none is printed
            // twice.
            if (!(def->listingMask & SETTING_LISTED) || keyHash != (keyHashes == 1) ||
                !(everyGroup || inGroup(def, groupName)))
                continue;
            uint32_t applies = 0;
            if (settingApplies(def, &applies) != STATUS_SUCCESS) {
                messaging_printMessage(nullptr, MSG_ERROR, STATUS_INTERNAL);
                return STATUS_INTERNAL;
            }
            if (!applies) continue;
            if (keyHash) {
                // Key hashes print as complete value lines, one per source, so they need no
                // closing line end. A partial value gets no UEP line.
                result |= ShowFpfValue(i, SETTING_SOURCE_FUSE, 1, 0);
                if (!nvar_isPartialValue(def)) result |= ShowFpfValue(i, SETTING_SOURCE_UEP, 1, 0);
                // The value lines have already ended, so this leaves an empty line after a hash
                // that has a display group.
                if (def->displayGroup != SETTING_NO_GROUP) print(MSG_NORMAL, STR_LINE_END);
                continue;
            }
            // Sets the security version fuses apart with one line break before the first of them.
            // This relies on their standing together in the definition table.
            if (def->displayGroup == STR_SECURITY_VERSION_NUMBERS && !svnBreakShown) {
                print(MSG_NORMAL, STR_LINE_END);
                svnBreakShown = true;
            }
            // The order makes the columns: the fuse cell prints the name and its value, the UEP
            // cell adds its value to the same line, and the line end below closes it after any
            // legend.
            result |= ShowFpfValue(i, SETTING_SOURCE_FUSE, 1, 0);
            result |= ShowFpfValue(i, SETTING_SOURCE_UEP, 1, 0);
            if (nvar_hasValueNames(def)) printLegend(def);
            print(MSG_NORMAL, STR_LINE_END);
        }
        // Separates the table from the key hashes; the second pass needs no such break after it.
        if (keyHashes == 0) print(MSG_NORMAL, STR_LINE_END);
    }
    return result;
}

// Gives a pointer into the table, not a copy. Null past the end is an expected answer, which the
// report's formatter turns into an empty label.
const char* FpfDefinitionName(uint32_t index) {
    return index < FpfDefinitionCount ? FpfDefinitions[index].name : nullptr;
}
