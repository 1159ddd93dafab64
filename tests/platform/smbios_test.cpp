/*
 * Checks the lookup of strings, versions and status registers in SMBIOS tables that are built by
 * hand, byte by byte where a case needs it. Structures are joined into a table, wrapped in a raw
 * block and placed in the fake firmware, from which the functions under test fetch them anew.
 * Results are judged by status: 0 for found, 3 for bad arguments, 6 for a malformed table and 7
 * for not found or a failed fetch. Logged messages are counted as well, and those counts add up
 * within a test. The last suite passes single structures directly to the string and type readers.
 */
#include "platform/smbios.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memutils.h"
#include "tests/platform/platform_fixture.h"

using plat::Smb;

namespace {

constexpr const char* kMalformed = "Warning: Incorrect SM BIOS table format found.";
constexpr const char* kNotFound = "SM BIOS table entry point structure not found";

class SmbiosTest : public plat::FirmwareTest {
protected:
    // Replaces the whole raw block, so the next lookup sees only these structures. It has to run
    // before any fault that alters the block.
    void serve(const std::vector<uint8_t>& structures) {
        plat::firmware().raw = plat::rawTable(structures);
    }
    std::string read(uint32_t type, uint32_t selector, StatusCode* status, uint32_t size = 4096) {
        // The buffer starts full of 'x', so the text ends where the code under test wrote its NUL
        // and not at a byte that happened to be zero.
        std::vector<char> out(size, 'x');
        *status = GetSmBiosData(type, selector, out.data(), size);
        // A failure also gives an empty string, so callers check the status to tell it from an
        // empty text.
        return *status == 0 ? std::string(out.data()) : std::string();
    }
};

TEST_F(SmbiosTest, ReadsTheBiosStringsBySelector) {
    // The type 1 structure comes first, so the walk must step over its formatted area and its
    // strings to reach type 0.
    serve(plat::table({Smb(1, 8).str({"maker"}), plat::bios("Vendor Inc.", "V1.02", "01/02/2023")}));
    const char* expected[] = {"Vendor Inc.", "V1.02", "01/02/2023"};
    for (uint32_t selector = 0; selector < 3; ++selector) {
        // Starts at a value that is not expected, so the 0 checked below must come from the call.
        StatusCode status = 1;
        EXPECT_EQ(read(0, selector, &status), expected[selector]);
        EXPECT_EQ(status, 0u);
    }
}

TEST_F(SmbiosTest, TypeZeroThatDoesNotYieldLetsTheWalkGoOn) {
    struct Case {
        const char* name;
        std::vector<Smb> structures;
        uint32_t selector;
        uint32_t size;
        StatusCode status;
        const char* text;
    };
    // The case table keeps only a pointer into this string, so it has to outlive the loop. With
    // 4096 bytes of room, 4094 characters plus NUL take 4095 and pass, while 4095 characters would
    // fill all 4096 and are refused.
    const std::string fits(4094, 'v');    // with its NUL one byte below the size
    const std::string tooLong(4095, 'v'); // size minus 1 characters: refused
    // Byte 5 of a type 0 structure holds the number of its version string, which selector 1 looks
    // up. Overwriting it with 0, 4 or 9 points outside the three strings "a", "b" and "c".
    const Case cases[] = {
        {"string one below the room", {plat::bios("a", fits, "d")}, 1, 4096, 0, fits.c_str()},
        {"string of size minus 1", {plat::bios("a", tooLong, "d")}, 1, 4096, 7, nullptr},
        {"selector 5", {plat::bios("a", "b", "c")}, 5, 4096, 7, nullptr},
        {"formatted length 21", {plat::bios("a", "b", "c", 21)}, 1, 4096, 7, nullptr},
        {"string number 0", {plat::bios("a", "b", "c").u8(5, 0)}, 1, 4096, 7, nullptr},
        // String number count + 1 names the string set's terminator: no string, not an
        // empty one, so the walk goes on.
        {"string number one past the last", {plat::bios("a", "b", "c").u8(5, 4)}, 1, 4096, 7, nullptr},
        {"string number one past the last, then a second type 0",
         {plat::bios("a", "b", "c").u8(5, 4), plat::bios("a", "second", "c")}, 1, 4096, 0, "second"},
        {"no strings at all", {Smb(0, 24).u8(4, 1).u8(5, 1)}, 1, 4096, 7, nullptr},
        {"second type 0 after one without the string",
         {plat::bios("a", "b", "c").u8(5, 9), plat::bios("a", "second", "c")}, 1, 4096, 0, "second"},
        {"structure after the end ignored",
         {Smb(127, 4), plat::bios("a", "b", "c")}, 1, 4096, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(plat::table(c.structures));
        StatusCode status = 1;
        std::string text = read(0, c.selector, &status, c.size);
        EXPECT_EQ(status, c.status);
        if (c.text) { EXPECT_EQ(text, c.text); }
    }
    // Every not-found ends in the verbose message, never in the malformed warning.
    EXPECT_EQ(count(kMalformed), 0u);
    // Seven of the ten cases expect status 7, and each logs the message once. The three that
    // succeed log none.
    EXPECT_EQ(count(kNotFound), 7u);
}

TEST_F(SmbiosTest, KaelBxVersionNeedsItsSignature) {
    serve(plat::table({plat::kaelBx("Abcd", 1, 2, 3, 4), plat::kaelBx("zUMI", 13, 0, 2, 45)}));
    StatusCode status = 1;
    // The signature is compared without regard to case, so "Abcd" is passed over and "zUMI"
    // accepted. The last part is padded to four digits: 45 becomes 0045.
    EXPECT_EQ(read(131, 3, &status), "13.0.2.0045");
    EXPECT_EQ(status, 0u);
    // Cut to the room given.
    EXPECT_EQ(read(131, 0, &status, 5), "13.0");
    EXPECT_EQ(status, 0u);

    // A formatted area that ends inside the signature yields nothing.
    Smb shortOne = plat::kaelBx("Zumi", 1, 1, 1, 1);
    // Byte 1 states the formatted length and must shrink together with the bytes, or the formatted
    // area would seem to reach into the strings.
    shortOne.bytes.resize(0x3B);
    shortOne.bytes[1] = 0x3B;
    serve(plat::table({shortOne}));
    read(131, 0, &status);
    EXPECT_EQ(status, 7u);
}

TEST_F(SmbiosTest, MalformedTableAndUnreadableTypes) {
    StatusCode status = 0;
    // A formatted length of 0 gives the walk nothing to advance by, so it stops with status 6 and
    // never reaches the valid structure behind it.
    serve(plat::table({Smb(0, 0), plat::bios("a", "b", "c")}));
    read(0, 1, &status);
    EXPECT_EQ(status, 6u);
    EXPECT_EQ(count(kMalformed), 1u);

    // No double NUL inside the table.
    std::vector<uint8_t> cut = plat::table({plat::bios("a", "b", "c")}, false);
    // Removes the second of the two NULs that close the last string set, so the structure has no
    // end within the table.
    cut.pop_back();
    serve(cut);
    read(0, 1, &status);
    EXPECT_EQ(status, 6u);
    EXPECT_EQ(count(kMalformed), 2u);

    // Type 2 is found, but no data is read from it, so the status is 7 all the same.
    serve(plat::table({Smb(2, 8).str({"board"})}));
    read(2, 0, &status);
    EXPECT_EQ(status, 7u);
    EXPECT_EQ(count("Found SM BIOS table type 2\n"), 1u);
    serve(plat::table({plat::bios("a", "b", "c")}));
    read(2, 0, &status);
    EXPECT_EQ(status, 7u);
    // The count stays at 1 because the second table has no type 2.
    EXPECT_EQ(count("Found SM BIOS table type 2\n"), 1u);
    // Only that second lookup logs not found; the malformed tables and the type 2 that was present
    // did not.
    EXPECT_EQ(count(kNotFound), 1u);

    char out[4];
    // The served table does hold a vendor string, so status 3 comes from the null buffer and from
    // the zero size.
    EXPECT_EQ(GetSmBiosData(0, 0, nullptr, 4), 3u);
    EXPECT_EQ(GetSmBiosData(0, 0, out, 0), 3u);
}

// Firmware status registers of the engine's record.
constexpr uint32_t kRegs[6] = {0x90000245, 0x8211A306, 0x00000020, 0x00004000, 0x00D40F0F, 0x5D0FC5E1};
// Differs from kRegs in every register, so values taken from the wrong record fail the comparison.
constexpr uint32_t kOther[6] = {1, 2, 3, 4, 5, 6};

TEST_F(SmbiosTest, FirmwareStatusRecordThroughTheGroup) {
    struct Case {
        const char* name;
        std::vector<Smb> structures;
        StatusCode status;
    };
    // The lookup goes from a group named "$QIV" to the structure type that the group names, then
    // to the record there whose name is "QIV1". Each case breaks or repeats one link: where a
    // later candidate fits the status is 0, otherwise 7. Five records are refused even though all
    // of them carry the right name.
    const Case cases[] = {
        {"lower-case group name", {plat::group("$qiv", 0xDB), plat::fwSts(0xDB, 1, {{1, {}}, {2, {}}}, {"x", "qiv1"})}, 0},
        {"group with item type 255 passed over",
         {plat::group("$QIV", 255), plat::group("$QIV", 0xDC),
          plat::fwSts(0xDC, 1, {{1, {}}}, {"QIV1"})}, 0},
        {"version 2 passed over",
         {plat::group("$QIV", 0xDD), plat::fwSts(0xDD, 2, {{1, {}}}, {"QIV1"}),
          plat::fwSts(0xDD, 1, {{1, {}}}, {"QIV1"})}, 0},
        {"record name past the strings, next record tried",
         {plat::group("$QIV", 0xDE), plat::fwSts(0xDE, 1, {{3, {}}, {0, {}}, {1, {}}}, {"QIV1"})}, 0},
        {"other group name", {plat::group("$QIW", 0xDB), plat::fwSts(0xDB, 1, {{1, {}}}, {"QIV1"})}, 7},
        {"record count 5", {plat::group("$QIV", 0xDB), plat::fwSts(0xDB, 1, {{1, {}}, {1, {}}, {1, {}}, {1, {}}, {1, {}}}, {"QIV1"})}, 7},
        {"no record named QIV1", {plat::group("$QIV", 0xDB), plat::fwSts(0xDB, 1, {{1, {}}}, {"QIV2"})}, 7},
        {"no group at all", {plat::fwSts(0xDB, 1, {{1, {}}}, {"QIV1"})}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine's record carries kRegs; every other record kOther.
        std::vector<Smb> structures = c.structures;
        for (Smb& s : structures) {
            // Groups (type 14) hold no registers. Structures shorter than 6 bytes lack the version
            // in byte 4 and the record count in byte 5, which are read below.
            if (s.bytes[0] == 14 || s.bytes[1] < 6) continue;
            // A record takes 25 bytes, one for the name number and 24 for six registers, starting
            // at offset 6. Record 1 thus starts at 31 and its registers at 32. The second
            // condition stops at the end of the bytes even when the count promises more.
            for (size_t r = 0; r < s.bytes[5] && 6 + 25 * (r + 1) <= s.bytes.size(); ++r) {
                uint8_t number = s.bytes[6 + 25 * r];
                // String numbers start at 1, so 0 and numbers past the last string name nothing.
                // The range check must stand before the access with number - 1.
                bool engine = number >= 1 && number <= s.strings.size() &&
                              (s.strings[number - 1] == "QIV1" || s.strings[number - 1] == "qiv1") &&
                              s.bytes[4] == 1;
                for (int i = 0; i < 6; ++i) s.u32(6 + 25 * r + 1 + 4 * i, engine ? kRegs[i] : kOther[i]);
            }
        }
        serve(plat::table(structures));
        uint32_t regs[6] = {};
        EXPECT_EQ(GetAllFwStsFromSmBios(regs, sizeof(regs)), c.status);
        if (c.status == 0) { EXPECT_EQ(memcmp(regs, kRegs, sizeof(regs)), 0); }
    }
    EXPECT_EQ(count(kMalformed), 0u);
}

TEST_F(SmbiosTest, FirmwareStatusRecordLimits) {
    serve(plat::table({plat::group("$QIV", 0xDB), plat::fwSts(0xDB, 1, {{1, {}}}, {"QIV1"})}));
    uint32_t regs[6] = {};
    // Six registers need 24 bytes. Room for five is reported as not found, while a null buffer or
    // a size of 0 is a bad argument.
    EXPECT_EQ(GetAllFwStsFromSmBios(regs, 20), 7u);
    EXPECT_EQ(GetAllFwStsFromSmBios(nullptr, 24), 3u);
    EXPECT_EQ(GetAllFwStsFromSmBios(regs, 0), 3u);

    // Records that reach past the formatted area do not count.
    Smb cut = plat::fwSts(0xDB, 1, {{1, {}}}, {"QIV1"});
    // One record needs 6 + 25 = 31 formatted bytes, so 30 cuts off its last byte.
    cut.bytes.resize(30);
    cut.bytes[1] = 30;
    serve(plat::table({plat::group("$QIV", 0xDB), cut}));
    EXPECT_EQ(GetAllFwStsFromSmBios(regs, 24), 7u);

    // A first structure of formatted length 0: the warning in each walk, then not found.
    serve(plat::table({Smb(0, 0), plat::group("$QIV", 0xDB)}));
    // Earlier lookups in this test already logged the message, so only the increase is checked.
    size_t before = count(kNotFound);
    // GetSmBiosData answers 6 to a table that starts with such a structure; this lookup answers 7.
    EXPECT_EQ(GetAllFwStsFromSmBios(regs, 24), 7u);
    EXPECT_EQ(count(kMalformed), 2u);
    EXPECT_EQ(count(kNotFound), before + 1);

    // Found before the second walk reaches a bad structure.
    std::vector<uint8_t> t = plat::table({plat::group("$QIV", 0xDB), plat::fwSts(0xDB, 1, {{1, {}}}, {"QIV1"})}, false);
    // Appends a type 5 structure with formatted length 0, which would end a walk as malformed if
    // it got that far.
    t.push_back(5);
    t.push_back(0);
    serve(t);
    EXPECT_EQ(GetAllFwStsFromSmBios(regs, 24), 0u);
}

TEST_F(SmbiosTest, FetchingTheTable) {
    std::vector<uint8_t> structures = plat::table({plat::bios("a", "b", "c")});
    // Starts at 1 so that the reset to 0 on failure can be seen.
    uint16_t length = 1;
    uint8_t* table = nullptr;

    struct Case {
        const char* name;
        void (*setUp)();
        const char* shown;
    };
    // The setups are plain function pointers that change the global fake firmware. A null message
    // means that only the result is checked, not the output.
    const Case cases[] = {
        {"module not loaded", [] { plat::firmware().moduleMissing = true; },
         "Error 8: Error accessing the \"kernel32.dll\"."},
        {"export missing", [] { plat::firmware().exportMissing = true; },
         "Error 6: Error accessing the function \"GetSystemFirmwareTable\" from \"kernel32.dll\"."},
        {"call fails", [] { plat::firmware().failWith = 1450; },
         "Error 7: The function \"GetSystemFirmwareTable\" failed with Windows Error Code: 1450."},
        {"fewer than 8 bytes", [] { plat::firmware().raw.resize(5); }, nullptr},
        {"table grew after the size call", [] { plat::firmware().sizeDelta = -10; }, nullptr},
        {"more bytes reported than the buffer", [] { plat::firmware().readResult = 1 << 20; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake is installed afresh for each case, so that a fault set by one does not carry
        // over into the next.
        os::Api t = os::api();
        plat::installFirmwareFake(&t);
        os::setApi(t);
        serve(structures);
        // Must follow serve, because one setup shortens the raw block that serve has just written.
        c.setUp();
        length = 1;
        table = getSmBiosTable(&length);
        EXPECT_EQ(table, nullptr);
        EXPECT_EQ(length, 0u);
        if (c.shown) { EXPECT_EQ(count(c.shown), 1u) << output(); }
    }

    // The Length field is bounded by what was received.
    os::Api t = os::api();
    plat::installFirmwareFake(&t);
    os::setApi(t);
    std::vector<uint8_t> raw = plat::rawTable(structures);
    // Bytes 4 and 5 are the low half of the Length field; 0xFFFF claims far more structure bytes
    // than the block holds.
    raw[4] = 0xFF;
    raw[5] = 0xFF;
    plat::firmware().raw = raw;
    table = getSmBiosTable(&length);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(length, structures.size());
    EXPECT_EQ(memcmp(table, structures.data(), length), 0);
    memutils_free(table);
}

TEST_F(SmbiosTest, TableOf64KiBOrMoreIsWalkedOverItsFirst65535Bytes) {
    std::vector<Smb> many;
    many.push_back(plat::bios("a", "big", "c"));
    // The formatted areas alone come to 300 * 250 = 75000 bytes, more than a 16-bit length can
    // express.
    for (int i = 0; i < 300; ++i) many.push_back(Smb(200, 250));
    std::vector<uint8_t> structures = plat::table(many);
    ASSERT_GT(structures.size(), 65536u);
    serve(structures);
    uint16_t length = 0;
    uint8_t* table = getSmBiosTable(&length);
    ASSERT_NE(table, nullptr);
    // The length stops at the largest uint16_t value and does not wrap to a small number.
    EXPECT_EQ(length, 65535u);
    memutils_free(table);
    StatusCode status = 1;
    // The type 0 structure is the first one, so it lies within the part that is still walked.
    EXPECT_EQ(read(0, 1, &status), "big");
    EXPECT_EQ(status, 0u);
}

TEST(SmbiosStrings, StringLookupStaysInsideTheStructure) {
    // The structure is 17 bytes long: 8 formatted, 4 for each string with its NUL, and 1 for the
    // closing NUL.
    std::vector<uint8_t> s = Smb(1, 8).str({"one", "two"}).build();
    const uint32_t size = static_cast<uint32_t>(s.size());
    EXPECT_STREQ(getStringFromIndex(s.data(), 1, size), "one");
    EXPECT_STREQ(getStringFromIndex(s.data(), 2, size), "two");
    EXPECT_EQ(getStringFromIndex(s.data(), 3, size), nullptr);
    EXPECT_EQ(getStringFromIndex(s.data(), 0, size), nullptr);
    EXPECT_EQ(getStringFromIndex(nullptr, 1, size), nullptr);
    // With size 8 the formatted area fills the whole structure and leaves no room for strings.
    EXPECT_EQ(getStringFromIndex(s.data(), 1, 8), nullptr);   // formatted length not below
    // Twelve bytes end right after "one" and its NUL, so the second string begins outside the
    // given size.
    EXPECT_EQ(getStringFromIndex(s.data(), 2, 12), nullptr);  // second string cut off

    std::vector<uint8_t> bios = plat::bios("vendor", "ver", "date").build();
    char out[16];
    // The result 4 counts the three characters of "ver" and the NUL.
    EXPECT_EQ(GetSmBiosTableType0Data(bios.data(), static_cast<uint32_t>(bios.size()), 1, 1, out,
                                      sizeof(out)),
              4u);
    EXPECT_STREQ(out, "ver");
    // With 0 instead of 1 as third argument, the same structure yields 0.
    EXPECT_EQ(GetSmBiosTableType0Data(bios.data(), static_cast<uint32_t>(bios.size()), 0, 1, out,
                                      sizeof(out)),
              0u);
    std::vector<uint8_t> kb = plat::kaelBx("ZUMI", 2, 11, 4, 7).build();
    // Here the result is the text length without the NUL: "2.11.4.0007" has 11 characters.
    EXPECT_EQ(GetSmBiosTableType131Data(kb.data(), static_cast<uint32_t>(kb.size()), out, sizeof(out)),
              11u);
    EXPECT_STREQ(out, "2.11.4.0007");
}

}  // namespace
