// Loading a profile: parsing, the base profile, validation of every section into a Machine,
// and the switch to the new machine only when all of it is valid.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "os/kaeli.h"
#include "os/sim/state.h"

namespace os::sim {

// Generated from profiles/default/*.json (cmake/embed_profile.cmake).
struct EmbeddedFragment {
    // Decides the merge order in defaultProfile, whatever the order in the array.
    const char* name;
    // JSON text of one part of the default profile. It counts only if it parses to an object;
    // defaultProfile passes over anything else.
    const char* text;
};
extern const EmbeddedFragment kDefaultProfileFragments[];
extern const size_t kDefaultProfileFragmentCount;

namespace {

// The active machine. Loading and patching fill a separate Machine and move it in here whole, so a
// rejected profile leaves this one as it was.
Machine g_machine;
// Kept apart from g_machine because an unloaded machine is still a valid default-constructed
// object that machine() can return.
bool g_loaded = false;

using Str = std::string;

// A problem with the path itself rather than with what the file holds.
bool pathFail(ProfileError* error, const Str& problem) {
    // The empty field is a signal: describeError prints a path problem without a JSON pointer when
    // it finds one. Clearing it also drops a pointer left by an earlier use of the same error
    // object.
    if (error) {
        error->field.clear();
        error->problem = problem;
    }
    return false;
}

// Reads in blocks into a local string and hands it over at the end, so *text is untouched on
// failure. An empty file succeeds here and is refused later by the parser.
bool readFile(const Str& path, Str* text, ProfileError* error) {
    std::error_code ec;
    // Some platforms let fopen open a folder and fail at the first read, so folders are told apart
    // first. The error_code form does not throw; if the query itself fails, fopen below reports
    // the reason.
    if (std::filesystem::is_directory(path, ec)) return pathFail(error, "is a folder");
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return pathFail(error, Str("cannot be read: ") + std::strerror(errno));
    Str data;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
    // errno is saved before fclose, which may overwrite it.
    const int failed = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (failed != 0) return pathFail(error, Str("cannot be read: ") + std::strerror(failed));
    *text = std::move(data);
    return true;
}

// Records where the parser stopped, without exceptions.
struct ErrorSax : nlohmann::json_sax<Json> {
    // Stays empty unless parse_error runs; parseText then falls back to a general message.
    std::string message;
    // The value callbacks just return true, which tells the parser to go on; this pass is after
    // the error position, not the data.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the parse at the first error, so the message describes that one and no
    // follow-up errors.
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception&) override {
        // The token is cut to 20 characters to keep the message short when the parser stopped
        // inside a long string.
        message = "not valid JSON near byte " + std::to_string(position) +
                  (token.empty() ? Str() : " (at '" + token.substr(0, 20) + "')");
        return false;
    }
};

// Parses with exceptions turned off, so bad text gives a discarded value without a position. The
// text is then parsed a second time through ErrorSax to find the place; valid text pays for one
// pass. *out is written on success alone.
bool parseText(const Str& text, Json* out, ProfileError* error) {
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        ErrorSax sax;
        Json::sax_parse(text, &sax);
        return profile_fail(error, "/", sax.message.empty() ? Str("not valid JSON") : sax.message);
    }
    // The loaders look up sections by name, so a valid document such as [1, 2] or 5 is refused
    // before it reaches them.
    if (!parsed.is_object()) return profile_fail(error, "/", "must be a JSON object");
    *out = std::move(parsed);
    return true;
}

// Accepts both kinds of slash. "a/b.json" gives "a", "b.json" gives ".", and "/b.json" gives "/",
// because a slash at index 0 is kept instead of leaving an empty string.
Str dirOf(const Str& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == Str::npos ? Str(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// --- Sections ---

bool loadClock(const Json& p, Machine* m, ProfileError* e) {
    // The section loaders share this shape: a missing section returns true and leaves the
    // Machine's defaults, while a bad value fills the error and returns false. They may leave *m
    // half filled on failure, since the callers of buildMachine then discard it.
    auto it = p.find("clock");
    if (it == p.end()) return true;
    const Str ptr = "/clock";
    if (!profile_checkObject(*it, ptr, {"virtual", "startMs", "utcSeconds"}, e)) return false;
    if (!profile_readBool(*it, "virtual", ptr, &m->virtualClock, e)) return false;
    if (!profile_readU64(*it, "startMs", ptr, 0, UINT64_C(1) << 52, &m->startMs, e)) return false;
    // Presence is tested apart from the value because 0 is a valid time; fixedUtc records that one
    // was given.
    if (it->contains("utcSeconds")) {
        uint64_t s = 0;
        if (!profile_readU64(*it, "utcSeconds", ptr, 0, UINT64_C(253402300799), &s, e)) return false;
        m->fixedUtc = true;
        m->utcSeconds = static_cast<int64_t>(s);
    }
    return true;
}

bool loadConsole(const Json& p, Machine* m, ProfileError* e) {
    auto it = p.find("console");
    if (it == p.end()) return true;
    const Str ptr = "/console";
    if (!profile_checkObject(*it, ptr,
                             {"simulated", "passthrough", "isConsole", "width", "height",
                              "bufferHeight", "attributes", "keys"},
                             e))
        return false;
    // The fields are int and WORD but the reader wants uint32_t, so the values pass through locals
    // preset from the machine. A field the profile omits is then written back unchanged.
    uint32_t w = static_cast<uint32_t>(m->width), h = static_cast<uint32_t>(m->height),
             bh = static_cast<uint32_t>(m->bufferHeight), a = m->attributes;
    if (!profile_readBool(*it, "simulated", ptr, &m->consoleSimulated, e) ||
        !profile_readBool(*it, "passthrough", ptr, &m->consolePassthrough, e) ||
        !profile_readBool(*it, "isConsole", ptr, &m->isConsole, e) ||
        !profile_readU32(*it, "width", ptr, 0, 32767, &w, e) ||
        !profile_readU32(*it, "height", ptr, 0, 32767, &h, e) ||
        !profile_readU32(*it, "bufferHeight", ptr, 0, 32767, &bh, e) ||
        !profile_readU32(*it, "attributes", ptr, 0, 0xFFFF, &a, e))
        return false;
    // The casts lose nothing: the limits above are 32767 for the sizes and 0xFFFF for the
    // attributes.
    m->width = static_cast<int>(w);
    m->height = static_cast<int>(h);
    m->bufferHeight = static_cast<int>(bh);
    m->attributes = static_cast<WORD>(a);
    if (it->contains("keys")) {
        const Json& keys = (*it)["keys"];
        const Str kp = ptr + "/keys";
        if (!keys.is_array()) return profile_fail(e, kp, "must be an array of key codes");
        // A given list replaces the keys already in the machine; an empty array therefore leaves
        // no keys.
        m->keys.clear();
        for (size_t i = 0; i < keys.size(); ++i) {
            uint64_t k = 0;
            // A one-character string stands for its byte value, so "a" and 97 are the same key,
            // while "5" is 53 and the number 5 is 5. The unsigned char cast keeps bytes above 127
            // from turning negative. Longer strings go on to the number check.
            if (keys[i].is_string() && keys[i].get_ref<const Str&>().size() == 1) {
                k = static_cast<unsigned char>(keys[i].get_ref<const Str&>()[0]);
            } else if (!profile_valueU64(keys[i], profile_child(kp, i), 0, 255, &k, e)) {
                return false;
            }
            m->keys.push_back(static_cast<int>(k));
        }
    }
    return true;
}

// Has to run before loadSystem, which takes its Windows directory from the WINDIR set here. The
// root and the five derived variables are set even when the profile has no environment section.
bool loadEnvironment(const Json& p, Machine* m, ProfileError* e) {
    if (p.contains("root")) {
        if (!p["root"].is_string() || p["root"].get_ref<const Str&>().empty())
            return profile_fail(e, "/root", "must be a non-empty string");
        m->root = p["root"].get<Str>();
    }
    // The simulator's own root is the fallback, used when neither the profile nor the Machine's
    // default names one.
    if (m->root.empty()) m->root = simRoot();
    const Str& r = m->root;
    // The separator follows the root's own style: "C:\sim" gives "C:\sim\Windows" and "/tmp/sim"
    // gives "/tmp/sim/Windows".
    const char sep = r.find('\\') != Str::npos ? '\\' : '/';
    // Set before the environment section is read, so the profile can override or unset any of
    // these five.
    m->env["WINDIR"] = r + sep + "Windows";
    m->env["PROGRAMDATA"] = r + sep + "ProgramData";
    m->env["PROGRAMFILES"] = r + sep + "Program Files";
    m->env["PROGRAMFILES(X86)"] = r + sep + "Program Files (x86)";
    m->env["SYSTEMTEMP"] = r + sep + "Windows" + sep + "SystemTemp";
    auto it = p.find("environment");
    if (it == p.end()) return true;
    const Str ptr = "/environment";
    if (!it->is_object()) return profile_fail(e, ptr, "must be an object of variable names");
    for (auto v = it->begin(); v != it->end(); ++v) {
        // Names are stored in upper case, so "Path" and "PATH" are one variable, and "windir" in a
        // profile replaces the WINDIR derived above.
        const Str name = upper(v.key());
        if (v->is_null()) {
            m->env.erase(name);
            // The name is remembered as well as erased, so that an explicit unset can be told from
            // a variable the profile does not mention.
            m->envUnset.push_back(name);
        } else if (v->is_string()) {
            m->env[name] = v->get<Str>();
        } else {
            return profile_fail(e, profile_child(ptr, v.key()), "must be a string, or null for unset");
        }
    }
    return true;
}

// Turns each JSON value into a type and raw bytes. A string is REG_SZ, a non-negative number
// REG_DWORD, and an object spells out the type for what those two short forms cannot express.
bool loadRegistry(const Json& p, Machine* m, ProfileError* e) {
    auto it = p.find("registry");
    if (it == p.end()) return true;
    const Str ptr = "/registry";
    if (!it->is_object()) return profile_fail(e, ptr, "must be an object of key paths");
    for (auto k = it->begin(); k != it->end(); ++k) {
        const Str kp = profile_child(ptr, k.key());
        if (k->is_null()) continue;   // a key removed by an override
        if (!k->is_object()) return profile_fail(e, kp, "must be an object of values");
        RegKey key;
        // The path keeps the profile's spelling, unlike the value names below, which are stored in
        // lower case.
        key.path = k.key();
        for (auto v = k->begin(); v != k->end(); ++v) {
            const Str vp = profile_child(kp, v.key());
            RegValue value;
            if (v->is_string()) {
                value.type = REG_SZ;
                const Str& s = v->get_ref<const Str&>();
                value.data.assign(s.begin(), s.end());
                // The stored string includes its terminating zero: "ab" becomes three bytes, 'a',
                // 'b', 0.
                value.data.push_back(0);
            } else if (v->is_number_unsigned()) {
                // The parser marks non-negative integers as unsigned, so negative numbers and
                // fractions miss this branch and end in the type error below. The range check
                // refuses what does not fit 32 bits.
                uint64_t d = 0;
                if (!profile_valueU64(*v, vp, 0, 0xFFFFFFFFu, &d, e)) return false;
                value.type = REG_DWORD;
                // Low byte first, as Windows stores a REG_DWORD: 258 becomes 2, 1, 0, 0.
                for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<uint8_t>(d >> (8 * i)));
            } else if (v->is_object()) {
                if (!profile_checkObject(*v, vp, {"dword", "sz", "binary", "type", "data"}, e))
                    return false;
                // The forms are tried in the order dword, sz, binary, and the first one present
                // decides; a second form in the same object is not read.
                if (v->contains("dword")) {
                    uint32_t d = 0;
                    if (!profile_readU32(*v, "dword", vp, 0, 0xFFFFFFFFu, &d, e)) return false;
                    value.type = REG_DWORD;
                    for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<uint8_t>(d >> (8 * i)));
                } else if (v->contains("sz")) {
                    Str s;
                    if (!profile_readString(*v, "sz", vp, &s, e)) return false;
                    value.type = REG_SZ;
                    value.data.assign(s.begin(), s.end());
                    value.data.push_back(0);
                } else if (v->contains("binary")) {
                    value.type = REG_BINARY;
                    if (!profile_readBytes(*v, "binary", vp, &value.data, e)) return false;
                } else {
                    // Without one of the named forms the object gives raw bytes with a type number
                    // from 0 to 11, preset to REG_BINARY. This allows data whose size does not fit
                    // its type, such as a REG_DWORD of two bytes.
                    uint32_t t = REG_BINARY;
                    if (!profile_readU32(*v, "type", vp, 0, 11, &t, e)) return false;
                    if (!profile_readBytes(*v, "data", vp, &value.data, e)) return false;
                    value.type = t;
                }
            } else {
                return profile_fail(e, vp, "must be a string (REG_SZ), a number (REG_DWORD) or an object");
            }
            // Lookups must use the lower-case name. Two names in one key that differ just in case
            // share an entry, and the one visited later replaces the other.
            key.values[lower(v.key())] = std::move(value);
        }
        m->registry.push_back(std::move(key));
    }
    return true;
}

bool loadServices(const Json& p, Machine* m, ProfileError* e) {
    auto it = p.find("services");
    if (it == p.end()) return true;
    const Str ptr = "/services";
    if (!it->is_object()) return profile_fail(e, ptr, "must be an object of service names");
    for (auto s = it->begin(); s != it->end(); ++s) {
        const Str sp = profile_child(ptr, s.key());
        // mergeJson stores a patch's null as a value and does not erase the key, so a service
        // removed by an override arrives here as null.
        if (s->is_null()) continue;
        if (!profile_checkObject(*s, sp, {"binaryPath", "displayName", "type", "startType", "state"}, e))
            return false;
        ServiceConfig c;
        c.name = s.key();
        // Preset to the service name, which remains the display name when the profile gives none.
        c.displayName = s.key();
        // Preset to "running" so that an absent state passes the same check as a written one.
        Str state = "running";
        if (!profile_readString(*s, "binaryPath", sp, &c.binaryPath, e) ||
            !profile_readString(*s, "displayName", sp, &c.displayName, e) ||
            !profile_readU32(*s, "type", sp, 0, 0xFFFF, &c.type, e) ||
            !profile_readU32(*s, "startType", sp, 0, 4, &c.startType, e) ||
            !profile_readString(*s, "state", sp, &state, e))
            return false;
        if (state == "running") c.state = SERVICE_RUNNING;
        else if (state == "stopped") c.state = SERVICE_STOPPED;
        else return profile_fail(e, sp + "/state", "must be \"running\" or \"stopped\"");
        m->services.push_back(std::move(c));
    }
    return true;
}

// Packs four 16-bit parts into two 32-bit halves: [1, 2, 3, 4] gives 0x00010002 in *ms and
// 0x00030004 in *ls. Both are written after the last part has passed, so a bad array leaves them
// alone.
bool readVersion(const Json& v, const Str& ptr, DWORD* ms, DWORD* ls, ProfileError* e) {
    if (!v.is_array() || v.size() != 4) return profile_fail(e, ptr, "must be an array of four numbers 0-65535");
    uint64_t part[4];
    for (size_t i = 0; i < 4; ++i)
        if (!profile_valueU64(v[i], profile_child(ptr, i), 0, 0xFFFF, &part[i], e)) return false;
    *ms = static_cast<DWORD>(part[0] << 16 | part[1]);
    *ls = static_cast<DWORD>(part[2] << 16 | part[3]);
    return true;
}

bool loadVersions(const Json& p, Machine* m, ProfileError* e) {
    auto it = p.find("versionResources");
    if (it == p.end()) return true;
    const Str ptr = "/versionResources";
    if (!it->is_object()) return profile_fail(e, ptr, "must be an object of executable paths");
    for (auto f = it->begin(); f != it->end(); ++f) {
        const Str fp = profile_child(ptr, f.key());
        if (f->is_null()) continue;
        if (!profile_checkObject(*f, fp, {"productVersion", "fileVersion", "fixedInfo"}, e)) return false;
        VersionResource r;
        if (f->contains("productVersion") &&
            !readVersion((*f)["productVersion"], fp + "/productVersion", &r.productMS, &r.productLS, e))
            return false;
        // The file version starts as a copy of the product version. This must come after
        // productVersion is read and before fileVersion, so a profile can give one version for
        // both or set them apart.
        r.fileMS = r.productMS;
        r.fileLS = r.productLS;
        if (f->contains("fileVersion") &&
            !readVersion((*f)["fileVersion"], fp + "/fileVersion", &r.fileMS, &r.fileLS, e))
            return false;
        if (!profile_readBool(*f, "fixedInfo", fp, &r.hasRoot, e)) return false;
        // Keyed by the lower-case path, so lookups have to lower theirs too. Entries that differ
        // just in case overwrite one another.
        m->versions[lower(f.key())] = r;
    }
    return true;
}

bool loadResources(const Json& p, Machine* m, ProfileError* e) {
    auto it = p.find("resources");
    if (it == p.end()) return true;
    const Str ptr = "/resources";
    if (!it->is_array()) return profile_fail(e, ptr, "must be an array");
    for (size_t i = 0; i < it->size(); ++i) {
        const Str rp = profile_child(ptr, i);
        const Json& r = (*it)[i];
        if (!profile_checkObject(r, rp, {"type", "id", "data"}, e)) return false;
        // Starts as type 10, id 0 and no data, which are the values kept for fields the profile
        // omits.
        Machine::Resource res{10, 0, {}};
        if (!profile_readU32(r, "type", rp, 0, 0xFFFF, &res.type, e) ||
            !profile_readU32(r, "id", rp, 0, 0xFFFF, &res.id, e) ||
            !profile_readBytes(r, "data", rp, &res.data, e))
            return false;
        // Resources keep the profile's order, and two with the same type and id are both stored.
        m->resources.push_back(std::move(res));
    }
    return true;
}

bool loadSystem(const Json& p, Machine* m, ProfileError* e) {
    // Runs even without a system section, so the directory follows WINDIR. The count test comes
    // first because env[...] would insert an empty WINDIR into the environment after a profile had
    // unset it.
    m->windowsDirectory = m->env.count("WINDIR") ? m->env["WINDIR"] : "C:\\Windows";
    auto it = p.find("system");
    if (it == p.end()) return true;
    const Str ptr = "/system";
    if (!profile_checkObject(*it, ptr,
                             {"architecture", "wow64", "processors", "windowsDirectory", "osVersion",
                              "cpuSignature"},
                             e))
        return false;
    // Goes through a 32-bit local because the field is a WORD; the 0xFFFF limit makes the cast
    // back lossless.
    uint32_t arch = m->architecture;
    if (!profile_readU32(*it, "architecture", ptr, 0, 0xFFFF, &arch, e) ||
        !profile_readBool(*it, "wow64", ptr, &m->wow64, e) ||
        !profile_readU32(*it, "processors", ptr, 1, 1024, &m->processors, e) ||
        !profile_readString(*it, "windowsDirectory", ptr, &m->windowsDirectory, e))
        return false;
    m->architecture = static_cast<WORD>(arch);
    if (it->contains("cpuSignature")) {
        if (!profile_readU32(*it, "cpuSignature", ptr, 0, 0xFFFFFFFFu, &m->cpuSignature, e))
            return false;
        // Zero is an accepted signature, so the flag and not the value shows that the profile set
        // one.
        m->cpuSignatureSet = true;
    }
    if (it->contains("osVersion")) {
        const Json& v = (*it)["osVersion"];
        const Str vp = ptr + "/osVersion";
        if (!v.is_array() || v.size() != 3) return profile_fail(e, vp, "must be [major, minor, build]");
        // Collected first and stored after the loop, so the three numbers change together.
        uint64_t x[3];
        for (size_t i = 0; i < 3; ++i)
            if (!profile_valueU64(v[i], profile_child(vp, i), 0, 0xFFFFFFFFu, &x[i], e)) return false;
        m->osMajor = static_cast<ULONG>(x[0]);
        m->osMinor = static_cast<ULONG>(x[1]);
        m->osBuild = static_cast<ULONG>(x[2]);
    }
    return true;
}

bool loadToken(const Json& p, Machine* m, ProfileError* e) {
    auto it = p.find("token");
    if (it == p.end()) return true;
    const Str ptr = "/token";
    if (!profile_checkObject(*it, ptr, {"threadToken", "user"}, e)) return false;
    if (!profile_readBool(*it, "threadToken", ptr, &m->threadToken, e) ||
        !profile_readString(*it, "user", ptr, &m->user, e))
        return false;
    // Checked after the read, so the test covers the machine's preset user as well when the
    // section leaves the field out.
    if (m->user != "admin" && m->user != "filtered" && m->user != "standard")
        return profile_fail(e, ptr + "/user", "must be \"admin\", \"filtered\" or \"standard\"");
    return true;
}

bool loadPower(const Json& p, Machine* m, ProfileError* e) {
    auto it = p.find("power");
    if (it == p.end()) return true;
    const Str ptr = "/power";
    if (!profile_checkObject(*it, ptr,
                             {"s1", "s2", "s3", "s4", "s5", "hiberFile", "shutdownSucceeds",
                              "shutdownError", "suspendSucceeds"},
                             e))
        return false;
    // The six capability fields are not plain bools, so they pass through an array preset with the
    // current values. Its order must match names[] below and the order of the fields in the
    // assignment that follows the loop.
    bool b[6] = {m->power.SystemS1 != 0, m->power.SystemS2 != 0, m->power.SystemS3 != 0,
                 m->power.SystemS4 != 0, m->power.SystemS5 != 0, m->power.HiberFilePresent != 0};
    const char* names[6] = {"s1", "s2", "s3", "s4", "s5", "hiberFile"};
    for (int i = 0; i < 6; ++i)
        if (!profile_readBool(*it, names[i], ptr, &b[i], e)) return false;
    // The struct is rebuilt from the list in field order; any member after these six is set to
    // zero.
    m->power = {b[0], b[1], b[2], b[3], b[4], b[5]};
    // The chain stops at the first bad field, so the error names that one. shutdownError starts at
    // 1 because 0 is the Windows code for success.
    return profile_readBool(*it, "shutdownSucceeds", ptr, &m->shutdownSucceeds, e) &&
           profile_readU32(*it, "shutdownError", ptr, 1, 0xFFFF, &m->shutdownError, e) &&
           profile_readBool(*it, "suspendSucceeds", ptr, &m->suspendSucceeds, e);
}

// Modules and exports have separate switches. simGetModuleHandleA tests the module flags and
// simGetProcAddress the export flags, so a profile can simulate a missing module or a module that
// lacks the function.
bool loadModules(const Json& p, Machine* m, ProfileError* e) {
    auto it = p.find("modules");
    if (it == p.end()) return true;
    const Str ptr = "/modules";
    if (!profile_checkObject(*it, ptr, {"sysinfo", "GetSystemFirmwareTable", "ntdll", "RtlGetVersion"}, e))
        return false;
    return profile_readBool(*it, "sysinfo", ptr, &m->sysinfoModule, e) &&
           profile_readBool(*it, "GetSystemFirmwareTable", ptr, &m->firmwareTableExport, e) &&
           profile_readBool(*it, "ntdll", ptr, &m->ntdllModule, e) &&
           profile_readBool(*it, "RtlGetVersion", ptr, &m->rtlGetVersionExport, e);
}

// An absent key is a success that leaves *out and *has alone, so a caller that needs the GUID must
// preset *has to false and test it afterwards. has may be null for callers that do not care.
bool readGuid(const Json& object, const char* key, const Str& ptr, GUID* out, bool* has, ProfileError* e) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string() || !parseGuid(it->get<Str>(), out))
        return profile_fail(e, profile_child(ptr, key),
                            "must be a GUID \"{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}\" or \"kaeli\"");
    if (has) *has = true;
    return true;
}

// Fills the device nodes first and then the interfaces. Entries are appended in the profile's
// order, and the first bad one ends the load with a pointer to its index.
bool loadDevices(const Json& p, Machine* m, ProfileError* e) {
    auto it = p.find("devices");
    if (it == p.end()) return true;
    const Str ptr = "/devices";
    if (!profile_checkObject(*it, ptr, {"nodes", "interfaces", "interfaceListGrows", "idListGrows"}, e))
        return false;
    if (!profile_readU32(*it, "interfaceListGrows", ptr, 0, 1000, &m->interfaceListGrows, e) ||
        !profile_readU32(*it, "idListGrows", ptr, 0, 1000, &m->idListGrows, e))
        return false;
    if (it->contains("nodes")) {
        const Json& nodes = (*it)["nodes"];
        const Str np = ptr + "/nodes";
        if (!nodes.is_array()) return profile_fail(e, np, "must be an array");
        for (size_t i = 0; i < nodes.size(); ++i) {
            const Json& n = nodes[i];
            const Str p2 = profile_child(np, i);
            if (!profile_checkObject(n, p2,
                                     {"id", "enumerator", "bus", "device", "function", "address",
                                      "class", "classGuid", "description", "manufacturer",
                                      "driverVersion", "driver", "parent", "present", "missing"},
                                     e))
                return false;
            DeviceNode d;
            uint32_t dev = 0, fn = 0;
            // Checked by hand because the ID is required: the enumerator is cut from it below when
            // none is given.
            if (!n.contains("id") || !n["id"].is_string() || n["id"].get_ref<const Str&>().empty())
                return profile_fail(e, p2 + "/id", "must be a non-empty instance ID");
            d.id = n["id"].get<Str>();
            if (!profile_readString(n, "enumerator", p2, &d.enumerator, e) ||
                !profile_readU32(n, "bus", p2, 0, 0xFFFFFFFFu, &d.bus, e) ||
                !profile_readU32(n, "device", p2, 0, 0xFFFF, &dev, e) ||
                !profile_readU32(n, "function", p2, 0, 0xFFFF, &fn, e) ||
                !profile_readString(n, "class", p2, &d.className, e) ||
                !readGuid(n, "classGuid", p2, &d.classGuid, &d.hasClassGuid, e) ||
                !profile_readString(n, "description", p2, &d.description, e) ||
                !profile_readString(n, "manufacturer", p2, &d.manufacturer, e) ||
                !profile_readString(n, "driverVersion", p2, &d.driverVersion, e) ||
                !profile_readString(n, "driver", p2, &d.driverKey, e) ||
                !profile_readString(n, "parent", p2, &d.parent, e) ||
                !profile_readBool(n, "present", p2, &d.present, e))
                return false;
            // The enumerator is the part before the first backslash: "PCI\X\1" gives "PCI". An ID
            // without a backslash is used whole.
            if (d.enumerator.empty()) d.enumerator = d.id.substr(0, d.id.find('\\'));
            // Device number in the high 16 bits, function in the low 16: device 2, function 3
            // gives 0x00020003. The 0xFFFF limits on both keep the halves apart. An explicit
            // address is read afterwards and replaces this.
            d.address = dev << 16 | fn;
            if (!profile_readU32(n, "address", p2, 0, 0xFFFFFFFFu, &d.address, e)) return false;
            if (n.contains("missing")) {
                const Json& miss = n["missing"];
                // Lists the names allowed in "missing". They are property names and not quite the
                // node's own fields: the ID is called "instanceId" here, and device and function
                // are covered by "address".
                static const char* const kProps[] = {"enumerator", "bus", "address", "class",
                                                     "classGuid", "description", "manufacturer",
                                                     "driverVersion", "driver", "parent", "instanceId"};
                if (!miss.is_array()) return profile_fail(e, p2 + "/missing", "must be an array of property names");
                for (size_t j = 0; j < miss.size(); ++j) {
                    bool known = false;
                    // An entry that is not a string leaves known false, so it gets the same error
                    // as a misspelt name instead of being ignored.
                    if (miss[j].is_string())
                        for (const char* k : kProps)
                            if (miss[j].get_ref<const Str&>() == k) known = true;
                    if (!known) return profile_fail(e, profile_child(p2 + "/missing", j), "unknown property name");
                    d.missing.push_back(miss[j].get<Str>());
                }
            }
            m->nodes.push_back(std::move(d));
        }
    }
    if (it->contains("interfaces")) {
        const Json& ifs = (*it)["interfaces"];
        const Str ip = ptr + "/interfaces";
        if (!ifs.is_array()) return profile_fail(e, ip, "must be an array");
        for (size_t i = 0; i < ifs.size(); ++i) {
            const Json& f = ifs[i];
            const Str p2 = profile_child(ip, i);
            if (!profile_checkObject(f, p2, {"classGuid", "path", "node", "present", "openable", "openError"}, e))
                return false;
            DeviceInterface d;
            // Lets an omitted classGuid be told from one that was given, whatever its value; for
            // interfaces, unlike nodes, it is required.
            bool has = false;
            if (!readGuid(f, "classGuid", p2, &d.classGuid, &has, e)) return false;
            if (!has) return profile_fail(e, p2 + "/classGuid", "is required");
            // Derived from the parsed GUID, so the profile has no field of its own for it and the
            // two cannot disagree.
            d.kaeli = d.classGuid == KaeliInterfaceClassGuid;
            if (!f.contains("path") || !f["path"].is_string() || f["path"].get_ref<const Str&>().empty())
                return profile_fail(e, p2 + "/path", "must be a non-empty path");
            d.path = f["path"].get<Str>();
            // openError starts at 1 because 0 is the Windows success code and would make a refused
            // open look like no error.
            if (!profile_readString(f, "node", p2, &d.node, e) ||
                !profile_readBool(f, "present", p2, &d.present, e) ||
                !profile_readBool(f, "openable", p2, &d.openable, e) ||
                !profile_readU32(f, "openError", p2, 1, 0xFFFF, &d.openError, e))
                return false;
            m->interfaces.push_back(std::move(d));
        }
    }
    return true;
}

// A register is either a bare number or an object with values and faults. The number 7 means the
// same as "values": [7] and leaves the faults as they were.
bool loadRegister(const Json& v, const Str& ptr, RegisterConfig* r, ProfileError* e) {
    if (!v.is_object()) {
        uint64_t x = 0;
        if (!profile_valueU64(v, ptr, 0, 0xFFFFFFFFu, &x, e)) return false;
        r->values = {static_cast<uint32_t>(x)};
        return true;
    }
    if (!profile_checkObject(v, ptr, {"values", "faults"}, e)) return false;
    if (v.contains("values")) {
        const Json& vals = v["values"];
        // An empty array is refused, so a "values" list that loads holds at least one value to
        // read.
        if (!vals.is_array() || vals.empty())
            return profile_fail(e, ptr + "/values", "must be a non-empty array of values");
        // Cleared just when the profile gives values; an object with faults alone keeps the values
        // the register already had.
        r->values.clear();
        for (size_t i = 0; i < vals.size(); ++i) {
            uint64_t x = 0;
            if (!profile_valueU64(vals[i], profile_child(ptr + "/values", i), 0, 0xFFFFFFFFu, &x, e)) return false;
            r->values.push_back(static_cast<uint32_t>(x));
        }
    }
    return parseScript(v, "faults", ptr, &r->faults, e);
}

// The largest section: how requests complete, the driver version, client rows, registers, message
// faults and named devices. The parts are independent of each other, and what a profile omits
// keeps the Machine's default.
bool loadDriver(const Json& p, Machine* m, ProfileError* e) {
    auto it = p.find("driver");
    if (it == p.end()) return true;
    const Str ptr = "/driver";
    if (!profile_checkObject(*it, ptr,
                             {"completion", "version", "versionFaults", "clients", "registers", "trc",
                              "messageFaults", "oversizeReply", "namedDevices"},
                             e))
        return false;
    if (it->contains("completion")) {
        const Json& c = (*it)["completion"];
        // Comparing with a JSON value of another type is simply false, so a number or null here
        // also ends in the error below.
        if (c == "pending") m->driverPending = true;
        else if (c == "immediate") m->driverPending = false;
        else return profile_fail(e, ptr + "/completion", "must be \"pending\" or \"immediate\"");
    }
    if (it->contains("oversizeReply")) {
        const Json& c = (*it)["oversizeReply"];
        if (c == "truncate") m->truncateOversizeReply = true;
        else if (c == "fail") m->truncateOversizeReply = false;
        else return profile_fail(e, ptr + "/oversizeReply", "must be \"truncate\" or \"fail\"");
    }
    if (it->contains("version")) {
        const Json& v = (*it)["version"];
        if (!v.is_array() || v.size() != 4) return profile_fail(e, ptr + "/version", "must be an array of four numbers 0-65535");
        for (size_t i = 0; i < 4; ++i) {
            uint64_t x = 0;
            // Written straight into the machine part by part; a bad later part is harmless because
            // the whole Machine is then dropped.
            if (!profile_valueU64(v[i], profile_child(ptr + "/version", i), 0, 0xFFFF, &x, e)) return false;
            m->driverVersion[i] = static_cast<uint16_t>(x);
        }
    }
    if (!parseScript(*it, "versionFaults", ptr, &m->versionScript, e)) return false;
    if (it->contains("clients")) {
        const Json& cs = (*it)["clients"];
        const Str cp = ptr + "/clients";
        if (!cs.is_array()) return profile_fail(e, cp, "must be an array of client rows");
        for (size_t i = 0; i < cs.size(); ++i) {
            const Json& c = cs[i];
            const Str p2 = profile_child(cp, i);
            if (!profile_checkObject(c, p2, {"row", "maxMessageLength", "protocolVersion", "connectable", "connectFaults"}, e))
                return false;
            ClientRow r;
            // The version field is 8 bits wide, so it is read through a wider local preset with
            // the row's default, and the limit of 255 keeps the cast exact.
            uint32_t row = 0, pv = r.protocolVersion;
            // Required because the preset 0 is a valid row: a forgotten field would otherwise
            // quietly describe row 0.
            if (!c.contains("row")) return profile_fail(e, p2 + "/row", "is required");
            if (!profile_readU32(c, "row", p2, 0, kClientGuidRows - 1, &row, e) ||
                !profile_readU32(c, "maxMessageLength", p2, 0, 0x1000000, &r.maxMessageLength, e) ||
                !profile_readU32(c, "protocolVersion", p2, 0, 255, &pv, e) ||
                !profile_readBool(c, "connectable", p2, &r.connectable, e) ||
                !parseScript(c, "connectFaults", p2, &r.connect, e))
                return false;
            r.row = static_cast<int>(row);
            r.protocolVersion = static_cast<uint8_t>(pv);
            // One entry per row: with two, the settings in force would depend on which is found
            // first. The scan over the earlier entries is enough, as each one was checked when it
            // was added.
            for (const auto& other : m->clients)
                if (other.row == r.row) return profile_fail(e, p2 + "/row", "repeats a row listed before");
            m->clients.push_back(std::move(r));
        }
    }
    if (it->contains("registers")) {
        const Json& rs = (*it)["registers"];
        const Str rp = ptr + "/registers";
        // Registers are identified by position, so all six must be listed; a shorter array would
        // not say which are left out.
        if (!rs.is_array() || rs.size() != 6) return profile_fail(e, rp, "must be an array of six registers");
        for (size_t i = 0; i < 6; ++i)
            if (!loadRegister(rs[i], profile_child(rp, i), &m->registers[i], e)) return false;
    }
    if (it->contains("trc") && !loadRegister((*it)["trc"], ptr + "/trc", &m->trc, e)) return false;
    if (it->contains("messageFaults")) {
        const Json& fs = (*it)["messageFaults"];
        const Str fp = ptr + "/messageFaults";
        if (!fs.is_array()) return profile_fail(e, fp, "must be an array");
        static const char* const kKinds[] = {"noReply", "short", "long", "result", "replace",
                                             "writeTimeout", "readTimeout", "writeFail",
                                             "readFail"};
        for (size_t i = 0; i < fs.size(); ++i) {
            const Json& f = fs[i];
            const Str p2 = profile_child(fp, i);
            if (!profile_checkObject(f, p2, {"row", "key", "skip", "count", "kind", "bytes", "result", "error", "data"}, e))
                return false;
            MessageFault mf;
            // row and key are assigned just when present, so MessageFault's own defaults stay in
            // place for a fault that is not tied to one of them.
            if (f.contains("row")) {
                uint32_t row = 0;
                if (!profile_readU32(f, "row", p2, 0, kClientGuidRows - 1, &row, e)) return false;
                mf.row = static_cast<int>(row);
            }
            if (f.contains("key")) {
                uint32_t key = 0;
                if (!profile_readU32(f, "key", p2, 0, 0xFFFFFFFFu, &key, e)) return false;
                mf.key = key;
            }
            if (!profile_readU64(f, "skip", p2, 0, UINT64_C(1) << 40, &mf.skip, e) ||
                !profile_readU64(f, "count", p2, 0, UINT64_C(1) << 40, &mf.count, e) ||
                !profile_readString(f, "kind", p2, &mf.kind, e) ||
                !profile_readU32(f, "bytes", p2, 0, 0x1000000, &mf.bytes, e) ||
                !profile_readU32(f, "result", p2, 0, 0xFFFFFFFFu, &mf.result, e) ||
                !profile_readU32(f, "error", p2, 1, 0xFFFF, &mf.error, e) ||
                !profile_readBytes(f, "data", p2, &mf.data, e))
                return false;
            // Tested after the read, so a fault without a kind is judged by its default, which
            // passes only if it is in the list. A new kind has to be added to kKinds and to the
            // message below.
            bool known = false;
            for (const char* k : kKinds)
                if (mf.kind == k) known = true;
            if (!known)
                return profile_fail(e, p2 + "/kind",
                                    "must be one of noReply, short, long, result, replace, writeTimeout, "
                                    "readTimeout, writeFail, readFail");
            m->messageFaults.push_back(std::move(mf));
        }
    }
    if (it->contains("namedDevices")) {
        const Json& nd = (*it)["namedDevices"];
        if (!nd.is_object()) return profile_fail(e, ptr + "/namedDevices", "must be an object of device paths");
        for (auto d = nd.begin(); d != nd.end(); ++d) {
            if (!d->is_string())
                return profile_fail(e, profile_child(ptr + "/namedDevices", d.key()), "must name a service");
            // Maps a lower-case device path to a service name; lookups have to lower the path as
            // well.
            m->namedDevices[lower(d.key())] = d->get<Str>();
        }
    }
    return true;
}

// Each entry name maps to a list of failures. The profile may write one as true, as an object with
// skip, count and error, or as an array mixing both: [true, {"skip": 2}] gives two items.
bool loadFailures(const Json& p, Machine* m, ProfileError* e) {
    auto it = p.find("failures");
    if (it == p.end()) return true;
    const Str ptr = "/failures";
    if (!it->is_object()) return profile_fail(e, ptr, "must be an object of seam entry names");
    for (auto f = it->begin(); f != it->end(); ++f) {
        const Str fp = profile_child(ptr, f.key());
        std::vector<CallFailure> list;
        auto one = [&](const Json& v, const Str& vp) {
            if (v.is_boolean()) {
                // true adds a failure with CallFailure's defaults. false adds nothing but is still
                // valid, so a patch can switch off an entry the base profile had set.
                if (v.get<bool>()) list.push_back(CallFailure{});
                return true;
            }
            if (!profile_checkObject(v, vp, {"skip", "count", "error"}, e)) return false;
            CallFailure c;
            if (!profile_readU64(v, "skip", vp, 0, UINT64_C(1) << 40, &c.skip, e) ||
                !profile_readU64(v, "count", vp, 0, UINT64_C(1) << 40, &c.count, e) ||
                !profile_readU32(v, "error", vp, 0, 0xFFFFFFFFu, &c.error, e))
                return false;
            list.push_back(c);
            return true;
        };
        if (f->is_array()) {
            for (size_t i = 0; i < f->size(); ++i)
                if (!one((*f)[i], profile_child(fp, i))) return false;
        } else if (!one(*f, fp)) {
            return false;
        }
        // Stored even when the list is empty, as it is for false or an empty array.
        m->failures[f.key()] = std::move(list);
    }
    return true;
}

bool loadFiles(const Json& p, Machine* m, ProfileError* e) {
    auto it = p.find("files");
    if (it == p.end()) return true;
    const Str ptr = "/files";
    return profile_checkObject(*it, ptr, {"writesFail"}, e) &&
           profile_readBool(*it, "writesFail", ptr, &m->writesFail, e);
}

// Client sections belong to their handlers, which check them here but are not handed the Machine
// being built. A handler gets null when its section is absent, so validate must accept that.
bool loadClients(const Json& p, ProfileError* e) {
    size_t count = 0;
    const ClientHandler* const* handlers = allClientHandlers(&count);
    for (size_t i = 0; i < count; ++i) {
        auto it = p.find(handlers[i]->section);
        const Json* section = it == p.end() ? nullptr : &*it;
        if (!handlers[i]->validate(section, e)) {
            // A handler may report a problem without a place; the pointer to its section is filled
            // in then, and a more exact one is kept.
            if (e && e->field.empty()) e->field = Str("/") + handlers[i]->section;
            return false;
        }
    }
    return true;
}

// Refuses unknown section names, so a typo such as "registery" is an error and not a silently
// ignored section. "comment" is accepted although no loader here reads it.
bool checkTopLevel(const Json& p, ProfileError* e) {
    static const char* const kKnown[] = {"base", "root", "clock", "console", "environment",
                                         "registry", "services", "versionResources", "resources",
                                         "system", "token", "power", "modules", "smbios",
                                         "devices", "driver", "failures", "files", "comment"};
    size_t count = 0;
    const ClientHandler* const* handlers = allClientHandlers(&count);
    for (auto it = p.begin(); it != p.end(); ++it) {
        bool known = false;
        for (const char* k : kKnown)
            if (it.key() == k) known = true;
        // Handler sections are looked up at run time, so a new client needs no change to kKnown,
        // while a new section loaded by this code does.
        for (size_t i = 0; i < count; ++i)
            if (it.key() == handlers[i]->section) known = true;
        if (!known) return profile_fail(e, profile_child("", it.key()), "unknown field");
    }
    return true;
}

// Runs every check against *m alone and touches no global state, so the caller can drop the result
// on failure. Loading and patching both come through here, so a patched machine meets the same
// rules as a fresh one.
bool buildMachine(const Json& p, const Str& source, const Str& baseDir, Machine* m, ProfileError* e) {
    m->source = source;
    m->baseDir = baseDir;
    // The JSON is kept beside the decoded fields because patchProfileJson merges into it and
    // builds again from the result.
    m->profile = p;
    // The chain stops at the first bad section, and that is the error reported. loadEnvironment
    // must stay ahead of loadSystem.
    if (!checkTopLevel(p, e) || !loadClock(p, m, e) || !loadConsole(p, m, e) ||
        !loadEnvironment(p, m, e) || !loadRegistry(p, m, e) || !loadServices(p, m, e) ||
        !loadVersions(p, m, e) || !loadResources(p, m, e) || !loadSystem(p, m, e) ||
        !loadToken(p, m, e) || !loadPower(p, m, e) || !loadModules(p, m, e) ||
        !loadDevices(p, m, e) || !loadDriver(p, m, e) || !loadFailures(p, m, e) ||
        !loadFiles(p, m, e))
        return false;
    // Kept apart from the chain because it is given its own value and the profile's folder, and is
    // skipped when the section is absent.
    if (p.contains("smbios") && !loadSmbios(p["smbios"], "/smbios", baseDir, &m->smbios, e)) return false;
    return loadClients(p, e);
}

// Resolves "base": "default" and drops the member.
bool resolveBase(Json* p, ProfileError* e) {
    auto it = p->find("base");
    if (it == p->end()) return true;
    if (*it != "default") return profile_fail(e, "/base", "must be \"default\"");
    // A copy, so merging leaves the shared default untouched.
    Json merged = defaultProfile();
    // Removed before the merge, or the member would be carried into the merged profile. The
    // profile's own fields are the patch here, so they win over the defaults.
    p->erase("base");
    mergeJson(&merged, *p);
    *p = std::move(merged);
    return true;
}

// The new machine is in place before resetRuntime runs, so a reset that looks at machine() meets
// the new configuration.
void commit(Machine&& m) {
    g_machine = std::move(m);
    g_loaded = true;
    resetRuntime();
}

}  // namespace

// The object itself stays put for the whole run, but a load, patch or unload replaces its
// contents. Do not hold pointers or references to its strings or lists across those calls.
Machine& machine() { return g_machine; }
bool isLoaded() { return g_loaded; }
// The profile as built: base resolved and accepted patches merged in, not the text that was first
// loaded.
const Json& loadedProfile() { return g_machine.profile; }

// Objects merge member by member; anything else replaces the old value whole. {"a": {"x": 1, "y":
// 2}} patched with {"a": {"y": 3}} keeps x, but [1, 2] patched with [9] becomes [9]. A null is
// stored as null and not taken as a removal, which is why the loaders skip null entries.
void mergeJson(Json* target, const Json& patch) {
    if (!patch.is_object() || !target->is_object()) {
        *target = patch;
        return;
    }
    // The SMBIOS table has one source: a patch that names one replaces the target's.
    auto sm = patch.find("smbios");
    auto tsm = target->find("smbios");
    // If the default uses "structures" and a patch brings "dumpBin", a plain merge would leave
    // both. The other smbios members survive, and a patch without a source leaves the current one
    // in place.
    if (sm != patch.end() && sm->is_object() && tsm != target->end() && tsm->is_object()) {
        static const char* const kSources[] = {"dumpBin", "tableHex", "structures"};
        bool names = false;
        for (const char* k : kSources) names = names || sm->contains(k);
        if (names) {
            // Erased before the merge loop, so whatever the patch itself supplies, a version
            // included, is added afterwards and stays.
            for (const char* k : kSources) tsm->erase(k);
            tsm->erase("version");   // a dump brings its own
        }
    }
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        auto t = target->find(it.key());
        // Recurses when both sides are objects. A member that is new, or an object on one side
        // alone, is overwritten by the assignment below.
        if (t != target->end() && t->is_object() && it->is_object()) mergeJson(&*t, *it);
        else (*target)[it.key()] = *it;
    }
}

// Built on the first call and then shared as a const value; initialising a function-local static
// runs once even with several threads.
const Json& defaultProfile() {
    static const Json merged = [] {
        std::vector<const EmbeddedFragment*> order;
        for (size_t i = 0; i < kDefaultProfileFragmentCount; ++i) order.push_back(&kDefaultProfileFragments[i]);
        // Sorting makes the result independent of the array order, and for a field set twice the
        // later name wins. Names compare as text, so "10-x" comes before "9-x". Str is needed
        // because comparing the raw pointers would order addresses.
        std::sort(order.begin(), order.end(),
                  [](const EmbeddedFragment* a, const EmbeddedFragment* b) { return Str(a->name) < Str(b->name); });
        Json all = Json::object();
        for (const EmbeddedFragment* f : order) {
            // Parses without exceptions; a discarded result is not an object and so is not merged.
            Json part = Json::parse(f->text, nullptr, false);
            if (part.is_object()) mergeJson(&all, part);
        }
        return all;
    }();
    return merged;
}

bool loadProfileJson(const Json& profile, const Str& source, ProfileError* error) {
    return loadProfileJsonIn(profile, source, ".", error);
}

// The other load functions all end here. The steps are resolve, build, commit, and the first two
// work on locals, so any failure leaves the current machine and its runtime in use.
bool loadProfileJsonIn(const Json& profile, const Str& source, const Str& baseDir, ProfileError* error) {
    // Copied because resolveBase rewrites it, while the caller's profile, possibly the shared
    // default, must not change.
    Json p = profile;
    if (!p.is_object()) return profile_fail(error, "/", "must be a JSON object");
    if (!resolveBase(&p, error)) return false;
    // Starts from the defaults, so nothing of the previous machine carries over.
    Machine m;
    if (!buildMachine(p, source, baseDir, &m, error)) return false;
    commit(std::move(m));
    return true;
}

// Text has no folder of its own, so "." is passed as the base directory.
bool loadProfileText(const Str& text, const Str& source, ProfileError* error) {
    Json p;
    if (!parseText(text, &p, error)) return false;
    return loadProfileJsonIn(p, source, ".", error);
}

bool loadProfileFile(const Str& path, ProfileError* error) {
    Str text;
    if (!readFile(path, &text, error)) return false;
    Json p;
    if (!parseText(text, &p, error)) return false;
    // The profile's own folder becomes the base directory handed to loadSmbios, so the result does
    // not hang on the working directory. The path doubles as the source name.
    return loadProfileJsonIn(p, path, dirOf(path), error);
}

// Takes the same route as a user's profile, so the embedded fragments are validated too.
bool loadDefaultProfile(ProfileError* error) {
    return loadProfileJsonIn(defaultProfile(), "<default profile>", ".", error);
}

// Merges into the stored JSON and rebuilds everything, so values derived from others follow the
// patch: a new root also moves WINDIR. Accepted patches add up, because the merged profile becomes
// the stored one; a refused patch leaves no trace.
bool patchProfileJson(const Json& patch, ProfileError* error) {
    if (!patch.is_object()) return profile_fail(error, "/", "must be a JSON object");
    // With nothing loaded the patch is applied to an empty object, not to the default profile, and
    // a valid one leaves a loaded machine.
    Json p = g_machine.profile.is_object() ? g_machine.profile : Json::object();
    mergeJson(&p, patch);
    Machine m;
    // The source and base directory are passed from the old machine and copied into the new one
    // before the old one is replaced.
    if (!buildMachine(p, g_machine.source, g_machine.baseDir, &m, error)) return false;
    // Keep the runtime: only the configuration changes.
    g_machine = std::move(m);
    g_loaded = true;
    // Runs after the swap and gets the patch rather than the merged profile, since the patch alone
    // shows which sections were touched.
    syncRuntimeAfterPatch(patch);
    return true;
}

bool patchProfile(const Str& jsonPatch, ProfileError* error) {
    Json patch;
    if (!parseText(jsonPatch, &patch, error)) return false;
    return patchProfileJson(patch, error);
}

// Adds a failure through the normal patch route, so it is validated like a profile: a skip or
// count above 2 to the power of 40 makes it return false. The profile keeps the failure until it
// is replaced or unloaded.
bool injectFailure(const Str& entry, uint64_t skip, uint64_t count, DWORD error) {
    Json list = Json::array();
    // With nothing loaded, find on a value that is not an object returns end(), so the list just
    // starts empty.
    auto f = g_machine.profile.find("failures");
    if (f != g_machine.profile.end() && f->contains(entry)) {
        const Json& old = (*f)[entry];
        // mergeJson replaces arrays, so the old failures are copied into the new list or they
        // would be lost. A single object becomes one item, true becomes an empty object, which
        // loadFailures reads as the defaults, and false or null adds nothing.
        if (old.is_array()) list = old;
        else if (old.is_object()) list.push_back(old);
        else if (old == true) list.push_back(Json::object());
    }
    Json one = {{"skip", skip}, {"count", count}};
    // Zero means no particular code; leaving the field out keeps CallFailure's default.
    if (error) one["error"] = error;
    list.push_back(one);
    ProfileError e;
    // The braces build {"failures": {entry: list}}, so other entries are left as they are. The
    // reason for a refusal stays in the local e, and the caller learns just that it failed.
    return patchProfileJson(Json{{"failures", {{entry, list}}}}, &e);
}

// An empty field with a problem is the form pathFail makes: "p.json, is a folder". Otherwise the
// pointer is shown, as in "p.json: /token/user: must be ...", with "/" standing in for an empty
// one.
Str describeError(const Str& source, const ProfileError& error) {
    if (error.field.empty() && !error.problem.empty()) return source + ", " + error.problem;
    return source + ": " + (error.field.empty() ? Str("/") : error.field) + ": " + error.problem;
}

// The counterpart of commit: a default Machine replaces the old one and the runtime is reset after
// it. A patch made next starts from that fresh machine's profile.
void unload() {
    g_machine = Machine{};
    g_loaded = false;
    resetRuntime();
}

}  // namespace os::sim
