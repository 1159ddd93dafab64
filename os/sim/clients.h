// The engine's message clients as the simulated Kaeli driver reaches them.
//
// After a connect to a client row, each write on the device handle is one request; the
// driver passes it to the handler of that row and the next read returns the handler's reply.
// Handlers produce only the healthy answer: faults (no reply, short or long replies, a
// forced result code, time-outs, failures) are applied by the driver's message fault layer
// (see docs/profile.md, "driver.messageFaults").
//
// Rows: 0 Gavrel, 1 firmware update, 5 HCI, 6 MCA, 10 Vestra, 19 Yarvel, 20 Bristel. When row 5
// reports protocol version 1 it carries MCA too: requests whose header group (byte 0) is the
// MCA group 0x0A go to the MCA handler, all others to HCI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "os/sim/profile.h"

namespace os::sim {

// One simulated engine client.
struct ClientHandler {
    // The top-level profile member holding this client's data, e.g. "hci" (pointer "/hci").
    const char* section;
    // Checks the client's section; null when the profile has none. Returns false with the
    // field and problem set when the section is unusable. Must not change any state: the
    // profile may still be rejected by a later check.
    bool (*validate)(const Json* section, ProfileError* error);
    // Clears what the handler keeps between messages (called on every load and sim reset).
    void (*reset)();
    // Answers one request. `section` is the loaded profile's section (null when absent);
    // `reply` arrives empty and receives the whole healthy reply (its size is the reply
    // length, which may exceed what the tool reads: the driver handles that).
    void (*handle)(const Json* section, const uint8_t* request, size_t length,
                   std::vector<uint8_t>* reply);
};

// One handler per client, defined in client_<name>.cpp.
extern const ClientHandler kClientHci;
extern const ClientHandler kClientMca;
extern const ClientHandler kClientGavrel;
extern const ClientHandler kClientBristel;
extern const ClientHandler kClientYarvel;
extern const ClientHandler kClientVestra;
extern const ClientHandler kClientFwUpdate;

// MCA requests carry this group in byte 0 of their header.
inline constexpr uint8_t kMcaGroup = 0x0A;

// Little-endian helpers for handlers.
inline uint32_t client_readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void client_putU16(std::vector<uint8_t>* out, uint16_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}
inline void client_putU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void client_setU32(std::vector<uint8_t>* out, size_t offset, uint32_t v) {
    if (out->size() < offset + 4) out->resize(offset + 4);
    for (int i = 0; i < 4; ++i) (*out)[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void client_setU16(std::vector<uint8_t>* out, size_t offset, uint16_t v) {
    if (out->size() < offset + 2) out->resize(offset + 2);
    (*out)[offset] = static_cast<uint8_t>(v);
    (*out)[offset + 1] = static_cast<uint8_t>(v >> 8);
}
// Copies bytes into the reply at offset, growing it as needed.
inline void client_setBytes(std::vector<uint8_t>* out, size_t offset, const void* data,
                            size_t size) {
    if (out->size() < offset + size) out->resize(offset + size);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) (*out)[offset + i] = bytes[i];
}

// Readers of a validated section: a member (null when absent or the object is null), a
// number, a flag, bytes and a text, each with a fallback.
const Json* client_member(const Json* object, const char* key);
uint32_t client_u32(const Json* object, const char* key, uint32_t fallback);
bool client_bool(const Json* object, const char* key, bool fallback);
std::vector<uint8_t> client_bytes(const Json* object, const char* key);
std::string client_text(const Json* object, const char* key);

// Checks of a section's members: u32 members with their maximum, byte strings of at most
// `maxBytes` bytes, and texts of at most `maxChars` characters.
bool client_checkU32s(const Json& object, const std::string& pointer,
                      const std::vector<std::pair<const char*, uint32_t>>& keys,
                      ProfileError* error);
bool client_checkBytes(const Json& object, const char* key, const std::string& pointer,
                       size_t maxBytes, ProfileError* error);
bool client_checkText(const Json& object, const char* key, const std::string& pointer,
                      size_t maxChars, ProfileError* error);
// A member that must be an array of at most maxItems objects with the allowed members, each
// checked by `each`.
bool client_checkArray(const Json& object, const char* key, const std::string& pointer,
                       size_t maxItems, const std::vector<const char*>& allowed,
                       bool (*each)(const Json& item, const std::string& pointer,
                                    ProfileError* error),
                       ProfileError* error);

}  // namespace os::sim
