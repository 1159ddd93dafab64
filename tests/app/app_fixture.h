// A fresh process state for each in-process test of the command line and the program flow:
// the syntax tables as built, empty options, messaging and display as at start.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "app/cmdline_parser.h"
#include "app/cmdline_tables.h"
#include "app/tool_info.h"
#include "engine/bristel.h"
#include "engine/caps.h"
#include "engine/chipset_id.h"
#include "engine/hci.h"
#include "engine/platform_mask.h"
#include "engine/quorl.h"
#include "engine/vestra.h"
#include "engine/wlan.h"
#include "features/getters_extra.h"
#include "features/report_lists.h"
#include "foundation/display.h"
#include "foundation/messaging.h"
#include "tests/support/sim_machine.h"

namespace apptest {

struct TableSnapshot {
    ParameterDef parameters[kParameterTableRows];
    SubParameterDef subParameters[kSubParameterTableRows];
    RuleSequence rules[kRuleSequenceRows];
    TableSnapshot() {
        std::memcpy(parameters, g_parameterTable, sizeof parameters);
        std::memcpy(subParameters, g_subParameterTable, sizeof subParameters);
        std::memcpy(rules, g_ruleSequences, sizeof rules);
    }
    void restore() const {
        std::memcpy(g_parameterTable, parameters, sizeof parameters);
        std::memcpy(g_subParameterTable, subParameters, sizeof subParameters);
        std::memcpy(g_ruleSequences, rules, sizeof rules);
    }
};

// Taken before any test marks the tables.
inline const TableSnapshot& pristineTables() {
    static const TableSnapshot snapshot;
    return snapshot;
}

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
        freshProcess();
        ErrorRecord record{};
        messaging_init(&record);
        // Messages reach the captured console; no copy file, no paging.
        display_init(&record, "", 0, 0);
    }

    // The tool's process state as at start: unmarked syntax tables, empty options, messaging
    // and display not set up, every run cache empty.
    static void freshProcess() {
        pristineTables().restore();
        g_toolOptions = {};
        messaging_deinit();
        display_reset();
        caps_resetState();
        hci_resetState();
        chipset_resetCache();
        quorl_resetState();
        platform_resetAttributes();
        wlan_resetState();
        bristel_resetState();
        vestra_resetState();
        ResetVestraDebugPolicy();
        reportlists_resetState();
    }
    void TearDown() override {
        messaging_deinit();
        display_reset();
        pristineTables().restore();
        g_toolOptions = {};
        kaeltest::SimTest::TearDown();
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
