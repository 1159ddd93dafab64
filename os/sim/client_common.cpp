// Profile readers and checks shared by the simulated client handlers.
#include "os/sim/clients.h"

namespace os::sim {

// Null stands for a missing object, a value that is no object and a missing key alike, so lookups
// can be chained without checks between them. A member set to JSON null is different: it returns a
// pointer, and the caller has to test is_null(). The pointer leads into the object itself.
const Json* client_member(const Json* object, const char* key) {
    if (object == nullptr || !object->is_object()) return nullptr;
    auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

// Passes no error target because the handlers read sections that validate has already checked. The
// value starts as the fallback, which is what a null object returns.
uint32_t client_u32(const Json* object, const char* key, uint32_t fallback) {
    uint32_t v = fallback;
    if (object != nullptr) profile_readU32(*object, key, "", 0, 0xFFFFFFFFu, &v, nullptr);
    return v;
}

bool client_bool(const Json* object, const char* key, bool fallback) {
    bool v = fallback;
    if (object != nullptr) profile_readBool(*object, key, "", &v, nullptr);
    return v;
}

// Returns an empty vector for a null object; callers that need a fixed length compare the size
// themselves.
std::vector<uint8_t> client_bytes(const Json* object, const char* key) {
    std::vector<uint8_t> bytes;
    if (object != nullptr) profile_readBytes(*object, key, "", &bytes, nullptr);
    return bytes;
}

std::string client_text(const Json* object, const char* key) {
    std::string text;
    if (object != nullptr) profile_readString(*object, key, "", &text, nullptr);
    return text;
}

// Reads each key just for its range check and drops the value. The first failure ends the loop, so
// the error describes one member.
bool client_checkU32s(const Json& object, const std::string& pointer,
                      const std::vector<std::pair<const char*, uint32_t>>& keys,
                      ProfileError* error) {
    for (const auto& [key, max] : keys) {
        uint32_t v = 0;
        if (!profile_readU32(object, key, pointer, 0, max, &v, error)) return false;
    }
    return true;
}

bool client_checkBytes(const Json& object, const char* key, const std::string& pointer,
                       size_t maxBytes, ProfileError* error) {
    std::vector<uint8_t> bytes;
    if (!profile_readBytes(object, key, pointer, &bytes, error)) return false;
    // A size equal to the limit passes. Handlers copy these bytes into fixed slots, so the limit
    // must match the slot.
    if (bytes.size() > maxBytes)
        return profile_fail(error, profile_child(pointer, key),
                            "holds at most " + std::to_string(maxBytes) + " bytes");
    return true;
}

bool client_checkText(const Json& object, const char* key, const std::string& pointer,
                      size_t maxChars, ProfileError* error) {
    std::string text;
    if (!profile_readString(object, key, pointer, &text, error)) return false;
    if (text.size() > maxChars)
        return profile_fail(error, profile_child(pointer, key),
                            "holds at most " + std::to_string(maxChars) + " characters");
    return true;
}

// A missing array is valid.
bool client_checkArray(const Json& object, const char* key, const std::string& pointer,
                       size_t maxItems, const std::vector<const char*>& allowed,
                       bool (*each)(const Json& item, const std::string& pointer,
                                    ProfileError* error),
                       ProfileError* error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    const std::string p = profile_child(pointer, key);
    if (!it->is_array()) return profile_fail(error, p, "must be an array");
    if (it->size() > maxItems)
        return profile_fail(error, p, "holds at most " + std::to_string(maxItems) + " entries");
    for (size_t i = 0; i < it->size(); ++i) {
        const std::string e = profile_child(p, i);
        // The key check comes first, so the callback sees entries that have passed it.
        if (!profile_checkObject((*it)[i], e, allowed, error) || !each((*it)[i], e, error))
            return false;
    }
    return true;
}

}  // namespace os::sim
