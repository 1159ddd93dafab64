// Simulated firmware-update client (row 1): the firmware partition table.
//
// Profile section "fwupdate" (every member optional):
//   "partitions": up to 20 {"name" (four characters, required), "id" (u32 at 16: the "WCOD"
//                 installed configuration id, the "LOCL" language id), "secondId" (u32 at 24)}
//   "count": u32, the record count the table announces; the number of partitions
// The table request (message type 26) gets a 1000-byte reply: u32 type 27, u32 status at 4,
// u32 count at 20, 48-byte records from 24. Other message types get an 8-byte reply of type
// 27 with status 0x1.
#include <string>

#include "os/sim/clients.h"

namespace os::sim {
namespace {

constexpr uint32_t kTableRequest = 26;
constexpr uint32_t kReplyType = 27;
constexpr uint32_t kUnknownMessage = 0x1;
constexpr size_t kTableSize = 1000;
constexpr size_t kMaxRecords = 20;

const char* const kSection = "/fwupdate";

bool checkPartition(const Json& v, const std::string& p, ProfileError* error) {
    std::string name;
    if (!profile_readString(v, "name", p, &name, error)) return false;
    if (name.size() != 4)
        return profile_fail(error, profile_child(p, "name"), "must be four characters");
    return client_checkU32s(v, p, {{"id", 0xFFFFFFFFu}, {"secondId", 0xFFFFFFFFu}}, error);
}

bool validate(const Json* section, ProfileError* error) {
    if (section == nullptr) return true;
    const std::string p = kSection;
    return profile_checkObject(*section, p, {"partitions", "count"}, error) &&
           client_checkU32s(*section, p, {{"count", 0xFFFFFFFFu}}, error) &&
           client_checkArray(*section, "partitions", p, kMaxRecords, {"name", "id", "secondId"},
                             checkPartition, error);
}

void reset() {}

void handle(const Json* section, const uint8_t* request, size_t length,
            std::vector<uint8_t>* reply) {
    if (length < 4) return;
    if (client_readU32(request) != kTableRequest) {
        client_putU32(reply, kReplyType);
        client_putU32(reply, kUnknownMessage);
        return;
    }
    reply->assign(kTableSize, 0);
    client_setU32(reply, 0, kReplyType);
    const Json* list = client_member(section, "partitions");
    const size_t count = list != nullptr ? list->size() : 0;
    client_setU32(reply, 20, client_u32(section, "count", static_cast<uint32_t>(count)));
    for (size_t i = 0; i < count; ++i) {
        const Json& record = (*list)[i];
        const std::string name = client_text(&record, "name");
        const size_t at = 24 + 48 * i;
        client_setBytes(reply, at, name.data(), name.size());
        client_setU32(reply, at + 16, client_u32(&record, "id", 0));
        client_setU32(reply, at + 24, client_u32(&record, "secondId", 0));
    }
}

}  // namespace

const ClientHandler kClientFwUpdate = {"fwupdate", validate, reset, handle};

}  // namespace os::sim
