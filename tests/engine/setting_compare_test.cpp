// Setting values formatted into a SettingValue and compared with a user's text, directly and
// end to end through the simulated engine.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/setting_sim.h"

using namespace settingtest;

namespace {

using Bytes = std::vector<uint8_t>;

// Each test sets up engine files, calls compare() and then inspects three things: the returned
// status, the formatted value kept in scratch, and the captured output. Some tests also call the
// nvar_compare functions directly, so that arguments the end-to-end path never passes on can be
// tried.
class SettingCompare : public SettingSim {
protected:
    // The definition is looked up again, and scratch and the output are emptied, on each call.
    // Whatever a test finds afterwards therefore belongs to the last comparison alone, which
    // matters in tests that compare several times in a row.
    StatusCode compare(const char* name, const char* text, uint32_t source = SETTING_SOURCE_FILE) {
        const SettingDefinition def = defNamed(name);
        scratch = {};
        clearOutput();
        return nvar_compareWithText(&def, text, &scratch, source);
    }
    // Filled with the engine's value, not the user's text, and still readable after a mismatch.
    SettingValue scratch = {};
};

// A null shown means the output is not looked at for that row; it does not claim that nothing was
// printed.
struct CompareCase {
    const char* setting;
    const char* text;
    StatusCode status;
    const char* shown;  // part of the output, or null
};

// The form of the text decides how it is compared. "0x5" is a number and equals the 32-bit value
// 05 00 00 00, while "05" is a dump of one byte against four and fails on size. "0x123456789"
// needs 33 bits, so it is refused with 282 before any comparison. Names and strings ignore case,
// but "kael" does not match the longer "kael-ws-0417".
TEST_F(SettingCompare, UserTextsAgainstTheEngineValue) {
    // Only these two files are set here. The "Host Name" and "Firmware Update OEM ID" rows rely on
    // the values the simulated engine starts with.
    useFile(0x10060000, {{"data", "05 00 00 00"}});  // "MCTP Device Ports": 32 bits, whole file
    useFile(0x10020600, {{"data", "01 00 00 00"}});  // "...SKUing Eligible": bit 0 of a shared file
    const CompareCase cases[] = {
        {"MCTP Device Ports", "0x5", 0, nullptr},
        {"MCTP Device Ports", "05 00 00 00", 0, nullptr},
        {"MCTP Device Ports", "05", 325,
         "Data Size Mismatch!\n\nExpecting:05\n\nFW Returned:05000000\n"},
        {"MCTP Device Ports", "0x6", 325, "Data Mismatch!\n"},
        {"MCTP Device Ports", "five", 315, nullptr},
        {"MCTP Device Ports", "0x123456789", 282, nullptr},
        {"Norvik(R) Rupen SW SKUing Eligible", "1", 0, nullptr},
        {"Norvik(R) Rupen SW SKUing Eligible", "0x1", 0, nullptr},
        {"Norvik(R) Rupen SW SKUing Eligible", "0", 325, nullptr},
        {"Norvik(R) Rupen SW SKUing Eligible", "enabled", 0, nullptr},
        {"Norvik(R) Rupen SW SKUing Eligible", "Disabled", 325,
         "Data Mismatch!\n\nExpecting:\"Disabled\"\n\nFW Returned:Enabled / 01\n"},
        {"Norvik(R) Rupen SW SKUing Eligible", "Maybe", 325, nullptr},
        {"Host Name", "KAEL-WS-0417", 0, nullptr},
        {"Host Name", "kael", 325, "FW Returned:\"kael-ws-0417\"\n"},
        {"Firmware Update OEM ID", "12345678-3b4a-1d2c-8e9f-0A1B2C3D4E5F", 0, nullptr},
        {"Firmware Update OEM ID", "12345678-3b4a-1d2c-8e9f", 325, "Invalid string format"},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(c.status, compare(c.setting, c.text)) << c.setting << " / " << c.text;
        if (c.shown != nullptr) {
            EXPECT_NE(std::string::npos, output().find(c.shown))
                << c.setting << " / " << c.text << ":\n" << output();
        }
    }
}

// The file holds 01 and the fuse 03, so the source decides the outcome: 01 matches "halcor"
// without regard to case, while 03 formats as "Other" and fails. The mismatch is reported as 57
// here, where the table above expects 325.
TEST_F(SettingCompare, FusesCompareTheirSourceAndFailWith57) {
    const SettingDefinition type = defNamed("FW TYPE");
    useFile(type.virtualFileId, {{"data", "01"}, {"fuse", "03"}});
    EXPECT_EQ(0u, compare("FW TYPE", "halcor", SETTING_SOURCE_FILE));
    EXPECT_EQ(57u, compare("FW TYPE", "Halcor", SETTING_SOURCE_FUSE));
    EXPECT_STREQ("Other", scratch.text);  // the formatted value is kept for the caller
    // Flag 0x08 on the last read shows that the engine was asked for the fuse and not for the
    // file.
    EXPECT_EQ(0x08u, reads().back().flags);

    // A key hash needs hexadecimal digits and shows both sides as dumps.
    const SettingDefinition hash = defNamed("1st OEM Public Key Hash");
    // The bytes run from 0xA0 to 0xCF, so none of them is zero and clearing one below is sure to
    // make a difference.
    Bytes bytes(48);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
    useFile(hash.virtualFileId, {{"data", hex(bytes)}});
    EXPECT_EQ(315u, compare("1st OEM Public Key Hash", "not hex"));
    EXPECT_EQ(0u, compare("1st OEM Public Key Hash", hex(bytes).c_str()));
    // Only the last of the 48 bytes changes, which shows that the comparison runs to the end of
    // the hash.
    bytes[47] = 0;
    EXPECT_EQ(57u, compare("1st OEM Public Key Hash", hex(bytes).c_str()));
    // A row at offset 0x20, which is 32, proves that the dump goes on past its first 32 bytes.
    EXPECT_NE(std::string::npos, output().find("\n  0x0020 :"));
    // Searching backwards from position 0 can only match at the start, so this is a prefix test on
    // the engine's hash as upper-case digits without separators.
    EXPECT_EQ(0u, std::string(scratch.text).rfind("A0A1A2", 0));
}

// A mismatch is used on purpose: the counts and the final check must hold on the failing path too,
// where an early return could leave the connection open.
TEST_F(SettingCompare, OneReadWithItsOwnConnectionAndTwoSizeRequests) {
    useFile(0x10060000, {{"data", "05 00 00 00"}});
    EXPECT_EQ(325u, compare("MCTP Device Ports", "0x7"));
    EXPECT_EQ(5u, scratch.value[0]);
    EXPECT_EQ(2u, sizeRequests());
    EXPECT_EQ(1u, reads().size());
    EXPECT_EQ(1u, connects(5));
    expectNothingLeft();
}

// The caller sees 48 whatever went wrong, and the specific code survives only in the printed
// message. An empty file counts as a failure here, although a plain formatting read of the same
// setting succeeds.
TEST_F(SettingCompare, ReadFailuresBecome48AfterTheirMessage) {
    useFile(0x1001B900, {{"data", ""}});  // "Yarvel supported"
    EXPECT_EQ(48u, compare("Yarvel supported", "Disabled"));
    EXPECT_NE(std::string::npos, output().find("\nError 147: File size is zero.\n")) << output();

    useFile(0x1001B900, {{"data", "01"}, {"readResult", 0x0F}});
    EXPECT_EQ(48u, compare("Yarvel supported", "Enabled"));
    EXPECT_NE(std::string::npos, output().find("\nError 273: FPF is not written.\n")) << output();

    // The file still refuses its read at this point, yet the message is 310 and not 273, because
    // the platform check comes before the read.
    platform_resetAttributes();  // a corporate-only setting on another platform
    EXPECT_EQ(48u, compare("Yarvel supported", "Enabled"));
    EXPECT_NE(std::string::npos, output().find("Error 310: The variable \"Yarvel supported\" is "
                                               "not supported on this platform."))
        << output();
    // A null definition is reported as 3 directly and is not turned into 48.
    EXPECT_EQ(3u, nvar_compareWithText(nullptr, "1", &scratch, 0));
}

// With no data, a byte comparison gives 631. A text comparison treats "Yarvel supported" as
// disabled, so "DISABLED" matches and "Enabled" gives 3; the numeric setting has no such reading,
// and its text gives 3 as well.
TEST_F(SettingCompare, DirectComparesOfEmptyData) {
    SettingDefinition def = defNamed("MCTP Device Ports");
    uint8_t none[1] = {0};
    const uint8_t expected[1] = {5};
    EXPECT_EQ(631u, nvar_compareBytes(&def, none, 0, expected, 1));
    SettingDefinition named = defNamed("Yarvel supported");
    EXPECT_EQ(0u, nvar_compareText(&named, none, 0, "DISABLED"));
    EXPECT_EQ(3u, nvar_compareText(&named, none, 0, "Enabled"));
    EXPECT_EQ(3u, nvar_compareText(&def, none, 0, "anything"));
    EXPECT_EQ(3u, nvar_compareBytes(nullptr, none, 0, expected, 1));
}

// The pair 129 and 100 leads to the definition whose file is set here, so four matching bytes give
// 0. An unknown key gives 58, and a null place for the value gives 3.
TEST_F(SettingCompare, ByKeyReadsTheDefinitionOfTheTables) {
    useFile(0x10060000, {{"data", "05 00 00 00"}});
    const uint8_t expected[4] = {5, 0, 0, 0};
    EXPECT_EQ(0u, nvar_compareByKey(129, 100, &scratch, expected, 4, 0, 0));
    EXPECT_EQ(58u, nvar_compareByKey(999, 100, &scratch, expected, 4, 0, 0));
    EXPECT_EQ(3u, nvar_compareByKey(129, 100, nullptr, expected, 4, 0, 0));
}

// The text is a std::string because the "WLAN NIC Support" row has zero bytes inside it, which a C
// string would cut short.
struct FormatCase {
    const char* setting;
    Bytes data;
    StatusCode status;
    uint32_t kind;
    uint32_t byteCount;
    Bytes value;       // the four value bytes
    std::string text;  // the text bytes that count
};

// Numbers of up to four bytes land in value, while the six-byte address and the five-byte WLAN
// data go to text. A string's byteCount includes its terminator, so "host" counts 5, but a string
// that starts with zero counts 0. The 1200 bytes of "GPIO" do not fit and give 40.
TEST_F(SettingCompare, FormatIntoASettingValue) {
    const FormatCase cases[] = {
        {"Yarvel supported", {1}, 0, 9, 1, {1, 0, 0, 0}, "Enabled"},
        {"Norvik(R) Gavrel Idle Timeout", {0x34, 0x12}, 0, 0, 2, {0x34, 0x12, 0, 0}, ""},
        {"MCTP Device Ports", {1, 2, 3, 4}, 0, 0, 4, {1, 2, 3, 4}, ""},
        {"MCTP EC Address", {1, 2, 3, 4, 5, 6}, 0, 0, 6, {0, 0, 0, 0}, "\x01\x02\x03\x04\x05\x06"},
        {"Layout ID", {0x45}, 0, 9, 1, {0x45, 0, 0, 0}, ""},
        {"Host Name", {'h', 'o', 's', 't', 0}, 0, 1, 5, {0, 0, 0, 0}, "host"},
        {"Host Name", {0, 'x'}, 0, 1, 0, {0, 0, 0, 0}, ""},
        {"WLAN NIC Support", {0x85, 0, 0, 0, 1}, 0, 9, 5, {0, 0, 0, 0},
         std::string("\x85\0\0\0\x01", 5)},
        {"1st OEM Public Key Hash", {0xAB, 0x01}, 0, 9, 32, {0, 0, 0, 0}, "AB01"},
        {"GPIO", Bytes(1200, 1), 40, 9, 1200, {0, 0, 0, 0}, ""},
    };
    for (const FormatCase& c : cases) {
        SettingDefinition def = defNamed(c.setting);
        // The decoder expects an eight-byte header with the data length at byte 4, low byte first.
        // For 1200 bytes that is B0 04; two bytes are enough for the rows here.
        Bytes buffer(8 + c.data.size(), 0);
        buffer[4] = static_cast<uint8_t>(c.data.size());
        buffer[5] = static_cast<uint8_t>(c.data.size() >> 8);
        for (size_t i = 0; i < c.data.size(); ++i) buffer[8 + i] = c.data[i];
        SettingValue value = {};
        value.kind = 9;  // left alone where the format does not set it
        EXPECT_EQ(c.status, nvar_decodeValue(&def, SETTING_OP_FORMAT, buffer.data(), &value,
                                             sizeof value))
            << c.setting;
        if (c.status != 0) continue;
        EXPECT_EQ(c.kind, value.kind) << c.setting;
        EXPECT_EQ(c.byteCount, value.byteCount) << c.setting;
        EXPECT_EQ(c.value, Bytes(value.value, value.value + 4)) << c.setting;
        EXPECT_EQ(c.text, std::string(value.text, c.text.size())) << c.setting;
        // The terminator must follow at once, otherwise a longer text with the right beginning
        // would pass the line above.
        EXPECT_EQ('\0', value.text[c.text.size()]) << c.setting;
    }
}

}  // namespace
