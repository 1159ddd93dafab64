// -ULMARVER and -INTVER in-process: what each prints and the exit status word of the run.
#include <string>

#include "app/run_mode.h"
#include "app/startup.h"
#include "tests/app/app_fixture.h"

namespace {

using apptest::AppTest;

// One run of a mode: the machine it meets, and the three results that must agree.
struct ValueMode {
    const char* name;
    uint32_t mode;
    const char* patch;     // merged over the default machine
    StatusCode status;     // what the mode returns
    const char* output;    // all the mode prints
    // The status shifted left by 8, with an exit code in the low byte: 78 is 0x4E, so 0x4E22
    // carries the code 0x22.
    ExitStatusWord word;
};

// GoogleTest finds this overload through the namespace of ValueMode and uses it to name the case
// in its messages, in place of a dump of the struct's bytes. It has to stay in the same namespace
// as the struct.
void PrintTo(const ValueMode& c, std::ostream* os) { *os << c.name; }

// AppTest is already a fixture, so the parameter comes in through WithParamInterface and not
// through TestWithParam, which would add a second Test base.
class ValueModes : public AppTest, public ::testing::WithParamInterface<ValueMode> {};

TEST_P(ValueModes, PrintTheValueOrOnlyTheModesError) {
    const ValueMode& c = GetParam();
    ASSERT_TRUE(kaeltest::patchSim(c.patch));
    const StatusCode s = DispatchRunMode(c.mode);
    EXPECT_EQ(s, c.status);
    EXPECT_EQ(kaeltest::stdoutText(), c.output);
    // Computed after the mode has run, because an error shown during the run takes part in the
    // exit status word.
    EXPECT_EQ(ComputeExitStatus(s), c.word) << std::hex << ComputeExitStatus(s);
}

// The cases fall into three groups. A value that can be read is printed with status 0, and the
// last part of the Ulmar version is padded to four digits, so 7 becomes 0007. A refused, short or
// timed-out query ends with the mode's own error, 78 or 79. An engine in recovery or disabled ends
// with 280 or 632 instead, which shows that the preparation comes before the query.
INSTANTIATE_TEST_SUITE_P(
    Runs, ValueModes,
    ::testing::Values(
        ValueMode{"ulmar version", RUNMODE_ULMAR_VERSION,
                  R"({"hci": {"fwVersion": {"ulmar": "16.2.1.7"}}})", 0,
                  "Norvik(R) Ulmar Version: 16.2.1.0007\n", 0},
        ValueMode{"ulmar query refused", RUNMODE_ULMAR_VERSION,
                  R"({"driver": {"messageFaults": [{"key": "0x02FF", "kind": "result", "result": 137}]}})",
                  78, "\nError 78: Failed to retrieve Norvik (R) Ulmar version.\n", 0x4E22},
        ValueMode{"ulmar reply short", RUNMODE_ULMAR_VERSION,
                  R"({"driver": {"messageFaults": [{"key": "0x02FF", "kind": "short", "bytes": 1}]}})",
                  78, "\nError 78: Failed to retrieve Norvik (R) Ulmar version.\n", 0x4E22},
        ValueMode{"build version", RUNMODE_INTERNAL_VERSION, R"({"hci": {"internalBuildVersion": 4105}})",
                  0, "Norvik(R) Internal Build Version: 4105\n", 0},
        ValueMode{"build version refused", RUNMODE_INTERNAL_VERSION,
                  R"({"hci": {"internalBuildVersion": null}})", 79,
                  "\nError 79: Failed to retrieve Norvik (R) Internal Build Version.\n", 0x4F22},
        ValueMode{"build version read times out", RUNMODE_INTERNAL_VERSION,
                  R"({"driver": {"messageFaults": [{"key": "0x13F0", "kind": "readTimeout"}]}})", 79,
                  "\nError 79: Failed to retrieve Norvik (R) Internal Build Version.\n", 0x4F22},
        ValueMode{"ulmar on an engine in recovery", RUNMODE_ULMAR_VERSION,
                  R"({"driver": {"registers": ["0x90000252", 0, 0, 0, 0, 0]}})", 280,
                  "\nError 280: Detected Kael in recovery mode.\n", 0x1180A},
        ValueMode{"build version on a disabled engine", RUNMODE_INTERNAL_VERSION,
                  R"({"driver": {"registers": ["0x90020255", 0, 0, 0, 0, 0]}})", 632,
                  "\nError 632: Kael disabled.\n", 0x27801}));

TEST_F(AppTest, ValueModesDoNotNeedThePlatformAttributes) {
    // The attribute step is not reached: both modes run on an empty mask.
    EXPECT_EQ(DispatchRunMode(RUNMODE_ULMAR_VERSION), 0u);
    EXPECT_EQ(DispatchRunMode(RUNMODE_INTERNAL_VERSION), 0u);
    // Console text adds up over both calls, so the expected string holds the two lines in call
    // order. 1885 already has four digits and gets no padding.
    EXPECT_EQ(kaeltest::stdoutText(), "Norvik(R) Ulmar Version: 16.1.25.1885\n"
                                      "Norvik(R) Internal Build Version: 25531\n");
}

TEST_F(AppTest, VerboseShowsTheRegistersBeforeTheValue) {
    g_toolOptions.verbose = 1;
    messaging_configureType(nullptr, MSG_VERBOSE, 1);
    EXPECT_EQ(DispatchRunMode(RUNMODE_INTERNAL_VERSION), 0u);
    const std::string out = kaeltest::stdoutText();
    // Looks for the sixth register's line, so that the value is compared with the end of the
    // register lines and not with their start.
    const size_t registers = out.find("FW Status Register6");
    ASSERT_NE(registers, std::string::npos) << out;
    EXPECT_GT(out.find("Norvik(R) Internal Build Version: 25531\n"), registers);
}

}  // namespace
