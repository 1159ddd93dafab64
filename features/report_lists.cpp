// The report's lists: IUP firmware versions from the partition list, ARB SVN entries by usage
// and the Bristel record's events, each entry one child line; and finding one entry by label.
#include "features/report_lists.h"

#include "features/getters.h"
#include "features/report.h"
#include "features/value_text.h"
#include "foundation/catalogue.h"
#include "foundation/memutils.h"
#include "foundation/messaging.h"
#include "foundation/strutils.h"

namespace {

constexpr StringId STR_IUP_LABEL = 365;          // "%s FW Version"
constexpr StringId STR_ARB_LABEL = 764;          // "    %s"
constexpr StringId STR_EVENT_LABEL = 974;        // "Bristel Event [%d]"
constexpr StringId STR_EVENT_VALUE = 975;        // "%s - %s"
constexpr StringId STR_SINCE_FAILURE = 1018;
constexpr StringId STR_SINCE_PRTC_RESET = 1019;
constexpr StringId STR_EVENT_SECONDS = 1021;     // "%u %s"
constexpr StringId STR_ARB_SVN_NOT_APPLICABLE = 1103;

// The rows the list lines stand under.
constexpr uint32_t FEATURE_ID_IUPS = 42;
constexpr uint32_t FEATURE_ID_FVC_SVNS = 141;
constexpr uint32_t FEATURE_ID_BRISTEL = 305;

constexpr size_t kLabelSize = 64;
constexpr size_t kTimeSize = 64;

// Carries over from event to event, so an event's time text depends on those shown before it in
// the process. Once it has left UTC, only reportlists_resetState brings UTC back.
uint32_t g_eventTimeMode = EVENT_TIME_UTC;

// The value buffer shown by mode under the given parent row.
void show(uint32_t parentId, const char* label, uint32_t mode) {
    // Any other mode prints nothing and leaves the text in the value buffer for the caller.
    if (mode == SHOW_REPORT_LINE) {
        // The non-zero parent id is what selects the indented child layout in the formatter. The
        // id can stay 0 because the label is passed in.
        const FeatureRecord line = feature_lineRecord(0, FEATURE_KIND_VALUE, parentId);
        DisplayFeatureLine(&line, feature_value(), label);
    } else if (mode == SHOW_NAME_VALUE) {
        messaging_printMessage(nullptr, MSG_NORMAL, STR_NAME_VALUE, label, feature_value());
    }
}

// The listing and the lookup both build their label here, so a name taken from the report finds
// its entry again: "PMC" becomes "PMC FW Version".
StatusCode iupLabel(const char* name, char (&label)[kLabelSize]) {
    return value_compose(label, kLabelSize, getString(STR_IUP_LABEL), name);
}

// The index is the event's position in the record, counted from 0, so the first event is "Bristel
// Event [0]".
StatusCode eventLabel(uint32_t index, char (&label)[kLabelSize]) {
    return value_compose(label, kLabelSize, getString(STR_EVENT_LABEL), index);
}

StatusCode getPartitions(PartitionInfo (&records)[IUP_PARTITION_CAPACITY], uint32_t* count) {
    *count = 0;
    StatusCode s = hci_getPartitionInfo(records, IUP_PARTITION_CAPACITY, count, 0);
    // The count is limited before the status goes back, so no loop over the records can run past
    // the array, whatever number was reported.
    if (*count > IUP_PARTITION_CAPACITY) *count = IUP_PARTITION_CAPACITY;
    return s;
}

// Null for a type that is not in the table; ShowBristelEvent then uses the invalid-event name and
// leaves the time mode alone.
const BristelEventType* eventType(uint8_t type) {
    for (uint32_t i = 0; i < BristelEventTypeCount; ++i)
        if (BristelEventTypes[i].type == type) return &BristelEventTypes[i];
    return nullptr;
}

// The log start plus the event's seconds as UTC, "%FT%H:%MZ"; 3 when nothing comes out.
StatusCode utcText(uint64_t seconds, char (&text)[kTimeSize]) {
    // A result of 0 from the formatter means that no text was written, and it is turned into an
    // error so that no empty time is shown.
    if (timeutils_formatUtc(text, kTimeSize, getString(STR_UTC_TIME),
                            static_cast<int64_t>(seconds)) == 0)
        return STATUS_INTERNAL;
    return STATUS_SUCCESS;
}

// The event's time text by the event time mode; "Unknown" steps the mode on to the seconds
// since the event that set it.
StatusCode eventTime(uint32_t seconds, uint32_t logStartTime, char (&text)[kTimeSize]) {
    // The two AT modes last for a single event. A PRTC reset shows "Unknown" and moves the mode
    // from 1 to 3, so a following event with 40 seconds reads "40 Seconds since PRTC Reset event".
    switch (g_eventTimeMode) {
        case EVENT_TIME_UTC:
            // Widened before the addition, so that a late start time plus the seconds cannot wrap
            // at 32 bits: 4294967295 + 1 stays 4294967296.
            return utcText(uint64_t{logStartTime} + seconds, text);
        case EVENT_TIME_AT_PRTC_RESET:
            g_eventTimeMode = EVENT_TIME_SINCE_PRTC_RESET;
            return value_string(text, kTimeSize, STR_UNKNOWN);
        case EVENT_TIME_AT_FAILURE:
            g_eventTimeMode = EVENT_TIME_SINCE_FAILURE;
            return value_string(text, kTimeSize, STR_UNKNOWN);
        case EVENT_TIME_SINCE_PRTC_RESET:
            return value_compose(text, kTimeSize, getString(STR_EVENT_SECONDS), seconds,
                                 getString(STR_SINCE_PRTC_RESET));
        case EVENT_TIME_SINCE_FAILURE:
            return value_compose(text, kTimeSize, getString(STR_EVENT_SECONDS), seconds,
                                 getString(STR_SINCE_FAILURE));
        default:
            return STATUS_INTERNAL;
    }
}

}  // namespace

uint32_t reportlists_eventTimeMode() { return g_eventTimeMode; }

void reportlists_resetState() { g_eventTimeMode = EVENT_TIME_UTC; }

// Works on a partition list fetched by the caller, so one query serves the whole listing. When no
// record has the tag, the value buffer keeps its earlier text although the status is 0; a caller
// that reads the buffer afterwards has to clear it first.
StatusCode ShowIupVersion(uint32_t tag, const PartitionInfo* records, uint32_t count,
                          const char* name, uint32_t mode) {
    if (records == nullptr || name == nullptr) return STATUS_INTERNAL;
    const PartitionInfo* record = nullptr;
    for (uint32_t i = 0; i < count && record == nullptr; ++i)
        if (records[i].tag == tag) record = &records[i];
    if (record == nullptr) return STATUS_SUCCESS;

    feature_clearValue();
    const PartitionVersion v = record->version;
    // Copied out as plain 32-bit numbers, so the format arguments do not depend on the field
    // widths of the record.
    const uint32_t major = v.major, minor = v.minor, hotfix = v.hotfix, build = v.build;
    StatusCode s = value_compose(feature_value(), FEATURE_VALUE_SIZE,
                                 getString(STR_VERSION_PADDED), major, minor, hotfix, build);
    char label[kLabelSize] = {};
    // Nothing is shown until both the value and the label have been composed, so a failure leaves
    // no half-finished line.
    if (s == STATUS_SUCCESS) s = iupLabel(name, label);
    if (s != STATUS_SUCCESS) return s;
    show(FEATURE_ID_IUPS, label, mode);
    return STATUS_SUCCESS;
}

// The getter's buffer arguments are unused, since each entry prints its own line through the value
// buffer. Lines come in the order of IupTagTable and not of the partition list, and a partition
// whose tag is not in the table is not shown.
StatusCode ListIupVersions(char*, uint32_t) {
    PartitionInfo records[IUP_PARTITION_CAPACITY] = {};
    uint32_t count = 0;
    StatusCode s = getPartitions(records, &count);
    if (s != STATUS_SUCCESS) return s;
    StatusCode result = STATUS_SUCCESS;
    for (uint32_t i = 0; i < IupTagCount; ++i)
        result |= ShowIupVersion(IupTagTable[i].tag, records, count, IupTagTable[i].name,
                                 SHOW_REPORT_LINE);
    return result;
}

// The label is matched against the tag table first and the partition is looked up second. A known
// label whose partition is not in the list therefore gives 0 with nothing shown, and 67 is kept
// for labels that no table row produces.
StatusCode FindIupVersion(const char* name, uint32_t mode) {
    if (name == nullptr) return STATUS_INTERNAL;
    PartitionInfo records[IUP_PARTITION_CAPACITY] = {};
    uint32_t count = 0;
    StatusCode s = getPartitions(records, &count);
    if (s != STATUS_SUCCESS) return s;
    for (uint32_t i = 0; i < IupTagCount; ++i) {
        char label[kLabelSize] = {};
        if (iupLabel(IupTagTable[i].name, label) == STATUS_SUCCESS &&
            strutils_compareNoCase(label, name) == 0)
            return ShowIupVersion(IupTagTable[i].tag, records, count, IupTagTable[i].name, mode);
    }
    return STATUS_FEATURE_NOT_FOUND;
}

StatusCode ShowArbSvnEntry(const ArbUsageRow* row, const ArbSvnEntry* entries, uint64_t count,
                           uint32_t mode) {
    if (row == nullptr || entries == nullptr) return STATUS_INTERNAL;
    // A count above the capacity is cut to it: 15 reported entries are searched as 11.
    const uint64_t n = count < ARB_SVN_ENTRY_CAPACITY ? count : ARB_SVN_ENTRY_CAPACITY;
    const ArbSvnEntry* entry = nullptr;
    for (uint64_t i = 0; i < n && entry == nullptr; ++i)
        if (arbsvn_usage(entries[i]) == row->usage) entry = &entries[i];
    if (entry == nullptr) return STATUS_SUCCESS;

    feature_clearValue();
    char label[kLabelSize] = {};
    StatusCode s = value_compose(label, kLabelSize, getString(STR_ARB_LABEL), row->name);
    const int executing = arbsvn_executingSvn(*entry);
    const int minimum = arbsvn_minimumSvn(*entry);
    // An entry marked not applicable has no minimum to show, so its text takes the executing SVN
    // alone; the other format takes both numbers.
    if (s == STATUS_SUCCESS)
        s = arbsvn_notApplicable(*entry)
                ? value_compose(feature_value(), FEATURE_VALUE_SIZE,
                                getString(STR_ARB_SVN_NOT_APPLICABLE), executing)
                : value_compose(feature_value(), FEATURE_VALUE_SIZE, getString(STR_ARB_SVN),
                                executing, minimum);
    if (s != STATUS_SUCCESS) return s;
    show(FEATURE_ID_FVC_SVNS, label, mode);
    return STATUS_SUCCESS;
}

// Fetches the entries of all usages once and then picks one per usage row. The output follows
// ArbUsageTable; a usage without an entry prints nothing, and a second entry of the same usage is
// not listed.
StatusCode ListArbSvnEntries(char*, uint32_t) {
    ArbSvnEntry entries[ARB_SVN_ENTRY_CAPACITY] = {};
    uint64_t count = 0;
    StatusCode s = mca_getArbSvnEntries(entries, ARB_SVN_ENTRY_CAPACITY, &count, ARBSVN_ALL_USAGES);
    if (s != STATUS_SUCCESS) return s;
    StatusCode result = STATUS_SUCCESS;
    for (uint64_t i = 0; i < ArbUsageCount; ++i)
        result |= ShowArbSvnEntry(&ArbUsageTable[i], entries, count, SHOW_REPORT_LINE);
    return result;
}

// Builds the label, then the time, then the value. The value buffer is cleared only after the
// first two succeed, so their failure leaves its text untouched.
StatusCode ShowBristelEvent(const BristelEvent* event, uint32_t index, uint32_t logStartTime) {
    if (event == nullptr) return STATUS_INTERNAL;
    char label[kLabelSize] = {};
    StatusCode s = eventLabel(index, label);
    if (s != STATUS_SUCCESS) return s;

    const BristelEventType* type = eventType(event->type);
    const StringId name = type != nullptr ? type->name : BRISTEL_INVALID_EVENT_NAME;
    // Has to happen before eventTime, so that the reset or failure event itself shows "Unknown".
    // Types with mode 0 do not put the mode back, which keeps later events counted from the last
    // reset or failure.
    if (type != nullptr && type->timeMode != EVENT_TIME_UTC) g_eventTimeMode = type->timeMode;
    char time[kTimeSize] = {};
    s = eventTime(event->seconds, logStartTime, time);
    if (s != STATUS_SUCCESS) return s;

    feature_clearValue();
    s = value_compose(feature_value(), FEATURE_VALUE_SIZE, getString(STR_EVENT_VALUE),
                      getString(name), time);
    if (s != STATUS_SUCCESS) return s;
    show(FEATURE_ID_BRISTEL, label, SHOW_REPORT_LINE);
    return STATUS_SUCCESS;
}

// The events have to be shown in record order, because each one can change how the times of those
// after it are written.
StatusCode ListBristelEvents(char*, uint32_t) {
    BristelRecord record{};
    uint64_t received = 0;
    StatusCode s = bristel_getRecord(&record, &received);
    if (s != STATUS_SUCCESS) return s;
    StatusCode result = STATUS_SUCCESS;
    const uint32_t count = bristel_listedEvents(&record, received);
    // One failed event does not end the list; its status is merged into the result and the
    // following events are still shown.
    for (uint32_t i = 0; i < count; ++i)
        result |= ShowBristelEvent(&record.events[i], i, record.data.logStartTime);
    return result;
}

// Only the matching event is shown; the ones before it are not replayed. Its time follows its own
// type and the mode left by events already shown in this process.
StatusCode FindBristelEvent(const char* name) {
    if (name == nullptr) return STATUS_INTERNAL;
    BristelRecord record{};
    uint64_t received = 0;
    StatusCode s = bristel_getRecord(&record, &received);
    if (s != STATUS_SUCCESS) return s;
    const uint32_t count = bristel_listedEvents(&record, received);
    for (uint32_t i = 0; i < count; ++i) {
        char label[kLabelSize] = {};
        if (eventLabel(i, label) == STATUS_SUCCESS && strutils_compareNoCase(label, name) == 0)
            return ShowBristelEvent(&record.events[i], i, record.data.logStartTime);
    }
    return STATUS_FEATURE_NOT_FOUND;
}
