// Simulated Gavrel client (row 0): network interfaces, provisioning and configuration state,
// system UUID, manageability state and the wired link.
//
// Profile section "gavrel" (every member optional):
//   "configState": u32 (0 not started, 1 in process, 2 completed); 0
//   "provisioningMode": u32 (0 none, 2 PKI); 0
//   "systemUuid": 16 bytes; zeros
//   "manageabilityFlags": u16, bytes 16-17 of the 0x0400008A reply; 0
//   "mctpAddress": 0-255, byte 26 of the 0x0400008A reply; 0
//   "wired", "wireless": the interfaces 0 and 1; an interface not described (or null) does
//     not exist (status 0x9C5 for every request that names it):
//     "ipv4": "a.b.c.d", or null for a disabled IPv4 (status 0x9C4); "0.0.0.0"
//     "mac": 6 bytes; zeros
//     "ipv6": up to six address texts (at most 46 characters), or null for a disabled IPv6
//             (status 0x9C4); []
//     "linkUp": the wired link state of the 0x01000001 reply; false
// Replies repeat the request header with the response flag (bit 23) and their payload length,
// carry the u32 status at 12 and their data from 16. Unknown commands get status 0x7.
#include <cstdio>
#include <string>

#include "os/sim/clients.h"

namespace os::sim {
namespace {

constexpr uint32_t kIpv4Settings = 0x04000048;
constexpr uint32_t kIpv6Settings = 0x04000052;
constexpr uint32_t kConfigState = 0x04000011;
constexpr uint32_t kProvisioningMode = 0x0400002B;
constexpr uint32_t kSystemUuid = 0x0400005C;
constexpr uint32_t kManageability = 0x0400008A;
constexpr uint32_t kLinkStatus = 0x01000001;

constexpr uint32_t kDisabled = 0x9C4;
constexpr uint32_t kNoInterface = 0x9C5;
constexpr uint32_t kUnknownCommand = 0x7;
constexpr uint32_t kResponseFlag = 0x00800000;
constexpr size_t kHeaderSize = 12;
constexpr size_t kMaxIpv6 = 6;
constexpr size_t kIpv6TextSize = 46;

const char* const kSection = "/gavrel";

bool parseIpv4(const std::string& text, uint32_t* out) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return false;
    if (a > 255 || b > 255 || c > 255 || d > 255) return false;
    *out = a << 24 | b << 16 | c << 8 | d;
    return true;
}

bool checkInterface(const Json& v, const std::string& p, ProfileError* error) {
    if (!profile_checkObject(v, p, {"ipv4", "mac", "ipv6", "linkUp"}, error)) return false;
    if (auto it = v.find("ipv4"); it != v.end() && !it->is_null()) {
        uint32_t address = 0;
        if (!it->is_string() || !parseIpv4(it->get<std::string>(), &address))
            return profile_fail(error, profile_child(p, "ipv4"),
                                "must be an address \"a.b.c.d\" or null");
    }
    std::vector<uint8_t> mac;
    if (!profile_readBytes(v, "mac", p, &mac, error)) return false;
    if (v.contains("mac") && mac.size() != 6)
        return profile_fail(error, profile_child(p, "mac"), "must be 6 bytes");
    if (auto it = v.find("ipv6"); it != v.end() && !it->is_null()) {
        const std::string q = profile_child(p, "ipv6");
        if (!it->is_array() || it->size() > kMaxIpv6)
            return profile_fail(error, q, "must be an array of at most 6 addresses or null");
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& a = (*it)[i];
            if (!a.is_string() || a.get<std::string>().size() > kIpv6TextSize)
                return profile_fail(error, profile_child(q, i),
                                    "must be a text of at most 46 characters");
        }
    }
    bool up = false;
    return profile_readBool(v, "linkUp", p, &up, error);
}

bool validate(const Json* section, ProfileError* error) {
    if (section == nullptr) return true;
    const std::string p = kSection;
    if (!profile_checkObject(*section, p,
                             {"configState", "provisioningMode", "systemUuid",
                              "manageabilityFlags", "mctpAddress", "wired", "wireless"},
                             error) ||
        !client_checkU32s(*section, p,
                          {{"configState", 0xFFFFFFFFu}, {"provisioningMode", 0xFFFFFFFFu},
                           {"manageabilityFlags", 0xFFFF}, {"mctpAddress", 255}},
                          error))
        return false;
    std::vector<uint8_t> uuid;
    if (!profile_readBytes(*section, "systemUuid", p, &uuid, error)) return false;
    if (section->contains("systemUuid") && uuid.size() != 16)
        return profile_fail(error, profile_child(p, "systemUuid"), "must be 16 bytes");
    for (const char* key : {"wired", "wireless"}) {
        auto it = section->find(key);
        if (it != section->end() && !it->is_null() &&
            !checkInterface(*it, profile_child(p, key), error))
            return false;
    }
    return true;
}

void reset() {}

// The reply header and status; the reply is `size` bytes long.
void begin(std::vector<uint8_t>* reply, uint32_t command, uint32_t status, size_t size) {
    reply->assign(size, 0);
    (*reply)[0] = 1;
    (*reply)[1] = 1;
    client_setU32(reply, 4, command | kResponseFlag);
    client_setU32(reply, 8, static_cast<uint32_t>(size - kHeaderSize));
    client_setU32(reply, 12, status);
}

// A described interface, or null (also for an interface set to null).
const Json* interfaceOf(const Json* section, uint32_t number) {
    if (number > 1) return nullptr;
    const Json* nic = client_member(section, number == 0 ? "wired" : "wireless");
    return nic != nullptr && nic->is_object() ? nic : nullptr;
}

void ipv4Settings(const Json* nic, uint32_t command, std::vector<uint8_t>* reply) {
    const Json* ipv4 = client_member(nic, "ipv4");
    if (ipv4 != nullptr && ipv4->is_null()) {
        begin(reply, command, kDisabled, 16);
        return;
    }
    begin(reply, command, 0, 36);
    uint32_t address = 0;
    if (ipv4 != nullptr) parseIpv4(ipv4->get<std::string>(), &address);
    client_setU32(reply, 20, address);
    const std::vector<uint8_t> mac = client_bytes(nic, "mac");
    if (mac.size() == 6) client_setBytes(reply, 30, mac.data(), mac.size());
}

void ipv6Settings(const Json* nic, uint32_t command, std::vector<uint8_t>* reply) {
    const Json* list = client_member(nic, "ipv6");
    if (list != nullptr && list->is_null()) {
        begin(reply, command, kDisabled, 16);
        return;
    }
    begin(reply, command, 0, 484);
    const size_t count = list != nullptr ? list->size() : 0;
    client_setU32(reply, 154, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const std::string text = (*list)[i].get<std::string>();
        client_setBytes(reply, 158 + 54 * i, text.data(), text.size());
    }
}

void handle(const Json* section, const uint8_t* request, size_t length,
            std::vector<uint8_t>* reply) {
    if (length < kHeaderSize) return;
    const uint32_t command = client_readU32(request + 4);
    const uint32_t interfaceNumber = length >= 16 ? client_readU32(request + 12) : 0xFFFFFFFFu;
    switch (command) {
        case kConfigState:
        case kProvisioningMode:
            begin(reply, command, 0, 20);
            client_setU32(reply, 16,
                          client_u32(section,
                                     command == kConfigState ? "configState" : "provisioningMode",
                                     0));
            break;
        case kIpv4Settings:
        case kIpv6Settings: {
            const Json* nic = interfaceOf(section, interfaceNumber);
            if (nic == nullptr) {
                begin(reply, command, kNoInterface, 16);
                break;
            }
            if (command == kIpv4Settings)
                ipv4Settings(nic, command, reply);
            else
                ipv6Settings(nic, command, reply);
            break;
        }
        case kSystemUuid: {
            begin(reply, command, 0, 32);
            const std::vector<uint8_t> uuid = client_bytes(section, "systemUuid");
            if (uuid.size() == 16) client_setBytes(reply, 16, uuid.data(), uuid.size());
            break;
        }
        case kManageability:
            begin(reply, command, 0, 28);
            client_setU16(reply, 16,
                          static_cast<uint16_t>(client_u32(section, "manageabilityFlags", 0)));
            (*reply)[26] = static_cast<uint8_t>(client_u32(section, "mctpAddress", 0));
            break;
        case kLinkStatus: {
            const Json* wired = interfaceOf(section, 0);
            if (wired == nullptr) {
                begin(reply, command, kNoInterface, 16);
                break;
            }
            begin(reply, command, 0, 41);
            (*reply)[36] = client_bool(wired, "linkUp", false) ? 1 : 0;
            break;
        }
        default:
            begin(reply, command, kUnknownCommand, 16);
            break;
    }
}

}  // namespace

const ClientHandler kClientGavrel = {"gavrel", validate, reset, handle};

}  // namespace os::sim
