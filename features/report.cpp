// The full report: the feature table printed row by row, every line through one formatter.
#include "features/report.h"

#include <cstring>

#include "engine/platform_attributes.h"
#include "features/settings_display.h"
#include "foundation/catalogue.h"
#include "foundation/memutils.h"
#include "foundation/messaging.h"
#include "foundation/strutils.h"

namespace {

// Shared scratch text for one value at a time: it is cleared, filled by a getter or a list, then
// printed, and the next value reuses it. The pointer from feature_value() shows whatever was
// written last, so copy the text before showing another value.
char g_featureValue[FEATURE_VALUE_SIZE];

constexpr uint32_t STR_CHILD_LINE = 24;          // "    %-45s%s\n"
constexpr uint32_t STR_VALUE_LINE = 338;         // "%-49s%s\n"
constexpr uint32_t STR_LABEL_COLUMN = 339;       // "%-49s"
constexpr uint32_t STR_FPF_CELL = 340;           // "%-49s%-12s"
constexpr uint32_t STR_UEP_CELL = 341;           // "%-14s"
constexpr uint32_t STR_TIMER = 828;              // "[%f]\n"
constexpr uint32_t STR_SUB_ITEM = 829;           // "%-8s%-41s%s\n"
constexpr uint32_t STR_CAPABILITY_LINE = 1043;   // "    %-45s%s\n"

// Long top-level values wrap in chunks of 96 characters; each further chunk starts at
// column 45, after these blanks.
constexpr int kWrapWidth = 96;
constexpr char kContinuationPad[] = "                                             ";
static_assert(sizeof kContinuationPad - 1 == 45);

// Trimmed FPF names: 69 characters of room, so that the terminator always fits.
constexpr size_t kFpfLabelSize = 70;
// Larger than the label, so that surrounding blanks can be trimmed off before the shorter limit
// applies.
constexpr size_t kFpfNameSize = 128;

// Gates the FEATURE_KIND_VERBOSE rows in DisplayFeatureRow only; a record of that kind given
// straight to DisplayFeatureLine prints regardless.
uint32_t g_verbose = 0;
uint32_t g_timer = 0;

template <typename... A>
void print(uint32_t id, const A&... args) {
    messaging_printMessage(nullptr, MSG_NORMAL, id, args...);
}

// The label of an FPF line record: the definition's name without surrounding blanks, or the
// empty text past the FPF table.
StatusCode fpfLabel(uint32_t index, char (&label)[kFpfLabelSize]) {
    label[0] = 0;
    const char* name = FpfDefinitionName(index);
    if (!name) return 0;
    char copy[kFpfNameSize] = {};
    StatusCode s = strutils_copy(nullptr, copy, sizeof copy, name);
    if (s != 0) return s;
    return strutils_trim(nullptr, copy, ' ', label, kFpfLabelSize - 1);
}

// An absent capability is recognised by its text and not by a status, so this comparison has to
// stay in step with the text the getters write.
bool isNotPresent(const char* value) {
    return strutils_compareNoCase(value, getString(STR_NOT_PRESENT_UPPER)) == 0;
}

// FEATURE_KIND_UEP_CELL is left out because it continues the line begun by the fuse cell, and the
// line end in the timer text would split that line.
bool wantsTimerLine(uint32_t kind) {
    return kind == FEATURE_KIND_VALUE || kind == FEATURE_KIND_COLUMN_HEADING ||
           kind == FEATURE_KIND_FPF_CELL || kind == FEATURE_KIND_CAPABILITY ||
           kind == FEATURE_KIND_LIST;
}

// A row is laid out as a child when it has a parent, or when it has neither name nor getter. Only
// top-level values wrap; a long child value goes out in one piece.
void printValueLine(const FeatureRecord* row, const char* label, const char* value) {
    const bool blankRow = row->nameId == FEATURE_NAME_EMPTY && !row->getter;
    if (row->parentId != 0 || blankRow) {
        print(STR_CHILD_LINE, label, value);
        return;
    }
    const size_t length = strlen(value);
    if (length < static_cast<size_t>(kWrapWidth)) {
        print(STR_VALUE_LINE, label, value);
        return;
    }
    print(STR_LABEL_COLUMN, label);
    print(STR_CHUNK, kWrapWidth, value);
    // The first chunk stands beside the label, so the loop starts at 96. A value of 200 characters
    // gives chunks at 0, 96 and 192, the last one 8 long; one of exactly 96 never enters the loop.
    for (size_t at = kWrapWidth; at < length; at += kWrapWidth) {
        print(STR_TEXT, kContinuationPad);
        print(STR_CHUNK, kWrapWidth, value + at);
    }
}

}  // namespace

char* feature_value() { return g_featureValue; }

// Clearing every byte means that a getter which writes nothing leaves an empty text and not the
// previous row's value.
void feature_clearValue() { memset(g_featureValue, 0, sizeof g_featureValue); }

void feature_setReportOptions(uint32_t verbose, uint32_t timer) {
    g_verbose = verbose;
    g_timer = timer;
}

// The name id stays zero, so a caller with an id below FEATURE_ID_FPF_FIRST passes its own label
// to DisplayFeatureLine.
FeatureRecord feature_lineRecord(uint32_t id, uint32_t kind, uint32_t parentId) {
    FeatureRecord record{};
    record.id = id;
    record.kind = kind;
    record.parentId = parentId;
    return record;
}

// Finds the label, prints the optional timer line, then picks the layout by kind. The cell kinds
// do not end their line: the fuse cell has to come first, the UEP cell after it, and the caller
// prints the line end.
void DisplayFeatureLine(const FeatureRecord* row, const char* value, const char* name) {
    if (!row) return;
    if (!value) value = "";
    char trimmed[kFpfLabelSize] = {};
    const char* label = name;
    if (!label) {
        // Ids from here on are positions in the FPF table: id 325 takes the name of definition 2.
        if (row->id >= FEATURE_ID_FPF_FIRST) {
            StatusCode s = fpfLabel(row->id - FEATURE_ID_FPF_FIRST, trimmed);
            if (s != 0) {
                messaging_printMessage(nullptr, MSG_ERROR, s);
                return;
            }
            label = trimmed;
        } else {
            label = getString(row->nameId);
        }
    }

    // Milliseconds become seconds, so a reading of 1500 prints as [1.500000] on a line above the
    // row.
    if (g_timer && wantsTimerLine(row->kind))
        print(STR_TIMER, static_cast<double>(timeutils_processMs()) / 1000.0);

    switch (row->kind) {
    case FEATURE_KIND_VALUE:
        printValueLine(row, label, value);
        break;
    case FEATURE_KIND_SUB_ITEM:
        print(STR_SUB_ITEM, "", label, value);
        break;
    // The heading belongs over the values, so the label goes into the value column behind a blank
    // name column, and the value is not printed.
    case FEATURE_KIND_COLUMN_HEADING:
        print(STR_VALUE_LINE, " ", label);
        break;
    case FEATURE_KIND_VERBOSE:
        print(STR_VALUE_LINE, label, value);
        break;
    case FEATURE_KIND_FPF_CELL:
        print(STR_FPF_CELL, label, value);
        break;
    case FEATURE_KIND_UEP_CELL:
    case FEATURE_KIND_KAEL_FW_CELL:
        print(STR_UEP_CELL, value);
        break;
    // An absent capability is still printed as a verbose message here, while the hidden kind below
    // drops it in every mode.
    case FEATURE_KIND_CAPABILITY:
        messaging_printMessage(nullptr, isNotPresent(value) ? MSG_VERBOSE : MSG_NORMAL,
                               STR_CAPABILITY_LINE, label, value);
        break;
    case FEATURE_KIND_CAPABILITY_HIDDEN:
        if (!isNotPresent(value)) print(STR_CAPABILITY_LINE, label, value);
        break;
    case FEATURE_KIND_INDENTED_VALUE:
        print(STR_INDENT);
        printValueLine(row, label, value);
        break;
    default:
        break;
    }
}

// The filters run before the getter, so a row that is masked out, verbose only or query only
// returns 0 without a value being fetched.
StatusCode DisplayFeatureRow(const FeatureRecord* row) {
    if (!row) return STATUS_INTERNAL;
    uint32_t applies = 0;
    if (feature_testRow(row, &applies) != 0) {
        messaging_printMessage(nullptr, MSG_ERROR, STATUS_INTERNAL);
        return STATUS_INTERNAL;
    }
    if (!applies) return 0;
    if (row->kind == FEATURE_KIND_VERBOSE && !g_verbose) return 0;
    if (row->kind == FEATURE_KIND_QUERY_ONLY) return 0;

    feature_clearValue();
    if (row->id == FEATURE_ID_NVAR_GROUP) return ListNvarGroup(row) != 0 ? STATUS_INTERNAL : 0;
    if (row->id == FEATURE_ID_FPF_TABLE) return DisplayFpfTable(row) != 0 ? STATUS_INTERNAL : 0;

    if (row->getter) {
        StatusCode s = row->getter(g_featureValue, FEATURE_VALUE_SIZE);
        // The line reads the value as text: it ends inside the buffer whatever the getter did.
        g_featureValue[FEATURE_VALUE_SIZE - 1] = 0;
        // A value that is not relevant drops the row silently, unlike a failure, which keeps the
        // row and shows it as unknown.
        if (s == STATUS_NOT_RELEVANT) return 0;
        if (s != 0) {
            DisplayFeatureLine(row, getString(STR_UNKNOWN), nullptr);
            messaging_printDebug(nullptr, "Failed to acquire feature \"%s\" value. Status %s (%d).\n",
                                 feature_name(row), getStatusMessage(s), s);
            return 0;
        }
    }
    // A list getter has already printed its entries, and the buffer may still hold the last of
    // them.
    if (row->kind != FEATURE_KIND_LIST) DisplayFeatureLine(row, g_featureValue, nullptr);
    return 0;
}

StatusCode DisplayAllFeatures() {
    StatusCode status = 0;
    for (uint32_t i = 0; i < FeatureTableCount; ++i) {
        const FeatureRecord* row = &FeatureTable[i];
        messaging_printDebug(nullptr, "Display feature %d\n", row->id);
        kaelcmd_noop();
        StatusCode s = DisplayFeatureRow(row);
        if (s != 0) {
            messaging_printDebug(nullptr,
                                 "Feature %d failed. Status %d. Expecting process exit status is failure",
                                 row->id, s);
            // A failed row does not stop the report. Rows return only 0 or 3, so the OR stays 3;
            // distinct codes would mix, as 67 | 68 gives 71.
            status |= s;
        }
    }
    return status;
}
