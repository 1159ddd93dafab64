/*
 * Tests the getters that read manufacturing files and fuses through the simulated file service. A
 * case replaces one file's bytes, fuse value and result codes by a patch, then calls the getter
 * and compares status and text. No new run is started between cases, as the getters pick up the
 * patched file at the next call. GetEomFlow also depends on a platform attribute, which its tests
 * must set or reset themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform_mask.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "tests/features/getters_sim.h"

namespace {

using getterstest::expectValue;

constexpr const char* kChipsetInitFile = "0x10038900";  // file 123
constexpr const char* kEomFlowFuse = "0x40009800";      // fuse file 16
constexpr const char* kEomEnableFile = "0x10020000";    // file 126
constexpr uint32_t kEomFlowFuseId = 0x40009800;

class FileGettersTest : public getterstest::GetterSimTest {
protected:
    // Replaces what the machine has for the file: its bytes, padding length, fuse value and
    // result codes.
    void file(const char* id, const std::string& data, uint32_t length = 0,
              const std::string& fuse = "", uint32_t sizeResult = 0, uint32_t readResult = 0) {
        // An empty fuse argument makes the fuse equal to the file's data, so cases that do not
        // care about the difference can leave it out.
        const std::string fuseMember = fuse.empty() ? data : fuse;
        patch(std::string(R"({"mca": {"fileService": {"files": {")") + id + R"(": {"data": ")" +
              data + R"(", "length": )" + std::to_string(length) + R"(, "fuse": ")" + fuseMember +
              R"(", "sizeResult": )" + std::to_string(sizeResult) + R"(, "readResult": )" +
              std::to_string(readResult) + "}}}}}");
    }
};

TEST_F(FileGettersTest, DefaultMachine) {
    expectValue(GetOemChipsetInit, 0, "Available");
    expectValue(GetOemChipsetInitVersion, 0, "1.16.2.4");
    expectValue(GetEomFlow, 0, "Not set");  // the platform has no SOC_CL
    platform_setAttribute(PlatformAttribute::SOC_CL);
    expectValue(GetEomFlow, 0, "Full");
    expectValue(GetEndOfManufacturingEnable, 0, "Yes");
    for (FeatureGetter g :
         {GetOemChipsetInit, GetOemChipsetInitVersion, GetEomFlow, GetEndOfManufacturingEnable})
        EXPECT_EQ(g(nullptr, 4096), 3u);
    expectNothingLeft();
}

// The version is four little-endian 16-bit words from bytes 4 to 11, printed last word first: FF
// FF, 00 01, 34 12, 00 00 gives 0.4660.256.65535. Twelve zero bytes count as no data and give 771,
// even with a byte set after them. Both getters fail with the same status.
TEST_F(FileGettersTest, ChipsetInitData) {
    struct Case {
        const char* data;
        uint32_t length;
        uint32_t sizeResult;
        StatusCode status;
        const char* version;
    } cases[] = {
        {"00 00 00 00 01 00 02 00 03 00 04 00", 0, 0, 0, "4.3.2.1"},
        {"4D 50 48 59 FF FF 00 01 34 12 00 00", 64, 0, 0, "0.4660.256.65535"},
        // Only the first bytes are there: the rest read as zero.
        {"4D 50 48 59 07", 0, 0, 0, "0.0.0.7"},
        {"00 00 00 00 00 00 00 00 00 00 00 00 01", 0, 0, 771, ""},  // byte 12 is not read
        {"", 0, 0, 771, ""},
        {"01", 0, 3, 267, ""},
    };
    for (const Case& c : cases) {
        file(kChipsetInitFile, c.data, c.length, "", c.sizeResult);
        expectValue(GetOemChipsetInit, c.status, c.status == 0 ? "Available" : "", c.data);
        expectValue(GetOemChipsetInitVersion, c.status, c.version, c.data);
    }
    expectNothingLeft();
}

// On a platform with SOC_CL, bit 0 of the fuse gives Full or Flexible, so FE is Flexible. Read
// result 0x0F is no failure but means "Not set", while 0x0B gives 272 and size result 3 gives 267.
// Without SOC_CL the text is "Not set" whatever the file holds, and even a failing read gives
// status 0.
TEST_F(FileGettersTest, EomFlow) {
    struct Case {
        bool socCl;
        const char* data;
        const char* fuse;
        uint32_t sizeResult;
        uint32_t readResult;
        StatusCode status;
        const char* text;
    } cases[] = {
        {true, "00", "01", 0, 0, 0, "Full"},  // the fuse value, not the working copy
        {true, "01", "00", 0, 0, 0, "Flexible"},
        {true, "01", "FE", 0, 0, 0, "Flexible"},   // bit 0 alone
        {true, "01", "01", 0, 0x0F, 0, "Not set"},  // the fuse is not written
        {true, "01", "01", 3, 0, 267, ""},
        {true, "01", "01", 0, 0x0B, 272, ""},
        {false, "00", "01", 0, 0, 0, "Not set"},
        {false, "01", "01", 3, 0, 0, "Not set"},
    };
    for (const Case& c : cases) {
        // Clears what the case before has set; otherwise the cases without SOC_CL would still run
        // with it.
        platform_resetAttributes();
        if (c.socCl) platform_setAttribute(PlatformAttribute::SOC_CL);
        file(kEomFlowFuse, c.data, 0, c.fuse, c.sizeResult, c.readResult);
        const std::string what = std::string(c.fuse) + " " + std::to_string(c.sizeResult) + " " +
                                 std::to_string(c.readResult);
        const size_t before = fileRequests(kEomFlowFuseId);
        expectValue(GetEomFlow, c.status, c.text, what);
        EXPECT_GT(fileRequests(kEomFlowFuseId), before) << "read either way: " << what;
    }
    expectNothingLeft();
}

// Here the file's own data decides and the fuse is ignored, the reverse of GetEomFlow: data 00
// with fuse 01 gives "No".
TEST_F(FileGettersTest, EndOfManufacturingEnable) {
    struct Case {
        const char* data;
        const char* fuse;
        uint32_t sizeResult;
        StatusCode status;
        const char* text;
    } cases[] = {
        {"00", "01", 0, 0, "No"},
        {"01", "00", 0, 0, "Yes"},  // the file itself
        {"01", "", 3, 267, ""},
    };
    for (const Case& c : cases) {
        file(kEomEnableFile, c.data, 0, c.fuse, c.sizeResult);
        expectValue(GetEndOfManufacturingEnable, c.status, c.text, c.data);
    }
}

}  // namespace
