// A fresh process state for each in-process test of the command line and the program flow:
// the whole process state as at start, then messaging and display set up.
#pragma once

#include <string>
#include <vector>

#include "app/cmdline_parser.h"
#include "app/cmdline_tables.h"
#include "app/tool_info.h"
#include "foundation/display.h"
#include "foundation/messaging.h"
#include "tests/support/sim_machine.h"

namespace apptest {

// argv of a command line: the program name, then the words.
class Argv {
public:
    explicit Argv(const std::vector<std::string>& words) : words_{"KaelInfoWin64.exe"} {
        words_.insert(words_.end(), words.begin(), words.end());
        for (std::string& w : words_) pointers_.push_back(w.data());
        pointers_.push_back(nullptr);
    }
    uint32_t argc() const { return static_cast<uint32_t>(words_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

class AppTest : public kaeltest::SimTest {
protected:
    void SetUp() override {
        kaeltest::SimTest::SetUp();
        ErrorRecord record{};
        messaging_init(&record);
        // Messages reach the captured console; no copy file, no paging.
        display_init(&record, "", 0, 0);
    }

    // Registers the tool's tables and parses the words.
    CommandLineResult parse(const std::vector<std::string>& words) {
        RegisterParserTables(g_parameterTable, g_subParameterTable, kProgramFileName, g_headRows,
                             g_noteRows, g_exampleRows);
        Argv args(words);
        return ParseCommandLine(args.argc(), args.argv(), g_ruleSequences, 0, kToolTitle);
    }
};

}  // namespace apptest
