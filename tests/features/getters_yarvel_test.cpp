/*
 * Checks the getters for the Yarvel state, the OS control state and the five values taken from the
 * platform id reply. Nothing is held between calls: a patch or a fault acts on the next getter,
 * and no test starts a new run. The platformId() helper first empties the reply's members and then
 * sets those of the case, so that a case does not inherit bytes from the one before. Many cases
 * set raw hardware id bytes and named fields together, because those fields lie inside the
 * hardware id.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/yarvel.h"
#include "features/getters.h"
#include "tests/features/getters_sim.h"

namespace {

using getterstest::expectValue;

constexpr int kRow = 19;

// Text as the hex bytes of a profile member.
std::string hexOf(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that the shift gives an index from 0 to 15 for bytes above 0x7F as well. The
    // character 'A' (0x41) becomes "41".
    for (unsigned char ch : text) {
        out += digits[ch >> 4];
        out += digits[ch & 0xF];
    }
    return out;
}

// Gives one JSON member without braces, ready to be joined with others by a comma.
std::string hexMember(const std::string& hex, const char* key = "hardwareId") {
    return std::string("\"") + key + R"(": ")" + hex + "\"";
}

class YarvelGettersTest : public getterstest::GetterSimTest {
protected:
    using enginetest::EngineSimTest::fault;

    // The platform id reply's members, replacing the default machine's.
    void platformId(const std::string& members) {
        // Patches merge, so the members have to be set to null before the case adds its own; in
        // one step, fields the case does not name would keep their earlier values.
        patch(R"({"yarvel": {"platformId": {"kind": 0, "oem": null, "oemText": null,
                  "hardwareId": null, "refurbishCounter": null, "generation": null,
                  "oemId": null}}})");
        patch(R"({"yarvel": {"platformId": {)" + members + "}}}");
    }
};

TEST_F(YarvelGettersTest, DefaultMachineGivesEveryRow) {
    struct Case {
        FeatureGetter getter;
        const char* text;
    } cases[] = {
        {GetYarvelState, "Enabled"},
        {GetOsControlState, "Enabled"},
        {GetOemPlatformId, "HALVARD-FJB14G3-0042"},
        {GetSorvanHwId, "A1B2C3D4E5F60718293A4B5C6D7E8F90A1B2C3D4E5F60718293A4B1C03007A1D"},
        {GetRefurbishmentCounter, "1"},
        {GetPlatformGeneration, "0x0003"},
        {GetOemId, "0x1D7A"},
    };
    for (const Case& c : cases) expectValue(c.getter, 0, c.text, c.text);
    // Each row asks anew.
    EXPECT_EQ(messages(kRow, YARVEL_CMD_PLATFORM_ID), 5u);
    expectNothingLeft();
}

TEST_F(YarvelGettersTest, StateBytes) {
    // Any value other than 0 counts as enabled, as 128 and 255 show, not just 1.
    struct Case {
        const char* state;
        const char* osControl;
        const char* stateText;
        const char* osControlText;
    } cases[] = {
        {"0", "1", "Disabled", "Enabled"},
        {"1", "0", "Enabled", "Disabled"},
        {"255", "128", "Enabled", "Enabled"},
    };
    for (const Case& c : cases) {
        patch(std::string(R"({"yarvel": {"state": )") + c.state + R"(, "osControl": )" +
              c.osControl + "}}");
        expectValue(GetYarvelState, 0, c.stateText, c.state);
        expectValue(GetOsControlState, 0, c.osControlText, c.osControl);
    }
}

TEST_F(YarvelGettersTest, OemPlatformIdByKind) {
    // The first 32 characters fill the OEM field and the last 8 go to the start of the hardware id
    // right behind it, so a read that went on to the next NUL would return all 40.
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    // Kind 0 ignores the text, kind 1 shows the 32 bytes as 64 hex digits, and the other kinds
    // tested are shown as text. Three bytes set in kind 1 give 6 digits followed by 58 zeros. The
    // text "%s%n" has to come out unchanged, so it must not be used as a format. An empty text is
    // an error, 42.
    struct Case {
        const char* name;
        std::string members;
        StatusCode status;
        std::string text;
    } cases[] = {
        {"kind 0", R"("kind": 0, "oemText": "SET ANYWAY")", 0, "Not set"},
        {"kind 1, zeros", R"("kind": 1)", 0, std::string(64, '0')},
        {"kind 1", R"("kind": 1, "oem": "01 ab 7f")", 0, "01AB7F" + std::string(58, '0')},
        {"kind 2", R"("kind": 2, "oemText": "PLAT-7")", 0, "PLAT-7"},
        {"text kind 0xFFFFFFFF", R"("kind": "0xFFFFFFFF", "oemText": "%s%n")", 0, "%s%n"},
        // 40 characters without a NUL: the text is the field's 32, not the hardware id after.
        {"40 characters", R"("kind": 2, )" + hexMember(hexOf(forty.substr(0, 32)), "oem") +
                              ", " + hexMember(hexOf(forty.substr(32))),
         0, forty.substr(0, 32)},
        {"empty text", R"("kind": 2)", 42, ""},
    };
    for (const Case& c : cases) {
        platformId(c.members);
        expectValue(GetOemPlatformId, c.status, c.text, c.name);
    }
}

TEST_F(YarvelGettersTest, FieldsInsideTheHardwareId) {
    // The refurbish word, the generation and the OEM id are the hardware id's bytes 20-31.
    struct Case {
        // Bytes 20-27 are a little-endian 64-bit word with the counter in its top four bits, so
        // counter 3 makes byte 27 equal 0x30. Bytes 28-29 hold the generation and 30-31 the OEM
        // id, low byte first: 87 65 43 21 reads as 0x6587 and 0x2143. The counter is shown as one
        // hex digit, so 15 is "F".
        const char* name;
        std::string members;
        const char* hwId;
        const char* refurbish;
        const char* generation;
        const char* oemId;
    } cases[] = {
        {"fields only", R"("refurbishCounter": 3, "generation": 2, "oemId": "0x1234")",
         "0000000000000000000000000000000000000000000000000000003002003412", "3", "0x0002",
         "0x1234"},
        {"hardware id only",
         hexMember("00112233445566778899AABBCCDDEEFF0123456789ABCDEF0FEDCBA987654321"),
         "00112233445566778899AABBCCDDEEFF0123456789ABCDEF0FEDCBA987654321", "A", "0x6587",
         "0x2143"},
        // Top bits 0011 over all-ones: the lower 60 bits never show.
        {"top bits 0011",
         hexMember("0000000000000000000000000000000000000000FFFFFFFFFFFFFF3F") +
             R"(, "refurbishCounter": 3)",
         "0000000000000000000000000000000000000000FFFFFFFFFFFFFF3F00000000", "3", "0x0000",
         "0x0000"},
        {"both, agreeing",
         hexMember("000000000000000000000000000000000000000000000000000000F0FFFF3412") +
             R"(, "refurbishCounter": 15, "generation": "0xFFFF", "oemId": "0x1234")",
         "000000000000000000000000000000000000000000000000000000F0FFFF3412", "F", "0xFFFF",
         "0x1234"},
    };
    for (const Case& c : cases) {
        platformId(c.members);
        expectValue(GetSorvanHwId, 0, c.hwId, c.name);
        expectValue(GetRefurbishmentCounter, 0, c.refurbish, c.name);
        expectValue(GetPlatformGeneration, 0, c.generation, c.name);
        expectValue(GetOemId, 0, c.oemId, c.name);
    }
    // OEM id bytes 34 12 at offset 74.
    platformId(hexMember(std::string(60, '0') + "3412"));
    expectValue(GetOemId, 0, "0x1234");
}

TEST_F(YarvelGettersTest, FailuresAreReturned) {
    const FeatureGetter getters[] = {GetYarvelState, GetOsControlState, GetOemPlatformId,
                                     GetSorvanHwId, GetRefurbishmentCounter,
                                     GetPlatformGeneration, GetOemId};
    patch(R"({"yarvel": {"supported": false}})");
    for (FeatureGetter g : getters) expectValue(g, 720, "");
    // Has to be undone before the next cases, or each of them would still give 720.
    patch(R"({"yarvel": {"supported": true}})");
    struct Case {
        const char* fault;
        StatusCode status;
    } cases[] = {
        {R"("kind": "result", "result": 6)", 721},
        {R"("kind": "result", "result": 9)", 768},
        {R"("kind": "noReply")", 240},
    };
    for (const Case& c : cases) {
        // The fault stays on for both getters below, since each sends a request of its own.
        fault(kRow, YARVEL_CMD_PLATFORM_ID, c.fault);
        expectValue(GetOemId, c.status, "", c.fault);
        expectValue(GetOemPlatformId, c.status, "", c.fault);
    }
    // A bare header and status: no field came.
    fault(kRow, YARVEL_CMD_PLATFORM_ID, R"("kind": "replace", "data": "00 05 00 00 00 00 00 00")");
    expectValue(GetOemPlatformId, 240, "");
    expectValue(GetOemId, 240, "");
    noFaults();
    // Works again in the same run once the faults are gone, so no failure was remembered.
    expectValue(GetYarvelState, 0, "Enabled");
    expectNothingLeft();
}

TEST_F(YarvelGettersTest, MissingBufferGivesThreeAndSendsNothing) {
    for (FeatureGetter g : {GetYarvelState, GetOsControlState, GetOemPlatformId, GetSorvanHwId,
                            GetRefurbishmentCounter, GetPlatformGeneration, GetOemId})
        EXPECT_EQ(g(nullptr, getterstest::kValueSize), 3u);
    // The count covers the whole row, including the requests behind the two state getters.
    EXPECT_EQ(messages(kRow), 0u);
}

}  // namespace
