/*
 * Checks the getters that turn single bits of firmware status registers 1 and 6 into texts. Each
 * case patches the register values the driver returns, and the getter reads them through the
 * driver alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "features/getters.h"
#include "tests/engine/fwsts_sim_profile.h"
#include "tests/features/getters_sim.h"

namespace {

using fwststest::driverRegister;
using fwststest::driverRegisters;
using fwststest::failedRead;
using fwststest::Json;
using getterstest::expectValue;

class FwstsGettersTest : public getterstest::GetterSimTest {
protected:
    // Registers 2 to 5 stay 0, since the getters under test look only at 1 and 6.
    void registers(const Json& reg1, const Json& reg6) {
        patch(driverRegisters(reg1, 0, 0, 0, 0, reg6).dump());
    }
};

// Bit 4 of register 1 set means Unprotected, and bit 30 of register 6 decides both FPF texts.
// 0xFFFFFFEF and 0xBFFFFFFF clear just that bit, so a getter testing a wrong bit fails.
TEST_F(FwstsGettersTest, RegisterTexts) {
    struct Case {
        FeatureGetter getter;
        uint32_t reg1;
        uint32_t reg6;
        const char* text;
    } cases[] = {
        {GetFlashProtectionMode, 0x10, 0, "Unprotected"},
        {GetFlashProtectionMode, 0xFFFFFFEF, 0xFFFFFFFF, "Protected"},
        {GetFpfCommitted, 0, 0x40000000, "Yes"},
        {GetFpfCommitted, 0xFFFFFFFF, 0xBFFFFFFF, "No"},
        {GetFpfTableFootnote, 0, 0x40000000, "*In Use"},
        {GetFpfTableFootnote, 0, 0, "          *In Use"},
    };
    for (const Case& c : cases) {
        registers(c.reg1, c.reg6);
        expectValue(c.getter, 0, c.text, c.text);
    }
}

TEST_F(FwstsGettersTest, OnlyTheDriverReadCounts) {
    // The firmware's SMBIOS copy says otherwise; a failed driver read is 61 all the same.
    patch(fwststest::smbiosRegisters({0x10, 0, 0, 0, 0, 0x40000000}).dump());
    Json failing = Json::array();
    for (int i = 0; i < 4; ++i)
        for (const Json& step : failedRead()) failing.push_back(step);
    registers(driverRegister({0}, failing), driverRegister({0}, failing));
    expectValue(GetFlashProtectionMode, 61, "");
    expectValue(GetFpfCommitted, 61, "");
    expectValue(GetFpfTableFootnote, 61, "");
    expectNothingLeft();
}

TEST_F(FwstsGettersTest, MissingBufferGivesThree) {
    for (FeatureGetter g : {GetFlashProtectionMode, GetFpfCommitted, GetFpfTableFootnote})
        EXPECT_EQ(g(nullptr, getterstest::kValueSize), 3u);
    EXPECT_EQ(kaeltest::counters().registerReads, 0u);
}

}  // namespace
