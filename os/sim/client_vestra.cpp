// Simulated Vestra client (row 10): the debug token status and the debug policy.
//
// Profile section "vestra" (every member optional):
//   "tokenFlags": 0-255, byte 9 of the token status (bit 0 token present, bit 1 invalid knob
//                 detected); 0
//   "tokenErrorCode": 0-255, byte 8 of the token status; 0
//   "consentFlags": 0-255, byte 8 of the debug policy (bit 0 consent given); 0
//   "debugPolicy": 0-255, byte 10 of the debug policy (bits 0-3 the DFx policy); 0
//   "query13": up to 36 bytes, bytes 4-39 of the command 0x13 reply; zeros
// Replies: u8 5, u8 result code (0x01 success), u16 0, then the data. The token status and the
// debug policy are 12 bytes, the command 0x13 reply 40. Unknown commands get result 0x02.
#include <string>

#include "os/sim/clients.h"

namespace os::sim {
namespace {

constexpr uint8_t kCmdTokenStatus = 7;
constexpr uint8_t kCmdDebugPolicy = 8;
constexpr uint8_t kCmdQuery13 = 0x13;
constexpr uint8_t kSuccess = 0x01;
constexpr uint8_t kUnknownCommand = 0x02;

const char* const kSection = "/vestra";

bool validate(const Json* section, ProfileError* error) {
    if (section == nullptr) return true;
    const std::string p = kSection;
    return profile_checkObject(*section, p,
                               {"tokenFlags", "tokenErrorCode", "consentFlags", "debugPolicy",
                                "query13"},
                               error) &&
           client_checkU32s(*section, p,
                            {{"tokenFlags", 255}, {"tokenErrorCode", 255},
                             {"consentFlags", 255}, {"debugPolicy", 255}},
                            error) &&
           client_checkBytes(*section, "query13", p, 36, error);
}

void reset() {}

void begin(std::vector<uint8_t>* reply, uint8_t result, size_t size) {
    reply->assign(size, 0);
    (*reply)[0] = 5;
    (*reply)[1] = result;
}

void handle(const Json* section, const uint8_t* request, size_t length,
            std::vector<uint8_t>* reply) {
    if (length < 4) return;
    switch (request[1]) {
        case kCmdTokenStatus:
            begin(reply, kSuccess, 12);
            (*reply)[8] = static_cast<uint8_t>(client_u32(section, "tokenErrorCode", 0));
            (*reply)[9] = static_cast<uint8_t>(client_u32(section, "tokenFlags", 0));
            break;
        case kCmdDebugPolicy:
            begin(reply, kSuccess, 12);
            (*reply)[8] = static_cast<uint8_t>(client_u32(section, "consentFlags", 0));
            (*reply)[10] = static_cast<uint8_t>(client_u32(section, "debugPolicy", 0));
            break;
        case kCmdQuery13: {
            begin(reply, kSuccess, 40);
            const std::vector<uint8_t> data = client_bytes(section, "query13");
            client_setBytes(reply, 4, data.data(), data.size());
            break;
        }
        default:
            begin(reply, kUnknownCommand, 4);
            break;
    }
}

}  // namespace

const ClientHandler kClientVestra = {"vestra", validate, reset, handle};

}  // namespace os::sim
