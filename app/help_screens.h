// The help screen and the usage examples, built from the registered command-line tables.
#pragma once

#include <cstdint>

#include "app/cmdline_records.h"

// Room of the examples' word list; more words after -EXP are refused.
constexpr uint32_t kExampleWordRoom = 128;

void DisplayHelpMenu();
// 1 when the examples or at least one rule sequence were listed, 0 otherwise.
uint32_t DisplayExample(uint32_t argc, char** argv, RuleSequence* rules);

// 1 when the row is shown (asks the row's visibility hook, when it has one).
uint32_t IsVisible(ParameterDef* row);
