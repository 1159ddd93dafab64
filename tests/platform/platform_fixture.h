// Test helpers for the platform functions: SMBIOS structures built from their fields, a
// firmware table served through a focused seam fake, and the message output captured.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/messaging.h"
#include "os/api.h"
#include "os/host.h"

namespace plat {

// One SMBIOS structure: the formatted area (header included) and its string set.
struct Smb {
    std::vector<uint8_t> bytes;
    std::vector<std::string> strings;

    Smb(uint8_t type, uint8_t length) : bytes(length < 2 ? 2 : length, 0) {
        bytes[0] = type;
        bytes[1] = length;
    }
    Smb& u8(size_t offset, uint8_t v) { bytes.at(offset) = v; return *this; }
    Smb& u16(size_t offset, uint16_t v) {
        bytes.at(offset) = static_cast<uint8_t>(v);
        bytes.at(offset + 1) = static_cast<uint8_t>(v >> 8);
        return *this;
    }
    Smb& u32(size_t offset, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
    Smb& text(size_t offset, const char* t) {
        for (size_t i = 0; t[i]; ++i) bytes.at(offset + i) = static_cast<uint8_t>(t[i]);
        return *this;
    }
    Smb& str(std::vector<std::string> s) { strings = std::move(s); return *this; }

    std::vector<uint8_t> build() const {
        std::vector<uint8_t> out = bytes;
        for (const std::string& s : strings) {
            out.insert(out.end(), s.begin(), s.end());
            out.push_back(0);
        }
        if (strings.empty()) out.push_back(0);
        out.push_back(0);
        return out;
    }
};

inline Smb endOfTable() { return Smb(127, 4); }

inline Smb bios(const std::string& vendor, const std::string& version, const std::string& date,
                uint8_t length = 24) {
    return Smb(0, length).u8(4, 1).u8(5, 2).u8(8, 3).str({vendor, version, date});
}

inline Smb kaelBx(const char* signature, uint16_t major, uint16_t minor, uint16_t hotfix,
                  uint16_t build) {
    return Smb(131, 0x40).u16(8, major).u16(10, minor).u16(12, hotfix).u16(14, build).text(0x38,
                                                                                         signature);
}

inline Smb group(const std::string& name, uint8_t itemType) {
    return Smb(14, 8).u8(4, 1).u8(5, itemType).u16(6, 0x0100).str({name});
}

struct FwStsRecord {
    uint8_t nameNumber;
    uint32_t registers[6];
};

inline Smb fwSts(uint8_t type, uint8_t version, const std::vector<FwStsRecord>& records,
                 std::vector<std::string> names) {
    Smb s(type, static_cast<uint8_t>(6 + 25 * records.size()));
    s.u8(4, version).u8(5, static_cast<uint8_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        size_t at = 6 + 25 * i;
        s.u8(at, records[i].nameNumber);
        for (int r = 0; r < 6; ++r) s.u32(at + 1 + 4 * r, records[i].registers[r]);
    }
    return s.str(std::move(names));
}

inline std::vector<uint8_t> table(const std::vector<Smb>& structures, bool withEnd = true) {
    std::vector<uint8_t> out;
    for (const Smb& s : structures) {
        std::vector<uint8_t> b = s.build();
        out.insert(out.end(), b.begin(), b.end());
    }
    if (withEnd) {
        std::vector<uint8_t> b = endOfTable().build();
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// The raw firmware table as Windows returns it: header, then the structure table.
inline std::vector<uint8_t> rawTable(const std::vector<uint8_t>& structures, uint8_t major = 3,
                                     uint8_t minor = 2) {
    std::vector<uint8_t> raw = {0, major, minor, 0};
    uint32_t n = static_cast<uint32_t>(structures.size());
    for (int i = 0; i < 4; ++i) raw.push_back(static_cast<uint8_t>(n >> (8 * i)));
    raw.insert(raw.end(), structures.begin(), structures.end());
    return raw;
}

// The firmware table behind the fake seam, and how the call misbehaves.
struct FirmwareFake {
    std::vector<uint8_t> raw;
    bool moduleMissing = false;
    bool exportMissing = false;
    uint32_t failWith = 0;         // the read returns 0 with this error
    int64_t sizeDelta = 0;         // the size call reports this many bytes more (or fewer)
    int64_t readResult = -1;       // the read returns this instead of what it copied
    uint32_t calls = 0;
};
FirmwareFake& firmware();
// Installs the firmware table fake over the table in force.
void installFirmwareFake(os::Api* table);

// Captures the message path's standard output, with verbose messages on.
class CapturedTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The text written so far.
    std::string output();
    size_t count(const std::string& needle);
    os::Api saved_{};
};

// A captured test whose firmware table comes from firmware().
class FirmwareTest : public CapturedTest {
protected:
    void SetUp() override {
        CapturedTest::SetUp();
        os::Api t = os::api();
        installFirmwareFake(&t);
        os::setApi(t);
    }
};

}  // namespace plat
