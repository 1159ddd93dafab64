// The language table: language id and name, as the localisation partition names it.
#include "engine/language.h"

// Supplies the rows that locale_lookupLanguage searches by their id field, not by position. A name
// must fit the record's 52 bytes together with its terminating zero.
const LanguageRecord LanguageTable[] = {
    {0, "Unknown"},
    {1, "English"},
    {2, "French"},
    {3, "German"},
    {4, "Chinese Traditional"},
    {5, "Japanese"},
    {6, "Russian"},
    {7, "Italian"},
    {8, "Spanish"},
    {9, "Brazilian Portuguese"},
    {10, "Korean"},
    {11, "Chinese Simplified"},
    {12, "Arabic"},
    {13, "Czech"},
    {14, "Danish"},
    {15, "Greek"},
    {16, "Finnish"},
    {17, "Hebrew"},
    {18, "Hungarian"},
    {19, "Dutch"},
    {20, "Norwegian"},
    {21, "Polish"},
    {22, "Portuguese"},
    {23, "Slovak"},
    {24, "Slovenian"},
    {25, "Swedish"},
    {26, "Thai"},
    {27, "Turkish"},
};
const uint32_t LanguageCount = sizeof LanguageTable / sizeof LanguageTable[0];

// LanguageCount follows the rows by itself, but adding or removing one stops the build until this
// number is changed.
static_assert(sizeof LanguageTable / sizeof LanguageTable[0] == 28);
