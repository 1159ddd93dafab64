// The single-feature query and the feature value compare. The query tries the name as a
// feature row, an IUP version, a Bristel event, an ARB SVN usage, an NVAR and an FPF setting;
// the compare as a feature row, an IUP version, an NVAR setting, an ARB SVN usage and an FPF
// setting. The first kind that matches decides.
#include "features/query.h"

#include <cstring>

#include "engine/arb_usage.h"
#include "engine/mca.h"
#include "engine/platform_mask.h"
#include "engine/setting_read.h"
#include "engine/settings.h"
#include "features/feature_table.h"
#include "features/report.h"
#include "features/report_lists.h"
#include "features/settings_display.h"
#include "features/value_text.h"
#include "foundation/catalogue.h"
#include "foundation/messaging.h"
#include "foundation/strutils.h"

namespace {

constexpr StringId STR_VALUE_MATCHES = 110;  // "%s: Success - Value matches FW value.\n"
constexpr StringId STR_PAD = 343;            // "% *c"
constexpr StringId STR_NAME_COLON = 345;     // "%s: "
// " IMAGE", " MINIMUM", " SOURCE": every ARB usage name takes one in the query.
constexpr StringId kArbSuffixes[] = {941, 942, 943};

// FPF values print in chunks of this many characters.
constexpr size_t kFpfWrapWidth = 96;

template <typename... A>
void print(StringId id, const A&... args) {
    messaging_printMessage(nullptr, MSG_NORMAL, id, args...);
}

template <typename... A>
StatusCode fail(StatusCode s, const A&... args) {
    messaging_printMessage(nullptr, MSG_ERROR, s, args...);
    return s;
}

// --- shared by the query and the compare ---

// "<setting> FPF" (fuse value) or "<setting> UEP" (UEP copy): the first listed FPF setting of
// that name and the source to read; rest gets the upper-cased name without the suffix.
StatusCode findFpfSetting(const char* name, char (&rest)[QUERY_NAME_LIMIT], uint32_t* index,
                          uint32_t* source) {
    StatusCode s = strutils_copy(nullptr, rest, sizeof rest, name);
    if (s == STATUS_SUCCESS) s = strutils_changeCase(nullptr, rest, 1);
    if (s != STATUS_SUCCESS) return fail(s);

    const char* suffix = nullptr;
    if (strutils_endsWith(rest, getString(STR_SUFFIX_FPF))) {
        suffix = getString(STR_SUFFIX_FPF);
        *source = SETTING_SOURCE_FUSE;
    } else if (strutils_endsWith(rest, getString(STR_SUFFIX_UEP))) {
        suffix = getString(STR_SUFFIX_UEP);
        *source = SETTING_SOURCE_UEP;
    } else {
        return fail(STATUS_FEATURE_NOT_FOUND);
    }
    rest[strlen(rest) - strlen(suffix)] = 0;

    for (uint32_t i = 0; i < FpfDefinitionCount; ++i) {
        const SettingDefinition& def = FpfDefinitions[i];
        if ((def.listingMask & SETTING_LISTED) && strutils_compareNoCase(def.name, rest) == 0) {
            *index = i;
            return STATUS_SUCCESS;
        }
    }
    return fail(STATUS_FEATURE_NOT_FOUND);
}

// The FPF setting's value text from the source, by the FPF value rules.
StatusCode readFpfText(uint32_t index, uint32_t source, char* text, uint32_t size) {
    SettingDefinition copy = FpfDefinitions[index];
    SettingValue value{};
    const StatusCode read = nvar_readValue(&copy, &value, source, 0, SETTING_OP_FORMAT);
    return FpfValueText(read, &value, source, text, size);
}

// "<setting> FPF" or "<setting> UEP" with the table's display name; a failure only traced.
void fpfLabel(uint32_t index, uint32_t source, char (&label)[QUERY_NAME_LIMIT]) {
    const StringId suffix = source == SETTING_SOURCE_FUSE ? STR_SUFFIX_FPF : STR_SUFFIX_UEP;
    StatusCode s = strutils_copy(nullptr, label, sizeof label, FpfDefinitions[index].name);
    if (s == STATUS_SUCCESS) s = strutils_concat(nullptr, label, sizeof label, getString(suffix));
    if (s != STATUS_SUCCESS)
        messaging_printDebug(nullptr, "Failed to strutils_concat. status: 0x%x.", s);
}

// The ARB SVN entries and the usage row of that name; false when either cannot be had.
bool arbUsageEntries(const char* usage, ArbSvnEntry (&entries)[ARB_SVN_ENTRY_CAPACITY],
                     uint64_t* count, ArbUsageRow* row) {
    return mca_getArbSvnEntries(entries, ARB_SVN_ENTRY_CAPACITY, count, ARBSVN_ALL_USAGES) ==
               STATUS_SUCCESS &&
           FindArbUsage(usage, row) == STATUS_SUCCESS;
}

// --- the query ---

// A feature row: a group shows its children, a value row its line and then its children.
StatusCode queryRow(const FeatureRecord* row) {
    uint32_t hasChildren = 0;
    if (row->getter == nullptr) {
        const StatusCode s = ShowGroupChildren(row->id, &hasChildren);
        return hasChildren ? s : fail(STATUS_FEATURE_NOT_AVAILABLE);
    }

    uint32_t applies = 0;
    if (feature_testRow(row, &applies) != STATUS_SUCCESS) return fail(STATUS_INTERNAL);
    if (!applies) return fail(STATUS_FEATURE_NOT_AVAILABLE);
    feature_clearValue();
    const StatusCode s = row->getter(feature_value(), FEATURE_VALUE_SIZE);
    // The value is read as text: it ends inside the buffer whatever the getter did.
    feature_value()[FEATURE_VALUE_SIZE - 1] = 0;
    if (s == STATUS_NOT_RELEVANT) return fail(STATUS_FEATURE_NOT_AVAILABLE);
    if (s != STATUS_SUCCESS) {
        print(STR_NAME_VALUE, feature_name(row), getString(STR_UNKNOWN));
        return STATUS_SUCCESS;
    }
    print(STR_NAME_VALUE, feature_name(row), feature_value());
    ShowGroupChildren(row->id, &hasChildren);
    return STATUS_SUCCESS;
}

// "<usage> IMAGE", "<usage> MINIMUM" or "<usage> SOURCE": the usage's first ARB SVN entry.
// false when the name is no such usage or the entries cannot be had.
bool queryArbUsage(const char* name) {
    char usage[QUERY_NAME_LIMIT] = {};
    if (strutils_copy(nullptr, usage, sizeof usage, name) != STATUS_SUCCESS ||
        strutils_changeCase(nullptr, usage, 1) != STATUS_SUCCESS)
        return false;
    size_t suffixLength = 0;
    for (StringId id : kArbSuffixes)
        if (strutils_endsWith(usage, getString(id))) {
            suffixLength = strlen(getString(id));
            break;
        }
    if (suffixLength == 0) return false;
    usage[strlen(usage) - suffixLength] = 0;

    ArbSvnEntry entries[ARB_SVN_ENTRY_CAPACITY] = {};
    uint64_t count = 0;
    ArbUsageRow row{};
    if (!arbUsageEntries(usage, entries, &count, &row)) return false;
    return ShowArbSvnEntry(&row, entries, count, SHOW_NAME_VALUE) == STATUS_SUCCESS;
}

// "<label>: <value>" and a blank line; a value of 96 characters or more wraps in chunks of
// 96, each further chunk under the first character of the value, with no blank line.
void printFpfValue(const char* label, const char* value) {
    const size_t length = strlen(value);
    if (length < kFpfWrapWidth) {
        print(STR_NAME_VALUE, label, value);
        print(STR_LINE_END);
        return;
    }
    const int indent = static_cast<int>(strlen(label) + 2);
    const int width = static_cast<int>(kFpfWrapWidth);
    print(STR_NAME_COLON, label);
    print(STR_CHUNK, width, value);
    for (size_t at = kFpfWrapWidth; at < length; at += kFpfWrapWidth) {
        print(STR_PAD, indent, ' ');
        print(STR_CHUNK, width, value + at);
    }
}

StatusCode queryFpfSetting(const char* name) {
    char rest[QUERY_NAME_LIMIT] = {};
    uint32_t index = 0;
    uint32_t source = 0;
    StatusCode s = findFpfSetting(name, rest, &index, &source);
    if (s != STATUS_SUCCESS) return s;

    char text[SETTING_VALUE_TEXT_SIZE] = {};
    if (readFpfText(index, source, text, sizeof text) != STATUS_SUCCESS)
        return fail(STATUS_FEATURE_RETRIEVE);
    char label[QUERY_NAME_LIMIT] = {};
    fpfLabel(index, source, label);
    s = strutils_copy(nullptr, feature_value(), FEATURE_VALUE_SIZE, text);
    if (s != STATUS_SUCCESS) return s;
    printFpfValue(label, feature_value());
    return STATUS_SUCCESS;
}

// --- the compare ---

StatusCode matched(const char* name) {
    messaging_printMessage(nullptr, MSG_SUCCESS, STR_VALUE_MATCHES, name);
    return STATUS_SUCCESS;
}

// The expected text against the firmware's value, ignoring case; a difference shows the label
// with the firmware's value.
StatusCode compareText(const char* name, const char* label, const char* expected,
                       const char* value) {
    if (strutils_compareNoCase(expected, value) == 0) return matched(name);
    return fail(STATUS_VALUE_MISMATCH, label, value);
}

// What a failed setting compare shows: a different value with the firmware's text, a failed
// read by the setting's name, anything else as itself.
StatusCode settingCompareFailed(StatusCode s, const char* name, const char* value) {
    if (s == STATUS_FPF_COMPARE_FAILED || s == STATUS_VAR_COMPARE_FAILED)
        return fail(STATUS_VALUE_MISMATCH, name, value);
    if (s == STATUS_VARIABLE_READ) return fail(STATUS_VARIABLE_READ, name);
    return fail(s);
}

// A feature row: any getter failure is compared as "Unknown".
StatusCode compareRow(const FeatureRecord* row, const char* name, const char* expected) {
    if (row->getter == nullptr) return fail(STATUS_FEATURE_NOT_AVAILABLE);
    uint32_t applies = 0;
    if (feature_testRow(row, &applies) != STATUS_SUCCESS) return fail(STATUS_INTERNAL);
    if (!applies) return fail(STATUS_FEATURE_NOT_AVAILABLE);
    feature_clearValue();
    StatusCode s = row->getter(feature_value(), FEATURE_VALUE_SIZE);
    feature_value()[FEATURE_VALUE_SIZE - 1] = 0;
    if (s != STATUS_SUCCESS) {
        messaging_printDebug(nullptr,
                             "Failed to retreive feature\"%s\" value. Continuing with value 'Unknown'",
                             name);
        s = value_string(feature_value(), FEATURE_VALUE_SIZE, STR_UNKNOWN);
        if (s != STATUS_SUCCESS) return fail(s);
    }
    messaging_printDebug(nullptr, "\"%s\" is feature.", name);
    return compareText(name, name, expected, feature_value());
}

// An NVAR setting: compared by the setting's own rules; the displayed text is what a
// difference shows, and an empty setting that shows "Disabled" matches "Disabled".
StatusCode compareNvar(const SettingDefinition& def, const char* name, const char* expected) {
    messaging_printDebug(nullptr, "\"%s\" is NVAR.", name);
    if (def.kind == SETTING_KIND_RAW_DUMP) return fail(STATUS_FEATURE_NOT_AVAILABLE);
    StatusCode s = ShowNvarValue(&def, SHOW_VALUE_ONLY);
    if (s != STATUS_SUCCESS) return s;
    SettingValue scratch{};
    s = nvar_compareWithText(&def, expected, &scratch, SETTING_SOURCE_FILE);
    if (s == STATUS_SUCCESS) return matched(name);
    if (scratch.byteCount == 0) {
        const char* disabled = getString(STR_DISABLED);
        if (strutils_compareNoCase(feature_value(), disabled) == 0 &&
            strutils_compareNoCase(expected, disabled) == 0)
            return matched(name);
        return fail(STATUS_VALUE_MISMATCH, name, feature_value());
    }
    return settingCompareFailed(s, name, feature_value());
}

// An ARB SVN usage by its plain name: the first applicable entry of that usage, in its printed
// form. false when the name is no usage or it has no such entry.
bool compareArbUsage(const char* name, const char* expected, StatusCode* result) {
    ArbSvnEntry entries[ARB_SVN_ENTRY_CAPACITY] = {};
    uint64_t count = 0;
    ArbUsageRow row{};
    if (!arbUsageEntries(name, entries, &count, &row)) return false;
    const uint64_t n = count < ARB_SVN_ENTRY_CAPACITY ? count : ARB_SVN_ENTRY_CAPACITY;
    const ArbSvnEntry* entry = nullptr;
    for (uint64_t i = 0; i < n && entry == nullptr; ++i)
        if (arbsvn_usage(entries[i]) == row.usage && !arbsvn_notApplicable(entries[i]))
            entry = &entries[i];
    if (entry == nullptr) return false;
    const int executing = arbsvn_executingSvn(*entry);
    const int minimum = arbsvn_minimumSvn(*entry);
    if (value_compose(feature_value(), FEATURE_VALUE_SIZE, getString(STR_ARB_SVN), executing,
                      minimum) != STATUS_SUCCESS)
        return false;
    messaging_printDebug(nullptr, "\"%s\" is ARB SVN feature.", name);
    *result = compareText(name, name, expected, feature_value());
    return true;
}

// An FPF setting: a fuse value on a platform without SOC_CL as its display text, otherwise by
// the setting's own rules.
StatusCode compareFpfSetting(const char* name, const char* expected) {
    char rest[QUERY_NAME_LIMIT] = {};
    uint32_t index = 0;
    uint32_t source = 0;
    StatusCode s = findFpfSetting(name, rest, &index, &source);
    if (s != STATUS_SUCCESS) return s;
    messaging_printDebug(nullptr, "\"%s\" is FPF (\"%s\").", name, rest);

    if (source == SETTING_SOURCE_FUSE && platform_hasSocCl() == 0) {
        char text[SETTING_VALUE_TEXT_SIZE] = {};
        s = readFpfText(index, source, text, sizeof text);
        if (s != STATUS_SUCCESS) return fail(s);
        char label[QUERY_NAME_LIMIT] = {};
        fpfLabel(index, source, label);
        return compareText(name, label, expected, text);
    }

    SettingDefinition def{};
    if (nvar_findDefByName(rest, &def, SETTING_TABLE_FPF) != STATUS_SUCCESS)
        return fail(STATUS_FEATURE_NOT_AVAILABLE);
    SettingValue scratch{};
    s = nvar_compareWithText(&def, expected, &scratch, source);
    if (s == STATUS_SUCCESS) return matched(name);
    const StatusCode shown = ShowFpfValue(index, source, 0, 0);
    if (shown != STATUS_SUCCESS) return shown;
    return settingCompareFailed(s, name, feature_value());
}

}  // namespace

StatusCode ShowGroupChildren(uint32_t groupId, uint32_t* hasChildren) {
    if (hasChildren == nullptr) return STATUS_INTERNAL;
    *hasChildren = 0;
    print(STR_LINE_END);
    for (const FeatureRecord* row = feature_nextChild(groupId, nullptr); row != nullptr;
         row = feature_nextChild(groupId, row)) {
        *hasChildren = 1;
        const StatusCode s = DisplayFeatureRow(row);
        if (s != STATUS_SUCCESS) return s;
    }
    return STATUS_SUCCESS;
}

StatusCode QueryFeature(char* name) {
    if (name == nullptr) return fail(STATUS_INTERNAL);
    if (strlen(name) >= QUERY_NAME_LIMIT) return fail(STATUS_FEATURE_NOT_FOUND);
    StatusCode s = strutils_trim(nullptr, name, ' ', name, strlen(name));
    if (s == STATUS_SUCCESS) s = strutils_changeCase(nullptr, name, 1);
    if (s != STATUS_SUCCESS) return s;

    if (const FeatureRecord* row = feature_findByName(name)) return queryRow(row);
    if (FindIupVersion(name, SHOW_NAME_VALUE) == STATUS_SUCCESS) return STATUS_SUCCESS;
    if (FindBristelEvent(name) == STATUS_SUCCESS) return STATUS_SUCCESS;
    if (queryArbUsage(name)) return STATUS_SUCCESS;
    SettingDefinition def{};
    if (nvar_findDefByName(name, &def, SETTING_TABLE_NVAR) == STATUS_SUCCESS &&
        (def.listingMask & SETTING_LISTED))
        return ShowNvarValue(&def, SHOW_NAME_VALUE);
    return queryFpfSetting(name);
}

StatusCode CompareFeatureValue(char* name, const char* expected) {
    if (name == nullptr || expected == nullptr) return fail(STATUS_INTERNAL);
    StatusCode s = strutils_trim(nullptr, name, ' ', name, strlen(name));
    if (s != STATUS_SUCCESS) return s;

    if (const FeatureRecord* row = feature_findByName(name)) return compareRow(row, name, expected);

    // An IUP the engine does not report leaves the buffer empty, and the empty text is compared.
    feature_clearValue();
    if (FindIupVersion(name, SHOW_VALUE_ONLY) == STATUS_SUCCESS) {
        messaging_printDebug(nullptr, "\"%s\" is IUP feature.", name);
        return compareText(name, name, expected, feature_value());
    }

    SettingDefinition def{};
    if (nvar_findDefByName(name, &def, SETTING_TABLE_NVAR) == STATUS_SUCCESS &&
        (def.listingMask & SETTING_LISTED))
        return compareNvar(def, name, expected);

    // No ARB usage or FPF name is this long: a name that does not fit ends the compare.
    char copy[QUERY_NAME_LIMIT] = {};
    s = strutils_copy(nullptr, copy, sizeof copy, name);
    if (s != STATUS_SUCCESS) return s;
    StatusCode result = STATUS_SUCCESS;
    if (compareArbUsage(name, expected, &result)) return result;

    return compareFpfSetting(name, expected);
}
