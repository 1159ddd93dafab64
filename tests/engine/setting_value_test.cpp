// Setting values taken out of read buffers, the file decoders and the print operation, byte
// for byte.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/setting_sim.h"

using namespace settingtest;

namespace {

using Bytes = std::vector<uint8_t>;

// A read buffer as a read leaves it: header, the count, the data.
Bytes readBuffer(const Bytes& data) {
    // The first four bytes stay zero. The count follows at bytes 4 to 7, lowest byte first, so 100
    // data bytes give 64 00 00 00. Empty data still yields the full 8-byte header, which is how
    // the tests present an empty file.
    Bytes b(8 + data.size(), 0);
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(n >> (8 * i));
    for (size_t i = 0; i < data.size(); ++i) b[8 + i] = data[i];
    return b;
}

// One rule record of file 138.
Bytes ruleRecord(uint32_t ruleId, uint8_t lengthByte, uint32_t value) {
    // Layout: rule id in bytes 0 to 3, the length in byte 7, the value in bytes 8 to 11, numbers
    // lowest byte first. Bytes 4 to 6 stay zero.
    Bytes r(12, 0);
    for (int i = 0; i < 4; ++i) {
        r[i] = static_cast<uint8_t>(ruleId >> (8 * i));
        r[8 + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    r[7] = lengthByte;
    return r;
}

// A certificate hash entry: flags, friendly name, its length, the algorithm, the hash.
Bytes certEntry(uint8_t flags, const std::string& name, uint8_t algorithm, size_t size = 99) {
    // Layout: flags at 0, name at 1 to 32, name length at 33, algorithm at 34, hash from 35. The
    // name must not exceed 32 bytes and size must be at least 35. The default of 99 leaves 64 hash
    // bytes; 55 leaves 20.
    Bytes e(size, 0);
    e[0] = flags;
    std::memcpy(e.data() + 1, name.data(), name.size());
    e[33] = static_cast<uint8_t>(name.size());
    e[34] = algorithm;
    // Each hash byte holds its own index, so a digest read from a wrong offset gives a different
    // dump.
    for (size_t i = 35; i < size; ++i) e[i] = static_cast<uint8_t>(i);
    return e;
}

// Builds the expected text of one dump row. Absent bytes become three spaces, so a short last row
// is as long as a full one.
std::string dumpRow(uint32_t offset, const Bytes& bytes) {
    char label[16];
    snprintf(label, sizeof label, "\n  0x%04X :", offset);
    std::string out = label;
    for (size_t i = 0; i < 16; ++i) {
        char cell[8];
        if (i < bytes.size()) snprintf(cell, sizeof cell, " %02X", bytes[i]);
        else snprintf(cell, sizeof cell, "   ");
        out += cell;
    }
    return out;
}

// Rebuilds the expected dump independently of nvar_printHexDump. Rows begin with a line break
// instead of ending with one, hence the break added at both ends. It is not meant for empty input,
// for which the real function prints nothing.
std::string dump(const Bytes& bytes) {
    std::string out = "\n";
    for (size_t at = 0; at < bytes.size(); at += 16) {
        const size_t end = at + 16 < bytes.size() ? at + 16 : bytes.size();
        out += dumpRow(static_cast<uint32_t>(at), Bytes(bytes.begin() + at, bytes.begin() + end));
    }
    return out + "\n";
}

// Adds print helpers that run the print operation on a prepared buffer and leave just that call's
// text in output().
class SettingValueTest : public SettingSim {
protected:
    // Takes the definition by pointer because decoding can change it: GpioArea reads a narrowed
    // width back from it. The console is cleared first, so earlier prints do not show up in the
    // comparison.
    StatusCode print(SettingDefinition* def, const Bytes& data) {
        Bytes buffer = readBuffer(data);
        clearOutput();
        // The print operation stores nothing the tests look at, but a null argument is refused, so
        // a small buffer is passed.
        uint8_t unused[4] = {};
        return nvar_decodeValue(def, SETTING_OP_PRINT, buffer.data(), unused, sizeof unused);
    }
    // Looks the row up afresh on each call, so a definition altered by one print does not affect
    // the next.
    StatusCode print(const char* name, const Bytes& data) {
        SettingDefinition def = defNamed(name);
        return print(&def, data);
    }
};

TEST_F(SettingValueTest, RuleRecordYieldsItsBitOrRefusesAnotherRule) {
    SettingDefinition def = defNamed("Crypto HW Support");  // rule 28, bit 13
    EXPECT_EQ(0u, print(&def, ruleRecord(28, 4, 1u << 13)));
    EXPECT_EQ("Value: Disabled / 01\n", output());
    // All bits except 13 are set here, so the result 0 also shows that neighbouring bits do not
    // leak into the value.
    EXPECT_EQ(0u, print(&def, ruleRecord(28, 4, ~(1u << 13))));
    EXPECT_EQ("Value: Enabled / 00\n", output());

    EXPECT_EQ(3u, print(&def, ruleRecord(27, 4, 0)));
    // 0x4000001C x 12 wraps to 336 in 32 bits: still another rule.
    EXPECT_EQ(3u, print(&def, ruleRecord(0x4000001C, 4, 0)));
    // One byte short of the 12-byte record, reported with a different status than a record of
    // another rule.
    EXPECT_EQ(35u, print(&def, Bytes(11, 0)));
    EXPECT_EQ("", output());

    // Turned on only now, so the empty output expected above is taken with the message types as
    // SetUp left them.
    messaging_configureType(nullptr, MSG_VERBOSE, 1);
    EXPECT_EQ(3u, print(&def, ruleRecord(28, 3, 0)));
    EXPECT_EQ("Unexpected variable data size 3 expected size at least 4\n", output());
}

// These two values are rearranged before printing. 0x15 has bits 0, 2 and 4 set, and they come out
// packed as 7. For the opt-in policy, 0x0A in the first word and 1 in the second give 0x1A, which
// is 0x0A plus 1 << 4.
TEST_F(SettingValueTest, RedirectionAndOptInBitMoves) {
    EXPECT_EQ(0u, print("Redirection", {0x15, 0, 0, 0}));
    EXPECT_EQ("Value: 07000000(0x00000007)\n\n", output());
    EXPECT_EQ(0u, print("Opt-in Policy", {0x0A, 0, 0, 0, 0x01, 0, 0, 0}));
    EXPECT_EQ("Value: 0x1A\n\n", output());
}

// The width picks the form: 7 bits print as one number, 16 bits as the stored bytes followed by
// the number, 48 bits as bytes only, and the 32-byte value as a dump. So 34 12 appears as
// 3412(0x1234).
TEST_F(SettingValueTest, NumbersByWidth) {
    EXPECT_EQ(0u, print("Norvik(R) Gavrel Idle Timeout", {0x34, 0x12}));  // 16 bits
    EXPECT_EQ("Value: 3412(0x1234)\n\n", output());
    EXPECT_EQ(0u, print("Layout ID", {0x05}));  // a 7-bit fuse
    EXPECT_EQ("Value: 0x05\n\n", output());
    EXPECT_EQ(0u, print("MCTP EC Address", {1, 2, 3, 4, 5, 6}));  // 48 bits
    EXPECT_EQ("Value: 010203040506\n\n", output());
    const Bytes hash(32, 0xAB);
    EXPECT_EQ(0u, print("KaelBxPassword", hash));
    EXPECT_EQ("Value: " + dump(hash) + "\nDisplayed NVAR value is encrypted.\n\n", output());
}

// A matching value prints its name and then the number; several names for one value are joined
// with slashes. In the 2-bit seal state, 2 has a name, while 3 falls back to the plain number form
// with its extra blank line.
TEST_F(SettingValueTest, EnumerationNames) {
    // Two names share the value 0.
    EXPECT_EQ(0u, print("OEM Default Cert Active", certEntry(0x00, "", 0, 55)));
    EXPECT_EQ("Active Value: False / NotActive / 00\n", output());
    EXPECT_EQ(0u, print("Norvik(R) Seal State", {0x02, 0, 0, 0}));  // 2 bits
    EXPECT_EQ("Value: Enabled And Broken / 02\n", output());
    // An empty file: the enumeration is matched against zero bytes first.
    EXPECT_EQ(0u, print("Yarvel supported", {}));
    EXPECT_EQ("Value: Disabled / 00\n", output());
    // No name for the value: the number.
    EXPECT_EQ(0u, print("Norvik(R) Seal State", {0x03, 0, 0, 0}));
    EXPECT_EQ("Value: 0x03\n\n", output());
}

// The call still succeeds. "Yarvel supported" in the test above differs because its zero value has
// a name, and the name wins over the notice.
TEST_F(SettingValueTest, EmptyFileWithoutANameShowsTheNoticeInsteadOfAValue) {
    EXPECT_EQ(0u, print("MCTP Device Ports", {}));
    EXPECT_EQ("Value: No data read, file may be empty.\n\n\n", output());
    EXPECT_EQ(0u, print("GPIO", {}));
    EXPECT_EQ("Value: No data read, file may be empty.\n\n\n", output());
}

TEST_F(SettingValueTest, WholeCertificateEntry) {
    const Bytes entry = certEntry(0x02, "Root CA", 1);
    EXPECT_EQ(0u, print("OEM Default Cert", entry));
    // Algorithm 1 selects a 20-byte digest, so only bytes 35 to 54 are shown although the entry
    // holds 64 hash bytes.
    const Bytes hash(entry.begin() + 35, entry.begin() + 55);
    EXPECT_EQ("Active Value: True / Active / 01\n\n"
              "Friendly Name Value: Root CA\n\n"
              "Stream Value: " + dump(hash) + "\n\n",
              output());

    // The unknown algorithm is noticed only when the digest is reached, so the active state and
    // the name are already on the console when the call fails.
    EXPECT_EQ(121u, print("OEM Default Cert", certEntry(0x00, "Root CA", 5)));
    EXPECT_EQ("Active Value: False / NotActive / 00\n\nFriendly Name Value: Root CA\n\n\n",
              output());
    // 54 bytes are one less than the 35 before the hash plus the shortest digest used here, 20. An
    // empty file gives status 3 instead of 35.
    EXPECT_EQ(35u, print("OEM Default Cert Stream", certEntry(0, "A", 1, 54)));
    EXPECT_EQ(3u, print("OEM Default Cert Stream", {}));

    // An entry cannot be compared whole.
    SettingDefinition def = defNamed("OEM Default Cert");
    Bytes buffer = readBuffer(entry);
    const uint8_t expected[1] = {1};
    EXPECT_EQ(3u, nvar_decodeValue(&def, SETTING_OP_COMPARE_BYTES, buffer.data(),
                                   const_cast<uint8_t*>(expected), 1));
    // Another sub id of a certificate file has no decoder.
    def.subId = 101;
    EXPECT_EQ(3u, nvar_decodeValue(&def, SETTING_OP_PRINT, buffer.data(), buffer.data(), 4));
}

TEST_F(SettingValueTest, CertificateFieldsStayInsideTheBytesRead) {
    // 55 bytes read: a name length of 200 and a 64-byte digest both reach past them.
    Bytes entry = certEntry(0x02, "ABC", 4, 55);
    entry[33] = 200;
    EXPECT_EQ(0u, print("OEM Default Cert Friendly Name", entry));
    EXPECT_EQ("Friendly Name Value: ABC\n", output());
    EXPECT_EQ(0u, print("OEM Default Cert Stream", entry));
    // The 20 hash bytes that were read are followed by 44 zeros to fill the 64 bytes algorithm 4
    // asks for.
    Bytes hash(entry.begin() + 35, entry.end());
    hash.resize(64, 0);
    EXPECT_EQ("Stream Value: " + dump(hash) + "\n", output());
}

TEST_F(SettingValueTest, TextsAreBoundedByTheData) {
    // No terminator inside the data.
    EXPECT_EQ(0u, print("OEM FW Version", {'1', '.', '2', '.', '3', '.', '4', '5'}));
    EXPECT_EQ("Value: 1.2.3.45\n", output());
    // The text's offset (byte 64) lies past the data.
    EXPECT_EQ(0u, print("Domain Name", {'h', 'o', 's', 't'}));
    EXPECT_EQ("Value: \"\"\n", output());
    // Here the terminator inside the data ends the text, so the x after it is not printed.
    EXPECT_EQ(0u, print("Host Name", {'k', 'a', 'e', 'l', 0, 'x'}));
    EXPECT_EQ("Value: kael\n", output());
}

TEST_F(SettingValueTest, ServerAddressFamilies) {
    // Byte 0 is the address family and the address starts at byte 2: four bytes for family 2,
    // sixteen for family 28.
    Bytes record(60, 0);
    record[0] = 2;
    record[2] = 192;
    record[3] = 168;
    record[4] = 0;
    record[5] = 1;
    EXPECT_EQ(0u, print("Config Server IPv6/IPv4 Address", record));
    EXPECT_EQ("Value: 192.168.0.1\n", output());
    // Only the family changes and the address bytes stay, so the empty text is due to the unknown
    // family, which is not treated as an error.
    record[0] = 5;
    EXPECT_EQ(0u, print("Config Server IPv6/IPv4 Address", record));
    EXPECT_EQ("Value: \"\"\n", output());
    record[0] = 28;
    for (int i = 0; i < 16; ++i) record[2 + i] = static_cast<uint8_t>(0x20 + i);
    EXPECT_EQ(0u, print("Config Server IPv6/IPv4 Address", record));
    EXPECT_EQ("Value: 2021:2223:2425:2627:2829:2A2B:2C2D:2E2F\n", output());
    // This makes 17 bytes of value 2, thus family 2. It is refused even though an IPv4 address
    // would fit: the record must have 18 bytes, enough for the longer address.
    EXPECT_EQ(35u, print("Config Server IPv6/IPv4 Address", Bytes(17, 2)));
    EXPECT_EQ(3u, print("Config Server IPv6/IPv4 Address", {}));
    // A record longer than the text area reads only the text area.
    Bytes longRecord(4000, 0);
    longRecord[0] = 2;
    EXPECT_EQ(0u, print("Config Server IPv6/IPv4 Address", longRecord));
    EXPECT_EQ("Value: 0.0.0.0\n", output());
}

TEST_F(SettingValueTest, GuidAsTextAndAsBytes) {
    // The first three fields are stored lowest byte first, so 78 56 34 12 reads 12345678 and BC 9A
    // reads 9ABC. The last eight bytes are printed in stored order.
    const Bytes guid = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE,
                        0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    SettingDefinition def = defNamed("Firmware Update OEM ID");
    EXPECT_EQ(0u, print(&def, guid));
    EXPECT_EQ("Value: 12345678-9ABC-DEF0-1234-56789ABCDEF0\n\n", output());
    EXPECT_EQ(3u, print(&def, Bytes(15, 0)));

    Bytes buffer = readBuffer(guid);
    // Decodes a fresh copy of the buffer each time, and passes the length without the terminator.
    // Letter case does not matter, and a mismatch prints both ids in capitals.
    auto compareText = [&](const char* text) {
        Bytes copy = buffer;
        clearOutput();
        return nvar_decodeValue(&def, SETTING_OP_COMPARE_TEXT, copy.data(),
                                const_cast<char*>(text), strlen(text));
    };
    EXPECT_EQ(0u, compareText("12345678-9abc-DEF0-1234-56789ABCDEF0"));
    EXPECT_EQ("\nVariable: \"Firmware Update OEM ID\"\n", output());
    EXPECT_EQ(3u, compareText("12345678-9abc-DEF0-1234-56789ABCDEF1"));
    EXPECT_EQ("\nVariable: \"Firmware Update OEM ID\"\nData Mismatch!\n\nExpecting:"
              "12345678-9ABC-DEF0-1234-56789ABCDEF1\n\n\nFW Returned:"
              "12345678-9ABC-DEF0-1234-56789ABCDEF0\n\n",
              output());
    // The x stands where a dash belongs. The format is checked before anything is compared, so
    // neither the variable's name nor a mismatch is printed.
    EXPECT_EQ(3u, compareText("12345678-9abc-DEF0x1234-56789ABCDEF0"));
    EXPECT_EQ("Invalid string format \"12345678-9abc-DEF0x1234-56789ABCDEF0\"\n"
              "Expected format: xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx\n",
              output());
    EXPECT_EQ(3u, compareText("12345678-9abc-DEF0-1234-56789ABCDEF"));

    Bytes copy = buffer;
    Bytes expected = guid;
    EXPECT_EQ(0u, nvar_decodeValue(&def, SETTING_OP_COMPARE_BYTES, copy.data(), expected.data(),
                                   expected.size()));
    expected[15] = 0;
    clearOutput();
    EXPECT_EQ(3u, nvar_decodeValue(&def, SETTING_OP_COMPARE_BYTES, copy.data(), expected.data(),
                                   expected.size()));
    EXPECT_NE(std::string::npos, output().find("FW Returned:12345678-9ABC-DEF0-1234-56789ABCDEF0"));
    clearOutput();
    // Four expected bytes instead of 16: the sizes are compared first, and no ids are printed.
    EXPECT_EQ(3u, nvar_decodeValue(&def, SETTING_OP_COMPARE_BYTES, copy.data(), expected.data(),
                                   4));
    EXPECT_EQ("\nVariable: \"Firmware Update OEM ID\"\nData Size Mismatch!\n", output());

    SettingValue value = {};
    copy = buffer;
    EXPECT_EQ(0u, nvar_decodeValue(&def, SETTING_OP_FORMAT, copy.data(), &value, sizeof value));
    EXPECT_STREQ("12345678-9ABC-DEF0-1234-56789ABCDEF0", value.text);

    char text[SETTING_GUID_TEXT_SIZE];
    // The text takes 36 characters, so a size of 36 leaves no room for the terminator.
    EXPECT_EQ(3u, nvar_formatGuid(guid.data(), text, 36, 0));
    EXPECT_EQ(3u, nvar_formatGuid(nullptr, text, sizeof text, 0));
}

TEST_F(SettingValueTest, HexDumps) {
    Bytes forty(40);
    for (size_t i = 0; i < forty.size(); ++i) forty[i] = static_cast<uint8_t>(i);
    clearOutput();
    nvar_printHexDump(forty.data(), forty.size());
    EXPECT_EQ(dump(forty), output());
    EXPECT_NE(std::string::npos, output().find("\n  0x0020 : 20 21 22 23 24 25 26 27" +
                                               std::string(24, ' ') + "\n"));
    // 272 bytes are exactly 17 rows, the last at 0x0100. An exact multiple of 16 must not add an
    // empty row at 0x0110.
    Bytes big(272, 0x11);
    clearOutput();
    nvar_printHexDump(big.data(), big.size());
    EXPECT_NE(std::string::npos, output().find("\n  0x0100 :"));
    EXPECT_EQ(std::string::npos, output().find("\n  0x0110 :"));
    clearOutput();
    nvar_printHexDump(big.data(), 0);
    nvar_printHexDump(nullptr, 4);
    EXPECT_EQ("", output());
}

// Decoding changes the definition's width, so it is looked up again before the later cases. 100
// bytes narrow the width to 800 bits; 1200 bytes, or 9600 bits, are the full area. One byte more
// is refused with status 40 even for printing, where the output size plays no part.
TEST_F(SettingValueTest, GpioArea) {
    SettingDefinition def = defNamed("GPIO");
    Bytes buffer = readBuffer({});
    SettingValue value = {};
    EXPECT_EQ(0u, nvar_decodeValue(&def, SETTING_OP_FORMAT, buffer.data(), &value, sizeof value));
    EXPECT_EQ(static_cast<uint32_t>(SETTING_KIND_RAW), def.kind);

    // A short area narrows the width; a full one is too wide to format as text.
    buffer = readBuffer(Bytes(100, 0x42));
    EXPECT_EQ(0u, print(&def, Bytes(100, 0x42)));
    EXPECT_EQ(800u, def.valueWidth);
    def = defNamed("GPIO");
    buffer = readBuffer(Bytes(1200, 0x42));
    EXPECT_EQ(40u, nvar_decodeValue(&def, SETTING_OP_FORMAT, buffer.data(), &value, sizeof value));
    def = defNamed("GPIO");
    buffer = readBuffer(Bytes(1201, 0x42));
    EXPECT_EQ(40u, nvar_decodeValue(&def, SETTING_OP_PRINT, buffer.data(), &value, 4));
}

// Covers the argument checks first: a result area of 1039 bytes is too small for formatting, 4 is
// no known operation, and null pointers are refused in each position tried.
TEST_F(SettingValueTest, OperationsAndTheirArguments) {
    SettingDefinition def = defNamed("MCTP Device Ports");
    Bytes data = {5, 0, 0, 0};
    SettingValue value = {};
    EXPECT_EQ(35u, nvar_applyOperation(&def, data.data(), 4, SETTING_OP_FORMAT, &value, 1039));
    EXPECT_EQ(3u, nvar_applyOperation(&def, data.data(), 4, 4, &value, sizeof value));
    EXPECT_EQ(3u, nvar_applyOperation(&def, nullptr, 4, SETTING_OP_PRINT, &value, 4));
    EXPECT_EQ(3u, nvar_applyOperation(&def, data.data(), 4, SETTING_OP_PRINT, nullptr, 4));
    EXPECT_EQ(3u, nvar_decodeValue(nullptr, SETTING_OP_PRINT, data.data(), &value, 4));
    EXPECT_EQ(3u, nvar_decodeValue(&def, SETTING_OP_PRINT, nullptr, &value, 4));

    uint64_t width = 0;
    EXPECT_EQ(0u, nvar_getValueWidth(&def, 2, &width));
    EXPECT_EQ(16u, width);  // two bytes read of a 32-bit value
    SettingDefinition hash = defNamed("1st OEM Public Key Hash");
    EXPECT_EQ(0u, nvar_getValueWidth(&hash, 10, &width));
    // A hash does not shrink to the bytes read as the number above does: 10 bytes would be 80
    // bits, yet the width is 256, and 48 bytes give 384.
    EXPECT_EQ(256u, width);
    EXPECT_EQ(0u, nvar_getValueWidth(&hash, 48, &width));
    EXPECT_EQ(384u, width);
    SettingDefinition partial = defNamed("PID Refurbish Counter");  // width 1 of 5 bits
    EXPECT_EQ(0u, nvar_getValueWidth(&partial, 4, &width));
    // A width that covers just part of the file's bits is widened to 8, while "FW TYPE" below
    // keeps its 3 bits although 4 bytes were read.
    EXPECT_EQ(8u, width);
    SettingDefinition whole = defNamed("FW TYPE");
    EXPECT_EQ(0u, nvar_getValueWidth(&whole, 4, &width));
    EXPECT_EQ(3u, width);
    EXPECT_EQ(3u, nvar_getValueWidth(nullptr, 4, &width));
}

}  // namespace
