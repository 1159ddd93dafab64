// Real SMBIOS dumps and random tables through the walk.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/memutils.h"
#include "platform/smbios.h"
#include "tests/platform/platform_fixture.h"

namespace {

// A "dump-bin" file: a 32-byte entry point, then the structure table.
bool readDump(const std::string& name, std::vector<uint8_t>* raw) {
    std::string path = std::string(KAEL_FIXTURES_DIR) + "/smbios/" + name;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::vector<uint8_t> file;
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0) file.insert(file.end(), chunk, chunk + n);
    fclose(f);
    // A shorter file has no complete entry point, and begin() + 32 would lie past its end. Exactly
    // 32 bytes pass and give an empty structure table.
    if (file.size() < 32) return false;
    // The two entry point formats keep the version at different offsets: with the "_SM3_" anchor
    // major and minor are bytes 7 and 8, otherwise bytes 6 and 7.
    const bool v3 = memcmp(file.data(), "_SM3_", 5) == 0;
    const uint8_t major = v3 ? file[7] : file[6];
    const uint8_t minor = v3 ? file[8] : file[7];
    *raw = plat::rawTable(std::vector<uint8_t>(file.begin() + 32, file.end()), major, minor);
    return true;
}

class SmbiosDumpTest : public plat::FirmwareTest {};

TEST_F(SmbiosDumpTest, FindsTheBiosStringsOfEveryMachine) {
    struct Dump {
        const char* file;
        const char* vendor;
        const char* version;
        const char* date;
    };
    const Dump dumps[] = {
        {"Asus-UX307LA.bin", "American Megatrends Inc.", "UX305LA.206", "08/03/2015"},
        {"GigaByte-X399.bin", "American Megatrends Inc.", "F4", "10/04/2018"},
        {"Gigabyte-GA-MA74GMT-S2.bin", "Award Software International, Inc.", "F8", "08/03/2010"},
        {"Lenovo-ThinkPad-T480.bin", "LENOVO", "N22ET52W (1.29 )", "01/16/2019"},
        {"Lenovo-ThinkPad-W510.bin", "LENOVO", "6NET84WW (1.45 )", "10/03/2012"},
        {"MSI-MS-7816.bin", "American Megatrends Inc.", "V2.14B14", "07/13/2018"},
        {"SuperMicro-X9DBL.bin", "American Megatrends Inc.", "3.00", "12/06/2013"},
        {"Synology-RS3614xsp.bin", "American Megatrends Inc.", "0.1.4", "06/08/2015"},
        {"VMWare.bin", "Phoenix Technologies LTD", "6.00", "05/19/2017"},
    };
    for (const Dump& d : dumps) {
        SCOPED_TRACE(d.file);
        // The dump goes straight into the fake firmware's raw block, which the lookups below then
        // fetch.
        ASSERT_TRUE(readDump(d.file, &plat::firmware().raw));
        const char* expected[] = {d.vendor, d.version, d.date};
        for (uint32_t selector = 0; selector < 3; ++selector) {
            char out[4096];
            ASSERT_EQ(GetSmBiosData(0, selector, out, sizeof(out)), 0u);
            EXPECT_STREQ(out, expected[selector]);
        }
        char version[4096];
        // None of these machines carries the type 131 version or the status record, so both
        // lookups must end in not found although the type 0 strings were readable.
        EXPECT_EQ(GetSmBiosData(131, 3, version, sizeof(version)), 7u);
        uint32_t regs[6];
        EXPECT_EQ(GetAllFwStsFromSmBios(regs, sizeof(regs)), 7u);
    }
    // Counted over all dumps together: no real table may be taken for a malformed one.
    EXPECT_EQ(count("Incorrect SM BIOS table format found."), 0u);
}

// Random bytes, random structures and cut real tables: every lookup must stay inside.
TEST_F(SmbiosDumpTest, RandomAndTruncatedTablesAreWalkedSafely) {
    // The fixed seed makes each run produce the same tables, so a failure can be repeated.
    std::mt19937 rng(20240611);
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* name : {"Asus-UX307LA.bin", "Lenovo-ThinkPad-T480.bin", "SuperMicro-X9DBL.bin"}) {
        std::vector<uint8_t> raw;
        ASSERT_TRUE(readDump(name, &raw));
        // Drops the 8-byte header that comes before the structures, because the table functions
        // below take bare structures.
        seeds.emplace_back(raw.begin() + 8, raw.end());
    }
    // The real dumps lack the type 131 version and the status record, so a built table brings
    // those paths into the random runs.
    seeds.push_back(plat::table({plat::bios("a", "b", "c"), plat::kaelBx("Zumi", 1, 2, 3, 4),
                                 plat::group("$QIV", 0xDB),
                                 plat::fwSts(0xDB, 1, {{1, {}}, {2, {}}}, {"a", "QIV1"})}));

    auto walkAll = [](const std::vector<uint8_t>& bytes) {
        // Exact-size heap copy, so the sanitizer sees any read past the end.
        std::vector<uint8_t> exact(bytes);
        // An empty table is passed as a null pointer with size 0, which every function below has
        // to accept.
        const uint8_t* data = exact.empty() ? nullptr : exact.data();
        char out[64];
        for (uint32_t selector = 0; selector < 4; ++selector)
            smbios_readDataFromTable(data, exact.size(), 0, selector, out, sizeof(out));
        smbios_readDataFromTable(data, exact.size(), 131, 0, out, sizeof(out));
        smbios_readDataFromTable(data, exact.size(), 2, 0, out, sizeof(out));
        uint32_t regs[6];
        smbios_readFwStsFromTable(data, exact.size(), regs, sizeof(regs));
        SmbiosCursor cursor;
        smbios_startWalk(&cursor, data, exact.size());
        const uint8_t* s = nullptr;
        uint32_t whole = 0;
        while (smbios_nextStructure(&cursor, &s, &whole) == SMBIOS_STEP_STRUCTURE) {
            // The offset of the structure plus its whole size, strings included, must not pass the
            // end of the table.
            ASSERT_LE(static_cast<size_t>(s - data) + whole, exact.size());
            for (int n = 1; n < 8; ++n) {
                const char* text = getStringFromIndex(s, static_cast<uint8_t>(n), whole);
                if (text) {
                    const size_t at = static_cast<size_t>(text - reinterpret_cast<const char*>(s));
                    // Strictly less, so that the terminating NUL also lies inside the structure.
                    ASSERT_LT(at + strlen(text), whole);
                }
            }
            // Both readers get every structure whatever its type, so they must cope with fields
            // that are not theirs.
            GetSmBiosTableType0Data(s, whole, 1, 1, out, sizeof(out));
            GetSmBiosTableType131Data(s, whole, out, sizeof(out));
        }
    };

    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes;
        // The three kinds take turns, 1000 rounds each: noise, a truncated seed, a seed with
        // overwritten bytes.
        const int kind = round % 3;
        if (kind == 0) {
            // Pure noise, biased towards small lengths and zero bytes.
            bytes.resize(rng() % 300);
            // About a third of the bytes become zero, which makes zero lengths and string ends far
            // more frequent than in even noise.
            for (uint8_t& b : bytes) b = (rng() % 3 == 0) ? 0 : static_cast<uint8_t>(rng());
        } else {
            bytes = seeds[rng() % seeds.size()];
            if (kind == 1) {
                // The + 1 lets the full length occur as well as the empty table.
                bytes.resize(rng() % (bytes.size() + 1));  // truncated
            } else {
                // Overwrites one to eight positions. The emptiness check comes before the modulo,
                // which would otherwise divide by zero.
                for (int flips = 1 + rng() % 8; flips > 0 && !bytes.empty(); --flips)
                    bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
            }
        }
        walkAll(bytes);
        // A failed ASSERT inside walkAll leaves only the lambda, so the test has to stop itself
        // here.
        if (HasFatalFailure()) return;
    }

    // The fetch itself with raw blocks cut anywhere, also inside the header.
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> raw = plat::rawTable(seeds[rng() % seeds.size()]);
        raw.resize(rng() % (raw.size() + 1));
        plat::firmware().raw = raw;
        uint16_t length = 0;
        uint8_t* table = getSmBiosTable(&length);
        // With fewer than 8 bytes the header is incomplete and no table comes back. From 8 on
        // there is a table, possibly of length 0.
        if (raw.size() < 8) {
            EXPECT_EQ(table, nullptr);
        } else {
            ASSERT_NE(table, nullptr);
            // After the cut, the header can still announce more structure bytes than are left, so
            // the length must follow the bytes present.
            EXPECT_LE(length, raw.size() - 8);
        }
        // Runs for both outcomes, so it also receives the null pointer of a refused block.
        memutils_free(table);
    }
}

}  // namespace
