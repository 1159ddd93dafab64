// Profile pieces for the firmware status register tests on the simulated machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fwststest {

using Json = nlohmann::json;

// Register 1 of a healthy engine: normal state, CM0 with UMA, initialisation complete.
inline constexpr uint32_t kHealthyReg1 = 0x00000245;

// One register as the driver reads it: successive values (the last repeats) and a fault script.
inline Json driverRegister(std::vector<uint32_t> values, Json faults = Json::array()) {
    Json r = {{"values", values}};
    if (!faults.empty()) r["faults"] = faults;
    return r;
}

// The six registers of the driver; the profile's array replaces the default one.
// Each register is a number or a driverRegister().
inline Json driverRegisters(const Json& reg1, const Json& reg2 = 0, const Json& reg3 = 0,
                            const Json& reg4 = 0, const Json& reg5 = 0, const Json& reg6 = 0) {
    return {{"driver", {{"registers", Json::array({reg1, reg2, reg3, reg4, reg5, reg6})}}}};
}

// Three failed I/O control attempts: one failed register read through the driver.
inline Json failedRead() { return Json::array({"fail", "fail", "fail"}); }

// An SMBIOS table holding only the firmware's register record: the "$QIV" group names the
// OEM type that holds the "QIV1" record with the six registers.
inline Json smbiosRegisters(const std::vector<uint32_t>& regs) {
    constexpr uint32_t kRecordType = 0xDB;
    Json record = Json::array({{{"u8", 1}}, {{"u8", 1}}, {{"u8", 1}}});
    for (uint32_t v : regs) record.push_back({{"u32", v}});
    return {{"smbios",
             {{"structures",
               Json::array({
                   {{"type", 14}, {"handle", 0x40},
                    {"fields", Json::array({{{"u8", 1}}, {{"u8", kRecordType}}, {{"u16", 0x41}}})},
                    {"strings", Json::array({"$QIV"})}},
                   {{"type", kRecordType}, {"handle", 0x41}, {"fields", record},
                    {"strings", Json::array({"QIV1"})}},
               })}}}};
}

// An SMBIOS table without the register record.
inline Json smbiosWithoutRegisters() {
    return {{"smbios",
             {{"structures",
               Json::array({{{"type", 1}, {"handle", 1}, {"fields", Json::array({{{"zeros", 4}}})},
                             {"strings", Json::array({"Board"})}}})}}}};
}

inline Json merged(Json a, const Json& b) {
    a.merge_patch(b);
    return a;
}

}  // namespace fwststest
