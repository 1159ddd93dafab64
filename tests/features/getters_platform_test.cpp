/*
 * Checks the getters for processor, BIOS, driver, wireless adapter and TRC values on the simulated
 * machine. A test patches the machine's JSON, then expectValue() runs a getter on a zeroed
 * 4096-byte buffer and compares status and text. The adapter read from the MCA file is held for a
 * run, so a test that changes that file calls newRun() first, and must then set the platform
 * attribute again. TRC rows read the register on each call and need no new run. The last fixture
 * sends one adapter value through the report's row printer to check the whole console line.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform_mask.h"
#include "engine/quorl.h"
#include "features/feature_table.h"
#include "features/getters.h"
#include "features/getters_extra.h"
#include "features/report.h"
#include "foundation/display.h"
#include "foundation/messaging.h"
#include "tests/features/getters_sim.h"

namespace {

using getterstest::expectValue;
using getterstest::run;

constexpr const char* kNoAdapter = "No Norvik WLAN card installed";
// The line end is part of the value the getter stores, so the report line that shows it ends in
// two line ends.
constexpr const char* kNonZumi = "Found an Norvik non-Zumi Wireless device\n";
constexpr uint32_t kAdapterFile = 0x10062300;  // file 154, "WLAN NIC Support"

// Attributes set in SetUp() last until newRun(): after it, the adapter rows answer 310 until CORP
// is set again.
class PlatformGettersTest : public getterstest::GetterSimTest {
protected:
    void SetUp() override {
        GetterSimTest::SetUp();
        platform_setAttribute(PlatformAttribute::CORP);  // the adapter file is corporate only
    }
    // Takes the file's bytes as spaced hex, such as "13 04 03 00 01". The file id is spelled out
    // in the JSON and again in kAdapterFile; the two must stay equal, or the request count would
    // watch another file.
    void adapterFile(const std::string& data) {
        patch(R"({"mca": {"fileService": {"files": {"0x10062300": {"data": ")" + data + "\"}}}}}");
    }
    // Counts the requests sent for the adapter file, which is how a test tells a held value from a
    // fresh read.
    static size_t adapterFileRequests() { return fileRequests(kAdapterFile); }
};

TEST_F(PlatformGettersTest, DefaultMachine) {
    ASSERT_EQ(caps_loadRules(), 0u);  // a connect first, as in every run: it reads the driver version
    struct Case {
        FeatureGetter getter;
        const char* text;
    } cases[] = {
        {GetCpuid, "0xB0671"},
        {GetBiosVersion, "TLVKS.0532.2024.0611.1402"},
        {GetKaelBxVersion, "16.1.30.2255"},
        {GetKaeliDriverVersion, "2406.5.5.0"},
        {GetXanduVersion, "2406.5.5.0"},
        {GetWirelessHardwareVersion, "0x0042"},
        {GetWirelessDriverVersion, "23.60.0.10"},
        {GetTolvarName, "TKS"},
        {GetWlanUcodeConfigIdRequired, "0x00000085"},
        {GetWirelessLanHardware, "Norvik Corran 1200 Dual Band"},
        {GetMacType, "0x85"},
        {GetPhyType, "0x00"},
        {GetHwStep, "0x00"},
        {GetRfStep, "0x00"},
        {GetHwGlitchDetection, "0x00"},
        {GetTrcPolarity, "Falling Trans"},
        {GetTrcMode, "Full-cycle polarity trans"},
        {GetTrcState, "Disabled"},
        {GetNorvikPciVendorId, "1D7A"},
    };
    // The expected text doubles as the failure label, so a failed row names itself.
    for (const Case& c : cases) expectValue(c.getter, 0, c.text, c.text);
    expectNothingLeft();
}

TEST_F(PlatformGettersTest, MissingBufferAsksNothing) {
    // The size passed is a valid 4096, so the null pointer alone must produce status 3, before a
    // device is opened or the adapter file requested.
    const FeatureGetter getters[] = {
        GetCpuid, GetBiosVersion, GetKaelBxVersion, GetKaeliDriverVersion, GetXanduVersion,
        GetWirelessHardwareVersion, GetWirelessDriverVersion, GetTolvarName,
        GetWlanUcodeConfigIdRequired, GetWirelessLanHardware, GetMacType, GetPhyType, GetHwStep,
        GetRfStep, GetHwGlitchDetection, GetTrcPolarity, GetTrcMode, GetTrcState,
        GetNorvikPciVendorId};
    for (FeatureGetter g : getters) EXPECT_EQ(g(nullptr, 4096), 3u);
    EXPECT_EQ(kaeltest::counters().openHandles, 0u);
    EXPECT_EQ(adapterFileRequests(), 0u);
}

TEST_F(PlatformGettersTest, ProcessorSignatureIsFiveHexDigitsAtLeast) {
    // Digits come out in upper case, with five as a minimum width and not a limit: 0x0000906A is
    // padded to 0x0906A, while 0x00100000 keeps all six digits.
    struct Case {
        const char* signature;
        const char* text;
    } cases[] = {
        {"0x000B0671", "0xB0671"}, {"0x0000906A", "0x0906A"}, {"0x00000001", "0x00001"},
        {"0x000fffff", "0xFFFFF"}, {"0x00100000", "0x100000"},
    };
    for (const Case& c : cases) {
        // No newRun() here: a changed signature has to show on the very next call.
        patch(std::string(R"({"system": {"cpuSignature": ")") + c.signature + "\"}}");
        expectValue(GetCpuid, 0, c.text, c.signature);
    }
}

TEST_F(PlatformGettersTest, SmbiosTableWithoutTheKaelBxRecord) {
    // The list replaces the default structures, leaving a lone type 0 record. Its field at offset
    // 5 holds string number 2, and SMBIOS strings count from 1, so the BIOS version is "BIOS 1.0".
    patch(R"({"smbios": {"structures": [
        {"type": 0, "handle": "0x0000",
         "fields": [{"offset": 4, "u8": 1}, {"u8": 2}, {"u16": "0xF000"}, {"u8": 3}, {"u8": "0xFF"},
                    {"u64": 0}, {"u8": 3}, {"u8": 13}, {"u8": 5}, {"u8": 32}, {"u8": 1}, {"u8": 20}],
         "strings": ["Vendor", "BIOS 1.0", "01/01/2025"]}]}})");
    expectValue(GetBiosVersion, 0, "BIOS 1.0");
    // A readable table without the wanted record gives 7, the same status as a table that cannot
    // be read at all.
    expectValue(GetKaelBxVersion, 7, "");
}

TEST_F(PlatformGettersTest, SmbiosTableUnreadable) {
    patch(R"({"failures": {"GetSystemFirmwareTable": true}})");
    expectValue(GetBiosVersion, 7, "");
    expectValue(GetKaelBxVersion, 7, "");
}

TEST_F(PlatformGettersTest, DriverVersionIsTheOneTheLastConnectRead) {
    expectValue(GetKaeliDriverVersion, 0, "0.0.0.0");  // no connect yet
    // The patch must come before the connect, because the getter reports what the connect stored
    // and does not ask the driver itself.
    patch(R"({"driver": {"version": [1, 22, 333, 4444]}})");
    ASSERT_EQ(caps_loadRules(), 0u);
    expectValue(GetKaeliDriverVersion, 0, "1.22.333.4444");
}

TEST_F(PlatformGettersTest, XanduServiceMissingIsNotInstalled) {
    struct Case {
        const char* failure;
    } cases[] = {{"OpenSCManagerA"}, {"OpenServiceA"}, {"QueryServiceConfigA"},
                 {"GetFileVersionInfoA"}, {"VerQueryValueA"}};
    // Fails one Windows call at a time, from opening the service manager to reading the version
    // resource. Each failure becomes a normal value with status 0, not an error.
    for (const Case& c : cases) {
        patch(std::string(R"({"failures": {")") + c.failure + R"(": true}})");
        expectValue(GetXanduVersion, 0, "Not Installed", c.failure);
        // Patches merge into the machine, so the failure has to be emptied with [] here; otherwise
        // it would still act in the next row and in the check after the loop.
        patch(std::string(R"({"failures": {")") + c.failure + R"(": []}})");
    }
    expectValue(GetXanduVersion, 0, "2406.5.5.0");
    // The failures strike at different depths, some after the service manager or the service is
    // already open, so a count of zero shows that the early exits close their handles too.
    EXPECT_EQ(kaeltest::counters().serviceHandles, 0u);
}

TEST_F(PlatformGettersTest, WirelessVersionsAsWindowsShowsThem) {
    // No interface list: nothing found, both texts "Not Available".
    patch(R"({"failures": {"CM_Get_Device_Interface_List_SizeW": true}})");
    expectValue(GetWirelessHardwareVersion, 0, "Not Available");
    expectValue(GetWirelessDriverVersion, 0, "Not Available");

    // No class key: the driver version was read, the hardware version not.
    patch(R"({"failures": {"CM_Get_Device_Interface_List_SizeW": [], "RegOpenKeyExA": true}})");
    expectValue(GetWirelessHardwareVersion, 0, "Not Available");
    expectValue(GetWirelessDriverVersion, 0, "23.60.0.10");
    EXPECT_EQ(kaeltest::counters().registryOpenKeys, 0u);
}

TEST_F(PlatformGettersTest, WirelessVersionsFailWhenOnlyTheHardwareTextWasRead) {
    // The adapter's node has no driver version text: the search does not count it as found.
    patch(R"({"devices": {"nodes": [
        {"id": "ACPI\\PNP0A08\\0", "enumerator": "ACPI", "class": "System"},
        {"id": "PCI\\VEN_1D7A&DEV_272B&SUBSYS_00F41D7A&REV_1A\\4&2A3C7E1D&0&00E3", "bus": 4,
         "class": "Net", "classGuid": "{4d36e972-e325-11ce-bfc1-08002be10318}",
         "description": "Norvik(R) Zumi Wi-Fi Adapter ZW-41", "manufacturer": "Norvik Corporation",
         "driverVersion": "", "driver": "{4d36e972-e325-11ce-bfc1-08002be10318}\\0001",
         "parent": "ACPI\\PNP0A08\\0"}]}})");
    // Status 3 with no text differs from finding no adapter at all, which gives "Not Available"
    // with status 0.
    expectValue(GetWirelessHardwareVersion, 3, "");
    expectValue(GetWirelessDriverVersion, 3, "");
}

TEST_F(PlatformGettersTest, TolvarName) {
    struct Case {
        const char* deviceId;
        const char* text;
    } cases[] = {{"0x7A8C", "TKS"}, {"0x9D10", "TAL"}, {"0x1234", "UNKNOWN_TOLVAR"}};
    for (const Case& c : cases) {
        // Starts a new run for each id, so that nothing kept from the previous row can answer. An
        // unlisted id such as 0x1234 is still a success, with its own text.
        newRun();
        patch(std::string(R"({"hci": {"chipset": {"deviceId": ")") + c.deviceId + "\"}}}");
        expectValue(GetTolvarName, 0, c.text, c.deviceId);
    }
}

// One row of adapter file bytes with the results of six getters. The status is shared by all six,
// and the texts are empty when it is not 0.
struct AdapterCase {
    const char* file;
    StatusCode status;
    const char* required;
    const char* hardware;
    const char* mac;
    const char* phy;
    const char* hwStep;
    const char* rfStep;
};

TEST_F(PlatformGettersTest, AdapterRows) {
    // The first four bytes are the id and the fifth tells whether an adapter is present. For 12 03
    // 02 02 01, the bytes in order give MAC 0x12, PHY 0x03, hardware step 0x02 and RF step 0x02;
    // read as a little-endian word they give 0x02020312. A sixth byte makes the file too long and
    // yields 517.
    const AdapterCase cases[] = {
        // Bytes 13 04 03 00: a Zumi adapter; the required id is the four bytes read as one u32.
        {"13 04 03 00 01", 0, "0x00030413", "Norvik Aerowave 1400", "0x13", "0x04", "0x03", "0x00"},
        {"12 03 02 02 01", 0, "0x02020312", "Norvik Aerowave 1300 Tri Band", "0x12", "0x03", "0x02",
         "0x02"},
        // Not a Zumi adapter: its line end stays in the value.
        {"10 01 00 00 01", 0, kNoAdapter, kNonZumi, "0x10", "0x01", "0x00", "0x00"},
        {"00 00 00 00 01", 0, kNoAdapter, kNonZumi, "0x00", "0x00", "0x00", "0x00"},
        // No adapter: the same text on all six rows, whatever the id.
        {"13 04 03 00 00", 0, kNoAdapter, kNoAdapter, kNoAdapter, kNoAdapter, kNoAdapter, kNoAdapter},
        {"EE EE EE EE 01", 3, "", "", "", "", "", ""},
        {"85 00 00 00 01 00", 517, "", "", "", "", "", ""},
    };
    for (const AdapterCase& c : cases) {
        newRun();
        // Has to follow newRun(), which drops the attribute along with the adapter held from the
        // previous row.
        platform_setAttribute(PlatformAttribute::CORP);
        adapterFile(c.file);
        expectValue(GetWlanUcodeConfigIdRequired, c.status, c.required, c.file);
        expectValue(GetWirelessLanHardware, c.status, c.hardware, c.file);
        expectValue(GetMacType, c.status, c.mac, c.file);
        expectValue(GetPhyType, c.status, c.phy, c.file);
        expectValue(GetHwStep, c.status, c.hwStep, c.file);
        expectValue(GetRfStep, c.status, c.rfStep, c.file);
    }
    expectNothingLeft();
}

TEST_F(PlatformGettersTest, AdapterHeldForTheRunOnceKnown) {
    expectValue(GetMacType, 0, "0x85");
    // Taken after the first getter has fetched the file, so later rows must leave this count
    // unchanged.
    const size_t requests = adapterFileRequests();
    adapterFile("13 04 03 00 01");
    // Both the old and the new file have 0x00 in this byte; the hardware text on the next line is
    // what tells the two adapters apart.
    expectValue(GetRfStep, 0, "0x00");
    expectValue(GetWirelessLanHardware, 0, "Norvik Corran 1200 Dual Band");
    EXPECT_EQ(adapterFileRequests(), requests);

    // A failure is asked again; the platform decides whether the file may be read.
    newRun();
    // The new run has no CORP attribute yet, hence 310. That failure is not held: once the
    // attribute is set, the same run reads the patched file and gets 0x13.
    expectValue(GetMacType, 310, "");
    platform_setAttribute(PlatformAttribute::CORP);
    expectValue(GetMacType, 0, "0x13");
}

TEST_F(PlatformGettersTest, TrcRegisterRows) {
    // Bits 1-2 select the mode: 0 is the polarity text, 1 the alternating text, 2 and 3 the
    // half-cycle pulse. Bits 0 and 3 are both set in the rows that expect "Rising Trans" and
    // "Enabled" (0x0F, 0x09). Bits above 3 show just in the whole value, as 0x1F0 does.
    struct Case {
        const char* trc;
        const char* whole;
        const char* polarity;
        const char* mode;
        const char* state;
    } cases[] = {
        {"0x0F", "0x0F", "Rising Trans", "Half-cycle pulse", "Enabled"},
        {"0x02", "0x02", "Falling Trans", "Full-cycle alternating trans", "Disabled"},
        {"0x04", "0x04", "Falling Trans", "Half-cycle pulse", "Disabled"},
        {"0x09", "0x09", "Rising Trans", "Full-cycle polarity trans", "Enabled"},
        {"0x1F0", "0x1F0", "Falling Trans", "Full-cycle polarity trans", "Disabled"},
    };
    for (const Case& c : cases) {
        patch(std::string(R"({"driver": {"trc": ")") + c.trc + "\"}}");
        expectValue(GetHwGlitchDetection, 0, c.whole, c.trc);
        expectValue(GetTrcPolarity, 0, c.polarity, c.trc);
        expectValue(GetTrcMode, 0, c.mode, c.trc);
        expectValue(GetTrcState, 0, c.state, c.trc);
    }

    expectNothingLeft();
}

TEST_F(PlatformGettersTest, TrcReadFailures) {
    // Each row reads the register anew; a failed, short or timed-out read is the driver's failure.
    patch(R"({"driver": {"trc": {"values": ["0x0F"], "faults": ["fail", "short", "timeout"]}}})");
    expectValue(GetHwGlitchDetection, 23, "");
    expectValue(GetTrcPolarity, 23, "");
    expectValue(GetTrcMode, 23, "");
    expectValue(GetTrcState, 0, "Enabled");
    // Four getters made four reads: nothing was held, and no failed read was repeated.
    EXPECT_EQ(kaeltest::counters().trcReads, 4u);
    patch(R"({"failures": {"CreateFileW": true}})");
    expectValue(GetHwGlitchDetection, 23, "");
    expectNothingLeft();
}

// The wireless hardware row as the report prints it.
class WirelessHardwareLine : public PlatformGettersTest {
protected:
    void SetUp() override {
        PlatformGettersTest::SetUp();
        platform_setAttribute(PlatformAttribute::GAVREL_MNG);
        platform_setAttribute(PlatformAttribute::WLAN);
        messaging_init(nullptr);
        display_init(nullptr, "", 0, 0);
        // Comes last, so that text printed during setup does not count as part of the row.
        os::sim::clearConsoleOutput();
    }
};

TEST_F(WirelessHardwareLine, NonZumiAdapterLeavesAnEmptyLine) {
    const FeatureRecord* row = feature_findById(118);
    ASSERT_NE(row, nullptr);
    // Four spaces, the 21-character title and 24 spaces: the value starts after 49 columns.
    const std::string label = "    " + std::string("Wireless LAN Hardware") + std::string(24, ' ');
    ASSERT_EQ(DisplayFeatureRow(row), 0u);
    EXPECT_EQ(kaeltest::stdoutText(), label + "Norvik Corran 1200 Dual Band\n");

    newRun();
    // All three attributes set by the two SetUp() functions are gone after newRun() and have to be
    // set again before the row is printed.
    platform_setAttribute(PlatformAttribute::CORP);
    platform_setAttribute(PlatformAttribute::GAVREL_MNG);
    platform_setAttribute(PlatformAttribute::WLAN);
    adapterFile("10 01 00 00 01");
    os::sim::clearConsoleOutput();
    ASSERT_EQ(DisplayFeatureRow(row), 0u);
    // The first line end belongs to the value, the second is added by the row printer.
    EXPECT_EQ(kaeltest::stdoutText(), label + "Found an Norvik non-Zumi Wireless device\n\n");
}

}  // namespace
