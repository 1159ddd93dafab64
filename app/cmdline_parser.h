// The table-driven command-line parser: a lone help word and -EXP are answered at once;
// every other word must name exactly one option, the words after an option go to its
// sub-parameter chain, exactly one rule sequence must accept the options given, and the
// values are written through the storage lists.
#pragma once

#include <cstdint>

#include "app/cmdline_records.h"

// Words and names are copied into buffers of this size before they are compared.
constexpr size_t kParserTextLimit = 80;

// The registration that RegisterParserTables stores (help and examples read it too).
ParserRegistration& parser_registration();

// Forgets the registration (process start state); for tests.
void parser_resetState();

void RegisterParserTables(ParameterDef* parameters, SubParameterDef* subParameters,
                          const char* programName, const TextRow* headRows,
                          const TextRow* noteRows, const TextRow* exampleRows);

CommandLineResult ParseCommandLine(uint32_t argc, char** argv, RuleSequence* rules,
                                   uint32_t zeroParamsAllowed, const char* title);

// 0 when exactly one rule sequence accepts the options marked present (its id in ruleId).
uint32_t VerifyRuleSequences(uint32_t* ruleId, uint32_t presentCount, ParameterDef* table,
                             RuleSequence* rules);
// 0 when every value of the matched rule sequence was stored, 1 otherwise.
uint32_t UpdateGlobalContext(uint32_t ruleId, char** argv, ParameterDef* table,
                             RuleSequence* rules);
// 0 stored, 1 error, 3 string too long, 4 not a number.
uint32_t UpdateGlobalEntry(const GlobalEntry* list, const char* word, uint32_t index,
                           uint32_t wordPosition, char** argv);

// 1 when word ("-" or "/" and a name) names the option.
uint32_t CheckParamValid(const char* word, const char* names, const FixedText* further,
                         uint32_t caseSensitive);
// 0 when input equals one alternative of syntax or of the further texts.
uint32_t compareSyntaxString(const char* syntax, const FixedText* further, const char* input,
                             uint32_t caseSensitive);
// 0 when input equals one alternative of syntax (split at ' ' and '|').
uint32_t CompareLinkedStrings(const char* syntax, const char* input, uint32_t caseSensitive);
// 0 when the sub-parameter accepts the word.
uint32_t CompareSubParam(SubParameterDef row, const char* word);
uint32_t CompareFixedEntry(const SubParameterDef& row, const char* word);
// 0 in range, 1 not, 2 too long or too large.
uint32_t CompareRangeEntry(const SubParameterDef& row, const char* word);
// 1 when the word, without its first character, names a parameter of the table.
uint32_t isEntryFoundInParamlist(const ParameterDef* table, const char* word);

// Calls fn with every option given on the command line until it returns 0.
void IterateSubmittedParameters(int (*fn)(ParameterDef* row, void* context, uint32_t position),
                                void* context);

// Index of the table's end row (the first row after the first that carries PARAM_END).
uint32_t parser_parameterEndRow(const ParameterDef* table);
