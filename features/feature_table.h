// The feature table: one row per line or block of lines of the full report, in report order.
// The parent links form the tree that the single-feature query walks. Static data.
#pragma once

#include <cstdint>

#include "engine/platform_mask.h"
#include "features/getters.h"
#include "foundation/types.h"

// How a row, or a record built for one line, is printed.
enum FeatureKind : uint32_t {
    FEATURE_KIND_VALUE = 0,               // name in 49 columns and the value (child: 4 + 45)
    FEATURE_KIND_SUB_ITEM = 1,            // 8 blanks, name in 41 columns, value
    FEATURE_KIND_COLUMN_HEADING = 2,      // 49 blanks, then the name
    FEATURE_KIND_VERBOSE = 3,             // only with -VERBOSE, never wrapped
    FEATURE_KIND_FPF_CELL = 4,            // name in 49 columns, value in 12, no line end
    FEATURE_KIND_UEP_CELL = 5,            // value in 14 columns, no line end
    FEATURE_KIND_KAEL_FW_CELL = 6,        // as the UEP cell
    FEATURE_KIND_QUERY_ONLY = 7,          // never printed by the full report
    FEATURE_KIND_CAPABILITY = 8,          // child line; verbose-only when "NOT PRESENT"
    FEATURE_KIND_CAPABILITY_HIDDEN = 9,   // child line; left out when "NOT PRESENT"
    FEATURE_KIND_LIST = 10,               // the getter prints its own lines
    FEATURE_KIND_NOTHING = 11,
    FEATURE_KIND_INDENTED_VALUE = 12,     // 4 blanks, then as a value line
};

struct FeatureRecord {
    uint32_t id;
    StringId nameId;       // display name in the string table
    FeatureGetter getter;  // null for headings, blank rows, NVAR group rows and the FPF table
    PlatformAttributeMask excluded;
    PlatformAttributeMask required;
    uint32_t kind;         // FeatureKind
    uint32_t parentId;     // id of the group row; 0 at the top level
};

// Ids with a fixed meaning.
inline constexpr uint32_t FEATURE_ID_NVAR_GROUP = 92;    // lists the NVARs of the parent's group
inline constexpr uint32_t FEATURE_ID_FPF_TABLE = 282;
inline constexpr uint32_t FEATURE_ID_FPF_FIRST = 323;    // line records: FPF definition id - 323

inline constexpr StringId FEATURE_NAME_EMPTY = 622;  // name of blank, list and NVAR group rows

extern const FeatureRecord FeatureTable[];
extern const uint32_t FeatureTableCount;  // 186

// Display name of a row (the string-table entry of its nameId).
const char* feature_name(const FeatureRecord* row);

// The first row whose display name equals name ignoring case; null when none (or no name).
const FeatureRecord* feature_findByName(const char* name);
// The first row with that id; null when none.
const FeatureRecord* feature_findById(uint32_t id);
// The next row after `after` (null: from the start) whose parentId is groupId; null at the end.
const FeatureRecord* feature_nextChild(uint32_t groupId, const FeatureRecord* after);

// Applicability of a row on this platform: 0 with *applies set (1: every required bit set and
// no excluded bit set); 3 when the row's two masks share a bit or an argument is missing.
StatusCode feature_testRow(const FeatureRecord* row, uint32_t* applies);
