/*
 * Checks getters that go through MCA messages, above all GetFpfState, which fetches the fuse data,
 * clears the words that may be blown and judges the rest, writing a text dump into the current
 * directory when something unexpected is set. The fixture therefore gives each test a fresh
 * directory and a known clock, since the dump's name is built from the time. The remaining tests
 * decode single status words and list entries and pin the status for failing replies.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "features/getters.h"
#include "features/getters_extra.h"
#include "tests/features/getters_sim.h"

namespace {

using getterstest::expectValue;
using getterstest::GetterResult;
using getterstest::run;
using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int kMcaRow = 5;  // carried by the HCI row, protocol version 1
constexpr uint32_t kKeyFuseDump = 0x130A;
constexpr uint32_t kKeyStorage = 0x080A;
constexpr uint32_t kKeyBinding = 0x220A;
constexpr int64_t kUtcSeconds = 1735689599;  // 2024-12-31 23:59:59 UTC
constexpr const char* kDumpName = "FpfState_2024-12-31_23-59-59.txt";

// The test's own current directory, a fresh one, for the dump file.
class InTempDir {
public:
    // dir_ is declared before saved_ and so exists before the switch. The destructor's body runs
    // before the members go, so the process has left the directory by the time dir_ is destroyed.
    InTempDir() : saved_(fs::current_path()) { fs::current_path(dir_.path()); }
    ~InTempDir() { fs::current_path(saved_); }
    // Directory order is unspecified, so comparing the whole list works only while one file at
    // most is expected.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path()))
            names.push_back(e.path().filename().string());
        return names;
    }
    // Binary mode keeps line ends as written, which the offset arithmetic in the tests needs; a
    // missing file reads as an empty string.
    std::string read(const std::string& name) const {
        std::ifstream in(fs::path(dir_.path()) / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    kaeltest::TempDir dir_;
    fs::path saved_;
};

class McaGettersTest : public getterstest::GetterSimTest {
protected:
    std::string profile() const override {
        return std::string("{") + enginetest::kDriverRows + R"(, "clock": {"utcSeconds": )" +
               std::to_string(kUtcSeconds) + "}}";
    }

    // Fuse data of `length` bytes, zero except the runs given as {offset, "hex"}.
    void fuses(uint32_t length, const Json& bytes = Json::array(), const Json& announced = nullptr) {
        Json f = {{"length", length}, {"bytes", Json::array()}};
        for (const auto& run : bytes) f["bytes"].push_back({{"offset", run[0]}, {"data", run[1]}});
        if (!announced.is_null()) f["announcedLength"] = announced;
        patch(Json{{"mca", {{"fuses", f}}}}.dump());
    }
    void mca(const std::string& members) { patch(R"({"mca": {)" + members + "}}"); }

    InTempDir cwd_;
};

TEST_F(McaGettersTest, ExpectedFusesAloneAreClean) {
    // The words at 112, 124 and 256 may be blown: they are cleared before the rest is tested for
    // zero.
    fuses(384, Json::array({{112, "ff ff ff ff"}, {124, "01 02 03 04"}, {256, "a5 5a 00 01"}}));
    expectValue(GetFpfState, 0, "Clean - No blown fuses");
    // Fuse data of 200 bytes: the row at 256 lies outside and is skipped.
    fuses(200, Json::array({{112, "ff"}, {124, "00 00 00 07"}}));
    expectValue(GetFpfState, 0, "Clean - No blown fuses");
    EXPECT_TRUE(cwd_.files().empty());
    expectNothingLeft();
}

TEST_F(McaGettersTest, DirtyFusesLeaveTheDumpInTheCurrentDirectory) {
    fuses(12, Json::array({{0, "12 34 56 78"}, {8, "0a b0 00 ff"}}));
    expectValue(GetFpfState, 0, "Dirty - Unexpected blown fuses");
    ASSERT_EQ(cwd_.files(), std::vector<std::string>{kDumpName});
    // Each line is four bytes, and each byte prints its low digit first: 12 34 56 78 becomes
    // 21436587, 0a b0 becomes a00b.
    EXPECT_EQ(cwd_.read(kDumpName), "21436587\n00000000\na00b00ff\n");
    expectNothingLeft();
}

TEST_F(McaGettersTest, TheDumpHoldsTheDataBeforeTheExpectedWordsAreCleared) {
    fuses(260, Json::array({{112, "01"}, {259, "10"}, {200, "00 00 00 80"}}));
    os::sim::advanceMs(1500);  // the name follows the machine's clock
    expectValue(GetFpfState, 0, "Dirty - Unexpected blown fuses");
    const std::string name = "FpfState_2025-01-01_00-00-00.txt";
    ASSERT_EQ(cwd_.files(), std::vector<std::string>{name});
    const std::string text = cwd_.read(name);
    ASSERT_EQ(text.size(), 65u * 9);
    EXPECT_EQ(text.substr(28 * 9, 9), "10000000\n");  // bytes 112-115
    EXPECT_EQ(text.substr(50 * 9, 9), "00000008\n");  // bytes 200-203
    EXPECT_EQ(text.substr(64 * 9, 9), "00000001\n");  // bytes 256-259
}

TEST_F(McaGettersTest, LastShortGroupReadsNothingPastTheData) {
    // Eight bytes sent, six announced: bytes 6 and 7 are not fuse data.
    fuses(8, Json::array({{6, "ff ff"}}), 6);
    expectValue(GetFpfState, 0, "Clean - No blown fuses");
    // The second group has only bytes 05 06 inside the announced six; the dump fills its line with
    // zeros and the ff bytes show up nowhere.
    fuses(8, Json::array({{4, "05 06 ff ff"}}), 6);
    expectValue(GetFpfState, 0, "Dirty - Unexpected blown fuses");
    EXPECT_EQ(cwd_.read(kDumpName), "00000000\n50600000\n");
}

TEST_F(McaGettersTest, FuseDumpLengths) {
    struct Case {
        const char* name;
        uint32_t length;
        Json announced;
        StatusCode status;
    } cases[] = {
        {"no data", 0, nullptr, 240},
        {"more announced than sent", 16, 17, 240},
        {"a length that wraps n + 8 in 32 bits", 16, "0xFFFFFFF8", 240},
        {"the largest length", 16, "0xFFFFFFFF", 240},
    };
    // In 32 bits 0xFFFFFFF8 + 8 is 0 and 0xFFFFFFFF + 8 is 7, and a size test on such a sum would
    // accept both for this reply.
    for (const Case& c : cases) {
        fuses(c.length, c.length ? Json::array({{0, "01"}}) : Json::array(), c.announced);
        expectValue(GetFpfState, c.status, "", c.name);
    }
    fuses(16, Json::array({{0, "01"}}));
    fault(kKeyFuseDump, R"("kind": "short", "bytes": 20)");
    expectValue(GetFpfState, 240, "");  // the header alone
    fault(kKeyFuseDump, R"("kind": "readTimeout")");
    expectValue(GetFpfState, 33, "");
    EXPECT_TRUE(cwd_.files().empty());
    expectNothingLeft();
}

TEST_F(McaGettersTest, DumpTextLimit) {
    // 1816 bytes make 454 lines of 9, 4086 characters, which still fit; 1820 make 455 lines and
    // 4095 characters, which give 45 and no file.
    fuses(1816, Json::array({{1815, "01"}}));
    expectValue(GetFpfState, 0, "Dirty - Unexpected blown fuses");
    const std::string text = cwd_.read(kDumpName);
    EXPECT_EQ(text.size(), 454u * 9);
    EXPECT_EQ(text.substr(text.size() - 9), "00000010\n");
    // Removed so that the empty directory below speaks for the second call alone.
    fs::remove(kDumpName);

    fuses(1820, Json::array({{1819, "01"}}));
    expectValue(GetFpfState, 45, "");
    EXPECT_TRUE(cwd_.files().empty());
}

TEST_F(McaGettersTest, RefusedDumpAndFailedWrite) {
    fuses(8, Json::array({{0, "01"}}));
    fault(kKeyFuseDump, R"("kind": "result", "result": 3)");
    expectValue(GetFpfState, 0, "Cannot retrieve fuses. Try to reboot");

    patch(R"({"driver": {"messageFaults": []}})");
    // A directory with the dump's name blocks the file. The verdict must still reach the buffer
    // although the status reports the failed write, and run() leaves the exact status open.
    fs::create_directory(kDumpName);  // the file cannot be made
    GetterResult r = run(GetFpfState);
    EXPECT_NE(r.status, 0u);
    EXPECT_EQ(r.text, "Dirty - Unexpected blown fuses");
    expectNothingLeft();
}

TEST_F(McaGettersTest, BindingSignatureResults) {
    struct Case {
        uint32_t result;
        StatusCode status;
        const char* text;
    } cases[] = {
        {0x00, 0, "Verification Successful"}, {0x38, 0, "Invalid Signature"},
        {0x39, 0, "Mis-matching Signature"},  {0x05, 0, "Failed to Read Signature"},
        {0x37, 0, "Disabled"},                {0x03, 3, ""},
        {0x02, 3, ""},
    };
    for (const Case& c : cases) {
        mca(R"("bindingSignatureResult": )" + std::to_string(c.result));
        expectValue(GetPlatformBindingStatus, c.status, c.text, std::to_string(c.result));
    }
    // A lost reply gives 3 here, the same as the unlisted results 2 and 3, not 240.
    fault(kKeyBinding, R"("kind": "noReply")");
    expectValue(GetPlatformBindingStatus, 3, "");
}

TEST_F(McaGettersTest, StorageStatusWord) {
    struct Case {
        FeatureGetter getter;
        uint32_t word;
        const char* text;
    } cases[] = {
        {GetStorageDeviceType, 0x0, "EMMC"},
        {GetStorageDeviceType, 0x1, "UFS"},
        {GetStorageDeviceType, 0x2, "SPI"},
        {GetStorageDeviceType, 0xFFFFFFFF, "No Device"},
        {GetRpmc, 0x4, "Supported"},
        {GetRpmc, 0xFFFFFFFB, "Unsupported"},
        {GetRpmcBindStatus, 0x8, "Post-bind"},
        {GetRpmcBindStatus, 0xFFFFFFF7, "Pre-bind"},
        {GetRpmcRebind, 0x10, "Supported"},
        {GetRpmcRebind, 0xFFFFFFEF, "Unsupported"},
        {GetRpmcBindCounter, 3u << 5 | 5u << 10, "3"},
        {GetRpmcReplayProtectionMaxRebind, 3u << 5 | 5u << 10, "5"},
        {GetRpmcBindCounter, 0xFFFFFFFF, "31"},
        {GetRpmcReplayProtectionMaxRebind, 0xFFFFFFFF, "15"},
    };
    // Bits 0 and 1 are the device, bit 2 support, bit 3 binding, bit 4 rebind, bits 5 to 9 the
    // counter and bits 10 to 13 the rebind limit. Words such as 0xFFFFFFFB set every bit but the
    // tested one, and all ones show the widths: 31 is five bits, 15 is four.
    for (const Case& c : cases) {
        mca(R"("storageStatus": )" + std::to_string(c.word));
        expectValue(c.getter, 0, c.text, std::to_string(c.word));
    }
    fault(kKeyStorage, R"("kind": "result", "result": 3)");
    expectValue(GetRpmc, 267, "");
    expectValue(GetStorageDeviceType, 267, "");
    fault(kKeyStorage, R"("kind": "short", "bytes": 8)");
    expectValue(GetRpmcBindCounter, 240, "");
    expectNothingLeft();
}

TEST_F(McaGettersTest, ArbSvnUsage3GettersReachedByNoRow) {
    mca(R"("arbSvn": [{"usage": 1, "executing": 9, "minimum": 8},
                      {"usage": 3, "executing": 7, "minimum": 4},
                      {"usage": 3, "executing": 6, "minimum": 5}])");
    // Two entries have usage 3; the first one supplies both values.
    expectValue(GetArbSvnUsage3ExecutingSvn, 0, "7");
    expectValue(GetArbSvnUsage3MinimumSvn, 0, "4");
    // Result 32 counts as an answer, Disabled with status 0. The next patch has to lift this
    // fault, or it would hide the missing usage 3 entry.
    fault(0x1C0A, R"("kind": "result", "result": 32)");
    expectValue(GetArbSvnUsage3ExecutingSvn, 0, "Disabled");
    patch(R"({"driver": {"messageFaults": []}, "mca": {"arbSvn": [{"usage": 1}]}})");
    expectValue(GetArbSvnUsage3MinimumSvn, 3, "");
}

TEST_F(McaGettersTest, MissingBufferGivesThreeAndAsksNothing) {
    const FeatureGetter getters[] = {
        GetFpfState,   GetPlatformBindingStatus, GetStorageDeviceType, GetRpmc,
        GetRpmcBindCounter, GetRpmcBindStatus,  GetRpmcRebind, GetRpmcReplayProtectionMaxRebind,
        GetArbSvnUsage3ExecutingSvn, GetArbSvnUsage3MinimumSvn};
    const uint64_t before = messages(kMcaRow);
    for (FeatureGetter g : getters) EXPECT_EQ(g(nullptr, getterstest::kValueSize), 3u);
    EXPECT_EQ(messages(kMcaRow), before);
    // The null buffer is refused before a connection is opened, not merely before a message is
    // sent.
    EXPECT_EQ(kaeltest::counters().connects, 0u);
}

}  // namespace
