/*
 * Builds the help menu and the example screen from the registered option tables and prints them
 * through the message catalogue. Both skip options with an empty description; a row's visibility
 * hook can hide it as well, which IsVisible decides. Column widths are worked out before anything
 * is printed, so the width functions have to match what the printing functions write. Printing the
 * head, note and example rows moves the pointers in the shared registration to the end of each
 * list, so those rows appear once per registration.
 */
#include "app/help_screens.h"

#include <cstring>

#include "app/cmdline_parser.h"
#include "foundation/catalogue.h"
#include "foundation/messaging.h"

namespace {

// String-table entries of the two screens.
constexpr uint32_t STR_EXAMPLES_FIRST = 0;
constexpr uint32_t STR_EXAMPLES_LAST = 1;
constexpr uint32_t STR_EXAMPLES_EXP_WORDS = 2;
constexpr uint32_t STR_SEQUENCES_HEADING = 3;
constexpr uint32_t STR_SEQUENCES_NONE = 4;
constexpr uint32_t STR_SEQUENCES_CLOSING = 5;
constexpr uint32_t STR_SEQUENCE_NUMBER = 855;
constexpr uint32_t STR_SEQUENCE_BREAK = 856;
constexpr uint32_t STR_OPEN_BRACKET = 857;
constexpr uint32_t STR_DASH_NAMES = 858;
constexpr uint32_t STR_PROGRAM_NAME = 861;
constexpr uint32_t STR_USAGE_BREAK = 862;
constexpr uint32_t STR_USAGE_OPTION = 863;

// Status 38: "The following Parameter is not a valid option: %s."

constexpr size_t kHelpRowSize = 255;
constexpr uint32_t kScreenColumns = 80;
// A listed sequence's lines start with " %2d. " or the five blanks of a continuation.
constexpr uint32_t kSequenceIndent = 5;

// The text is an argument to the STR_TEXT entry, not a format of its own.
void printText(const char* text) { messaging_printMessage(nullptr, MSG_NORMAL, STR_TEXT, text); }

// This affects the screens only; the parser matches such options like all others.
bool isHidden(const ParameterDef& row) { return !row.description || row.description[0] == '\0'; }

// The row's sub-parameter, or null.
const SubParameterDef* subParameterOf(const ParameterDef& row) {
    const ParserRegistration& reg = parser_registration();
    // Index 0 is the sentinel row and stands for "no value". Otherwise the first row of the chain
    // represents the whole chain.
    if (row.subParameterIndex == 0 || !reg.subParameters) return nullptr;
    return &reg.subParameters[row.subParameterIndex];
}

const char* placeholderOf(const ParameterDef& row) {
    const SubParameterDef* sub = subParameterOf(row);
    return sub && sub->placeholder ? sub->placeholder : "";
}

// Takes the pointer by reference and leaves it at the empty row, so a second call with the same
// list prints nothing.
void printRows(const TextRow*& rows) {
    if (!rows) return;
    while ((*rows)[0] != '\0') {
        printText(*rows);
        ++rows;
    }
}

// Column at which every description starts: the widest "names placeholder" plus three.
uint32_t helpColumnWidth(ParameterDef* table, uint32_t end) {
    uint32_t width = 0;
    for (uint32_t i = 1; i < end; ++i) {
        ParameterDef& row = table[i];
        // Rows hidden by their hook don't widen the column, but rows with an empty description
        // still count.
        if ((row.visibilityFlags & VISIBILITY_HOOK) && row.visibilityHook && !IsVisible(&row))
            continue;
        // The three extra columns are the dash, the blank before the placeholder and the blank
        // before the description. VERBOSE with "[filename]" gives 7 + 10 + 3 = 20, the widest row
        // of the tool's table.
        uint32_t w = static_cast<uint32_t>(std::strlen(row.names) + std::strlen(placeholderOf(row))) + 3;
        if (w > width) width = w;
    }
    return width;
}

// Appends text at *length into the row buffer; false when it does not fit.
bool appendToRow(char* row, size_t* length, const char* text, size_t count) {
    // One byte is kept for the NUL, so at most 254 characters fit. A text that doesn't fit is left
    // out whole and the row stays as it was.
    if (*length + count > kHelpRowSize - 1) return false;
    std::memcpy(row + *length, text, count);
    *length += count;
    row[*length] = '\0';
    return true;
}

bool composeHelpRow(char* row, const ParameterDef& param, uint32_t width) {
    size_t length = 0;
    row[0] = '\0';
    const char* placeholder = placeholderOf(param);
    if (!appendToRow(row, &length, "-", 1)) return false;
    if (!appendToRow(row, &length, param.names, std::strlen(param.names))) return false;
    if (placeholder[0] != '\0') {
        if (!appendToRow(row, &length, " ", 1)) return false;
        if (!appendToRow(row, &length, placeholder, std::strlen(placeholder))) return false;
    }
    // Pads to one short of the width; the blank after the loop fills the last column. At width 20,
    // "-PAGE" grows from 5 to 19 characters and its description starts at column 20, as does that
    // of "-VERBOSE [filename]", which needs no padding.
    while (length + 1 < width) {
        if (!appendToRow(row, &length, " ", 1)) return false;
    }
    if (!appendToRow(row, &length, " ", 1)) return false;
    if (!appendToRow(row, &length, param.description, std::strlen(param.description))) return false;
    return appendToRow(row, &length, " \n", 2);
}

// Width that a rule entry takes in a listed sequence.
uint32_t entryWidth(const RuleEntry& entry, const ParameterDef& param) {
    // Must agree with printEntry. The 3 covers the dash, the blank before a placeholder and the
    // closing blank; an optional entry adds 2 for its brackets. Optional VERBOSE takes 7 + 3 + 2 +
    // 10 = 22.
    uint32_t w = static_cast<uint32_t>(std::strlen(param.names)) + 3;
    if (!(entry.flags & RULE_REQUIRED)) w += 2;
    const SubParameterDef* sub = subParameterOf(param);
    if (sub) {
        const char* ph = sub->placeholder ? sub->placeholder : "";
        w += static_cast<uint32_t>(std::strlen(ph));
        // A placeholder that already starts with "[" gets no second pair of brackets, so it adds
        // nothing here.
        if (!(sub->flags & SUBPARAM_REQUIRED) && ph[0] != '[') w += 2;
    }
    return w;
}

void printEntry(const RuleEntry& entry, const ParameterDef& param) {
    bool optional = !(entry.flags & RULE_REQUIRED);
    if (optional) messaging_printMessage(nullptr, MSG_NORMAL, STR_OPEN_BRACKET);
    messaging_printMessage(nullptr, MSG_NORMAL, STR_DASH_NAMES, param.names);
    const SubParameterDef* sub = subParameterOf(param);
    if (sub) {
        const char* ph = sub->placeholder ? sub->placeholder : "";
        bool required = sub->flags & SUBPARAM_REQUIRED;
        bool bracketed = ph[0] == '[';
        // Brackets are added only to an optional value whose placeholder lacks them: "[filename]"
        // is printed as it stands.
        printText(required || bracketed ? " " : " [");
        printText(ph);
        if (!required && !bracketed) printText("]");
    }
    if (optional) printText("]");
    printText(" ");
}

bool sequenceHolds(const RuleSequence& seq, uint32_t parameter) {
    for (int e = 0; e < kRuleEntries && !(seq.entries[e].flags & RULE_END); ++e)
        if (seq.entries[e].parameter == parameter) return true;
    return false;
}

bool sequenceListed(const RuleSequence& seq, ParameterDef* table, uint32_t end,
                    const uint32_t* words, uint32_t wordCount) {
    // Every word asked for must occur in the sequence, whether required or optional. A hidden
    // option rules out every sequence, so asking for INTVER lists none.
    for (uint32_t i = 0; i < wordCount; ++i) {
        if (isHidden(table[words[i]])) return false;
        if (!sequenceHolds(seq, words[i])) return false;
    }
    for (int e = 0; e < kRuleEntries && !(seq.entries[e].flags & RULE_END); ++e) {
        const RuleEntry& entry = seq.entries[e];
        // This test comes before the table is indexed, and DisplayExample relies on it when it
        // indexes the table for the listed sequences.
        if (entry.parameter >= end) return false;
        ParameterDef& param = table[entry.parameter];
        // A hidden required option removes the sequence. A hidden optional one, such as TIMER in
        // sequence 3, only gets left out when the sequence is printed.
        if ((entry.flags & RULE_REQUIRED) && isHidden(param)) return false;
        if ((param.flags & PARAM_ASK_VISIBILITY) && !IsVisible(&param)) return false;
    }
    return true;
}

}  // namespace

uint32_t IsVisible(ParameterDef* row) {
    if (!row) return 0;
    if (!(row->visibilityFlags & VISIBILITY_HOOK) || !row->visibilityHook) return 1;
    // The decision is kept in the row's flags. VISIBILITY_DECIDED is not set here, so a hook that
    // leaves it clear is called again on each query.
    if (!(row->visibilityFlags & VISIBILITY_DECIDED))
        row->visibilityHook(0, &row->visibilityContext, row);
    // A failed hook shows the option rather than hiding it, whatever VISIBILITY_VISIBLE says.
    if (row->visibilityFlags & VISIBILITY_FAILED) {
        messaging_printDebug(nullptr, "Validation for parameter %s failed with status %s.\n",
                             row->names, row->visibilityStatus == 1 ? "1" : "Unknown");
        return 1;
    }
    return (row->visibilityFlags & VISIBILITY_VISIBLE) ? 1 : 0;
}

void DisplayHelpMenu() {
    ParserRegistration& reg = parser_registration();
    ParameterDef* table = reg.parameters;
    if (!table) return;
    uint32_t end = parser_parameterEndRow(table);
    uint32_t width = helpColumnWidth(table, end);

    printRows(reg.headRows);

    const char* program = reg.programName ? reg.programName : "";
    messaging_printMessage(nullptr, MSG_NORMAL, STR_PROGRAM_NAME, program);
    uint32_t nameWidth = static_cast<uint32_t>(std::strlen(program)) + 1;
    char indent[kHelpRowSize];
    // Continuation lines are indented by the smaller of the program name's width and the help
    // column, capped at 254 so that the NUL still fits in the buffer.
    uint32_t indentWidth = nameWidth < width ? nameWidth : width;
    if (indentWidth > kHelpRowSize - 1) indentWidth = kHelpRowSize - 1;
    std::memset(indent, ' ', indentWidth);
    indent[indentWidth] = '\0';
    uint32_t column = nameWidth;
    for (uint32_t i = 1; i < end; ++i) {
        ParameterDef& row = table[i];
        if (!IsVisible(&row) || isHidden(row)) continue;
        uint32_t w = static_cast<uint32_t>(std::strlen(row.names)) + 4;
        if (column + w + nameWidth >= kScreenColumns) {
            messaging_printMessage(nullptr, MSG_NORMAL, STR_USAGE_BREAK, indent);
            column = nameWidth;
        } else {
            column += w;
        }
        messaging_printMessage(nullptr, MSG_NORMAL, STR_USAGE_OPTION, row.names);
    }
    messaging_printMessage(nullptr, MSG_NORMAL, STR_BLANK_LINE);

    char text[kHelpRowSize];
    // Starting at the sentinel row is harmless, as its empty description makes isHidden skip it.
    for (uint32_t i = 0; i < end; ++i) {
        ParameterDef& row = table[i];
        if (isHidden(row) || !IsVisible(&row)) continue;
        // A row too long for the buffer ends the screen here, so later rows and the notes are not
        // printed.
        if (!composeHelpRow(text, row, width)) {
            messaging_printDebug(nullptr, "DisplayHelpMenu:: help row of %s is too long.\n",
                                 row.names);
            return;
        }
        printText(text);
    }

    printRows(reg.noteRows);
}

uint32_t DisplayExample(uint32_t argc, char** argv, RuleSequence* rules) {
    ParserRegistration& reg = parser_registration();
    if (!argv || !rules) {
        messaging_printDebug(nullptr, "DisplayExample:: missing argument.\n");
        return 0;
    }
    // A lone -EXP prints the fixed example texts and needs no option table; with more words the
    // screen is built from the rules.
    if (argc == 2) {
        messaging_printMessage(nullptr, MSG_NORMAL, STR_EXAMPLES_FIRST);
        printRows(reg.exampleRows);
        messaging_printMessage(nullptr, MSG_NORMAL, STR_EXAMPLES_EXP_WORDS);
        messaging_printMessage(nullptr, MSG_NORMAL, STR_EXAMPLES_LAST);
        return 1;
    }
    ParameterDef* table = reg.parameters;
    if (!table) return 0;
    uint32_t end = parser_parameterEndRow(table);

    messaging_printMessage(nullptr, MSG_NORMAL, STR_LINE_END);
    uint32_t words[kExampleWordRoom];
    uint32_t wordCount = 0;
    for (uint32_t a = 2; a < argc; ++a) {
        // 0 can mean "not found" because row 0 is the sentinel, which is also why the search
        // starts at 1.
        uint32_t found = 0;
        for (uint32_t i = 1; i < end && !found; ++i)
            if (CompareLinkedStrings(table[i].names, argv[a], 0) == 0) found = i;
        if (!found) {
            messaging_printMessage(nullptr, MSG_ERROR, STATUS_NOT_A_PARAMETER, argv[a]);
            return 0;
        }
        if (wordCount == kExampleWordRoom) {
            // The word list is full: the request is refused rather than cut.
            messaging_printDebug(nullptr, "DisplayExample:: more than %u words.\n",
                                 kExampleWordRoom);
            return 0;
        }
        words[wordCount++] = found;
    }

    uint32_t listed = 0;
    for (RuleSequence* seq = rules; !(seq->entries[0].flags & RULE_END); ++seq) {
        if (!sequenceListed(*seq, table, end, words, wordCount)) continue;
        if (listed == 0) messaging_printMessage(nullptr, MSG_NORMAL, STR_SEQUENCES_HEADING);
        ++listed;
        // Numbers the sequences as listed, not by id: asking for PAGE lists ids 3, 4, 5 and 7 as 1
        // to 4, because 8 requires the hidden INTVER.
        messaging_printMessage(nullptr, MSG_NORMAL, STR_SEQUENCE_NUMBER, static_cast<int>(listed));
        uint32_t column = kSequenceIndent;
        for (int e = 0; e < kRuleEntries && !(seq->entries[e].flags & RULE_END); ++e) {
            const RuleEntry& entry = seq->entries[e];
            const ParameterDef& param = table[entry.parameter];
            uint32_t w = entryWidth(entry, param);
            // Hidden options are skipped before the column is advanced, so they take no room on
            // the line.
            if (isHidden(param)) continue;
            if (column + w >= kScreenColumns) {
                messaging_printMessage(nullptr, MSG_NORMAL, STR_SEQUENCE_BREAK);
                column = kSequenceIndent;
            } else {
                column += w;
            }
            printEntry(entry, param);
        }
        messaging_printMessage(nullptr, MSG_NORMAL, STR_LINE_END);
    }
    // The 0 makes ParseCommandLine leave out CMDLINE_VALID, although the screen was shown.
    if (listed == 0) {
        messaging_printMessage(nullptr, MSG_NORMAL, STR_SEQUENCES_NONE);
        return 0;
    }
    messaging_printMessage(nullptr, MSG_NORMAL, STR_SEQUENCES_CLOSING);
    return 1;
}
