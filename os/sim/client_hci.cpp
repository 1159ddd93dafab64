// Simulated HCI client: firmware versions, boot state, partitions, reset reason, hardware
// information, chipset information, boot partitions and the capability rules.
//
// Profile section "hci" (every member optional; versions are "major.minor.hotfix.build"):
//   "fwVersion": {"code", "second", "ulmar"}: the three versions of the version reply
//   "bootState": u32 boot state word (bit 0 EOP, bit 1 CBD; a set bit is pre-boot); 0
//   "lastResetReason": 0-255; 0
//   "regionAccess": six u32 flash-region access words, or null (refused with 0x9E)
//   "gbeVersion": u16, or null (refused with 0x9E)
//   "spiFlash": {"components", "jedec1", "jedec2"} (u32 each), or null (refused with 0x9E)
//   "chipset": {"deviceId" u16, "revision" u8, "flags" u8, "replacement" u32}
//   "bootPartitions": {"current", "next", "flags" (u8 each), "count" (u8, overrides the
//                      announced count), "partitions": [{"version", "state" u32}]}
//   "partitions": [{"name" (four characters), "version", "tcbSvn" u32}]; a tag that names no
//                 partition is refused with 0x81
//   "rules": {"<rule id>": u32 or null}; a rule not listed, or null, is refused with 0x9E;
//            writes change the value until the next reset
//   "ruleDataLength": the data length byte of rule replies (0-255); 4
//   "f0Cmd14": 0-255; 0
//   "license": {"installed", "periods" (u8 each)}, or null (refused with 0x9E)
//   "autoBist": {"marker" u32 (1), "state" u32 (bit 0 enabled)}, or null (refused with 0x9E)
//   "nembur": u32 wireless Nembur state (0 disabled, 1 enabled), or null (refused with 0x9E)
//   "replies": {"0x<command><group>": "hex bytes"}: the bytes after the reply header, keyed by
//              group | command << 8 (for instance "0x1100"); a listed key wins over the
//              answers above
//   "internalBuildVersion": u32 of group 0xF0 command 0x13, or null (refused with 0x9E); 0
// Requests the client does not know get a bare header with result code 0x89.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "os/sim/clients.h"

namespace os::sim {
namespace {

// Result codes for the reply. putHeader places them in the top byte of the header, so they must
// fit in 8 bits.
constexpr uint32_t kNotSupported = 0x89;
constexpr uint32_t kFailed = 0x9E;
constexpr uint32_t kPartitionNotFound = 0x81;

const char* const kSection = "/hci";

// Rule values written since the last reset, by rule id.
std::map<uint32_t, uint32_t> g_writtenRules;

bool parseVersion(const std::string& text, uint16_t out[4]) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return false;
    // Each part is stored in 16 bits, so 65535 is the largest accepted; a larger one is refused,
    // not cut.
    if (a > 0xFFFF || b > 0xFFFF || c > 0xFFFF || d > 0xFFFF) return false;
    out[0] = static_cast<uint16_t>(a);
    out[1] = static_cast<uint16_t>(b);
    out[2] = static_cast<uint16_t>(c);
    out[3] = static_cast<uint16_t>(d);
    return true;
}

// A missing version is valid, because the reply writers have a fallback. The parsed parts are
// dropped; just the form matters here.
bool checkVersion(const Json& object, const char* key, const std::string& pointer,
                  ProfileError* error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    uint16_t v[4];
    if (!it->is_string() || !parseVersion(it->get<std::string>(), v))
        return profile_fail(error, profile_child(pointer, key),
                            "must be a version \"major.minor.hotfix.build\"");
    return true;
}

// Each pair gives a key and the largest value its reply field can hold. The loop stops at the
// first member that fails.
bool checkU32s(const Json& object, const std::string& pointer,
               const std::vector<std::pair<const char*, uint32_t>>& keys, ProfileError* error) {
    for (const auto& [key, max] : keys) {
        uint32_t v = 0;
        if (!profile_readU32(object, key, pointer, 0, max, &v, error)) return false;
    }
    return true;
}

// Sets no limit on the number of entries; a caller that needs one, such as the boot partitions in
// validate, tests it afterwards. Each entry passes the key check before the callback sees it.
bool checkArray(const Json& object, const char* key, const std::string& pointer,
                const std::vector<const char*>& fields, ProfileError* error,
                bool (*each)(const Json&, const std::string&, ProfileError*)) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    const std::string p = profile_child(pointer, key);
    if (!it->is_array()) return profile_fail(error, p, "must be an array");
    for (size_t i = 0; i < it->size(); ++i) {
        const std::string e = profile_child(p, i);
        if (!profile_checkObject((*it)[i], e, fields, error) || !each((*it)[i], e, error))
            return false;
    }
    return true;
}

bool checkBootPartition(const Json& v, const std::string& p, ProfileError* error) {
    return checkVersion(v, "version", p, error) && checkU32s(v, p, {{"state", 0xFFFFFFFFu}}, error);
}

bool checkPartition(const Json& v, const std::string& p, ProfileError* error) {
    std::string name;  // required: the handler takes its tag from it
    if (!profile_readString(v, "name", p, &name, error)) return false;
    // Also refuses a missing name, which leaves the string empty. Four is the number of bytes
    // tagOf packs into a tag, so a longer name could not be told apart by its tag.
    if (name.size() != 4) return profile_fail(error, profile_child(p, "name"), "must be four characters");
    return checkVersion(v, "version", p, error) && checkU32s(v, p, {{"tcbSvn", 0xFFFFFFFFu}}, error);
}

// Stops at the first fault, beginning with unknown member names. handle reads the section without
// error reporting and indexes some arrays directly, so the shapes it relies on must be enforced
// here. A null section is valid: the replies then use their defaults.
bool validate(const Json* section, ProfileError* error) {
    if (section == nullptr) return true;
    const std::string p = kSection;
    if (!profile_checkObject(*section, p,
                             {"fwVersion", "bootState", "lastResetReason", "regionAccess",
                              "gbeVersion", "spiFlash", "chipset", "bootPartitions", "partitions",
                              "rules", "ruleDataLength", "f0Cmd14", "license", "autoBist",
                              "nembur", "replies", "internalBuildVersion"},
                             error))
        return false;
    // The limit of 255 belongs to members that handle casts to a single byte.
    if (!checkU32s(*section, p,
                   {{"bootState", 0xFFFFFFFFu}, {"lastResetReason", 255}, {"ruleDataLength", 255},
                    {"f0Cmd14", 255}},
                   error))
        return false;
    // Checked apart from the plain numbers because null is allowed here and makes handle refuse
    // the request.
    if (auto it = section->find("internalBuildVersion"); it != section->end() && !it->is_null()) {
        uint64_t v = 0;
        if (!profile_valueU64(*it, profile_child(p, "internalBuildVersion"), 0, 0xFFFFFFFFu, &v,
                              error))
            return false;
    }
    if (auto it = section->find("fwVersion"); it != section->end()) {
        const std::string q = profile_child(p, "fwVersion");
        if (!profile_checkObject(*it, q, {"code", "second", "ulmar"}, error)) return false;
        for (const char* key : {"code", "second", "ulmar"})
            if (!checkVersion(*it, key, q, error)) return false;
    }
    if (auto it = section->find("regionAccess"); it != section->end() && !it->is_null()) {
        const std::string q = profile_child(p, "regionAccess");
        // putHwInfo reads the entries 0 to 5 without looking at the size, so exactly six are
        // required.
        if (!it->is_array() || it->size() != 6)
            return profile_fail(error, q, "must be an array of six words or null");
        for (size_t i = 0; i < 6; ++i) {
            uint64_t v = 0;
            if (!profile_valueU64((*it)[i], profile_child(q, i), 0, 0xFFFFFFFFu, &v, error))
                return false;
        }
    }
    if (auto it = section->find("gbeVersion"); it != section->end() && !it->is_null()) {
        uint64_t v = 0;
        if (!profile_valueU64(*it, profile_child(p, "gbeVersion"), 0, 0xFFFF, &v, error))
            return false;
    }
    if (auto it = section->find("spiFlash"); it != section->end() && !it->is_null()) {
        const std::string q = profile_child(p, "spiFlash");
        if (!profile_checkObject(*it, q, {"components", "jedec1", "jedec2"}, error) ||
            !checkU32s(*it, q, {{"components", 0xFFFFFFFFu}, {"jedec1", 0xFFFFFFFFu},
                                {"jedec2", 0xFFFFFFFFu}},
                       error))
            return false;
    }
    if (auto it = section->find("chipset"); it != section->end()) {
        const std::string q = profile_child(p, "chipset");
        if (!profile_checkObject(*it, q, {"deviceId", "revision", "flags", "replacement"}, error) ||
            !checkU32s(*it, q, {{"deviceId", 0xFFFF}, {"revision", 255}, {"flags", 255},
                                {"replacement", 0xFFFFFFFFu}},
                       error))
            return false;
    }
    if (auto it = section->find("bootPartitions"); it != section->end()) {
        const std::string q = profile_child(p, "bootPartitions");
        if (!profile_checkObject(*it, q, {"current", "next", "flags", "count", "partitions"},
                                 error) ||
            !checkU32s(*it, q, {{"current", 255}, {"next", 255}, {"flags", 255}, {"count", 255}},
                       error) ||
            !checkArray(*it, "partitions", q, {"version", "state"}, error, checkBootPartition))
            return false;
        // Runs after checkArray has proved that this is an array. With three records the reply is
        // 4 + 4 + 3 * 32 = 104 bytes long.
        if (auto list = it->find("partitions"); list != it->end() && list->size() > 3)
            return profile_fail(error, profile_child(q, "partitions"), "holds at most 3 records");
    }
    if (!checkArray(*section, "partitions", p, {"name", "version", "tcbSvn"}, error, checkPartition))
        return false;
    if (auto it = section->find("rules"); it != section->end()) {
        const std::string q = profile_child(p, "rules");
        if (!it->is_object()) return profile_fail(error, q, "must be an object");
        // Rules are a JSON object, so the ids arrive as text and need a check of their own.
        for (auto r = it->begin(); r != it->end(); ++r) {
            const std::string e = profile_child(q, r.key());
            char* end = nullptr;
            unsigned long id = std::strtoul(r.key().c_str(), &end, 10);
            // strtoul stops at the first character that is no digit, so "12a" leaves end at the
            // "a" and is refused. An empty name would leave *end at the terminator, hence the
            // separate test.
            if (r.key().empty() || *end != '\0' || id > 0xFFFFFFFFul)
                return profile_fail(error, e, "must be named by a decimal rule id");
            uint64_t v = 0;
            // A null rule is valid and reads like one that is not listed.
            if (!r.value().is_null() && !profile_valueU64(r.value(), e, 0, 0xFFFFFFFFu, &v, error))
                return false;
        }
    }
    if (auto it = section->find("license"); it != section->end() && !it->is_null()) {
        const std::string q = profile_child(p, "license");
        if (!profile_checkObject(*it, q, {"installed", "periods"}, error) ||
            !checkU32s(*it, q, {{"installed", 255}, {"periods", 255}}, error))
            return false;
    }
    if (auto it = section->find("autoBist"); it != section->end() && !it->is_null()) {
        const std::string q = profile_child(p, "autoBist");
        if (!profile_checkObject(*it, q, {"marker", "state"}, error) ||
            !checkU32s(*it, q, {{"marker", 0xFFFFFFFFu}, {"state", 0xFFFFFFFFu}}, error))
            return false;
    }
    if (auto it = section->find("nembur"); it != section->end() && !it->is_null()) {
        uint64_t v = 0;
        if (!profile_valueU64(*it, profile_child(p, "nembur"), 0, 0xFFFFFFFFu, &v, error))
            return false;
    }
    if (auto it = section->find("replies"); it != section->end()) {
        const std::string q = profile_child(p, "replies");
        if (!it->is_object()) return profile_fail(error, q, "must be an object");
        for (auto r = it->begin(); r != it->end(); ++r) {
            uint64_t key = 0;
            std::vector<uint8_t> bytes;
            // The key is wrapped as a JSON value so that the common number reader parses its text.
            // The limit 0x7FFF matches the 15 bits that handle keeps of a request header; a larger
            // key could not match a request.
            if (!profile_valueU64(Json(r.key()), profile_child(q, r.key()), 0, 0x7FFF, &key,
                                  error) ||
                !profile_valueBytes(r.value(), profile_child(q, r.key()), &bytes, error))
                return false;
        }
    }
    return true;
}

// Drops the written rules, so reads return to the values of the profile. This map is the handler's
// one piece of state between requests.
void reset() { g_writtenRules.clear(); }

// Takes the fallback when the member is missing or does not parse. The version 16.1.25.1885 is
// written as the four words 1, 16, 1885, 25.
void putVersion(std::vector<uint8_t>* reply, const Json* object, const char* key,
                const char* fallback) {
    uint16_t v[4] = {0, 0, 0, 0};
    const Json* text = client_member(object, key);
    if (!(text != nullptr && text->is_string() && parseVersion(text->get<std::string>(), v)))
        parseVersion(fallback, v);
    // Stored as minor, major, build, hotfix.
    client_putU16(reply, v[1]);
    client_putU16(reply, v[0]);
    client_putU16(reply, v[3]);
    client_putU16(reply, v[2]);
}

// Version as major, minor, hotfix, build (boot partition and partition records).
void putPlainVersion(std::vector<uint8_t>* reply, const Json* object, const char* fallback) {
    // Eight bytes in the written order, unlike putVersion: 16.1.25.1885 becomes 16, 1, 25, 1885.
    uint16_t v[4] = {0, 0, 0, 0};
    const Json* text = client_member(object, "version");
    if (!(text != nullptr && text->is_string() && parseVersion(text->get<std::string>(), v)))
        parseVersion(fallback, v);
    for (uint16_t x : v) client_putU16(reply, x);
}

// Keeps the low 15 bits of the request, sets bit 15 to mark a reply and puts the result in bits 24
// to 31. A request 0x1100 is answered with 0x00009100 on success and with 0x9E009100 when refused.
void putHeader(std::vector<uint8_t>* reply, uint32_t requestHeader, uint32_t result) {
    client_putU32(reply, (requestHeader & 0x7FFFu) | 0x8000u | (result & 0xFFu) << 24);
}

// Grows the reply with zeros and does not shorten it. The size counts from the start of the reply,
// header included, so pad(reply, 9) makes the next byte land at offset 9.
void pad(std::vector<uint8_t>* reply, size_t size) {
    if (reply->size() < size) reply->resize(size, 0);
}

// The first character goes into the lowest byte: "ABCD" gives 0x44434241. Requests carry the tag
// in this form, and the records repeat it.
uint32_t tagOf(const std::string& name) {
    uint32_t tag = 0;
    for (size_t i = 0; i < 4 && i < name.size(); ++i)
        tag |= static_cast<uint32_t>(static_cast<uint8_t>(name[i])) << (8 * i);
    return tag;
}

// Collects the matches before writing, since both the result code and the count precede the
// records.
void putPartitions(const Json* section, uint32_t header, uint32_t tag,
                   std::vector<uint8_t>* reply) {
    const Json* list = client_member(section, "partitions");
    std::vector<const Json*> chosen;
    if (list != nullptr && list->is_array())
        for (const Json& p : *list) {
            std::string name;
            profile_readString(p, "name", "", &name, nullptr);
            // Tag 0 selects all partitions. Partitions with the same name are all returned, in
            // profile order.
            if (tag == 0 || tagOf(name) == tag) chosen.push_back(&p);
        }
    if (chosen.empty()) {
        putHeader(reply, header, kPartitionNotFound);
        // The refusal still carries a count word of 0, so this reply is 8 bytes long and not a
        // bare header.
        client_putU32(reply, 0);
        return;
    }
    putHeader(reply, header, 0);
    client_putU32(reply, static_cast<uint32_t>(chosen.size()));
    // Each record takes 88 bytes: the tag at 0, the version at 12, the tcbSvn word at 24, and
    // zeros elsewhere. Two records make a reply of 8 + 2 * 88 = 184 bytes.
    for (const Json* p : chosen) {
        const size_t start = reply->size();
        std::string name;
        profile_readString(*p, "name", "", &name, nullptr);
        client_putU32(reply, tagOf(name));
        // Padding is given relative to the record's start, because pad works with offsets in the
        // whole reply; a bare 12 would do nothing here.
        pad(reply, start + 12);
        putPlainVersion(reply, p, "0.0.0.0");
        pad(reply, start + 24);
        client_putU32(reply, client_u32(p, "tcbSvn", 0));
        pad(reply, start + 88);
    }
}

// Writes the header, four single bytes and then 32-byte records. Without the section it answers
// with no records and four zero bytes.
void putBootPartitions(const Json* section, uint32_t header, std::vector<uint8_t>* reply) {
    const Json* boot = client_member(section, "bootPartitions");
    const Json* list = client_member(boot, "partitions");
    size_t records = (list != nullptr && list->is_array()) ? list->size() : 0;
    putHeader(reply, header, 0);
    // The profile may announce a count that differs from the records that follow, which lets a
    // caller's handling of the mismatch be exercised. The loop below goes by the real records.
    reply->push_back(static_cast<uint8_t>(client_u32(boot, "count", static_cast<uint32_t>(records))));
    reply->push_back(static_cast<uint8_t>(client_u32(boot, "current", 0)));
    reply->push_back(static_cast<uint8_t>(client_u32(boot, "next", 0)));
    reply->push_back(static_cast<uint8_t>(client_u32(boot, "flags", 0)));
    for (size_t i = 0; i < records; ++i) {
        const size_t start = reply->size();
        putPlainVersion(reply, &(*list)[i], "0.0.0.0");
        client_putU32(reply, client_u32(&(*list)[i], "state", 0));
        // Version and state fill 12 bytes; the other 20 are zeros.
        pad(reply, start + 32);
    }
}

// The request's type picks the member from kKeys. A missing member is answered with defaults,
// while one set to null is refused.
void putHwInfo(const Json* section, uint32_t header, uint32_t type, std::vector<uint8_t>* reply) {
    static const char* const kKeys[] = {"regionAccess", "gbeVersion", "spiFlash"};
    // Must come before the lookup, since type is an index into the three names.
    if (type > 2) {
        putHeader(reply, header, kFailed);
        return;
    }
    const Json* value = client_member(section, kKeys[type]);
    if (value != nullptr && value->is_null()) {
        putHeader(reply, header, kFailed);
        return;
    }
    putHeader(reply, header, 0);
    switch (type) {
        case 0:
            // Writes six words even without a profile value, so the body is 24 bytes either way.
            for (size_t i = 0; i < 6; ++i) {
                uint64_t w = 0;
                if (value != nullptr) profile_valueU64((*value)[i], "", 0, 0xFFFFFFFFu, &w, nullptr);
                client_putU32(reply, static_cast<uint32_t>(w));
            }
            break;
        case 1: {
            uint64_t v = 0;
            if (value != nullptr) profile_valueU64(*value, "", 0, 0xFFFF, &v, nullptr);
            client_putU16(reply, static_cast<uint16_t>(v));
            break;
        }
        // Type 2 is what remains after the check above. Without a profile value it reports one
        // component and zero for both other words.
        default:
            client_putU32(reply, client_u32(value, "components", 1));
            client_putU32(reply, client_u32(value, "jedec1", 0));
            client_putU32(reply, client_u32(value, "jedec2", 0));
            break;
    }
}

// A value written since the last reset wins over the profile. Failing that, the id is looked up by
// its plain decimal text, so id 7 finds "7" and not "007". False means unlisted or null, which
// handle turns into a refusal.
bool ruleValue(const Json* section, uint32_t id, uint32_t* value) {
    if (auto w = g_writtenRules.find(id); w != g_writtenRules.end()) {
        *value = w->second;
        return true;
    }
    const Json* v = client_member(client_member(section, "rules"), std::to_string(id).c_str());
    uint64_t x = 0;
    if (v == nullptr || v->is_null() || !profile_valueU64(*v, "", 0, 0xFFFFFFFFu, &x, nullptr))
        return false;
    *value = static_cast<uint32_t>(x);
    return true;
}

// The profile's raw reply for the key, when it lists one.
bool putListedReply(const Json* section, uint32_t header, uint32_t key,
                    std::vector<uint8_t>* reply) {
    const Json* replies = client_member(section, "replies");
    if (replies == nullptr || !replies->is_object()) return false;
    // Compares the parsed numbers, not the texts, so the spelling of the hex digits does not
    // matter.
    for (auto r = replies->begin(); r != replies->end(); ++r) {
        uint64_t k = 0;
        std::vector<uint8_t> bytes;
        if (profile_valueU64(Json(r.key()), "", 0, 0x7FFF, &k, nullptr) && k == key &&
            profile_valueBytes(r.value(), "", &bytes, nullptr)) {
            // A listed reply carries result 0; the profile sets the bytes after the header and not
            // the header itself.
            putHeader(reply, header, 0);
            reply->insert(reply->end(), bytes.begin(), bytes.end());
            return true;
        }
    }
    return false;
}

// A member that may be null (refused); false when it is null.
bool answered(const Json* section, const char* key, uint32_t header,
              std::vector<uint8_t>* reply) {
    // Writes the header in both cases, so the caller must not add another; it appends the body
    // just when the answer is true. A missing member counts as answered and leaves the body to the
    // defaults.
    const Json* value = client_member(section, key);
    if (value != nullptr && value->is_null()) {
        putHeader(reply, header, kFailed);
        return false;
    }
    putHeader(reply, header, 0);
    return true;
}

// Appends one reply, chosen by the low 15 bits of the request header. The offsets given to pad
// assume that the reply is empty on entry. A request shorter than a header leaves the reply as it
// is.
void handle(const Json* section, const uint8_t* request, size_t length,
            std::vector<uint8_t>* reply) {
    if (length < 4) return;
    const uint32_t header = client_readU32(request);
    // The group is in the low byte and the command in bits 8 to 14, so 0x02FF is command 2 of
    // group 0xFF.
    const uint32_t key = header & 0x7FFFu;
    // Comes before the length checks and the switch, so a listed key is answered even for a
    // request without its argument. A listed 0x0303 also keeps the write from being stored.
    if (putListedReply(section, header, key, reply)) return;
    // Kept apart from arg because 0 is a meaningful argument: it selects all partitions in one
    // command and the region access words in another.
    const bool hasArg = length >= 8;
    const uint32_t arg = hasArg ? client_readU32(request + 4) : 0;
    switch (key) {
        case 0x02FF: {  // firmware versions
            const Json* versions = client_member(section, "fwVersion");
            putHeader(reply, header, 0);
            putVersion(reply, versions, "code", "16.1.25.1885");
            putVersion(reply, versions, "second", "16.1.25.1885");
            putVersion(reply, versions, "ulmar", "16.1.25.1885");
            break;
        }
        case 0x0AFF:  // boot state word
            putHeader(reply, header, 0);
            client_putU32(reply, client_u32(section, "bootState", 0));
            // A second word, zero here, follows the state and makes the reply 12 bytes.
            client_putU32(reply, 0);
            break;
        case 0x1CFF:  // partition records
            if (!hasArg) {
                putHeader(reply, header, kFailed);
                break;
            }
            putPartitions(section, header, arg, reply);
            break;
        case 0x1FFF:  // last reset reason
            putHeader(reply, header, 0);
            reply->push_back(static_cast<uint8_t>(client_u32(section, "lastResetReason", 0)));
            // The reason is at offset 4; three zero bytes complete the word.
            pad(reply, 8);
            break;
        case 0x24FF:  // hardware information
            if (!hasArg) {
                putHeader(reply, header, kFailed);
                break;
            }
            putHwInfo(section, header, arg, reply);
            break;
        case 0x12F0: {  // chipset information
            const Json* chipset = client_member(section, "chipset");
            putHeader(reply, header, 0);
            // With the header, the device id lies at offset 4, the revision at 9, the flags at 12
            // and the replacement word at 16, which gives 20 bytes. The calls to pad fill the
            // gaps, so their order must follow the offsets.
            client_putU16(reply, static_cast<uint16_t>(client_u32(chipset, "deviceId", 0x7A8C)));
            pad(reply, 9);
            reply->push_back(static_cast<uint8_t>(client_u32(chipset, "revision", 1)));
            pad(reply, 12);
            reply->push_back(static_cast<uint8_t>(client_u32(chipset, "flags", 3)));
            pad(reply, 16);
            client_putU32(reply, client_u32(chipset, "replacement", 0));
            break;
        }
        case 0x14F0:  // one byte of information
            putHeader(reply, header, 0);
            reply->push_back(static_cast<uint8_t>(client_u32(section, "f0Cmd14", 0)));
            pad(reply, 8);
            break;
        case 0x13F0: {  // internal build version
            const Json* v = client_member(section, "internalBuildVersion");
            // Null refuses the request, whereas a missing member answers with 0.
            if (v != nullptr && v->is_null()) {
                putHeader(reply, header, kFailed);
                break;
            }
            putHeader(reply, header, 0);
            client_putU32(reply, client_u32(section, "internalBuildVersion", 0));
            break;
        }
        case 0x1CF0:  // boot partitions
            putBootPartitions(section, header, reply);
            break;
        case 0x0203: {  // capability rule read
            uint32_t value = 0;
            // A missing argument and an unknown rule get the same refusal.
            if (!hasArg || !ruleValue(section, arg, &value)) {
                putHeader(reply, header, kFailed);
                break;
            }
            putHeader(reply, header, 0);
            client_putU32(reply, arg);
            // Changes just the announced length. The value below takes four bytes whatever this
            // byte says, so a profile can announce a length that does not match.
            reply->push_back(static_cast<uint8_t>(client_u32(section, "ruleDataLength", 4)));
            client_putU32(reply, value);
            break;
        }
        case 0x0303:  // capability rule write
            // The rule id is at offset 4 and the value at 9 to 12, so 13 bytes are the minimum.
            // This also guarantees that arg was read from the request.
            if (length < 13) {
                putHeader(reply, header, kFailed);
                break;
            }
            // Stored without asking the profile, so a rule that was unlisted or null can be read
            // after a write, until reset.
            g_writtenRules[arg] = client_readU32(request + 9);
            putHeader(reply, header, 0);
            client_putU32(reply, 0);
            break;
        case 0x0221:  // license information
            if (answered(section, "license", header, reply)) {
                const Json* license = client_member(section, "license");
                // Puts the two bytes at offsets 9 and 10; the last pad brings the reply to 12
                // bytes.
                pad(reply, 9);
                reply->push_back(static_cast<uint8_t>(client_u32(license, "installed", 0)));
                reply->push_back(static_cast<uint8_t>(client_u32(license, "periods", 0)));
                pad(reply, 12);
            }
            break;
        case 0x0107:  // Auto-BIST state
            if (answered(section, "autoBist", header, reply)) {
                const Json* bist = client_member(section, "autoBist");
                client_putU32(reply, 0);
                // Follows a zero word, so the marker is at offset 8 and the state at 12. The
                // marker is 1 unless the profile sets another.
                client_putU32(reply, client_u32(bist, "marker", 1));
                client_putU32(reply, client_u32(bist, "state", 0));
            }
            break;
        case 0x1100:  // wireless Nembur status
            if (answered(section, "nembur", header, reply)) {
                uint64_t state = 0;
                // A missing member leaves the state at 0, which reports the feature as disabled;
                // null has already been refused by answered.
                if (const Json* v = client_member(section, "nembur"); v != nullptr)
                    profile_valueU64(*v, "", 0, 0xFFFFFFFFu, &state, nullptr);
                client_putU32(reply, static_cast<uint32_t>(state));
            }
            break;
        default:
            // Nothing follows the header, so a caller sees 4 bytes with 0x89 in the top one.
            putHeader(reply, header, kNotSupported);
            break;
    }
}

}  // namespace

// Ties the section name to the three functions above. A section should pass validate before handle
// gets it, and reset separates one run's rule writes from the next.
const ClientHandler kClientHci = {"hci", validate, reset, handle};

}  // namespace os::sim
