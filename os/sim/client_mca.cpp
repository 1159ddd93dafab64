// Simulated MCA client: storage status, binding signature check, ARB SVN list and commit,
// fuse dump, chipset binding data, the engine file service.
//
// Profile section "mca" (every member optional):
//   "storageStatus": u32 storage status word (bits 0-1 device type, 2 replay protection,
//                    3 bound, 4 rebind supported, 5-9 bind counter, 10-13 maximum rebinds); 0
//   "bindingSignatureResult": result code of the binding signature check (0-255); 0
//   "arbSvn": list of {"usage", "flags", "executing", "minimum"} (each 0-255, default 0)
//   "arbSvnCount": the entry count the list reply announces (u32); the list's length
//   "arbSvnCommitResult": result code of the ARB SVN commit (0-255); 0
//   "fuses": {"length": data bytes (0-65535), "bytes": [{"offset", "data"}] (zero elsewhere),
//             "announcedLength": the u32 length the reply announces (the length)}
//   "chipsetBinding": {"data": the 41 binding bytes (hex text or array), "state": u32 binding
//                     state word, "result": 0-255, non-zero: a bare header with that code};
//                     41 zero bytes, 0 and 0
//   "fileService": the engine's files and the file commands' answers (os/sim/mca_files.h)
// Other MCA commands get a bare reply header with result code 0x02, which no MCA map row holds.
#include <string>

#include "os/sim/clients.h"
#include "os/sim/mca_files.h"

namespace os::sim {
namespace {

// Answers simulated MCA commands from an optional JSON profile section. Validation checks the
// member names, ranges and sizes, so the reply builders can reread the same members with a null
// error pointer and fall back to defaults. The handler takes the command from the request header,
// passes file commands to the file service and builds the other replies itself, each starting with
// a header derived from the request. Nothing is cached between calls here; reset only forwards to
// the file service.
constexpr uint32_t kCmdStorageStatus = 0x08;
constexpr uint32_t kCmdArbSvnCommit = 0x1B;
constexpr uint32_t kCmdArbSvnList = 0x1C;
constexpr uint32_t kCmdFuseDump = 0x13;
constexpr uint32_t kCmdBindingSignature = 0x22;
// Caps both the fuse length and each run's offset, so a dump adds at most 4 + 4 + 65535 = 65543
// bytes to the reply.
constexpr uint32_t kMaxFuseBytes = 0xFFFF;
constexpr uint32_t kCmdChipsetBinding = 0x21;
constexpr size_t kBindingDataSize = 41;
constexpr uint32_t kUnsupportedResult = 0x02;

bool validateEntry(const Json& entry, const std::string& pointer, ProfileError* error) {
    if (!profile_checkObject(entry, pointer, {"usage", "flags", "executing", "minimum"}, error))
        return false;
    // The value read is thrown away; the calls matter only for their range check, which keeps each
    // field within the one byte that putArbSvnList packs it into.
    uint32_t v = 0;
    for (const char* key : {"usage", "flags", "executing", "minimum"}) {
        if (!profile_readU32(entry, key, pointer, 0, 255, &v, error)) return false;
    }
    return true;
}

bool validateFuses(const Json& fuses, const std::string& pointer, ProfileError* error) {
    if (!profile_checkObject(fuses, pointer, {"length", "bytes", "announcedLength"}, error))
        return false;
    // Length starts at 0, so a profile that gives non-empty runs but no length is rejected by the
    // bounds check below.
    uint32_t length = 0, announced = 0;
    if (!profile_readU32(fuses, "length", pointer, 0, kMaxFuseBytes, &length, error) ||
        !profile_readU32(fuses, "announcedLength", pointer, 0, 0xFFFFFFFFu, &announced, error))
        return false;
    auto bytes = fuses.find("bytes");
    if (bytes == fuses.end()) return true;
    const std::string bytesPointer = profile_child(pointer, "bytes");
    if (!bytes->is_array()) return profile_fail(error, bytesPointer, "must be an array");
    for (size_t i = 0; i < bytes->size(); ++i) {
        const Json& run = (*bytes)[i];
        const std::string p = profile_child(bytesPointer, i);
        uint32_t offset = 0;
        std::vector<uint8_t> data;
        if (!profile_checkObject(run, p, {"offset", "data"}, error) ||
            !profile_readU32(run, "offset", p, 0, kMaxFuseBytes, &offset, error) ||
            !profile_readBytes(run, "data", p, &data, error))
            return false;
        // Length has to be read before this loop for the comparison to mean anything. The sum is
        // taken in 64 bits so it cannot wrap. With length 16, a run of 4 bytes at offset 12 ends
        // at 16 and passes, while 5 bytes end at 17 and fail.
        if (uint64_t{offset} + data.size() > length)
            return profile_fail(error, profile_child(p, "data"), "lies past the fuse data length");
    }
    return true;
}

// Checks stop at the first failure, which is the one reported. A missing section is valid and
// returns before any check, the file service's included.
bool validate(const Json* section, ProfileError* error) {
    if (section == nullptr) return true;
    const std::string pointer = "/mca";
    if (!profile_checkObject(*section, pointer,
                             {"storageStatus", "bindingSignatureResult", "arbSvn", "arbSvnCount",
                              "arbSvnCommitResult", "fuses", "chipsetBinding", "fileService"},
                             error))
        return false;
    // Scratch target shared by the range checks below; its value is never used.
    uint32_t v = 0;
    if (!profile_readU32(*section, "storageStatus", pointer, 0, 0xFFFFFFFFu, &v, error))
        return false;
    if (!profile_readU32(*section, "bindingSignatureResult", pointer, 0, 255, &v, error))
        return false;
    if (!profile_readU32(*section, "arbSvnCount", pointer, 0, 0xFFFFFFFFu, &v, error))
        return false;
    if (!profile_readU32(*section, "arbSvnCommitResult", pointer, 0, 255, &v, error))
        return false;
    if (auto fuses = section->find("fuses"); fuses != section->end() &&
        !validateFuses(*fuses, profile_child(pointer, "fuses"), error))
        return false;
    if (auto binding = section->find("chipsetBinding"); binding != section->end()) {
        const std::string q = profile_child(pointer, "chipsetBinding");
        std::vector<uint8_t> data;
        if (!profile_checkObject(*binding, q, {"data", "state", "result"}, error) ||
            !profile_readBytes(*binding, "data", q, &data, error) ||
            !profile_readU32(*binding, "state", q, 0, 0xFFFFFFFFu, &v, error) ||
            !profile_readU32(*binding, "result", q, 0, 255, &v, error))
            return false;
        // The size is tested only when the member is present, because a missing one leaves the
        // vector empty and would otherwise fail. The exact size matters: putChipsetBinding copies
        // whatever length it reads, and a different one would move the state word.
        if (binding->contains("data") && data.size() != kBindingDataSize)
            return profile_fail(error, profile_child(q, "data"), "must hold 41 bytes");
    }
    auto service = section->find("fileService");
    // Runs even when the member is absent, with a null pointer standing for that case.
    if (!mcaFiles_validate(service != section->end() ? &*service : nullptr,
                           profile_child(pointer, "fileService"), error))
        return false;
    auto list = section->find("arbSvn");
    if (list != section->end()) {
        const std::string listPointer = profile_child(pointer, "arbSvn");
        if (!list->is_array()) return profile_fail(error, listPointer, "must be an array");
        for (size_t i = 0; i < list->size(); ++i) {
            if (!validateEntry((*list)[i], profile_child(listPointer, i), error)) return false;
        }
    }
    return true;
}

void reset() { mcaFiles_reset(); }

// A member of a validated section, or the default.
uint32_t member(const Json* section, const char* key, uint32_t fallback) {
    if (section == nullptr) return fallback;
    // The fallback is loaded first, so it is what comes back when the key is missing. The full
    // 32-bit range is accepted here because validate has already applied the narrower limits.
    uint32_t v = fallback;
    profile_readU32(*section, key, "/mca", 0, 0xFFFFFFFFu, &v, nullptr);
    return v;
}

void putHeader(std::vector<uint8_t>* reply, uint32_t requestHeader, uint32_t result) {
    // Keeps the low 15 request bits, which include the command, sets bit 15 and puts the result in
    // the top byte; bits 16-23 become zero. Request 0x00001CFF gives 0x00009CFF with result 0 and
    // 0x02009CFF with result 2.
    client_putU32(reply, (requestHeader & 0x7FFFu) | 0x8000u | (result & 0xFFu) << 24);
}

void putArbSvnList(const Json* section, uint32_t header, std::vector<uint8_t>* reply) {
    putHeader(reply, header, 0);
    const Json* list = nullptr;
    if (section != nullptr) {
        auto it = section->find("arbSvn");
        if (it != section->end()) list = &*it;
    }
    const uint32_t entries = list ? static_cast<uint32_t>(list->size()) : 0;
    // The announced count may differ from the entries that follow, letting a profile describe an
    // inconsistent reply. With two entries and arbSvnCount 5, the reply says 5 but carries only 8
    // bytes of entries.
    client_putU32(reply, member(section, "arbSvnCount", entries));
    for (uint32_t i = 0; i < entries; ++i) {
        const Json& e = (*list)[i];
        uint32_t usage = 0, flags = 0, executing = 0, minimum = 0;
        profile_readU32(e, "usage", "", 0, 255, &usage, nullptr);
        profile_readU32(e, "flags", "", 0, 255, &flags, nullptr);
        profile_readU32(e, "executing", "", 0, 255, &executing, nullptr);
        profile_readU32(e, "minimum", "", 0, 255, &minimum, nullptr);
        // One word per entry, usage in the lowest byte: usage 1, flags 2, executing 3 and minimum
        // 4 give 0x04030201.
        client_putU32(reply, usage | flags << 8 | executing << 16 | minimum << 24);
    }
}

void putFuseDump(const Json* section, uint32_t header, std::vector<uint8_t>* reply) {
    const Json* fuses = nullptr;
    if (section != nullptr) {
        auto it = section->find("fuses");
        if (it != section->end()) fuses = &*it;
    }
    uint32_t length = 0;
    if (fuses != nullptr) profile_readU32(*fuses, "length", "", 0, kMaxFuseBytes, &length, nullptr);
    // Preset to the real length so that a missing announcedLength reports the truth. Only the
    // announced word changes when it is given; the data size still follows length.
    uint32_t announced = length;
    if (fuses != nullptr)
        profile_readU32(*fuses, "announcedLength", "", 0, 0xFFFFFFFFu, &announced, nullptr);
    putHeader(reply, header, 0);
    client_putU32(reply, announced);
    // Run offsets count from here, after the header and length word, not from the start of the
    // reply. The resize then zero-fills the data area so that bytes no run covers read as zero.
    const size_t start = reply->size();
    reply->resize(start + length, 0);
    if (fuses == nullptr) return;
    auto bytes = fuses->find("bytes");
    if (bytes == fuses->end() || !bytes->is_array()) return;
    for (const Json& run : *bytes) {
        uint32_t offset = 0;
        std::vector<uint8_t> data;
        if (!profile_readU32(run, "offset", "", 0, kMaxFuseBytes, &offset, nullptr) ||
            !profile_readBytes(run, "data", "", &data, nullptr))
            continue;
        // The bound on length keeps writes inside the area just added. Runs are applied in list
        // order, so where two overlap the later one wins.
        for (size_t i = 0; i < data.size() && offset + i < length; ++i)
            (*reply)[start + offset + i] = data[i];
    }
}

// Header, the 41 data bytes, then the state word at the unaligned offset 45.
void putChipsetBinding(const Json* section, uint32_t header, std::vector<uint8_t>* reply) {
    // Starts as 41 zero bytes, which stay in place when the profile gives no data.
    std::vector<uint8_t> data(kBindingDataSize, 0);
    uint32_t state = 0;
    uint32_t result = 0;
    if (section != nullptr) {
        if (auto it = section->find("chipsetBinding"); it != section->end()) {
            profile_readBytes(*it, "data", "", &data, nullptr);
            profile_readU32(*it, "state", "", 0, 0xFFFFFFFFu, &state, nullptr);
            profile_readU32(*it, "result", "", 0, 255, &result, nullptr);
        }
    }
    putHeader(reply, header, result);
    // A non-zero result ends the reply after its 4 header bytes; a successful one goes on to 4 +
    // 41 + 4 = 49.
    if (result != 0) return;
    reply->insert(reply->end(), data.begin(), data.end());
    client_putU32(reply, state);
}

void handle(const Json* section, const uint8_t* request, size_t length,
            std::vector<uint8_t>* reply) {
    // A request too short to hold a header adds nothing to the reply, not even an error header.
    if (length < 4) return;
    const uint32_t header = client_readU32(request);
    // Asked before the switch, so a command the file service claims never reaches the cases below.
    // The mask drops bit 15: header 0x00001CFF yields command 0x1C.
    if (mcaFiles_handles((header >> 8) & 0x7Fu)) {
        const Json* service = nullptr;
        if (section != nullptr) {
            auto it = section->find("fileService");
            if (it != section->end()) service = &*it;
        }
        // Gets the whole request, header included, whereas the commands below use nothing but the
        // header word.
        mcaFiles_handle(service, request, length, reply);
        return;
    }
    switch ((header >> 8) & 0x7Fu) {
        case kCmdStorageStatus:
            putHeader(reply, header, 0);
            client_putU32(reply, member(section, "storageStatus", 0));
            break;
        case kCmdBindingSignature:
            putHeader(reply, header, member(section, "bindingSignatureResult", 0));
            break;
        case kCmdArbSvnList:
            putArbSvnList(section, header, reply);
            break;
        case kCmdFuseDump:
            putFuseDump(section, header, reply);
            break;
        case kCmdChipsetBinding:
            putChipsetBinding(section, header, reply);
            break;
        case kCmdArbSvnCommit:
            putHeader(reply, header, member(section, "arbSvnCommitResult", 0));
            break;
        default:
            putHeader(reply, header, kUnsupportedResult);
            break;
    }
}

}  // namespace

// The functions above have internal linkage, so other code reaches them through this entry. Its
// initialisers are positional and must keep this order.
const ClientHandler kClientMca = {"mca", validate, reset, handle};

}  // namespace os::sim
