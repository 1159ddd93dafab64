/*
 * Matches argv against registered option tables and, on success, writes the values into the
 * caller's variables. The tables double as working state: ParseCommandLine sets presence marks and
 * word positions in them, VerifyRuleSequences marks the rule entries from those, and
 * UpdateGlobalContext reads both kinds of mark, so the three steps depend on their order.
 * RegisterParserTables has to run first, because the matching steps reach the tables through one
 * shared registration. Nothing here clears the marks, so a second parse over the same tables
 * starts with those of the first. Every rejected command line ends in the banner and the help
 * menu.
 */
#include "app/cmdline_parser.h"

#include <cstdlib>
#include <cstring>

#include "app/help_screens.h"
#include "app/tool_info.h"
#include "foundation/display.h"
#include "foundation/messaging.h"
#include "foundation/strutils.h"

namespace {

// Holds pointers only: the tables and texts stay the caller's and must outlive every parse and
// help screen.
ParserRegistration g_registration = {};

// Looks at the first character alone, so a lone "-" and a path such as "/tmp/x" count as prefixed
// too.
bool hasPrefix(const char* word) { return word && (word[0] == '-' || word[0] == '/'); }

// Up to 79 characters pass, which leaves room for the NUL in an 80-byte copy. strnlen stops at the
// limit, so an overlong text is not read to its end.
bool shorterThanLimit(const char* text) { return strnlen(text, kParserTextLimit) < kParserTextLimit; }

// The display for the parser's own screens: paging on, no copy file.
bool setUpParserDisplay() {
    ErrorRecord record{};
    return display_init(&record, "", 0, 1) == STATUS_SUCCESS;
}

// Starts at row 1 because row 0 is a sentinel that carries SUBPARAM_END as well. The table needs a
// second such row, or the search runs past it.
uint32_t subParameterEndRow(const SubParameterDef* table) {
    uint32_t i = 1;
    while (!(table[i].flags & SUBPARAM_END)) ++i;
    return i;
}

// The sub-parameter step of the matching: offers the words from position q on to the chain
// of the row. lastConsumed receives the last position taken (p itself when none).
bool VerifySubParameters(const ParameterDef& row, uint32_t p, uint32_t argc, char** argv,
                         uint32_t* lastConsumed) {
    SubParameterDef* table = g_registration.subParameters;
    *lastConsumed = p;
    if (!table) return false;
    SubParameterDef* first = &table[row.subParameterIndex];
    uint32_t q = p + 1;
    // The option is the last word, so it matches only if its first value may be missing: a final
    // -VERBOSE passes, a final -FEAT does not.
    if (q >= argc) return !(first->flags & SUBPARAM_REQUIRED);

    SubParameterDef* r = first;
    while (q < argc) {
        const char* w = argv[q];
        bool refused;
        // An optional open row would take any word, so a prefixed word that names an option is
        // held back: in "-VERBOSE -PAGE" the file name stays unset. A required open row has no
        // such exception and takes the next word whatever it is.
        if ((r->flags & SUBPARAM_OPEN) && !(r->flags & SUBPARAM_REQUIRED) && hasPrefix(w) &&
            isEntryFoundInParamlist(g_registration.parameters, w)) {
            refused = true;  // an option: left for the next position
        } else {
            refused = CompareSubParam(*r, w) != 0;
        }
        if (refused) break;
        // The mark and position stay in the registered table for UpdateGlobalContext. The mark
        // also makes CompareSubParam refuse this row if the same option comes again.
        r->flags |= SUBPARAM_PRESENT;
        r->wordPosition = static_cast<uint16_t>(q);
        ++q;
        // SUBPARAM_MULTIPLE means that the next row belongs to the same chain; a row without it is
        // the last.
        if (!(r->flags & SUBPARAM_MULTIPLE)) break;
        ++r;
    }
    *lastConsumed = q - 1;

    // Words that the chain refused are no error here, since the caller tries them as options next.
    // Only a required row that got no word makes the option fail.
    for (SubParameterDef* s = first;; ++s) {
        if ((s->flags & SUBPARAM_REQUIRED) && !(s->flags & SUBPARAM_PRESENT)) return false;
        if (!(s->flags & SUBPARAM_MULTIPLE)) break;
    }
    return true;
}

// The result carries no flags, not even CMDLINE_HELP, which sets a rejected line apart from a
// requested help screen. If the display can't be set up, nothing is printed but the result is the
// same.
CommandLineResult reject(const char* title) {
    if (setUpParserDisplay()) {
        PrintBanner(title);
        DisplayHelpMenu();
    }
    return cmdline_make(0, 0);
}

}  // namespace

ParserRegistration& parser_registration() { return g_registration; }

void parser_resetState() { g_registration = {}; }

void RegisterParserTables(ParameterDef* parameters, SubParameterDef* subParameters,
                          const char* programName, const TextRow* headRows,
                          const TextRow* noteRows, const TextRow* exampleRows) {
    g_registration = {parameters, subParameters, programName, headRows, noteRows, exampleRows};
}

uint32_t parser_parameterEndRow(const ParameterDef* table) {
    // Row 0 carries PARAM_END too, so a search from 0 would stop at once. For a table with twelve
    // options between its sentinels the result is 13, and valid option rows are 1 to 12.
    uint32_t i = 1;
    while (!(table[i].flags & PARAM_END)) ++i;
    return i;
}

// Splits a local copy, so the table text stays unchanged. With syntax "H|?" and input "?", the
// token "H" fails, "?" matches and the result is 0. Null, overlong and failed input give 1, the
// same as a mismatch.
uint32_t CompareLinkedStrings(const char* syntax, const char* input, uint32_t caseSensitive) {
    if (!syntax || !input) return 1;
    if (!shorterThanLimit(syntax) || !shorterThanLimit(input)) return 1;
    char copy[kParserTextLimit];
    ErrorRecord record{};
    if (strutils_copy(&record, copy, sizeof copy, syntax) != STATUS_SUCCESS) return 1;
    char* context = nullptr;
    char* token = nullptr;
    if (strutils_token(&record, &token, copy, " |", &context) != STATUS_SUCCESS) return 1;
    while (token) {
        // Only the value 1 asks for an exact comparison; any other value ignores case.
        bool equal = caseSensitive == 1 ? std::strcmp(token, input) == 0
                                        : strutils_compareNoCase(token, input) == 0;
        if (equal) return 0;
        if (strutils_token(&record, &token, nullptr, " |", &context) != STATUS_SUCCESS) return 1;
    }
    return 1;
}

uint32_t compareSyntaxString(const char* syntax, const FixedText* further, const char* input,
                             uint32_t caseSensitive) {
    if (!input || !shorterThanLimit(input)) return 1;
    if (syntax) {
        // An overlong syntax ends the comparison here, without trying the further texts. A null
        // syntax is allowed and leaves the decision to them.
        if (!shorterThanLimit(syntax)) return 1;
        if (CompareLinkedStrings(syntax, input, caseSensitive) == 0) return 0;
    }
    if (further) {
        // The list has no count, so an empty text must end it.
        for (const FixedText* t = further; (*t)[0] != '\0'; ++t)
            if (CompareLinkedStrings(*t, input, caseSensitive) == 0) return 0;
    }
    return 1;
}

// The result is the reverse of the compare functions: here 1 is a match. The prefix is dropped
// before comparing, so "-feat" and "/FEAT" both name FEAT unless the row is case-sensitive.
uint32_t CheckParamValid(const char* word, const char* names, const FixedText* further,
                         uint32_t caseSensitive) {
    if (!word || !names) return 0;
    if (!hasPrefix(word) || word[1] == '\0' || !shorterThanLimit(word)) return 0;
    return compareSyntaxString(names, further, word + 1, caseSensitive) == 0 ? 1 : 0;
}

uint32_t isEntryFoundInParamlist(const ParameterDef* table, const char* word) {
    // The empty word is refused before word + 1 is formed, which would point past its NUL. The
    // first character is skipped unchecked, so the caller has to test for a prefix.
    if (!table || !word || !shorterThanLimit(word) || word[0] == '\0') return 0;
    uint32_t end = parser_parameterEndRow(table);
    for (uint32_t i = 0; i < end; ++i) {
        uint32_t cs = (table[i].flags & PARAM_CASE_SENSITIVE) ? 1 : 0;
        if (CompareLinkedStrings(table[i].names, word + 1, cs) == 0) return 1;
    }
    return 0;
}

uint32_t CompareFixedEntry(const SubParameterDef& row, const char* word) {
    if (!row.values || !word || !shorterThanLimit(word)) return 1;
    uint32_t cs = (row.flags & SUBPARAM_CASE_SENSITIVE) ? 1 : 0;
    // Each value text may itself hold alternatives such as "on|yes". Since texts are split at
    // blanks, a word containing a blank matches none.
    for (const FixedText* t = static_cast<const FixedText*>(row.values); (*t)[0] != '\0'; ++t)
        if (CompareLinkedStrings(*t, word, cs) == 0) return 0;
    return 1;
}

uint32_t CompareRangeEntry(const SubParameterDef& row, const char* word) {
    if (!row.values || !word) return 1;
    if (!shorterThanLimit(word)) return 2;
    const char* digits = word;
    int base = 10;
    if (word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        digits = word + 2;
    }
    // A word without digits is no number.
    if (digits[0] == '\0') return 1;
    uint64_t value = 0;
    bool tooLarge = false;
    // The digits are converted by hand so that a bad character (1) and a number beyond 32 bits (2)
    // can be told apart.
    for (const char* c = digits; *c; ++c) {
        int d;
        if (*c >= '0' && *c <= '9') d = *c - '0';
        else if (base == 16 && *c >= 'a' && *c <= 'f') d = *c - 'a' + 10;
        else if (base == 16 && *c >= 'A' && *c <= 'F') d = *c - 'A' + 10;
        else return 1;
        // Once the value has passed 32 bits it is no longer updated, so the 64-bit sum can't wrap.
        // The remaining characters are still checked: "4294967296" gives 2, "4294967296x" gives 1.
        if (!tooLarge) {
            value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
            if (value > 0xFFFFFFFFull) tooLarge = true;
        }
    }
    if (tooLarge) return 2;
    // The largest value counts only when written in exactly ten characters: "4294967295" and
    // "0xFFFFFFFF" pass, "04294967295" gives 2.
    if (value == 0xFFFFFFFFull && std::strlen(word) != 10) return 2;

    const RangeRow* rows = static_cast<const RangeRow*>(row.values);
    for (const RangeRow* r = rows; r == rows || (r->flags & RANGE_CONTINUES); ++r) {
        // A reversed row ends the whole search with a refusal, even if later rows would accept the
        // value.
        if (r->minimum > r->maximum) return 1;
        if (value >= r->minimum && value <= r->maximum) return 0;
    }
    return 1;
}

// Reduces the detailed codes to accepted (0) or refused (1). The kinds are tried in the order
// fixed, range, open, and a row with none of these flags takes no word.
uint32_t CompareSubParam(SubParameterDef row, const char* word) {
    if (row.flags & SUBPARAM_PRESENT) return 1;
    if (row.flags & SUBPARAM_FIXED) return CompareFixedEntry(row, word) == 0 ? 0 : 1;
    if (row.flags & SUBPARAM_RANGE) return CompareRangeEntry(row, word) == 0 ? 0 : 1;
    if (row.flags & SUBPARAM_OPEN) return 0;
    return 1;
}

uint32_t VerifyRuleSequences(uint32_t* ruleId, uint32_t presentCount, ParameterDef* table,
                             RuleSequence* rules) {
    if (!ruleId || !table || !rules) return 1;
    uint32_t lastParameter = parser_parameterEndRow(table) - 1;
    uint32_t valid = 0;
    for (RuleSequence* row = rules; !(row->entries[0].flags & RULE_END); ++row) {
        uint32_t requiredCount = 0, requiredPresent = 0, presentInRow = 0;
        for (int e = 0; e < kRuleEntries && !(row->entries[e].flags & RULE_END); ++e) {
            RuleEntry& entry = row->entries[e];
            // A rule that points outside the option rows fails the whole check, not just its own
            // row. The test comes before the table is indexed.
            if (entry.parameter > lastParameter) return 1;
            bool present = table[entry.parameter].flags & PARAM_PRESENT;
            if (present) {
                // Marks are set in every row examined, including rows that turn out not to fit;
                // UpdateGlobalContext later reads only those of the chosen row.
                entry.flags |= RULE_PRESENT;
                ++presentInRow;
            }
            if (entry.flags & RULE_REQUIRED) {
                ++requiredCount;
                if (present) ++requiredPresent;
            }
        }
        // All required entries must be present and no given option may lie outside the row. For
        // "-feat x -page" presentCount is 2: sequence 4 has 1 of 1 required and 2 present, so it
        // fits; sequence 5 lacks VALUE; sequence 3 holds only PAGE. A repeated option counts twice
        // in presentCount but once here, so "-page -page" fits no row.
        if (requiredPresent == requiredCount && presentInRow == presentCount) {
            ++valid;
            *ruleId = row->id;
        }
    }
    messaging_printDebug(nullptr, "VerifyRuleSequences:: %u valid sequence(s).\n", valid);
    // Each fitting row overwrites ruleId, so the id means something only when the result is 0.
    return valid == 1 ? 0 : 1;
}

uint32_t UpdateGlobalEntry(const GlobalEntry* list, const char* word, uint32_t index,
                           uint32_t wordPosition, char** argv) {
    if (!list) return 1;
    // An empty list is valid and stores nothing.
    if (!list[0].target && !list[0].callback) return 0;
    uint32_t result = 0;
    for (const GlobalEntry* e = list;; ++e) {
        if (e != list && !(e->kind & GLOBAL_CONTINUES)) break;
        if (!e->target && !e->callback) break;
        uint32_t k = e->kind;
        if (k & GLOBAL_BOOL) {
            // A bit outside the variable, such as bit 8 of a one-byte target, is skipped without
            // an error, and the list goes on.
            if (e->bitOffset >= 8 * e->size) continue;
            if (e->size == 4) *static_cast<uint32_t*>(e->target) = 1u << e->bitOffset;
            else if (e->size == 2) *static_cast<uint16_t*>(e->target) = static_cast<uint16_t>(1u << e->bitOffset);
            else if (e->size == 1) *static_cast<uint8_t*>(e->target) = static_cast<uint8_t>(1u << e->bitOffset);
            else result = 1;
        } else if (k & GLOBAL_NUMBER) {
            if (!word) return 1;
            int hex = (word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) ? 1 : 0;
            // The word is checked in full before strtol, which would otherwise stop quietly at the
            // first bad character.
            if (!strutils_isNumber(word, hex, 0)) return 4;
            long value = std::strtol(word, nullptr, hex ? 16 : 10);
            if (e->size == 4) *static_cast<uint32_t*>(e->target) = static_cast<uint32_t>(value);
            else if (e->size == 2) *static_cast<uint16_t*>(e->target) = static_cast<uint16_t>(value);
            else if (e->size == 1) *static_cast<uint8_t*>(e->target) = static_cast<uint8_t>(value);
            else result = 1;
        } else if (k & GLOBAL_STRING) {
            if (!word) return 1;
            // The length plus NUL must stay below the capacity, so a 200-byte target takes at most
            // 198 characters. A longer word leaves the target unchanged and yields 3, but the
            // remaining entries are still processed.
            if (std::strlen(word) + 1 < e->size) {
                ErrorRecord record{};
                if (strutils_copy(&record, static_cast<char*>(e->target), e->size, word) != STATUS_SUCCESS)
                    return 1;
            } else {
                result = 3;
            }
        } else if (k & GLOBAL_FORCED_VALUE) {
            if (e->size == 4) *static_cast<uint32_t*>(e->target) = e->forcedValue;
            else if (e->size == 2) *static_cast<uint16_t*>(e->target) = static_cast<uint16_t>(e->forcedValue);
            else if (e->size == 1) *static_cast<uint8_t*>(e->target) = static_cast<uint8_t>(e->forcedValue);
        } else if (k & GLOBAL_FORCED_STRING) {
            ErrorRecord record{};
            if (strutils_copy(&record, static_cast<char*>(e->target), e->size, e->forcedString) != STATUS_SUCCESS)
                return 1;
        } else if (k & GLOBAL_ENUM) {
            // Stores the index the caller passed: the option's table row for an option's own list,
            // the first row of the chain for a sub-parameter's list.
            if (e->size == 4) *static_cast<uint32_t*>(e->target) = index;
            else if (e->size == 2) *static_cast<uint16_t*>(e->target) = static_cast<uint16_t>(index);
            else if (e->size == 1) *static_cast<uint8_t*>(e->target) = static_cast<uint8_t>(index);
        } else if (k & GLOBAL_CALLBACK) {
            // A missing or failing callback stops the list; entries handled before it have already
            // been stored.
            if (!e->callback || e->callback(wordPosition, argv) != 0) return 1;
        }
    }
    return result;
}

uint32_t UpdateGlobalContext(uint32_t ruleId, char** argv, ParameterDef* table,
                             RuleSequence* rules) {
    if (!table || !rules) return 1;
    RuleSequence* row = nullptr;
    for (RuleSequence* r = rules; !(r->entries[0].flags & RULE_END); ++r) {
        if (r->id == ruleId) {
            row = r;
            break;
        }
    }
    if (!row) return 1;
    SubParameterDef* subs = g_registration.subParameters;
    // A sub-parameter table is required even if no option in the sequence has a chain.
    if (!subs) return 1;
    uint32_t subRows = subParameterEndRow(subs);  // rows before the end row, sentinel included

    for (int e = 0; e < kRuleEntries && !(row->entries[e].flags & RULE_END); ++e) {
        const RuleEntry& entry = row->entries[e];
        // This mark comes from VerifyRuleSequences, so without that call nothing would be stored.
        if (!(entry.flags & RULE_PRESENT)) continue;
        ParameterDef& p = table[entry.parameter];
        // Any nonzero code, including 3 and 4, becomes 1 and ends the run. Values already written
        // are not undone.
        if (p.storage &&
            UpdateGlobalEntry(p.storage, argv[p.wordPosition], entry.parameter, p.wordPosition,
                              argv) != 0)
            return 1;
        if (p.subParameterIndex == 0) continue;
        if (p.subParameterIndex >= subRows) return 1;
        // Follows the chain that VerifySubParameters filled. For "-feat X" the option at argv[1]
        // has no storage of its own; chain row 1 holds word position 2, and X is copied from
        // there.
        for (uint32_t i = p.subParameterIndex; i < subRows; ++i) {
            SubParameterDef& s = subs[i];
            if ((s.flags & SUBPARAM_PRESENT) && s.storage &&
                UpdateGlobalEntry(s.storage, argv[s.wordPosition], p.subParameterIndex,
                                  s.wordPosition, argv) != 0)
                return 1;
            if (!(s.flags & SUBPARAM_MULTIPLE)) break;
        }
    }
    return 0;
}

CommandLineResult ParseCommandLine(uint32_t argc, char** argv, RuleSequence* rules,
                                   uint32_t zeroParamsAllowed, const char* title) {
    // Answered before the tables or argv are looked at. The id is 0 here without any sequence
    // having been matched.
    if (argc == 1 && zeroParamsAllowed == 1) return cmdline_make(CMDLINE_VALID, 0);
    if (!rules || !argv) return cmdline_make(0, 0);
    ParameterDef* table = g_registration.parameters;

    // Only a lone help word is answered here; followed by other words it goes through the table
    // like any option.
    if (argc == 2 && argv[1] &&
        (strutils_compareNoCase(argv[1], "/h") == 0 || strutils_compareNoCase(argv[1], "-h") == 0 ||
         strutils_compareNoCase(argv[1], "/?") == 0 || strutils_compareNoCase(argv[1], "-?") == 0)) {
        if (!setUpParserDisplay()) return cmdline_make(CMDLINE_HELP, 0);
        PrintBanner(title);
        DisplayHelpMenu();
        return cmdline_make(CMDLINE_VALID | CMDLINE_HELP, 0);
    }

    // "-EXP feat" is answered here, while "-EXP -page" is left to the table because its second
    // word has a prefix.
    if (argc >= 2 && argv[1] &&
        (strutils_compareNoCase(argv[1], "-EXP") == 0 ||
         strutils_compareNoCase(argv[1], "/EXP") == 0) &&
        (argc == 2 || !hasPrefix(argv[2]))) {
        if (!setUpParserDisplay()) return cmdline_make(CMDLINE_EXAMPLES, 0);
        PrintBanner(title);
        uint32_t listed = DisplayExample(argc, argv, rules);
        return cmdline_make(listed ? (CMDLINE_VALID | CMDLINE_EXAMPLES) : CMDLINE_EXAMPLES, 0);
    }

    if (!table) return reject(title);
    uint32_t end = parser_parameterEndRow(table);
    uint32_t presentCount = 0;
    uint32_t p = 1;
    while (p < argc) {
        uint32_t matches = 0;
        uint32_t next = p;
        // The loop doesn't stop at the first match, so a word that fits two rows is counted twice
        // and rejected as ambiguous.
        for (uint32_t i = 0; i < end; ++i) {
            ParameterDef& row = table[i];
            uint32_t cs = (row.flags & PARAM_CASE_SENSITIVE) ? 1 : 0;
            if (!CheckParamValid(argv[p], row.names, nullptr, cs)) continue;
            if (row.subParameterIndex == 0) {
                // A row without a chain but with PARAM_MULTIPLE stands back when a plain word
                // follows, so that a row of the same name that takes a value can match instead.
                if ((row.flags & PARAM_MULTIPLE) && p + 1 < argc && !hasPrefix(argv[p + 1]))
                    continue;
                row.flags |= PARAM_PRESENT;
                row.wordPosition = static_cast<uint16_t>(p);
                ++matches;
                ++presentCount;
            } else {
                uint32_t last = p;
                if (!VerifySubParameters(row, p, argc, argv, &last)) continue;
                row.flags |= PARAM_PRESENT;
                row.wordPosition = static_cast<uint16_t>(p);
                ++matches;
                ++presentCount;
                next = last;
            }
        }
        if (matches != 1) {
            messaging_printDebug(nullptr, "ParseCommandLine:: word %u matches %u parameters.\n", p,
                                 matches);
            return reject(title);
        }
        // Skips the words the chain took: with -feat at 1 and its value at 2, next is 2 and
        // matching goes on at 3.
        p = next + 1;
    }

    uint32_t ruleId = 0;
    // The order matters: the first call sets the rule marks and finds the id, the second uses
    // both. A value that can't be stored is rejected like a wrong combination.
    if (VerifyRuleSequences(&ruleId, presentCount, table, rules) == 0 &&
        UpdateGlobalContext(ruleId, argv, table, rules) == 0)
        return cmdline_make(CMDLINE_VALID, ruleId);
    return reject(title);
}

void IterateSubmittedParameters(int (*fn)(ParameterDef* row, void* context, uint32_t position),
                                void* context) {
    ParameterDef* table = g_registration.parameters;
    // A null context is refused as well, so a caller without state still has to pass some pointer.
    if (!fn || !context || !table) {
        messaging_printDebug(nullptr, "IterateSubmittedParameters:: missing argument.\n");
        return;
    }
    uint32_t end = parser_parameterEndRow(table);
    for (uint32_t i = 2; i < end; ++i) {
        if (!(table[i].flags & PARAM_PRESENT)) continue;
        if (fn(&table[i], context, i) == 0) return;
    }
}
