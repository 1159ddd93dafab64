// Simulated Yarvel client (row 19): the platform identity feature.
//
// Profile section "yarvel" (every member optional):
//   "supported": false answers every request with status 0x1 (not supported); true
//   "state": 0-255, byte 8 of the state reply (command 1; non-zero enabled); 1. Command 2 sets
//            it to its payload byte until the next reset.
//   "osControl": 0-255, byte 8 of the OS control reply (command 3); 0
//   "platformId": the platform id reply (command 5):
//     "kind": u32 (0 not set, 1 raw bytes, other text); 0
//     "oem": up to 32 bytes, or "oemText": a text of at most 32 characters (one of the two)
//     "hardwareId": up to 32 bytes at 44; its bytes 20-31 are the u64 at 64 and the two u16
//                   at 72 and 74, so they must agree with the three members below
//     "refurbishCounter": 0-15 (bits 60-63 of the u64 at 64); "generation", "oemId": u16
//                   at 72 and 74; each, when given, sets its bits of the hardware id
//     A member that is null stands for absent.
// Replies: u8 0, u8 command, u16 data length, u32 status at 4, data from 8. Unknown commands
// get status 0x3.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "os/sim/clients.h"

namespace os::sim {
namespace {

constexpr uint8_t kCmdState = 1;
constexpr uint8_t kCmdSetState = 2;
constexpr uint8_t kCmdOsControl = 3;
constexpr uint8_t kCmdPlatformId = 5;
constexpr uint32_t kNotSupported = 0x1;
constexpr uint32_t kUnknownCommand = 0x3;

const char* const kSection = "/yarvel";

// The state set by command 2 since the last reset (-1: none).
int g_setState = -1;

// The platform id members without those that are null (absent).
Json presentMembers(const Json& id) {
    if (!id.is_object()) return id;
    Json out = Json::object();
    for (auto it = id.begin(); it != id.end(); ++it)
        if (!it->is_null()) out[it.key()] = *it;
    return out;
}

constexpr size_t kHardwareIdSize = 32;
// Hardware id bytes that the platform id's later fields occupy (reply offsets 71, 72, 74).
constexpr size_t kRefurbishByte = 27;
constexpr size_t kGenerationByte = 28;
constexpr size_t kOemIdByte = 30;

// The 32 bytes at 44: the profile's hardware id with the fields that share its bytes.
std::vector<uint8_t> hardwareRegion(const Json* id) {
    std::vector<uint8_t> hw = client_bytes(id, "hardwareId");
    hw.resize(kHardwareIdSize, 0);
    if (client_member(id, "refurbishCounter") != nullptr)
        hw[kRefurbishByte] = static_cast<uint8_t>((hw[kRefurbishByte] & 0x0F) |
                                                  client_u32(id, "refurbishCounter", 0) << 4);
    for (auto [key, at] : {std::pair{"generation", kGenerationByte}, {"oemId", kOemIdByte}}) {
        if (client_member(id, key) == nullptr) continue;
        const uint32_t v = client_u32(id, key, 0);
        hw[at] = static_cast<uint8_t>(v);
        hw[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    return hw;
}

// The hardware id's bytes that a field also gives must hold the same value.
bool checkHardwareId(const Json& id, const std::string& pointer, ProfileError* error) {
    const std::vector<uint8_t> given = client_bytes(&id, "hardwareId");
    const std::vector<uint8_t> region = hardwareRegion(&id);
    for (size_t i = 0; i < given.size(); ++i) {
        if (given[i] == region[i]) continue;
        const char* field = i < kGenerationByte ? "refurbishCounter"
                            : i < kOemIdByte    ? "generation"
                                                : "oemId";
        return profile_fail(error, profile_child(pointer, "hardwareId"),
                            "byte " + std::to_string(i) + " disagrees with " + field);
    }
    return true;
}

bool validate(const Json* section, ProfileError* error) {
    if (section == nullptr) return true;
    const std::string p = kSection;
    bool supported = true;
    if (!profile_checkObject(*section, p, {"supported", "state", "osControl", "platformId"},
                             error) ||
        !profile_readBool(*section, "supported", p, &supported, error) ||
        !client_checkU32s(*section, p, {{"state", 255}, {"osControl", 255}}, error))
        return false;
    if (auto member = section->find("platformId"); member != section->end()) {
        const std::string q = profile_child(p, "platformId");
        const Json present = presentMembers(*member);
        const Json* it = &present;
        if (!profile_checkObject(*it, q,
                                 {"kind", "oem", "oemText", "hardwareId", "refurbishCounter",
                                  "generation", "oemId"},
                                 error) ||
            !client_checkU32s(*it, q,
                              {{"kind", 0xFFFFFFFFu}, {"refurbishCounter", 15},
                               {"generation", 0xFFFF}, {"oemId", 0xFFFF}},
                              error) ||
            !client_checkBytes(*it, "hardwareId", q, kHardwareIdSize, error) ||
            !checkHardwareId(*it, q, error))
            return false;
        const Json* oem = client_member(it, "oem");
        const Json* oemText = client_member(it, "oemText");
        if ((oem && !client_checkBytes(*it, "oem", q, 32, error)) ||
            (oemText && !client_checkText(*it, "oemText", q, 32, error)))
            return false;
        if (oem && oemText)
            return profile_fail(error, profile_child(q, "oemText"), "cannot stand beside oem");
    }
    return true;
}

void reset() { g_setState = -1; }

void begin(std::vector<uint8_t>* reply, uint8_t command, uint32_t status, size_t size) {
    reply->assign(size, 0);
    (*reply)[1] = command;
    client_setU16(reply, 2, static_cast<uint16_t>(size - 8));
    client_setU32(reply, 4, status);
}

void putPlatformId(const Json* section, std::vector<uint8_t>* reply) {
    const Json* member = client_member(section, "platformId");
    const Json present = member != nullptr ? presentMembers(*member) : Json::object();
    const Json* id = &present;
    begin(reply, kCmdPlatformId, 0, 76);
    client_setU32(reply, 8, client_u32(id, "kind", 0));
    if (client_member(id, "oemText") != nullptr) {
        const std::string text = client_text(id, "oemText");
        client_setBytes(reply, 12, text.data(), text.size());
    } else {
        const std::vector<uint8_t> oem = client_bytes(id, "oem");
        client_setBytes(reply, 12, oem.data(), oem.size());
    }
    const std::vector<uint8_t> hw = hardwareRegion(id);
    client_setBytes(reply, 44, hw.data(), hw.size());
}

void handle(const Json* section, const uint8_t* request, size_t length,
            std::vector<uint8_t>* reply) {
    if (length < 4) return;
    const uint8_t command = request[1];
    if (!client_bool(section, "supported", true)) {
        begin(reply, command, kNotSupported, 8);
        return;
    }
    switch (command) {
        case kCmdSetState:
            if (length < 5 || (request[2] | request[3] << 8) < 1) {
                begin(reply, command, kUnknownCommand, 8);
                break;
            }
            g_setState = request[4];
            [[fallthrough]];
        case kCmdState:
            begin(reply, command, 0, 12);
            (*reply)[8] = g_setState >= 0 ? static_cast<uint8_t>(g_setState)
                                          : static_cast<uint8_t>(client_u32(section, "state", 1));
            break;
        case kCmdOsControl:
            begin(reply, command, 0, 12);
            (*reply)[8] = static_cast<uint8_t>(client_u32(section, "osControl", 0));
            break;
        case kCmdPlatformId:
            putPlatformId(section, reply);
            break;
        default:
            begin(reply, command, kUnknownCommand, 8);
            break;
    }
}

}  // namespace

const ClientHandler kClientYarvel = {"yarvel", validate, reset, handle};

}  // namespace os::sim
