// The full report and the one line formatter that prints every report line.
#pragma once

#include <cstdint>

#include "features/feature_table.h"
#include "foundation/types.h"

// The value buffer: getters, setting displays and lists write one value's text into it for
// the line formatter and the compare.
inline constexpr uint32_t FEATURE_VALUE_SIZE = 4096;
// The value buffer, FEATURE_VALUE_SIZE characters.
char* feature_value();
// Clears the whole value buffer.
void feature_clearValue();

// The -VERBOSE and -TIMER switches as the report and its lines use them.
void feature_setReportOptions(uint32_t verbose, uint32_t timer);

// A record for one line printed outside the table's rows: no name, getter or masks.
FeatureRecord feature_lineRecord(uint32_t id, uint32_t kind, uint32_t parentId);

// Prints the whole feature table in order; 0, or 3 when any row failed.
StatusCode DisplayAllFeatures();

// Prints one table row as the report does: its masks tested, its NVAR group, FPF table or
// getter run and its line printed. 0, or 3 for a mask overlap (error 3 shown) or a failed NVAR
// group or FPF table. A getter failure shows "Unknown" and is not a failure of the row.
StatusCode DisplayFeatureRow(const FeatureRecord* row);

// Prints one line in the layout of the record's kind. name null: the row's display name
// (for a record with id 323 or more the trimmed name of FPF definition id - 323).
void DisplayFeatureLine(const FeatureRecord* row, const char* value, const char* name);
