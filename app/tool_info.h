// Fixed facts of the tool: its title, file name, version and the version banner.
#pragma once

constexpr const char* kToolTitle = "Kael Info";
// The file name shown in the help and the examples (never taken from the command line).
constexpr const char* kProgramFileName = "KaelInfoWin64.exe";

constexpr int kToolVersionMajor = 3;
constexpr int kToolVersionMinor = 2;
constexpr int kToolVersionHotfix = 0;
// Kept as decimal text; converted each time the banner is printed.
constexpr const char* kToolVersionBuild = "0117";
// The year of the banner's notice line.
constexpr const char* kToolNoticeYear = "2026";

// The version banner (string 471) filled with the title, the version and the notice year.
void PrintBanner(const char* title);
