// The engine messages of the full report on the default machine, per client row and request
// key, as the counters file of the simulated machine records them. Each count says which step
// sends it and why that many: held answers are asked once, everything else on each use, so an
// extra query fails the test.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/e2e_support.h"

namespace {

using kaeltest::CountersFileVariable;
using kaeltest::readFile;
using kaeltest::runTool;
using kaeltest::ToolResult;

// Client rows of the default machine: MCA has its own row, since the HCI row reports protocol
// version 2.
constexpr const char* kGavrel = "0";
constexpr const char* kFwUpdate = "1";
constexpr const char* kHci = "5";
constexpr const char* kMca = "6";
constexpr const char* kVestra = "10";
constexpr const char* kYarvel = "19";
constexpr const char* kBristel = "20";

// Setting reads of the default report. Each read asks the file size twice and sends one read
// request per chunk (every file below fits one chunk of 4096 - 8 bytes).
constexpr int kNvarLines = 10    // "General FW Information"
                           + 2   // "End Of Manufacturing"
                           + 11  // "Norvik(R) Gavrel"
                           + 3   // "Norvik(R) Grovan"
                           + 1   // "Norvik(R) Melvo"
                           + 1   // "Norvik(R) Yarvel"
                           + 1   // "Bristel"
                           + 4;  // "Norvik(R) Sarbo"
constexpr int kFpfRows = 48 + 9;   // first pass: the fuses, then those of the SVN group
constexpr int kKeyHashRows = 2;    // second pass: the two OEM public key hashes
constexpr int kSettingReads = kNvarLines
                              + 2 * kFpfRows      // the fuse and its UEP copy
                              + 2 * kKeyHashRows  // the same for each key hash
                              + 1   // mask: "Yarvel supported" (file 152)
                              + 1   // mask: "Crypto HW Support" (file 138)
                              + 1   // mask: the Yarvel platform id check (file 127)
                              + 1   // mask: the wireless adapter (file 154), held for the run
                              + 1;  // "EOM Flow", the fuse of file 16
// The chipset-init data (12288 bytes, four chunks) is asked for by the mask and by the two
// "OEM Chipset Init" rows: each time one size request of its own, then a read.
constexpr int kChipsetInitReads = 3;
constexpr int kChipsetInitChunks = 4;

TEST(ReportMessagesE2e, DefaultMachineSendsEachQueryAsOftenAsItsCacheAllows) {
    kaeltest::TempDir dir;
    const std::string path = dir.path() + "/counters.json";
    ToolResult r;
    {
        CountersFileVariable variable(path);
        r = runTool({});
    }
    kaeltest::expectExitWord(r, 0);
    const nlohmann::json counters = nlohmann::json::parse(readFile(path), nullptr, false);
    ASSERT_TRUE(counters.is_object()) << readFile(path);

    const nlohmann::json expected = {
        {kHci, {
            // Start-up chipset check; the chipset information is held for the run, so the
            // chipset type, the mask's device id bits and the "Tolvar" rows ask nothing more.
            {"0x12F0", 1},
            // Capability rules 32, 0, 28 and 29, loaded once by the engine preparation; rule 49
            // for "Original image type" (never held). A corporate segment asks no rule 49 in
            // the mask or for the MCTP address.
            {"0x0203", 4 + 1},
            // Firmware version: the mask's Ulmar minor test and the "FW Version" row.
            {"0x02FF", 2},
            // Boot state word: "BIOS Boot State (EOP)", "(CBD)" and the mask's Yarvel platform
            // id check.
            {"0x0AFF", 3},
            {"0x1FFF", 1},  // "Last Kael Reset Reason"
            // HW information: the mask's flash component count (SPI) and GbE presence; the
            // "GbE Version" and "SPI Flash ID 1" rows; eight region access rows, each asking
            // anew ("SPI Flash ID 2" needs several flash parts).
            {"0x24FF", 2 + 2 + 8},
            // Boot partitions: the mask's MRP and restoration bits; "Boot Critical Code
            // Redundancy", "Current Boot Partition", "Factory Defaults Restoration Status" (the
            // other partition rows need MRP).
            {"0x1CF0", 2 + 3},
            // Partition records: the mask's LOCL, ZEBC and GBST tests; the IUP list; the
            // "Trusted Computing Base SVN" row.
            {"0x1CFF", 3 + 1 + 1},
            {"0x1100", 1},  // "Wireless Nembur Status"
            {"0x0107", 1},  // "Auto-BIST State"
            {"0x0221", 2},  // "License Installed" and "License Period", each asking anew
        }},
        {kMca, {
            // Storage status: the mask's SPI test, "Storage Device Type" and the five RPMC rows
            // (the RPMB rows exclude SPI).
            {"0x080A", 1 + 1 + 5},
            {"0x1C0A", 1},  // the ARB SVN list
            // File size requests: two per setting read, one more of the adapter file for its
            // record size check, and the chipset-init data's own.
            {"0x070A", 2 * kSettingReads + 1 + kChipsetInitReads * 3},
            // File read requests: one chunk per setting read, four per chipset-init read.
            {"0x0A0A", kSettingReads + kChipsetInitReads * kChipsetInitChunks},
        }},
        {kGavrel, {
            // Mask: IPv4 of both interfaces; rows: MAC and IPv4 address of both interfaces.
            {"0x4000048", 2 + 4},
            // Mask: IPv6 of both interfaces; rows: enablement and addresses of both interfaces.
            {"0x4000052", 2 + 4},
            // Mask: the wireless MAC address availability; row: "Provisioning Mode".
            {"0x400002B", 1 + 1},
            // Mask: the same availability; row: "Configuration State".
            {"0x4000011", 1 + 1},
            // Mask: the FXVL flags; row: the MCTP address.
            {"0x400008A", 1 + 1},
            {"0x400005C", 1},  // "System UUID"
            {"0x1000001", 1},  // "Wired Gavrel Link Status"
        }},
        {kFwUpdate, {
            // Partition table: "WLAN uCode Config ID Installed", "Wireless LAN in Firmware" and
            // "Localized Language", each asking anew.
            {"0x001A", 3},
        }},
        {kVestra, {
            {"0x0007", 1},  // token status, held: "Token Present", "Token Handling Status", knob
            {"0x0008", 1},  // debug policy, held: "Consent" and "DFx Policy"
        }},
        {kYarvel, {
            {"0x0001", 1 + 1},  // the mask's platform id check; "Yarvel State"
            {"0x0003", 1},      // "OS control state"
            {"0x0005", 5},      // the five platform id rows, each asking anew
        }},
        {kBristel, {
            // State: the mask's two tests of the availability flags; "Bristel State".
            {"0x000B", 2 + 1},
            // The record, held for the run: sixteen rows and the event list read it.
            {"0x000A", 1},
        }},
    };
    EXPECT_EQ(counters["messagesPerKey"], expected) << counters["messagesPerKey"].dump(2);
    // No connect was refused, so none was tried again.
    EXPECT_EQ(counters["connectAttempts"], counters["connects"]);
}

}  // namespace
