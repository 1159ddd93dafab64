// The single-feature query (-FEAT) and the feature value compare (-FEAT -VALUE): one name
// looked up as a feature row, an IUP version, a Bristel event, an ARB SVN usage, an NVAR or an
// FPF setting.
#pragma once

#include <cstdint>

#include "foundation/types.h"

// Names of this many characters or more are no feature, list entry or FPF name.
inline constexpr uint32_t QUERY_NAME_LIMIT = 70;

// Prints the feature of that name; trims and upper-cases the name in place. 3 without a name,
// 67 not found, 68 not available (both shown), or the status of what printed it.
StatusCode QueryFeature(char* name);

// Prints a blank line, then the direct children of the group as the report does; *hasChildren
// is 1 when the table holds any row of that parent. 0, or 3 as the report's rows give it.
StatusCode ShowGroupChildren(uint32_t groupId, uint32_t* hasChildren);

// Compares the firmware's value of the named feature with the expected text, ignoring case;
// trims the name in place. 0 match (success shown), 69 differ, 67, 68, 48 (shown), 40 for a
// long name that is no row, IUP or NVAR setting (not shown).
StatusCode CompareFeatureValue(char* name, const char* expected);
