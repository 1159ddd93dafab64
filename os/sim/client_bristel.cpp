// Simulated Bristel client (row 20): the feature's state and the platform's event record.
//
// Profile section "bristel" (every member optional):
//   "stateFlags": u32 flags of the state reply (bit 0 Yarvel disabled, bit 1 processor not
//                 supported); 0
//   "logState": u32 (0 not started, 1 started, 2 stopped); 1
//   "versionMajor", "versionMinor": u16; 1, 0
//   "recordId": up to 16 bytes; "yarvelId": up to 64 bytes; zeros
//   "logStartTime": u32 seconds since 1970-01-01 UTC; 0
//   "oemName", "oemMake", "oemModel", "country": texts of at most 64 characters; ""
//   "counters": up to 16 u32 (S0 run time, S0 to S5, S0 to S4, S0 to S3, warm resets, ...)
//   "events": up to 403 {"type" (0-255), "seconds" (u32)}
//   "eventCount": u32, the count the record announces; the number of events
// Replies: u8 command, u8 0, u16 payload length, u32 status at 4. The record is 6284 bytes,
// the state 16. Unknown commands get status 0x1 in an 8-byte reply.
#include <string>

#include "os/sim/clients.h"

namespace os::sim {
namespace {

constexpr uint8_t kCmdRecord = 10;
constexpr uint8_t kCmdState = 11;
constexpr uint32_t kUnknownCommand = 0x1;
constexpr size_t kRecordSize = 6284;
constexpr size_t kMaxEvents = 403;
constexpr size_t kTextSize = 64;

const char* const kSection = "/bristel";
const char* const kTexts[] = {"oemName", "oemMake", "oemModel", "country"};

bool checkEvent(const Json& v, const std::string& p, ProfileError* error) {
    return client_checkU32s(v, p, {{"type", 255}, {"seconds", 0xFFFFFFFFu}}, error);
}

bool validate(const Json* section, ProfileError* error) {
    if (section == nullptr) return true;
    const std::string p = kSection;
    if (!profile_checkObject(*section, p,
                             {"stateFlags", "logState", "versionMajor", "versionMinor",
                              "recordId", "yarvelId", "logStartTime", "oemName", "oemMake",
                              "oemModel", "country", "counters", "events", "eventCount"},
                             error) ||
        !client_checkU32s(*section, p,
                          {{"stateFlags", 0xFFFFFFFFu}, {"logState", 0xFFFFFFFFu},
                           {"versionMajor", 0xFFFF}, {"versionMinor", 0xFFFF},
                           {"logStartTime", 0xFFFFFFFFu}, {"eventCount", 0xFFFFFFFFu}},
                          error) ||
        !client_checkBytes(*section, "recordId", p, 16, error) ||
        !client_checkBytes(*section, "yarvelId", p, 64, error))
        return false;
    for (const char* key : kTexts)
        if (!client_checkText(*section, key, p, kTextSize, error)) return false;
    if (auto it = section->find("counters"); it != section->end()) {
        const std::string q = profile_child(p, "counters");
        if (!it->is_array() || it->size() > 16)
            return profile_fail(error, q, "must be an array of at most 16 numbers");
        for (size_t i = 0; i < it->size(); ++i) {
            uint64_t v = 0;
            if (!profile_valueU64((*it)[i], profile_child(q, i), 0, 0xFFFFFFFFu, &v, error))
                return false;
        }
    }
    return client_checkArray(*section, "events", p, kMaxEvents, {"type", "seconds"}, checkEvent,
                             error);
}

void reset() {}

void begin(std::vector<uint8_t>* reply, uint8_t command, uint32_t status, size_t size) {
    reply->assign(size, 0);
    (*reply)[0] = command;
    client_setU16(reply, 2, static_cast<uint16_t>(size - 4));
    client_setU32(reply, 4, status);
}

void putRecord(const Json* section, std::vector<uint8_t>* reply) {
    begin(reply, kCmdRecord, 0, kRecordSize);
    client_setU32(reply, 8, client_u32(section, "logState", 1));
    client_setU16(reply, 12, static_cast<uint16_t>(client_u32(section, "versionMajor", 1)));
    client_setU16(reply, 14, static_cast<uint16_t>(client_u32(section, "versionMinor", 0)));
    const std::vector<uint8_t> id = client_bytes(section, "recordId");
    client_setBytes(reply, 16, id.data(), id.size());
    const std::vector<uint8_t> yarvel = client_bytes(section, "yarvelId");
    client_setBytes(reply, 32, yarvel.data(), yarvel.size());
    client_setU32(reply, 96, client_u32(section, "logStartTime", 0));
    for (size_t i = 0; i < 4; ++i) {
        const std::string text = client_text(section, kTexts[i]);
        client_setBytes(reply, 100 + kTextSize * i, text.data(), text.size());
    }
    if (const Json* counters = client_member(section, "counters")) {
        for (size_t i = 0; i < counters->size(); ++i) {
            uint64_t v = 0;
            profile_valueU64((*counters)[i], "", 0, 0xFFFFFFFFu, &v, nullptr);
            client_setU32(reply, 1380 + 4 * i, static_cast<uint32_t>(v));
        }
    }
    const Json* events = client_member(section, "events");
    const size_t count = events != nullptr ? events->size() : 0;
    client_setU32(reply, 1444, client_u32(section, "eventCount", static_cast<uint32_t>(count)));
    for (size_t i = 0; i < count; ++i) {
        const Json& e = (*events)[i];
        (*reply)[1448 + 12 * i] = static_cast<uint8_t>(client_u32(&e, "type", 0));
        client_setU32(reply, 1448 + 12 * i + 4, client_u32(&e, "seconds", 0));
    }
}

void handle(const Json* section, const uint8_t* request, size_t length,
            std::vector<uint8_t>* reply) {
    if (length < 4) return;
    switch (request[0]) {
        case kCmdState:
            begin(reply, kCmdState, 0, 16);
            client_setU32(reply, 12, client_u32(section, "stateFlags", 0));
            break;
        case kCmdRecord:
            putRecord(section, reply);
            break;
        default:
            begin(reply, request[0], kUnknownCommand, 8);
            break;
    }
}

}  // namespace

const ClientHandler kClientBristel = {"bristel", validate, reset, handle};

}  // namespace os::sim
