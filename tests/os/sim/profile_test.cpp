// Loading profiles: errors name the file and the field; a rejected profile changes nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "os/sim/sim.h"
#include "tests/support/sim_machine.h"

namespace {

using os::sim::ProfileError;

// One rejected profile. The field path must match exactly, while problemPart is only searched for
// inside the problem text, so the wording around it may change without touching the cases.
struct BadProfile {
    const char* text;
    const char* field;
    const char* problemPart;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadProfile. Without it a failing case would be printed as the raw bytes of three pointers.
void PrintTo(const BadProfile& c, std::ostream* os) { *os << c.field << " " << c.problemPart; }

class ProfileErrorTest : public ::testing::TestWithParam<BadProfile> {
protected:
    // Runs even when an ASSERT leaves the test early, so a profile that was accepted by mistake
    // does not stay loaded for the next case.
    void TearDown() override { os::sim::unload(); }
};

TEST_P(ProfileErrorTest, NamesTheFieldAndTheProblem) {
    const BadProfile& c = GetParam();
    kaeltest::TempFile file(c.text);
    ProfileError error;
    // An accepted profile ends the test here, because the checks below need the error that a
    // refusal fills in.
    ASSERT_FALSE(os::sim::loadProfileFile(file.path(), &error));
    EXPECT_EQ(error.field, c.field);
    EXPECT_NE(error.problem.find(c.problemPart), std::string::npos) << error.problem;
    const std::string message = os::sim::describeError(file.path(), error);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // for the clock case the message must begin with the file path, then ": /clock/virtual: ".
    EXPECT_EQ(message.rfind(file.path() + ": " + c.field + ": ", 0), 0u) << message;
}

// Fields are named by a slash-separated path with array positions as numbers, and "/" stands for
// the whole document. Range cases sit just outside the limit, such as 21 and -1 for 0 to 20, or
// 256 for 0 to 255. 0x1FFFFFFFF needs 33 bits and must be refused, not cut to 32. In the fuse case
// offset 2 plus 3 bytes ends at 5, past the length of 4. The raw strings hold JSON escapes, so the
// registry key has one backslash both there and in the expected path.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileErrorTest,
    ::testing::Values(
        BadProfile{"{\"driver\": {", "/", "not valid JSON"},
        BadProfile{"[1, 2]", "/", "must be a JSON object"},
        BadProfile{R"({"clock": {"virtual": "yes"}})", "/clock/virtual", "true or false"},
        BadProfile{R"({"driver": {"clients": [{"row": 21}]}})", "/driver/clients/0/row", "from 0 to 20"},
        BadProfile{R"({"driver": {"clients": [{"row": -1}]}})", "/driver/clients/0/row", "from 0 to 20"},
        BadProfile{R"({"driver": {"registers": [1, 2, 3]}})", "/driver/registers", "six registers"},
        BadProfile{R"({"driver": {"registers": [1, 2, 3, 4, 5, "0x1FFFFFFFF"]}})", "/driver/registers/5",
                   "from 0 to 4294967295"},
        BadProfile{R"({"console": {"width": 1.5}})", "/console/width", "unsigned integer"},
        BadProfile{R"({"tokn": {}})", "/tokn", "unknown field"},
        BadProfile{R"({"token": {"user": "root"}})", "/token/user", "\"admin\""},
        BadProfile{R"({"registry": {"SOFTWARE\\X": {"v": true}}})", "/registry/SOFTWARE\\X/v", "REG_SZ"},
        BadProfile{R"({"devices": {"interfaces": [{"classGuid": "{1234}", "path": "p"}]}})",
                   "/devices/interfaces/0/classGuid", "GUID"},
        BadProfile{R"({"smbios": {"structures": [{"type": 0, "data": "0g"}]}})", "/smbios/structures/0/data",
                   "hex"},
        BadProfile{R"({"smbios": {"dumpBin": "no-such-dump.bin"}})", "/smbios/dumpBin", "cannot read"},
        BadProfile{R"({"driver": {"messageFaults": [{"kind": "explode"}]}})", "/driver/messageFaults/0/kind",
                   "must be one of"},
        BadProfile{R"({"driver": {"clients": [{"row": 0, "connectFaults": ["sometimes"]}]}})",
                   "/driver/clients/0/connectFaults/0", "must be one of"},
        BadProfile{R"({"system": {"cpuSignature": "0x1FFFFFFFF"}})", "/system/cpuSignature",
                   "from 0 to 4294967295"},
        BadProfile{R"({"hci": {"license": {"installed": 256}}})", "/hci/license/installed",
                   "from 0 to 255"},
        BadProfile{R"({"hci": {"autoBist": {"enabled": 1}}})", "/hci/autoBist/enabled",
                   "unknown field"},
        BadProfile{R"({"hci": {"nembur": "on"}})", "/hci/nembur", "unsigned integer"},
        BadProfile{R"({"mca": {"fuses": {"length": 65536}}})", "/mca/fuses/length",
                   "from 0 to 65535"},
        BadProfile{R"({"mca": {"fuses": {"length": 4, "bytes": [{"offset": 2, "data": "01 02 03"}]}}})",
                   "/mca/fuses/bytes/0/data", "past the fuse data length"},
        BadProfile{R"({"mca": {"fuses": {"length": 4, "bytes": {"0": "01"}}}})", "/mca/fuses/bytes",
                   "must be an array"},
        BadProfile{R"({"mca": {"chipsetBinding": {"data": "00 11"}}})", "/mca/chipsetBinding/data",
                   "41 bytes"},
        BadProfile{R"({"mca": {"chipsetBinding": {"result": 256}}})", "/mca/chipsetBinding/result",
                   "from 0 to 255"},
        BadProfile{R"({"hci": {"internalBuildVersion": true}})", "/hci/internalBuildVersion",
                   "unsigned integer"},
        BadProfile{R"({"base": "other"})", "/base", "\"default\""}));

// When the file itself cannot be read there is no field to name, so the message joins the path and
// the reason with a comma instead of the colon form used for bad fields.
TEST(ProfileLoad, APathThatIsNoReadableFileIsNamed) {
    ProfileError error;
    ASSERT_FALSE(os::sim::loadProfileFile("/nonexistent/dir/profile.json", &error));
    EXPECT_EQ(os::sim::describeError("/nonexistent/dir/profile.json", error),
              "/nonexistent/dir/profile.json, cannot be read: " + std::string(std::strerror(ENOENT)));
    kaeltest::TempDir folder;
    // The same error object is used again, so this refusal has to replace what the one before left
    // in it. A folder exists, yet gets its own message rather than an errno text.
    ASSERT_FALSE(os::sim::loadProfileFile(folder.path(), &error));
    EXPECT_EQ(os::sim::describeError(folder.path(), error), folder.path() + ", is a folder");
    // An empty file is read, and is not JSON.
    kaeltest::TempFile empty("");
    ASSERT_FALSE(os::sim::loadProfileFile(empty.path(), &error));
    EXPECT_EQ(error.field, "/");
}

// Loading and patching are all or nothing. Each attempt carries a user other than "filtered", so a
// partly applied profile would show up in the value read back.
TEST(ProfileLoad, RejectedProfileKeepsTheMachineLoadedBefore) {
    ProfileError error;
    ASSERT_TRUE(os::sim::loadProfileText(R"({"token": {"user": "filtered"}})", "<a>", &error));
    // Valid sections before the bad one must not be taken over either.
    EXPECT_FALSE(os::sim::loadProfileText(R"({"token": {"user": "standard"}, "clock": {"virtual": 1}})",
                                          "<b>", &error));
    EXPECT_EQ(os::sim::loadedProfile()["token"]["user"], "filtered");
    // A patch is held to the same field rules as a full load, and "nobody" is not an accepted
    // user.
    EXPECT_FALSE(os::sim::patchProfile(R"({"token": {"user": "nobody"}})", &error));
    EXPECT_EQ(os::sim::loadedProfile()["token"]["user"], "filtered");
    // These tests have no fixture, so each one that loads a profile has to unload it by hand at
    // its end.
    os::sim::unload();
}

// The override is merged into the default key by key, but an array in it takes the place of the
// default's array as a whole. The client list therefore has exactly one entry, neither appended to
// nor merged with the default clients.
TEST(ProfileLoad, BaseDefaultMergesObjectsAndReplacesArrays) {
    ProfileError error;
    ASSERT_TRUE(os::sim::loadProfileText(
        R"({"base": "default", "driver": {"clients": [{"row": 5, "maxMessageLength": 64}]}})", "<t>", &error))
        << error.field << " " << error.problem;
    const auto& p = os::sim::loadedProfile();
    // Has to be an ASSERT, since the next check reads element 0.
    ASSERT_EQ(p["driver"]["clients"].size(), 1u);
    EXPECT_EQ(p["driver"]["clients"][0]["maxMessageLength"], 64);
    // Members the override leaves alone come from the default.
    EXPECT_EQ(p["driver"]["version"], os::sim::defaultProfile()["driver"]["version"]);
    // The "base" key only steers the merge and is not kept in the loaded result.
    EXPECT_FALSE(p.contains("base"));
    os::sim::unload();
}

TEST(ProfileLoad, EmbeddedDefaultIsValid) {
    ProfileError error;
    EXPECT_TRUE(os::sim::loadDefaultProfile(&error)) << error.field << ": " << error.problem;
    os::sim::unload();
}

TEST(ProfileLoad, DumpBinFileLoads) {
    const std::string dir = std::string(KAEL_FIXTURES_DIR) + "/smbios";
    // The folder is spliced into the JSON text unescaped, so its path must not contain characters
    // that JSON would need escaped, such as a backslash or a quote.
    kaeltest::TempFile file(R"({"smbios": {"dumpBin": ")" + dir + R"(/VMWare.bin"}})");
    ProfileError error;
    EXPECT_TRUE(os::sim::loadProfileFile(file.path(), &error)) << error.field << ": " << error.problem;
    os::sim::unload();
}

}  // namespace
