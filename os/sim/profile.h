// Reading a simulated machine profile: the error record and checked field readers.
// Every reader names the field by its JSON pointer when it fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace os::sim {

using Json = nlohmann::json;

// What is wrong with a profile: the field (a JSON pointer such as "/driver/clients/2/row")
// and the problem ("must be an unsigned integer from 0 to 20").
struct ProfileError {
    std::string field;
    std::string problem;
};

// Sets the error and returns false, so a check reads `return profile_fail(...)`.
bool profile_fail(ProfileError* error, const std::string& field, const std::string& problem);

// The pointer of a member or an element below a parent pointer.
std::string profile_child(const std::string& parent, const std::string& key);
std::string profile_child(const std::string& parent, size_t index);

// Checks that a value is an object whose members are all named in `allowed`
// (a typo in a profile is an error, not a silently ignored field).
bool profile_checkObject(const Json& value, const std::string& pointer,
                         const std::vector<const char*>& allowed, ProfileError* error);

// Optional members: absent leaves *out unchanged and succeeds; present must have the
// right type and range. A member that is present with the wrong type is an error.
bool profile_readBool(const Json& object, const char* key, const std::string& pointer, bool* out,
                      ProfileError* error);
bool profile_readU64(const Json& object, const char* key, const std::string& pointer,
                     uint64_t min, uint64_t max, uint64_t* out, ProfileError* error);
bool profile_readU32(const Json& object, const char* key, const std::string& pointer,
                     uint32_t min, uint32_t max, uint32_t* out, ProfileError* error);
bool profile_readString(const Json& object, const char* key, const std::string& pointer,
                        std::string* out, ProfileError* error);
// Bytes given as a hex string ("00 1a ff" or "001aff", spaces allowed) or an array of 0-255.
bool profile_readBytes(const Json& object, const char* key, const std::string& pointer,
                       std::vector<uint8_t>* out, ProfileError* error);

// The same checks on a value itself (an array element, for instance).
bool profile_valueU64(const Json& value, const std::string& pointer, uint64_t min, uint64_t max,
                      uint64_t* out, ProfileError* error);
bool profile_valueBytes(const Json& value, const std::string& pointer, std::vector<uint8_t>* out,
                        ProfileError* error);

}  // namespace os::sim
