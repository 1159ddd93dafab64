// A focused fake of the seam for the foundation tests: a scripted console whose output
// lands in temporary streams, recorded colours and exits, and the environment as a map.
// Files (but for a write fault), clocks and the rest are the host's own.
#pragma once

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "os/api.h"

namespace fake {

struct Console {
    bool isConsole = true;          // standard output is a character device
    bool infoOk = true;             // GetConsoleScreenBufferInfo succeeds
    int16_t width = 80;             // dwSize.X
    int16_t windowTop = 0;
    int16_t windowBottom = 24;      // rows = bottom - top
    os::WORD attributes = 0x07;     // current attribute
    std::vector<os::WORD> attributeLog;
    std::deque<int> keys;           // scripted keys; empty gives 'x'
    int keyReads = 0;
    std::vector<int> exits;         // ExitProcess codes
    std::map<std::string, std::string> env;
    bool envFails = false;
    bool writesFail = false;        // files opened for writing take no byte (a full disk)
    FILE* out = nullptr;
    FILE* err = nullptr;
};

// The state behind the installed fake.
Console& console();

// Installs the fake over the host table (console, environment, exit) and resets the
// foundation's process state (messaging and display). uninstall() restores the table.
void install();
void uninstall();

// What was written to standard output / standard error so far.
std::string stdoutText();
std::string stderrText();
void clearOutput();

}  // namespace fake
