// The SMBIOS firmware table of the simulated machine, from a dump file or a description.
#include <fstream>
#include <sstream>

#include "os/sim/state.h"

namespace os::sim {
namespace {

using Str = std::string;

// Appends the low bytes of v, least significant first, because SMBIOS numbers are little-endian:
// put(out, 0x1234, 2) adds 34 and then 12. The count must stay within 8, the width of v.
void put(std::vector<uint8_t>* out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One formatted-area item: {"u8"|"u16"|"u32"|"u64": n}, {"bytes": hex}, {"ascii": text},
// {"zeros": n}; "offset" places it (from the structure's start, zero-filled up to there).
bool field(const Json& f, const Str& ptr, std::vector<uint8_t>* area, ProfileError* e) {
    // Unknown members are refused here, so a misspelt key is reported with its pointer and not
    // silently skipped.
    if (!profile_checkObject(f, ptr, {"offset", "u8", "u16", "u32", "u64", "bytes", "ascii", "zeros"}, e))
        return false;
    // The offset is handled before the value, so the value lands right behind the padding. With 2
    // bytes in the area, offset 8 grows it to 4 bytes and the value starts at structure byte 8.
    // The minimum of 4 keeps off - 4 from wrapping around.
    if (f.contains("offset")) {
        uint64_t off = 0;
        if (!profile_readU64(f, "offset", ptr, 4, 255, &off, e)) return false;
        // The area starts after the 4-byte header.
        if (off - 4 < area->size()) return profile_fail(e, ptr + "/offset", "overlaps the fields before it");
        area->resize(off - 4, 0);
    }
    static const struct { const char* name; int bytes; } kInts[] = {{"u8", 1}, {"u16", 2}, {"u32", 4}, {"u64", 8}};
    // Counts the value members found. Each one is appended as it is met, so after a failure the
    // area may hold partial data and must be dropped by the caller.
    int kinds = 0;
    for (const auto& k : kInts) {
        if (!f.contains(k.name)) continue;
        ++kinds;
        uint64_t v = 0;
        // A shift by 64 bits is undefined in C++, so the 8-byte case takes its limit directly. For
        // u16 the formula gives (1 << 16) - 1 = 65535.
        uint64_t max = k.bytes == 8 ? UINT64_MAX : (UINT64_C(1) << (8 * k.bytes)) - 1;
        if (!profile_readU64(f, k.name, ptr, 0, max, &v, e)) return false;
        put(area, v, k.bytes);
    }
    if (f.contains("bytes")) {
        ++kinds;
        std::vector<uint8_t> b;
        if (!profile_readBytes(f, "bytes", ptr, &b, e)) return false;
        area->insert(area->end(), b.begin(), b.end());
    }
    if (f.contains("ascii")) {
        ++kinds;
        Str s;
        if (!profile_readString(f, "ascii", ptr, &s, e)) return false;
        area->insert(area->end(), s.begin(), s.end());
    }
    if (f.contains("zeros")) {
        ++kinds;
        uint64_t n = 0;
        // 251 is the largest area that fits, since the length byte ends at 255 and the header
        // takes 4.
        if (!profile_readU64(f, "zeros", ptr, 0, 251, &n, e)) return false;
        area->insert(area->end(), n, 0);
    }
    // An item with only an offset also fails, with a count of 0. Trailing padding therefore needs
    // an explicit zeros item.
    if (kinds != 1) return profile_fail(e, ptr, "must hold exactly one of u8, u16, u32, u64, bytes, ascii, zeros");
    return true;
}

// Appends one complete structure to the table: 4-byte header, formatted area and string set. The
// header is written only after the area is built and measured, because it carries the length.
bool structure(const Json& s, const Str& ptr, std::vector<uint8_t>* table, ProfileError* e) {
    if (!profile_checkObject(s, ptr, {"type", "handle", "length", "data", "fields", "strings", "raw", "comment"}, e))
        return false;
    // Raw bytes go in verbatim, so they must bring their own header and terminators. The other
    // members are accepted beside them but not read.
    if (s.contains("raw")) {
        std::vector<uint8_t> raw;
        if (!profile_readBytes(s, "raw", ptr, &raw, e)) return false;
        table->insert(table->end(), raw.begin(), raw.end());
        return true;
    }
    uint32_t type = 0, handle = 0;
    if (!s.contains("type")) return profile_fail(e, ptr + "/type", "is required");
    if (!profile_readU32(s, "type", ptr, 0, 255, &type, e) ||
        !profile_readU32(s, "handle", ptr, 0, 0xFFFF, &handle, e))
        return false;
    std::vector<uint8_t> area;
    if (s.contains("data") && s.contains("fields"))
        return profile_fail(e, ptr, "must hold \"data\" or \"fields\", not both");
    if (!profile_readBytes(s, "data", ptr, &area, e)) return false;
    if (s.contains("fields")) {
        const Json& fs = s["fields"];
        if (!fs.is_array()) return profile_fail(e, ptr + "/fields", "must be an array");
        for (size_t i = 0; i < fs.size(); ++i)
            if (!field(fs[i], profile_child(ptr + "/fields", i), &area, e)) return false;
    }
    // The length byte counts the header too, so the area can hold at most 251 bytes.
    if (area.size() + 4 > 255) return profile_fail(e, ptr, "formatted area is longer than 255 bytes");
    // Starts as the true size, such as 24 for a 20-byte area, and a "length" member replaces it.
    // That changes only the byte in the header, not the data written, so a profile can describe a
    // structure whose stated length is wrong.
    uint32_t length = static_cast<uint32_t>(area.size() + 4);
    if (!profile_readU32(s, "length", ptr, 0, 255, &length, e)) return false;
    table->push_back(static_cast<uint8_t>(type));
    table->push_back(static_cast<uint8_t>(length));
    put(table, handle, 2);
    table->insert(table->end(), area.begin(), area.end());
    size_t strings = 0;
    if (s.contains("strings")) {
        const Json& ss = s["strings"];
        if (!ss.is_array()) return profile_fail(e, ptr + "/strings", "must be an array of strings");
        for (size_t i = 0; i < ss.size(); ++i) {
            if (!ss[i].is_string()) return profile_fail(e, profile_child(ptr + "/strings", i), "must be a string");
            const Str& t = ss[i].get_ref<const Str&>();
            table->insert(table->end(), t.begin(), t.end());
            table->push_back(0);
            ++strings;
        }
    }
    // A string set ends with an extra NUL after the last string's own, and a structure without
    // strings still needs two. "AB" and "C" give 41 42 00 43 00 00, while no strings give 00 00.
    if (strings == 0) table->push_back(0);
    table->push_back(0);
    return true;
}

// Reads the whole file in binary mode and replaces the contents of out. It returns false, leaving
// out alone, when the file cannot be opened.
bool readFile(const Str& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    const Str d = s.str();
    out->assign(d.begin(), d.end());
    return true;
}

// Accepts both slash styles and a drive prefix whatever the host system, so a Windows path is not
// joined to the profile's folder.
bool isAbsolute(const Str& p) {
    return (!p.empty() && (p[0] == '/' || p[0] == '\\')) || (p.size() > 1 && p[1] == ':');
}

}  // namespace

// Picks one table source, settles the version and then builds out->raw. The tuning numbers go
// straight into out before the last checks are over, so a caller must not use out after a false
// return.
bool loadSmbios(const Json& sec, const Str& ptr, const Str& baseDir, SmbiosConfig* out, ProfileError* e) {
    if (!profile_checkObject(sec, ptr,
                             {"method", "version", "revision", "dumpBin", "tableHex", "structures",
                              "end", "returnBytes", "reportExtra", "growBy", "comment"},
                             e))
        return false;
    // Having no source is allowed and gives an empty table behind a valid header.
    int sources = (sec.contains("dumpBin") ? 1 : 0) + (sec.contains("tableHex") ? 1 : 0) +
                  (sec.contains("structures") ? 1 : 0);
    if (sources > 1) return profile_fail(e, ptr, "must hold one of dumpBin, tableHex and structures");
    uint32_t method = 0, major = 3, minor = 4, revision = 0;
    std::vector<uint8_t> table;
    if (sec.contains("dumpBin")) {
        Str path;
        if (!profile_readString(sec, "dumpBin", ptr, &path, e)) return false;
        if (!isAbsolute(path)) path = baseDir + "/" + path;
        std::vector<uint8_t> file;
        if (!readFile(path, &file)) return profile_fail(e, ptr + "/dumpBin", "cannot read " + path);
        // This check also covers the fixed-index reads below and the begin() + 32 copy. A file of
        // exactly 32 bytes gives an empty table.
        if (file.size() < 32) return profile_fail(e, ptr + "/dumpBin", "is shorter than its 32-byte entry point");
        // The two entry point formats keep the version at different places: bytes 7 and 8 for
        // _SM3_, bytes 6 and 7 for _SM_.
        if (file[0] == '_' && file[1] == 'S' && file[2] == 'M' && file[3] == '3' && file[4] == '_') {
            major = file[7];
            minor = file[8];
        } else if (file[0] == '_' && file[1] == 'S' && file[2] == 'M' && file[3] == '_') {
            major = file[6];
            minor = file[7];
        } else {
            return profile_fail(e, ptr + "/dumpBin", "has no _SM_ or _SM3_ entry point");
        }
        table.assign(file.begin() + 32, file.end());
    } else if (sec.contains("tableHex")) {
        if (!profile_readBytes(sec, "tableHex", ptr, &table, e)) return false;
    } else if (sec.contains("structures")) {
        const Json& ss = sec["structures"];
        if (!ss.is_array()) return profile_fail(e, ptr + "/structures", "must be an array");
        for (size_t i = 0; i < ss.size(); ++i)
            if (!structure(ss[i], profile_child(ptr + "/structures", i), &table, e)) return false;
        bool end = true;
        if (!profile_readBool(sec, "end", ptr, &end, e)) return false;
        if (end) {
            // The end-of-table structure: type 127, length 4, handle 0xFFFE in little-endian
            // order, and the two NULs of an empty string set. Setting "end" to false leaves it
            // out.
            const uint8_t eot[] = {127, 4, 0xFF, 0xFE, 0, 0};
            table.insert(table.end(), eot, eot + sizeof eot);
        }
    }
    // Read after the dump, so an explicit version wins over the one in the entry point.
    if (sec.contains("version")) {
        const Json& v = sec["version"];
        if (!v.is_array() || v.size() != 2) return profile_fail(e, ptr + "/version", "must be [major, minor]");
        uint64_t a = 0, b = 0;
        if (!profile_valueU64(v[0], ptr + "/version/0", 0, 255, &a, e) ||
            !profile_valueU64(v[1], ptr + "/version/1", 0, 255, &b, e))
            return false;
        major = static_cast<uint32_t>(a);
        minor = static_cast<uint32_t>(b);
    }
    if (!profile_readU32(sec, "method", ptr, 0, 255, &method, e) ||
        !profile_readU32(sec, "revision", ptr, 0, 255, &revision, e) ||
        !profile_readU32(sec, "returnBytes", ptr, 0, 0x1000000, &out->returnBytes, e) ||
        !profile_readU32(sec, "reportExtra", ptr, 0, 0x1000000, &out->reportExtra, e) ||
        !profile_readU32(sec, "growBy", ptr, 0, 0x100000, &out->growBy, e))
        return false;
    // Windows puts an 8-byte header before the table: method, major, minor, revision and a 4-byte
    // table length. A 300-byte table stores 2C 01 00 00 as its length and makes raw 308 bytes
    // long.
    out->raw.clear();
    out->raw.push_back(static_cast<uint8_t>(method));
    out->raw.push_back(static_cast<uint8_t>(major));
    out->raw.push_back(static_cast<uint8_t>(minor));
    out->raw.push_back(static_cast<uint8_t>(revision));
    put(&out->raw, table.size(), 4);
    out->raw.insert(out->raw.end(), table.begin(), table.end());
    return true;
}

}  // namespace os::sim
