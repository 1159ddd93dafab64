// Engine replies cut short, through the real binary on the default machine: the full report
// and -FEAT of the group show every field the engine sent and "Unknown" for every field it did
// not; a list stops at its last entry received whole.
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace {

using kaeltest::banner;
using kaeltest::expectExitWord;
using kaeltest::runTool;
using kaeltest::ToolResult;

std::string pad(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
std::string child(const std::string& name, const std::string& value = "") {
    return "    " + pad(name, 45) + value + "\n";
}

struct Row {
    const char* name;
    const char* value;  // as the whole reply gives it
};

// The rows, each with its value where shown[i] is 'v' and "Unknown" where it is 'u'.
template <size_t N>
std::string rows(const Row (&table)[N], const std::string& shown) {
    EXPECT_EQ(shown.size(), N) << shown;
    std::string text;
    for (size_t i = 0; i < N && i < shown.size(); ++i)
        text += child(table[i].name, shown[i] == 'v' ? table[i].value : "Unknown");
    return text;
}

// The default machine with every reply of one client request cut to length bytes.
std::string cutProfile(int row, uint32_t key, uint32_t full, uint32_t length) {
    return R"({"base": "default", "driver": {"messageFaults": [{"row": )" + std::to_string(row) +
           R"(, "key": )" + std::to_string(key) + R"(, "kind": "short", "bytes": )" +
           std::to_string(full - length) + "}]}}";
}

// The group's lines in the full report, and -FEAT of the group, on that machine.
void expectGroup(const std::string& profile, const std::string& group, const std::string& lines,
                 const std::string& what) {
    const ToolResult report = runTool({}, profile);
    EXPECT_NE(report.out.find(pad(group, 49) + "\n" + lines + child("")), std::string::npos)
        << what;
    expectExitWord(report, 0);
    const ToolResult feat = runTool({"-FEAT", group}, profile);
    EXPECT_EQ(feat.out, banner() + "\n" + lines) << what;
    expectExitWord(feat, 0);
}

struct Cut {
    const char* where;
    uint32_t length;    // bytes of the reply received
    const char* shown;  // per row: 'v' its value, 'u' "Unknown"
};

// --- Bristel record (row 20, command 10, 6284 bytes) ---

const Row kBristelRows[] = {
    {"Bristel ID", "09c2416e-3f8d-124b-9a77-5e10c42b88d1"},
    {"Log State", "Started"},
    {"Bristel Version", "2.1"},
    {"Yarvel",
     "0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A69788796A5B4C3D2E1F0"
     "0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A69788796A5B4C3D2E1F0"},
    {"Log Start Date", "2025-01-01T12:00Z"},
    {"OEM Name", "Halvard Systems"},
    {"OEM Make", "Halvard"},
    {"OEM Model", "Fjordbook 14 G3"},
    {"Country of Manufacturer", "NO"},
    {"S0 Run Time in Seconds", "5184000"},
    {"S0 to S5 Transition Count", "212"},
    {"S0 to S4 Transition Count", "0"},
    {"S0 to S3 Transition Count", "1480"},
    {"Warm Reset Count", "37"},
    {"Bristel Event Count", "6"},
};

const Row kBristelEvents[] = {
    {"Bristel Event [0]", "Log Started - 2025-01-01T12:00Z"},
    {"Bristel Event [1]", "Bristel SVN Incremented - 2025-01-02T12:00Z"},
    {"Bristel Event [2]", "Unlocked State Entered - 2025-01-15T12:00Z"},
    {"Bristel Event [3]", "Chassis Intrusion Detected - 2025-01-31T12:00Z"},
    {"Bristel Event [4]", "PRTC Reset - Unknown"},
    {"Bristel Event [5]", "Log Full - 3200400 Seconds since PRTC Reset event"},
};

constexpr uint32_t kRecordSize = 6284;
constexpr uint32_t kFirstEvent = 1448;

TEST(CutRepliesE2e, BristelRecord) {
    struct RecordCut {
        Cut cut;
        size_t events;  // listed
    } cuts[] = {
        {{"inside the header", 6, "uuuuuuuuuuuuuuu"}, 0},
        {{"inside the log state", 10, "uuuuuuuuuuuuuuu"}, 0},
        {{"inside the version", 15, "uvuuuuuuuuuuuuu"}, 0},
        {{"inside the Yarvel id", 84, "vvvuuuuuuuuuuuu"}, 0},
        {{"inside the OEM name", 110, "vvvvvuuuuuuuuuu"}, 0},
        {{"at the OEM name's NUL", 116, "vvvvvvuuuuuuuuu"}, 0},
        {{"inside the counters", 1392, "vvvvvvvvvvvvuuu"}, 0},
        {{"inside event 3", kFirstEvent + 12 * 3 + 5, "vvvvvvvvvvvvvvu"}, 3},
        {{"after the last event", kFirstEvent + 12 * 6, "vvvvvvvvvvvvvvv"}, 6},
        {{"whole", kRecordSize, "vvvvvvvvvvvvvvv"}, 6},
    };
    for (const RecordCut& c : cuts) {
        std::string lines = child("Bristel Supported", "Yes") + child("Bristel State", "Enabled") +
                            rows(kBristelRows, c.cut.shown);
        for (size_t i = 0; i < c.events; ++i)
            lines += child(kBristelEvents[i].name, kBristelEvents[i].value);
        expectGroup(cutProfile(20, 0x0A, kRecordSize, c.cut.length), "Bristel", lines, c.cut.where);
    }

    // One event queried: there when it came whole, otherwise no such name.
    const std::string profile = cutProfile(20, 0x0A, kRecordSize, kFirstEvent + 12 * 3 + 5);
    ToolResult r = runTool({"-FEAT", "Bristel Event [2]"}, profile);
    EXPECT_EQ(r.out, banner() + child(kBristelEvents[2].name, kBristelEvents[2].value));
    expectExitWord(r, 0);
    r = runTool({"-FEAT", "Bristel Event [3]"}, profile);
    EXPECT_EQ(r.out, banner() + "\nError 67: Feature not found.\n");
    expectExitWord(r, 0x4320);
}

// --- Yarvel platform id (row 19, command 5, 76 bytes) ---

const Row kPlatformIdRows[] = {
    {"OEM platform ID", "HALVARD-FJB14G3-0042"},
    {"Sorvan HW ID", "A1B2C3D4E5F60718293A4B5C6D7E8F90A1B2C3D4E5F60718293A4B1C03007A1D"},
    {"Refurbish counter", "1"},
    {"Platform Generation", "0x0003"},
    {"OEM ID", "0x1D7A"},
};

TEST(CutRepliesE2e, YarvelPlatformId) {
    const Cut cuts[] = {
        {"inside the header", 2, "uuuuu"},
        {"inside the status", 6, "uuuuu"},
        {"inside the kind", 10, "uuuuu"},
        {"inside the OEM text", 16, "uuuuu"},
        {"at the OEM text's NUL", 33, "vuuuu"},
        {"inside the hardware id", 60, "vuuuu"},
        {"inside the generation", 73, "vuvuu"},
        {"inside the OEM id", 75, "vuvvu"},
        {"whole", 76, "vvvvv"},
    };
    for (const Cut& c : cuts) {
        const std::string lines =
            child("Yarvel supported", "Enabled") + child("Yarvel State", "Enabled") +
            child("OS control state", "Enabled") + child("") + child("Yarvel Platform ID:") +
            rows(kPlatformIdRows, c.shown);
        expectGroup(cutProfile(19, 5, 76, c.length), "Norvik(R) Yarvel", lines, c.where);
    }
}

// --- Vestra token status (row 10, command 7) and debug policy (command 8), 12 bytes each ---

const Row kVestraRows[] = {
    {"Token Present", "Yes"},
    {"Token Handling Status", "Error Code 0"},
    {"Invalid Knob Detected", "No"},
    {"Consent", "No"},
    {"DFx Policy", "Unprivileged Public Debug Enabled"},
};

TEST(CutRepliesE2e, VestraReplies) {
    struct VestraCut {
        uint32_t command;
        Cut cut;
    } cuts[] = {
        {7, {"token status inside the header", 2, "uuuvv"}},
        {7, {"token status before its data", 8, "uuuvv"}},
        {7, {"token status without its flags", 9, "uuuvv"}},
        {7, {"token status with its flags", 10, "vvvvv"}},
        {7, {"token status whole", 12, "vvvvv"}},
        {8, {"policy inside the header", 2, "vvvuu"}},
        {8, {"policy before its data", 8, "vvvuu"}},
        {8, {"policy with the consent byte", 9, "vvvvu"}},
        {8, {"policy with the DFx byte", 11, "vvvvv"}},
        {8, {"policy whole", 12, "vvvvv"}},
    };
    for (const VestraCut& c : cuts)
        expectGroup(cutProfile(10, c.command, 12, c.cut.length), "Debug Information",
                    rows(kVestraRows, c.cut.shown), c.cut.where);
}

// --- License (row 5, HCI group 0x21 command 0x02, 12 bytes) ---

const Row kLicenseRows[] = {
    {"License Installed", "True"},
    {"License Period", "3 Periods"},
};

TEST(CutRepliesE2e, License) {
    const Cut cuts[] = {
        {"inside the header", 2, "uu"},
        {"the header alone", 4, "uu"},
        {"before the installed flag", 9, "uu"},
        {"with the installed flag", 10, "vu"},
        {"with the period count", 11, "vv"},
        {"whole", 12, "vv"},
    };
    for (const Cut& c : cuts)
        expectGroup(cutProfile(5, 0x0221, 12, c.length), "Extended Platform Services",
                    rows(kLicenseRows, c.shown), c.where);
}

// A state that did not come counts as a failed query in the platform attribute mask as well:
// the rows that need it are left out.
TEST(CutRepliesE2e, BristelStateWithoutItsFlagsFailsInTheMaskToo) {
    // Bristel state without its flags: the record rows need the Bristel feature available.
    expectGroup(cutProfile(20, 0x0B, 16, 12), "Bristel",
                child("Bristel Supported", "Yes") + child("Bristel State", "Unknown"),
                "Bristel state");
}

// The platform id rows need the id available: unavailable only when the configuration state
// file reads 1, boot state bit 0 is clear and the Yarvel state is 0, so a state reply without
// its byte hides them only where that byte would decide.
TEST(CutRepliesE2e, YarvelStateDecidesThePlatformIdOnlyWhereItCounts) {
    struct Case {
        const char* configState;  // file 127
        int bootState;
        int yarvelState;
        bool stateCut;  // the state reply stops before its byte
        bool shown;     // the platform id rows
    } cases[] = {
        {"01", 0, 0, false, false}, {"01", 0, 1, false, true},  {"01", 0, 0, true, false},
        {"01", 0, 1, true, false},  {"00", 0, 0, false, true},  {"00", 0, 0, true, true},
        {"01", 1, 0, false, true},  {"01", 1, 0, true, true},   {"00", 1, 1, false, true},
        {"00", 1, 1, true, true},
    };
    for (const Case& c : cases) {
        const std::string where = std::string("file ") + c.configState + ", boot state " +
                                  std::to_string(c.bootState) + ", Yarvel state " +
                                  std::to_string(c.yarvelState) + (c.stateCut ? ", cut" : "");
        const std::string profile =
            R"({"base": "default", "hci": {"bootState": )" + std::to_string(c.bootState) +
            R"(}, "yarvel": {"state": )" + std::to_string(c.yarvelState) +
            R"(}, "mca": {"fileService": {"files": {"0x10020100": {"data": ")" + c.configState +
            R"("}}}}, "driver": {"messageFaults": [)" +
            (c.stateCut ? R"({"row": 19, "key": 1, "kind": "short", "bytes": 4})" : "") + "]}}";
        const char* state = c.stateCut ? "Unknown" : c.yarvelState != 0 ? "Enabled" : "Disabled";
        std::string lines = child("Yarvel supported", "Enabled") + child("Yarvel State", state) +
                            child("OS control state", "Enabled");
        if (c.shown)
            lines += child("") + child("Yarvel Platform ID:") + rows(kPlatformIdRows, "vvvvv");
        expectGroup(profile, "Norvik(R) Yarvel", lines, where);
    }
}

}  // namespace
