// Profile sections of the Gavrel, Bristel, Yarvel, Vestra and firmware-update clients: a field
// of the wrong shape names itself.
#include <gtest/gtest.h>

#include "os/sim/sim.h"

namespace {

// Each case is a small profile with exactly one wrong field, passed through GetParam to a single
// test body that loads it and inspects the error. A load that succeeds stops the test, because the
// error's field path and problem text are only meaningful after a failure. The loader keeps its
// state outside the fixture, so the teardown unloads it between cases.
struct BadSection {
    const char* text;
    // Slash-separated path from the profile root. Array elements appear by their zero-based index,
    // as in /bristel/events/0/second.
    const char* field;
    // Matched as a substring, so the rest of the wording may change freely. An empty string is
    // found at position 0 of any text, so such a case checks the path alone.
    const char* problemPart;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BadSection.
void PrintTo(const BadSection& c, std::ostream* os) { *os << c.field << " " << c.problemPart; }

class ClientSectionError : public ::testing::TestWithParam<BadSection> {
protected:
    void TearDown() override { os::sim::unload(); }
};

TEST_P(ClientSectionError, NamesTheField) {
    const BadSection& c = GetParam();
    os::sim::ProfileError error;
    // ASSERT rather than EXPECT: after an unexpected success there is no error to compare.
    ASSERT_FALSE(os::sim::loadProfileText(c.text, "<text>", &error));
    EXPECT_EQ(error.field, c.field);
    EXPECT_NE(error.problem.find(c.problemPart), std::string::npos) << error.problem;
}

// Several values sit one step past their limit: mctpAddress 256 against 255, refurbishCounter 16
// against 15, seven ipv6 entries against 6. A limit that slipped upwards by one would therefore
// make the load succeed and the case fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientSectionError,
    ::testing::Values(
        BadSection{R"({"gavrel": {"wired": {"ipv4": "1.2.3"}}})", "/gavrel/wired/ipv4", "a.b.c.d"},
        BadSection{R"({"gavrel": {"wireless": {"mac": "01 02"}}})", "/gavrel/wireless/mac",
                   "6 bytes"},
        BadSection{R"({"gavrel": {"wired": {"ipv6": ["a", "b", "c", "d", "e", "f", "g"]}}})",
                   "/gavrel/wired/ipv6", "at most 6"},
        BadSection{R"({"gavrel": {"mctpAddress": 256}})", "/gavrel/mctpAddress", "255"},
        BadSection{R"({"gavrel": {"uuid": "00"}})", "/gavrel/uuid", ""},
        BadSection{R"({"bristel": {"oemName": "0123456789012345678901234567890123456789012345678901234567890123X"}})",
                   "/bristel/oemName", "at most 64"},
        BadSection{R"({"bristel": {"events": [{"type": 8, "second": 1}]}})",
                   "/bristel/events/0/second", ""},
        BadSection{R"({"bristel": {"recordId": "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10"}})",
                   "/bristel/recordId", "at most 16"},
        BadSection{R"({"yarvel": {"platformId": {"oem": "01", "oemText": "x"}}})",
                   "/yarvel/platformId/oemText", "oem"},
        BadSection{R"({"yarvel": {"platformId": {"refurbishCounter": 16}}})",
                   "/yarvel/platformId/refurbishCounter", "15"},
        // The counter, generation and OEM id lie inside the hardware id's last 12 bytes.
        BadSection{R"({"yarvel": {"platformId": {"hardwareId": "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10", "refurbishCounter": 2}}})",
                   "/yarvel/platformId/hardwareId", "byte 27 disagrees with refurbishCounter"},
        BadSection{R"({"yarvel": {"platformId": {"hardwareId": "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02", "oemId": 1}}})",
                   "/yarvel/platformId/hardwareId", "byte 30 disagrees with oemId"},
        BadSection{R"({"vestra": {"query13": "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}})",
                   "/vestra/query13", "at most 36"},
        BadSection{R"({"fwupdate": {"partitions": [{"name": "WCO"}]}})",
                   "/fwupdate/partitions/0/name", "four characters"},
        BadSection{R"({"fwupdate": {"partitions": [{"id": 1}]}})", "/fwupdate/partitions/0/name",
                   ""},
        BadSection{R"({"driver": {"messageFaults": [{"kind": "replace", "data": "0g"}]}})",
                   "/driver/messageFaults/0/data", ""},
        BadSection{R"({"mca": {"fileService": {"files": {"0x40004100": {"fuseResult": 256}}}}})",
                   "/mca/fileService/files/0x40004100/fuseResult", "255"},
        BadSection{R"({"mca": {"fileService": {"files": {"0x40004100": {"uepResult": "x"}}}}})",
                   "/mca/fileService/files/0x40004100/uepResult", ""}));

}  // namespace
