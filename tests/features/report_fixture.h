// The report tests: the default simulated machine with its console captured, the process state
// as at start, then messaging and display set up.
#pragma once

#include <string>

#include "engine/bristel.h"
#include "engine/caps.h"
#include "engine/hci.h"
#include "engine/platform_mask.h"
#include "engine/quorl.h"
#include "features/report.h"
#include "features/report_lists.h"
#include "foundation/display.h"
#include "foundation/messaging.h"
#include "tests/support/sim_machine.h"

namespace reporttest {

class ReportTest : public kaeltest::SimTest {
protected:
    void SetUp() override {
        kaeltest::SimTest::SetUp();
        ErrorRecord record{};
        messaging_init(&record);
        display_init(&record, "", 0, 0);
    }

    // -VERBOSE as start-up sets it: the report option and the verbose message type.
    void verbose() {
        feature_setReportOptions(1, timer_);
        verbose_ = 1;
        messaging_configureType(nullptr, MSG_VERBOSE, 1);
    }
    void timer() {
        timer_ = 1;
        feature_setReportOptions(verbose_, 1);
    }

private:
    uint32_t verbose_ = 0;
    uint32_t timer_ = 0;
};

// Report tests that reach the lists.
class ListsTest : public ReportTest {
protected:
    static void patch(const std::string& json) { ASSERT_TRUE(kaeltest::patchSim(json)); }
    // What was printed since the last call.
    static std::string output() {
        std::string text = kaeltest::stdoutText();
        os::sim::clearConsoleOutput();
        return text;
    }
};

// text padded with blanks to width columns (not cut when longer).
inline std::string pad(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
inline std::string blanks(size_t n) { return std::string(n, ' '); }

}  // namespace reporttest
