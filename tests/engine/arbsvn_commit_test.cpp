// ARB SVN commit and entry check against the simulated MCA client.
#include <gtest/gtest.h>

#include <string>

#include "engine/mca.h"
#include "tests/engine/engine_sim.h"

namespace {

constexpr int kRow = 5;  // carries MCA (protocol version 1)
constexpr uint32_t kCommitKey = 0x1B0A;
constexpr uint32_t kListKey = 0x1C0A;

class ArbSvnCommit : public enginetest::VerboseEngineSimTest {
protected:
    // The engine refuses the commit (0x05 maps to 314) and lists these entries.
    void refusedWith(const std::string& entries) {
        ASSERT_TRUE(kaeltest::patchSim(R"({"mca": {"arbSvnCommitResult": 5, "arbSvn": )" +
                                       entries + "}}"));
    }
};

TEST_F(ArbSvnCommit, AcceptedCommitReadsNoEntries) {
    ASSERT_TRUE(kaeltest::patchSim(R"({"mca": {"arbSvnCommitResult": 0}})"));
    EXPECT_EQ(mca_commitArbSvn(), 0u);
    EXPECT_EQ(messages(kRow, kCommitKey), 1u);
    EXPECT_EQ(messages(kRow, kListKey), 0u);
    EXPECT_EQ(kaeltest::stdoutText(), "");
    expectNothingLeft();
}

struct RefusalCase {
    const char* name;
    const char* entries;
    StatusCode commit;  // mca_commitArbSvn
    StatusCode check;   // mca_checkArbSvnEntries
    const char* shown;  // verbose text of one check
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ArbSvnRefusals : public ArbSvnCommit, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ArbSvnRefusals, ReportsTheEntriesThatDiffer) {
    const RefusalCase& c = GetParam();
    refusedWith(c.entries);
    EXPECT_EQ(mca_commitArbSvn(), c.commit);
    EXPECT_EQ(kaeltest::stdoutText(), c.shown);
    os::sim::clearConsoleOutput();
    EXPECT_EQ(mca_checkArbSvnEntries(), c.check);
    EXPECT_EQ(kaeltest::stdoutText(), c.shown);
    expectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArbSvnRefusals,
    ::testing::Values(
        // Nothing differs: the refusal itself.
        RefusalCase{"AllAtTheirMinimum",
                    R"([{"usage": 1, "executing": 4, "minimum": 4},
                        {"usage": 2, "executing": 7, "minimum": 7}])",
                    314, 0, ""},
        RefusalCase{"NotApplicableIgnored",
                    R"([{"usage": 1, "flags": 8, "executing": 5, "minimum": 4}])", 314, 0, ""},
        RefusalCase{"NamedUsage", R"([{"usage": 1, "executing": 26, "minimum": 4}])", 775, 779,
                    "Commit MAIN SVN failed. Minimum allowed SVN = 4, Executing SVN = 1a."},
        RefusalCase{"UnnamedUsage", R"([{"usage": 21, "executing": 5, "minimum": 4}])", 775, 67,
                    ""},
        // A report keeps 779; an unnamed usage before it does not stop it.
        RefusalCase{"UnnamedThenNamed",
                    R"([{"usage": 21, "executing": 5, "minimum": 4},
                        {"usage": 109, "executing": 3, "minimum": 2}])",
                    775, 779,
                    "Commit GSC FW SVN failed. Minimum allowed SVN = 2, Executing SVN = 3."},
        RefusalCase{"NamedThenUnnamed",
                    R"([{"usage": 0, "executing": 3, "minimum": 2},
                        {"usage": 21, "executing": 5, "minimum": 4}])",
                    775, 779, "Commit BUP SVN failed. Minimum allowed SVN = 2, Executing SVN = 3."},
        // An empty list is a failed read (3), returned as it is.
        RefusalCase{"NoEntries", "[]", 3, 3, ""}));

TEST_F(ArbSvnCommit, OnlyTheFirstElevenEntriesCount) {
    std::string entries = "[";
    for (int i = 0; i < 11; ++i) entries += R"({"usage": 2, "executing": 1, "minimum": 1},)";
    entries += R"({"usage": 1, "executing": 9, "minimum": 1}])";
    refusedWith(entries);
    EXPECT_EQ(mca_commitArbSvn(), 314u);
    EXPECT_EQ(mca_checkArbSvnEntries(), 0u);
}

TEST_F(ArbSvnCommit, FailuresOfTheExchanges) {
    refusedWith(R"([{"usage": 1, "executing": 5, "minimum": 4}])");
    // The entry read fails: its status is returned, nothing is reported.
    fault(kRow, kListKey, R"("kind": "result", "result": 7)");
    EXPECT_EQ(mca_commitArbSvn(), 269u);
    EXPECT_EQ(mca_checkArbSvnEntries(), 269u);
    fault(kRow, kListKey, R"("kind": "short", "bytes": 2)");
    EXPECT_EQ(mca_checkArbSvnEntries(), 240u);
    EXPECT_EQ(kaeltest::stdoutText(), "");
    // The commit's transport failure is returned before any entry is read.
    const uint64_t lists = messages(kRow, kListKey);
    fault(kRow, kCommitKey, R"("kind": "readTimeout")");
    EXPECT_EQ(mca_commitArbSvn(), 33u);
    EXPECT_EQ(messages(kRow, kListKey), lists);
    expectNothingLeft();
}

}  // namespace
