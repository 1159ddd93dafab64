/*
 * Turns the JSON values of a profile into typed C++ values and describes the first problem met.
 * The readers for optional members look up a key, extend the pointer and, for numbers and bytes,
 * hand the value to the matching value function, which also serves array elements. Outputs are
 * written only once the checks have passed, so an absent or rejected field leaves the caller's
 * default untouched. Failures go through profile_fail, and its false result travels back up the
 * call chain.
 */
#include "os/sim/profile.h"

#include <cctype>
#include <limits>

namespace os::sim {

// An empty pointer, which stands for the whole document, is reported as "/". With a null error the
// caller still gets the false result, just no details.
bool profile_fail(ProfileError* error, const std::string& field, const std::string& problem) {
    if (error) {
        error->field = field.empty() ? "/" : field;
        error->problem = problem;
    }
    return false;
}

// A slash separates the parts of a JSON pointer, so one inside a key must be escaped, and so must
// the tilde that marks an escape. Key "a/b~c" under "/env" becomes "/env/a~1b~0c". Going character
// by character keeps the added tildes from being escaped again.
std::string profile_child(const std::string& parent, const std::string& key) {
    std::string escaped;
    for (char c : key) {
        if (c == '~') escaped += "~0";
        else if (c == '/') escaped += "~1";
        else escaped += c;
    }
    return parent + "/" + escaped;
}

std::string profile_child(const std::string& parent, size_t index) {
    return parent + "/" + std::to_string(index);
}

bool profile_checkObject(const Json& value, const std::string& pointer,
                         const std::vector<const char*>& allowed, ProfileError* error) {
    if (!value.is_object()) return profile_fail(error, pointer, "must be an object");
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool known = false;
        for (const char* name : allowed)
            if (it.key() == name) known = true;
        if (!known) return profile_fail(error, profile_child(pointer, it.key()), "unknown field");
    }
    return true;
}

// Accepts an unsigned number or a "0x" string and applies the same range, both ends included, to
// either form.
bool profile_valueU64(const Json& value, const std::string& pointer, uint64_t min, uint64_t max,
                      uint64_t* out, ProfileError* error) {
    uint64_t v = 0;
    if (value.is_number_unsigned()) {
        v = value.get<uint64_t>();
    } else if (value.is_number_integer()) {
        return profile_fail(error, pointer, "must be from " + std::to_string(min) + " to " +
                                                std::to_string(max));
    } else if (value.is_string()) {
        // Hex numbers may be written as "0x..." strings.
        const std::string& s = value.get_ref<const std::string&>();
        // The length limits allow 1 to 16 digits after the prefix. Sixteen hex digits fill exactly
        // 64 bits, so the accumulation below cannot overflow.
        if (s.size() < 3 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X') || s.size() > 18)
            return profile_fail(error, pointer, "must be an unsigned integer or a \"0x\" hex string");
        for (size_t i = 2; i < s.size(); ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(s[i])))
                return profile_fail(error, pointer, "must be an unsigned integer or a \"0x\" hex string");
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
            // For "0x1f", v becomes 1 and then 1 * 16 + 15 = 31.
            v = v * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
    } else {
        return profile_fail(error, pointer, "must be an unsigned integer");
    }
    if (v < min || v > max)
        return profile_fail(error, pointer, "must be from " + std::to_string(min) + " to " +
                                                std::to_string(max));
    *out = v;
    return true;
}

bool profile_readBool(const Json& object, const char* key, const std::string& pointer, bool* out,
                      ProfileError* error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) return profile_fail(error, profile_child(pointer, key), "must be true or false");
    *out = it->get<bool>();
    return true;
}

bool profile_readU64(const Json& object, const char* key, const std::string& pointer,
                     uint64_t min, uint64_t max, uint64_t* out, ProfileError* error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    return profile_valueU64(*it, profile_child(pointer, key), min, max, out, error);
}

bool profile_readU32(const Json& object, const char* key, const std::string& pointer,
                     uint32_t min, uint32_t max, uint32_t* out, ProfileError* error) {
    // Starts from the current value so that an absent member writes the same value back. That
    // default is not checked against the range; a value that is present is at most max, so the
    // narrowing loses nothing.
    uint64_t v = *out;
    if (!profile_readU64(object, key, pointer, min, max, &v, error)) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

bool profile_readString(const Json& object, const char* key, const std::string& pointer,
                        std::string* out, ProfileError* error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) return profile_fail(error, profile_child(pointer, key), "must be a string");
    *out = it->get<std::string>();
    return true;
}

bool profile_valueBytes(const Json& value, const std::string& pointer, std::vector<uint8_t>* out,
                        ProfileError* error) {
    // Collects into a local vector, so an error halfway through leaves the caller's bytes as they
    // were.
    std::vector<uint8_t> bytes;
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        int nibbles = 0;
        unsigned cur = 0;
        for (char ch : s) {
            // Separators are skipped wherever they stand, even between the two digits of a byte:
            // "0 01a" reads as 00 1a. A "0x" prefix is rejected, since x is not a hex digit.
            if (ch == ' ' || ch == '\n' || ch == '\t' || ch == ':' || ch == '-') continue;
            if (!std::isxdigit(static_cast<unsigned char>(ch)))
                return profile_fail(error, pointer, "must be hex digits (spaces allowed)");
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            cur = cur * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
            if (++nibbles == 2) {
                bytes.push_back(static_cast<uint8_t>(cur));
                nibbles = 0;
                cur = 0;
            }
        }
        // A digit left without a partner is an error: "1a f" stops here. A string with no digits
        // gives an empty vector and succeeds.
        if (nibbles) return profile_fail(error, pointer, "has an odd number of hex digits");
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            uint64_t b = 0;
            // Elements follow the rules for numbers, so "0x1f" is accepted beside 31, and an error
            // names the element by its index.
            if (!profile_valueU64(value[i], profile_child(pointer, i), 0, 255, &b, error)) return false;
            bytes.push_back(static_cast<uint8_t>(b));
        }
    } else {
        return profile_fail(error, pointer, "must be a hex string or an array of bytes");
    }
    *out = std::move(bytes);
    return true;
}

bool profile_readBytes(const Json& object, const char* key, const std::string& pointer,
                       std::vector<uint8_t>* out, ProfileError* error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    return profile_valueBytes(*it, profile_child(pointer, key), out, error);
}

}  // namespace os::sim
