// Simulated Yarvel client (row 19): the platform identity feature.
//
// Profile section "yarvel" (every member optional):
//   "supported": false answers every request with status 0x1 (not supported); true
//   "state": 0-255, byte 8 of the state reply (command 1; non-zero enabled); 1. Command 2 sets
//            it to its payload byte until the next reset.
//   "osControl": 0-255, byte 8 of the OS control reply (command 3); 0
//   "platformId": the platform id reply (command 5):
//     "kind": u32 (0 not set, 1 raw bytes, other text); 0
//     "oem": up to 32 bytes, or "oemText": a text of at most 32 characters (one of the two;
//            null stands for absent)
//     "hardwareId": up to 32 bytes
//     "refurbishCounter": 0-15 (bits 60-63 of the u64 at 64); "generation", "oemId": u16
// Replies: u8 0, u8 command, u16 data length, u32 status at 4, data from 8. Unknown commands
// get status 0x3.
#include <map>
#include <string>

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

// A member that is present and not null.
const Json* given(const Json& object, const char* key) {
    const Json* v = client_member(&object, key);
    return v != nullptr && !v->is_null() ? v : nullptr;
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
    if (auto it = section->find("platformId"); it != section->end()) {
        const std::string q = profile_child(p, "platformId");
        if (!profile_checkObject(*it, q,
                                 {"kind", "oem", "oemText", "hardwareId", "refurbishCounter",
                                  "generation", "oemId"},
                                 error) ||
            !client_checkU32s(*it, q,
                              {{"kind", 0xFFFFFFFFu}, {"refurbishCounter", 15},
                               {"generation", 0xFFFF}, {"oemId", 0xFFFF}},
                              error) ||
            !client_checkBytes(*it, "hardwareId", q, 32, error))
            return false;
        const Json* oem = given(*it, "oem");
        const Json* oemText = given(*it, "oemText");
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
    const Json* id = client_member(section, "platformId");
    begin(reply, kCmdPlatformId, 0, 76);
    client_setU32(reply, 8, client_u32(id, "kind", 0));
    if (id != nullptr && given(*id, "oemText") != nullptr) {
        const std::string text = client_text(id, "oemText");
        client_setBytes(reply, 12, text.data(), text.size());
    } else {
        const std::vector<uint8_t> oem = client_bytes(id, "oem");
        client_setBytes(reply, 12, oem.data(), oem.size());
    }
    const std::vector<uint8_t> hw = client_bytes(id, "hardwareId");
    client_setBytes(reply, 44, hw.data(), hw.size());
    client_setU32(reply, 68, client_u32(id, "refurbishCounter", 0) << 28);
    client_setU16(reply, 72, static_cast<uint16_t>(client_u32(id, "generation", 0)));
    client_setU16(reply, 74, static_cast<uint16_t>(client_u32(id, "oemId", 0)));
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
