// Setting definitions: lookups by display name and by key, the predicates over one
// definition and the listing of supported settings.
#include "engine/settings.h"

#include "engine/caps.h"
#include "foundation/catalogue.h"
#include "foundation/memutils.h"
#include "foundation/messaging.h"
#include "foundation/strutils.h"

namespace {

constexpr StringId kStrFpfListHeader = 22;   // " FPF Name \n -----...\n"
constexpr StringId kStrNvarListHeader = 23;  // "\nSupported Variables:\n..."
constexpr StringId kStrCertificateNote = 478;

// A borrowed view: rows points at the definition table itself, so nothing here is freed and
// pointers into a row outlive the view.
struct TableView {
    const SettingDefinition* rows;
    uint32_t count;
};

TableView fpfTable() { return {FpfDefinitions, FpfDefinitionCount}; }
TableView nvarTable() { return {NvarDefinitions, NvarDefinitionCount}; }

// The tables a selector names, in search order; count 0 for a selector outside 0 to 2.
uint32_t selectTables(uint32_t table, TableView out[2]) {
    switch (table) {
        case SETTING_TABLE_FPF: out[0] = fpfTable(); return 1;
        case SETTING_TABLE_NVAR: out[0] = nvarTable(); return 1;
        // FPF comes first, so a name or key present in both tables resolves to the FPF row.
        case SETTING_TABLE_BOTH: out[0] = fpfTable(); out[1] = nvarTable(); return 2;
        default: return 0;
    }
}

// Linear search that stops at the first match and copies the whole row into out. An unknown
// selector yields no tables, so it ends in the same status as a failed search; out is left
// unwritten in both cases.
template <typename Match>
StatusCode findDef(uint32_t table, SettingDefinition* out, Match matches) {
    TableView tables[2] = {};
    const uint32_t n = selectTables(table, tables);
    for (uint32_t t = 0; t < n; ++t) {
        for (uint32_t i = 0; i < tables[t].count; ++i) {
            if (matches(tables[t].rows[i])) {
                *out = tables[t].rows[i];
                return STATUS_SUCCESS;
            }
        }
    }
    return STATUS_INVALID_FILE_NAME;
}

// Folds A to Z only; other bytes, including those above 0x7F, pass through unchanged whatever the
// locale.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A row needs at least one listingMask bit in common with mask, so a mask of 0 keeps nothing. With
// restricted set, rows lacking the restricted flag drop out as well.
bool keptForListing(const SettingDefinition& def, int restricted, uint32_t mask) {
    if (restricted != 0 && (def.flags & SETTING_FLAG_RESTRICTED) == 0) return false;
    if ((def.flags & SETTING_FLAG_NEVER_LISTED) != 0) return false;
    return (def.listingMask & mask) != 0;
}

}  // namespace

StatusCode nvar_findDefByName(const char* name, SettingDefinition* out, uint32_t table) {
    if (name == nullptr || out == nullptr) return STATUS_INTERNAL;
    return findDef(table, out, [name](const SettingDefinition& d) {
        return strutils_compareNoCase(d.name, name) == 0;
    });
}

StatusCode nvar_findDefByKey(uint32_t fileId, uint32_t subId, SettingDefinition* out,
                             uint32_t table) {
    if (out == nullptr) return STATUS_INTERNAL;
    return findDef(table, out, [fileId, subId](const SettingDefinition& d) {
        return d.fileId == fileId && d.subId == subId;
    });
}

// Only entry 0 is tested: a definition whose first name is empty counts as having none, even if a
// later entry is filled.
int nvar_hasValueNames(const SettingDefinition* def) {
    return def != nullptr && def->enumNames[0][0] != '\0' ? 1 : 0;
}

int nvar_hasValueName(const SettingDefinition* def, uint32_t index) {
    if (def == nullptr || index >= SETTING_ENUM_COUNT) return 0;
    return def->enumNames[index][0] != '\0' ? 1 : 0;
}

// A definition flagged as sharing its file is never reported as partial, however its width and
// file size differ.
int nvar_isPartialValue(const SettingDefinition* def) {
    if (def == nullptr) return 0;
    return (def->flags & SETTING_FLAG_SHARED_FILE) == 0 && def->valueWidth != def->fileSize ? 1
                                                                                            : 0;
}

// A null name sorts before any other and equals another null, which gives the sort a total order.
int nvar_compareNames(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return (a == b) ? 0 : (a == nullptr ? -1 : 1);
    for (;; ++a, ++b) {
        const unsigned char x = static_cast<unsigned char>(lowerAscii(*a));
        const unsigned char y = static_cast<unsigned char>(lowerAscii(*b));
        // Letters compare in lower case, so an underscore (0x5F) sorts before them: "A_" precedes
        // "AB" because 0x5F is below 'b' (0x62). A prefix sorts first, since its terminator is the
        // smaller byte.
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

void nvar_sortByName(const char** names, uint32_t count) {
    if (names == nullptr) return;
    // Insertion sort: the lists are short and the order of equal names is kept.
    for (uint32_t i = 1; i < count; ++i) {
        const char* name = names[i];
        uint32_t j = i;
        // The strict comparison stops at an equal name, which keeps the sort stable: b, a, A
        // becomes a, b, A and then a, A, b.
        while (j > 0 && nvar_compareNames(names[j - 1], name) > 0) {
            names[j] = names[j - 1];
            --j;
        }
        names[j] = name;
    }
}

StatusCode nvar_listSupported(int restricted, uint32_t table, uint32_t mask) {
    if (table == SETTING_TABLE_BOTH) return STATUS_INTERNAL;
    const TableView view = (table == SETTING_TABLE_FPF) ? fpfTable() : nvarTable();

    // The extra slot keeps the request above zero bytes for an empty table. The array holds
    // pointers to names inside the table rows, so only the array itself is freed.
    const char** names =
        static_cast<const char**>(memutils_allocZeroed(sizeof(const char*) * (view.count + 1)));
    if (names == nullptr) return STATUS_NO_MEMORY;

    uint32_t kept = 0;
    for (uint32_t i = 0; i < view.count; ++i) {
        const SettingDefinition& def = view.rows[i];
        if (!keptForListing(def, restricted, mask)) continue;
        AttributeMatch match = {};
        const StatusCode s = platform_testMasks(&def.required, &def.excluded, &match);
        // One failed platform test abandons the listing; as the header is printed after this loop,
        // no partial list appears.
        if (s != STATUS_SUCCESS) {
            messaging_printMessage(nullptr, MSG_ERROR, s);
            memutils_free(names);
            return s;
        }
        if (platform_isApplicable(&match)) names[kept++] = def.name;
    }

    messaging_printMessage(nullptr, MSG_NORMAL,
                           table == SETTING_TABLE_FPF ? kStrFpfListHeader : kStrNvarListHeader);
    nvar_sortByName(names, kept);
    for (uint32_t i = 0; i < kept; ++i)
        messaging_printMessage(nullptr, MSG_NORMAL, STR_QUOTED_LINE, names[i]);
    // Freed before the segment query, so the error return below has nothing to release.
    memutils_free(names);

    if (table != SETTING_TABLE_NVAR) return STATUS_SUCCESS;
    uint32_t segment = 0;
    const StatusCode s = caps_getSkuSegment(&segment);
    // A failure here is returned even though the full list has already been printed.
    if (s != STATUS_SUCCESS) {
        messaging_printMessage(nullptr, MSG_ERROR, s);
        return s;
    }
    if (segment == CAPS_SEGMENT_CORPORATE)
        messaging_printMessage(nullptr, MSG_NORMAL, kStrCertificateNote);
    return STATUS_SUCCESS;
}

// Decides by file id alone, so settings that differ only in subId get the same answer.
int nvar_isCustomCertFile(uint32_t fileId) {
    return fileId == 108 || fileId == 109 || fileId == 110 ? 1 : 0;
}

StatusCode nvar_noop() { return STATUS_SUCCESS; }
