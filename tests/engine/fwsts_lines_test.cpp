// Line formatting and the value tables of the firmware status register decode.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/fwsts.h"
#include "engine/fwsts_tables.h"

namespace {

// Checks the single-line formatters and the status name tables directly, without the simulated
// machine. A formatter takes a field value and appends one padded line to the text already in the
// buffer; the name lookup takes a phase and a status and answers from one array shared by three
// phases. The tests go to the edges of both, such as the last value of a field, the last name of a
// phase and the first status past it.
std::string line(const std::string& label, const std::string& value) {
    return "    " + label + std::string(45 - label.size(), ' ') + value + "\n";
}

using Formatter = StatusCode (*)(uint32_t, char*, size_t);

struct LineCase {
    const char* what;
    Formatter format;
    uint32_t value;
    std::string expected;
};

// An unknown value shows its number in the state, memory, error and phase lines but not in the
// mode line. Error 1 has the text "Unknown Failure" as its regular name, so it carries no number,
// while error 6 is outside the names and becomes "Unknown Failure (6)".
TEST(FwStsLines, TableLinesCarryTheNumberOnlyWhereTheTableSaysSo) {
    const LineCase cases[] = {
        {"state 5", fwsts_formatCurrentStateLine, 5, line("Current FW State", "Normal")},
        {"state 13", fwsts_formatCurrentStateLine, 13,
         line("Current FW State", "Ostrel enabled: Tolvar is plugged in")},
        {"state 14", fwsts_formatCurrentStateLine, 14, line("Current FW State", "Unknown (14)")},
        {"state 15", fwsts_formatCurrentStateLine, 15, line("Current FW State", "Unknown (15)")},
        {"memory 3", fwsts_formatMemoryStateLine, 3, line("FW Memory State", "Unknown (3)")},
        {"memory 7", fwsts_formatMemoryStateLine, 7,
         line("FW Memory State", "FW error when CM0 with no UMA")},
        {"error 1", fwsts_formatErrorCodeLine, 1, line("FW Error Code", "Unknown Failure")},
        {"error 5", fwsts_formatErrorCodeLine, 5, line("FW Error Code", "PG exit Failure")},
        {"error 6", fwsts_formatErrorCodeLine, 6, line("FW Error Code", "Unknown Failure (6)")},
        {"error 15", fwsts_formatErrorCodeLine, 15,
         line("FW Error Code", "Unknown Failure (15)")},
        {"mode 6", fwsts_formatOperationModeLine, 6, line("FW Mode Of Operation", "Unknown")},
        {"mode 7", fwsts_formatOperationModeLine, 7,
         line("FW Mode Of Operation", "Alt Disable Mode")},
        {"mode 9", fwsts_formatOperationModeLine, 9, line("FW Mode Of Operation", "Unknown")},
        {"phase 9", fwsts_formatLoadingPhaseLine, 9, line("FW Loading Phase", "Wendrel")},
        {"phase 10", fwsts_formatLoadingPhaseLine, 10, line("FW Loading Phase", "Unknown (10)")},
        {"phase 12", fwsts_formatLoadingPhaseLine, 12, line("FW Loading Phase", "Unknown (12)")},
    };
    for (const LineCase& c : cases) {
        // The earlier text must survive, because a formatter appends and does not start the buffer
        // anew.
        char text[FWSTS_DECODE_TEXT_SIZE] = "before\n";
        EXPECT_EQ(0u, c.format(c.value, text, sizeof text)) << c.what;
        EXPECT_EQ("before\n" + c.expected, std::string(text)) << c.what;
    }
}

TEST(FwStsLines, ValueOutsideItsFieldIsRefused) {
    char text[FWSTS_DECODE_TEXT_SIZE] = {};
    // State is a four-bit field and memory state a three-bit one, so 16 and 8 are the first values
    // refused, while 15 and 7 still give a line. A refused call appends nothing.
    EXPECT_EQ(3u, fwsts_formatCurrentStateLine(16, text, sizeof text));
    EXPECT_EQ(3u, fwsts_formatMemoryStateLine(8, text, sizeof text));
    EXPECT_EQ(3u, fwsts_formatCurrentStateLine(0, nullptr, 10));
    EXPECT_STREQ("", text);
}

TEST(FwStsLines, LineThatDoesNotFitTheTextFails) {
    // Room for the 49-column label part only: the appending fails.
    char text[50] = {};
    // The label part takes 4 + 45 = 49 bytes and the terminator the 50th. The full line with
    // "Normal" and its newline needs 57.
    EXPECT_NE(0u, fwsts_formatCurrentStateLine(5, text, sizeof text));
}

struct PhaseCase {
    uint32_t phase;
    uint32_t status;
    const char* name;
};

// Named statuses run from 0 to 151 for phase 3, to 39 for phase 1 and to 109 for phase 8. Past the
// end, at an empty name or in a phase without names, the answer is "UNKNOWN". Phase 9 answers with
// one fixed text for both statuses tried.
TEST(FwStsLines, LoadingPhaseStatusNamesByPhase) {
    const PhaseCase cases[] = {
        {3, 0, "BEGIN"},
        {3, 68, "HOST_ERROR"},
        {3, 69, "UNKNOWN"},  // an empty name
        {3, 151, "START_CPU_BOOT_CONFIG_DONE"},
        {3, 152, "UNKNOWN"},  // past the BringUp names
        {3, 160, "UNKNOWN"},
        {1, 0, "RBE_PHASE_STATUS_BEGIN"},
        {1, 39, "RBE_PHASE_STATUS_END_GFSP3"},
        {1, 40, "UNKNOWN"},
        {8, 0, "UNKNOWN"},
        {8, 3, "QUASTLE_PM_GO_S3_RCVD"},
        {8, 109, "QUASTLE_CM0_NU_EXIT_COMPLETE_CM0"},
        {8, 110, "UNKNOWN"},
        {9, 5, "Unknown Description"},
        {9, 255, "Unknown Description"},
        {0, 0, "UNKNOWN"},
        {12, 3, "UNKNOWN"},
    };
    for (const PhaseCase& c : cases) {
        EXPECT_STREQ(c.name, fwsts_loadingPhaseStatusName(c.phase, c.status))
            << "phase " << c.phase << " status " << c.status;
    }
}

TEST(FwStsLines, NameTablesHoldTheirCounts) {
    // The three name tables lie back to back: the last of each sits right before the next.
    EXPECT_STREQ("START_CPU_BOOT_CONFIG_DONE", kLoadingPhaseStatusNames[kRbeNameFirst - 1]);
    // Phase 1 looks up its names from kRbeNameFirst on, so a name missing from or added to the
    // first table would shift its answers and those of phase 8.
    EXPECT_STREQ("RBE_PHASE_STATUS_END_GFSP3", kLoadingPhaseStatusNames[kPowerEventNameFirst - 1]);
    EXPECT_STREQ("QUASTLE_CM0_NU_ENTRY_BEGIN_T34_COMPLETE",
                 kLoadingPhaseStatusNames[kPowerEventNameFirst + 92]);
    // The ranges add up to this count: 152 names for phase 3, 40 for phase 1 and 110 for phase 8.
    EXPECT_EQ(302u, kLoadingPhaseStatusNameCount);
    int empty = 0;
    for (uint32_t i = 0; i < kLoadingPhaseStatusNameCount; ++i) {
        // The assertion ends the test on a null entry, because the next line reads through the
        // pointer.
        ASSERT_NE(nullptr, kLoadingPhaseStatusNames[i]);
        if (kLoadingPhaseStatusNames[i][0] == '\0') ++empty;
    }
    // 5 BringUp codes and 38 power-event codes have no name.
    EXPECT_EQ(43, empty);
}

}  // namespace
