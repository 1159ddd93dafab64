// Simulated engine file service (MCA group 0x0A): size 0x07, read 0x0A, write 0x0B, commit
// 0x04 and command 0x06, over the files of the profile's "mca.fileService" member.
//
// A read answers {header, u32 data size, data}: the data of the asked source from the asked
// offset, never more than was asked; the header echoes the request's group and command with
// the response bit and the file's result code. Per-file faults bend single replies.
#include "os/sim/mca_files.h"

#include <cstdio>
#include <map>
#include <string>

#include "os/sim/clients.h"

namespace os::sim {
namespace {

constexpr uint32_t kResponseBit = 0x8000;
// Result used when the service object is absent or names no "missingResult" of its own.
constexpr uint32_t kMissingFileResult = 0x03;
constexpr uint8_t kFlagEncrypted = 0x01;
constexpr uint8_t kFlagUep = 0x04;
constexpr uint8_t kFlagFuse = 0x08;
constexpr size_t kEncryptedSize = 32;
constexpr size_t kHeadSize = 8;   // header and data size of a read reply
// Bytes ahead of the payload in a read or write request: header, file id, offset and size of four
// bytes each, then one flags byte, so 4 * 4 + 1 = 17.
constexpr size_t kRequestHead = 17;
constexpr uint8_t kExtraDataByte = 0xEE;

const std::vector<const char*> kServiceMembers = {"files", "missingResult", "commitResult",
                                                  "command06Result"};
const std::vector<const char*> kFileMembers = {"comment",   "data",       "text",
                                               "length",    "uep",        "fuse",
                                               "encrypted", "size",       "sizeResult",
                                               "readResult", "fuseResult", "uepResult",
                                               "chunkResults", "writeResult", "faults"};
const std::vector<const char*> kFaultMembers = {"read", "kind", "value", "bytes"};
// Each name here has a branch in applyFaults. A kind added only to this list would pass validation
// and then change nothing.
const std::vector<const char*> kFaultKinds = {"notResponse", "wrongEcho", "dataSize", "extraData",
                                              "cutTo"};

// Everything that changes between requests. The profile itself is only read, so replacing this
// object brings back the starting state.
struct Runtime {
    std::vector<FileRequest> log;
    std::map<uint32_t, uint64_t> reads;                  // read requests per file
    std::map<uint32_t, std::vector<uint8_t>> written;    // working copies changed by writes
};

Runtime& state() {
    static Runtime r;
    return r;
}

// Bytes past the end of the request count as zero, so a short request still parses. With length 6
// and offset 4, bytes 4 and 5 are copied and the last two stay zero.
uint32_t readU32At(const uint8_t* request, size_t length, size_t offset) {
    uint8_t b[4] = {};
    for (size_t i = 0; i < 4; ++i)
        if (offset + i < length) b[i] = request[offset + i];
    return client_readU32(b);
}

uint8_t byteAt(const uint8_t* request, size_t length, size_t offset) {
    return offset < length ? request[offset] : 0;
}

// Wraps the key as a JSON string so that file names go through the same number parser as profile
// values. The upper bound makes the narrowing cast lossless, and *id is left alone on failure.
bool parseFileId(const std::string& key, uint32_t* id) {
    uint64_t v = 0;
    if (!profile_valueU64(Json(key), "", 0, 0xFFFFFFFFu, &v, nullptr)) return false;
    *id = static_cast<uint32_t>(v);
    return true;
}

// Checks one entry of "faults". An entry without a kind is refused, because the empty string
// matches none of the known kinds. The numbers land in a scratch variable, as only their validity
// matters here.
bool validateFault(const Json& fault, const std::string& pointer, ProfileError* error) {
    if (!profile_checkObject(fault, pointer, kFaultMembers, error)) return false;
    std::string kind;
    if (!profile_readString(fault, "kind", pointer, &kind, error)) return false;
    bool known = false;
    for (const char* k : kFaultKinds) known = known || kind == k;
    if (!known)
        return profile_fail(error, profile_child(pointer, "kind"),
                            "must be notResponse, wrongEcho, dataSize, extraData or cutTo");
    uint64_t v = 0;
    if (!profile_readU64(fault, "read", pointer, 0, 0xFFFFFFFFu, &v, error)) return false;
    if (!profile_readU64(fault, "value", pointer, 0, 0xFFFFFFFFu, &v, error)) return false;
    if (!profile_readU64(fault, "bytes", pointer, 0, 0x10000, &v, error)) return false;
    return true;
}

// Checks one file entry without keeping any of it; the answering code reads the members again on
// each request. Those later reads pass no error pointer and ignore failures, so a malformed value
// has to be refused here to be noticed.
bool validateFile(const Json& file, const std::string& pointer, ProfileError* error) {
    if (!profile_checkObject(file, pointer, kFileMembers, error)) return false;
    if (file.contains("data") && file.contains("text"))
        return profile_fail(error, pointer, "holds both data and text");
    std::vector<uint8_t> bytes;
    for (const char* key : {"data", "uep", "fuse", "encrypted"})
        if (!profile_readBytes(file, key, pointer, &bytes, error)) return false;
    std::string text;
    if (!profile_readString(file, "text", pointer, &text, error)) return false;
    uint32_t v = 0;
    if (!profile_readU32(file, "length", pointer, 0, 0x100000, &v, error)) return false;
    if (!profile_readU32(file, "size", pointer, 0, 0xFFFFFFFFu, &v, error)) return false;
    // Results are limited to 255 because replyHeader has only the top eight bits of the header for
    // them.
    for (const char* key : {"sizeResult", "readResult", "fuseResult", "uepResult", "writeResult"})
        if (!profile_readU32(file, key, pointer, 0, 255, &v, error)) return false;
    if (auto it = file.find("chunkResults"); it != file.end()) {
        const std::string p = profile_child(pointer, "chunkResults");
        if (!it->is_array()) return profile_fail(error, p, "must be an array");
        for (size_t i = 0; i < it->size(); ++i) {
            uint64_t r = 0;
            if (!profile_valueU64((*it)[i], profile_child(p, i), 0, 255, &r, error)) return false;
        }
    }
    if (auto it = file.find("faults"); it != file.end()) {
        const std::string p = profile_child(pointer, "faults");
        if (!it->is_array()) return profile_fail(error, p, "must be an array");
        for (size_t i = 0; i < it->size(); ++i)
            if (!validateFault((*it)[i], profile_child(p, i), error)) return false;
    }
    return true;
}

// Optional number with a default: v starts as the fallback and the outcome of the read is ignored.
// A null object gives the fallback too, which lets callers pass a missing service straight
// through.
uint32_t member(const Json* object, const char* key, uint32_t fallback) {
    if (object == nullptr) return fallback;
    uint32_t v = fallback;
    profile_readU32(*object, key, "", 0, 0xFFFFFFFFu, &v, nullptr);
    return v;
}

std::vector<uint8_t> bytesOf(const Json& file, const char* key) {
    std::vector<uint8_t> out;
    profile_readBytes(file, key, "", &out, nullptr);
    return out;
}

// The working copy: what writes left, else the profile's data or text padded to its length.
std::vector<uint8_t> workingCopy(uint32_t id, const Json& file) {
    auto w = state().written.find(id);
    // A written copy replaces the profile's data completely, so "data", "text" and "length" no
    // longer matter for that file until the next reset.
    if (w != state().written.end()) return w->second;
    std::vector<uint8_t> data = bytesOf(file, "data");
    std::string text;
    if (profile_readString(file, "text", "", &text, nullptr) && !text.empty())
        data.assign(text.begin(), text.end());
    const uint32_t length = member(&file, "length", 0);
    // The length only pads and does not cut: text "abc" with length 5 gives three characters and
    // two zero bytes, while with length 2 it stays three bytes long.
    if (data.size() < length) data.resize(length, 0);
    return data;
}

// What a read with these flags returns.
std::vector<uint8_t> contents(uint32_t id, const Json& file, uint8_t flags) {
    // The order of the tests is the precedence: fuse, then uep, then encrypted. A fuse or uep flag
    // whose member is absent falls through, so flags 0x0C on a file holding only "uep" return the
    // uep bytes. These variants come from the profile, so earlier writes do not show in them.
    if ((flags & kFlagFuse) && file.contains("fuse")) return bytesOf(file, "fuse");
    if ((flags & kFlagUep) && file.contains("uep")) return bytesOf(file, "uep");
    if (flags & kFlagEncrypted) {
        std::vector<uint8_t> e = bytesOf(file, "encrypted");
        // Forces exactly 32 bytes, cutting longer data and filling shorter data with zeros.
        e.resize(kEncryptedSize, 0);
        return e;
    }
    return workingCopy(id, file);
}

const Json* findFile(const Json* service, uint32_t id) {
    if (service == nullptr) return nullptr;
    auto files = service->find("files");
    if (files == service->end()) return nullptr;
    // Files are mostly named as "0x" and eight upper-case digits: try that name first.
    char name[16];
    // The name takes ten characters and a terminator, which fits the buffer.
    std::snprintf(name, sizeof name, "0x%08X", static_cast<unsigned>(id));
    // A null entry ends the search as a missing file, even if another spelling of the same id
    // exists in the object.
    if (auto named = files->find(name); named != files->end())
        return named->is_null() ? nullptr : &*named;
    // Slower path for other spellings of the id, such as lower-case digits or no leading zeros;
    // keys are compared by their parsed value.
    for (auto it = files->begin(); it != files->end(); ++it) {
        uint32_t key = 0;
        if (parseFileId(it.key(), &key) && key == id) return it->is_null() ? nullptr : &*it;
    }
    return nullptr;
}

// Keeps the low 15 bits, which hold group and command, sets the response bit and puts the result
// in bits 24 to 31. Request header 0x00000A0A with result 3 becomes 0x03008A0A; bits 16 to 23 are
// cleared.
uint32_t replyHeader(uint32_t requestHeader, uint32_t result) {
    return (requestHeader & 0x7FFFu) | kResponseBit | (result & 0xFFu) << 24;
}

void answerSize(const Json* service, const Json* file, uint32_t id, uint32_t header,
                std::vector<uint8_t>* reply) {
    uint32_t result = member(service, "missingResult", kMissingFileResult);
    uint32_t size = 0;
    if (file != nullptr) {
        result = member(file, "sizeResult", 0);
        // A "size" in the profile overrides the real size, so the two can be made to disagree.
        // Otherwise the size is that of the working copy and grows with writes. It is sent even
        // when the result is not zero.
        size = member(file, "size", static_cast<uint32_t>(workingCopy(id, *file).size()));
    }
    client_putU32(reply, replyHeader(header, result));
    client_putU32(reply, size);
    reply->push_back(0);
}

// Bends a finished read reply in place. Faults run in array order and each sees what the earlier
// ones left, so a "dataSize" listed before "extraData" is overwritten by it. Offsets 0 and 4 are
// the header and the size field only if the reply was empty when the request came in.
void applyFaults(const Json& file, uint64_t index, std::vector<uint8_t>* reply,
                 const std::vector<uint8_t>& data, size_t end) {
    auto faults = file.find("faults");
    if (faults == file.end()) return;
    for (const Json& f : *faults) {
        const uint32_t at = member(&f, "read", 0xFFFFFFFFu);
        // A fault without "read" applies to each read of the file; otherwise it applies only to
        // the read with that zero-based index.
        if (at != 0xFFFFFFFFu && at != index) continue;
        std::string kind;
        profile_readString(f, "kind", "", &kind, nullptr);
        uint32_t header = client_readU32(reply->data());
        if (kind == "notResponse") {
            client_setU32(reply, 0, header & ~kResponseBit);
        } else if (kind == "wrongEcho") {
            const uint32_t command = ((header >> 8) + 1) & 0x7Fu;
            // Only the command bits change, so group, response bit and result still match:
            // 0x00008A0A becomes 0x00008B0A.
            client_setU32(reply, 0, (header & ~0x7F00u) | command << 8);
        } else if (kind == "dataSize") {
            client_setU32(reply, 4, member(&f, "value", 0));
        } else if (kind == "extraData") {
            const uint32_t extra = member(&f, "bytes", 0);
            for (uint32_t i = 0; i < extra; ++i)
                reply->push_back(end + i < data.size() ? data[end + i] : kExtraDataByte);
            // The size field follows the longer reply, so it stays consistent with the bytes sent
            // and only exceeds what was asked.
            client_setU32(reply, 4, static_cast<uint32_t>(reply->size() - kHeadSize));
        } else if (kind == "cutTo") {
            const uint32_t bytes = member(&f, "bytes", 0);
            // Counts from the start of the whole reply, header included, and leaves the size field
            // as it was. A limit of 8 keeps the two head fields and drops all data.
            if (bytes < reply->size()) reply->resize(bytes);
        }
    }
}

void answerRead(const Json* service, const Json* file, const FileRequest& r, uint32_t header,
                std::vector<uint8_t>* reply) {
    if (file == nullptr) {
        client_putU32(reply, replyHeader(header, member(service, "missingResult",
                                                         kMissingFileResult)));
        client_putU32(reply, 0);
        return;
    }
    // The index is taken before counting, so the first read is 0. One counter serves a file
    // whatever the flags or offset, and reads of missing files are not counted.
    const uint64_t index = state().reads[r.virtualFileId]++;
    uint32_t result = member(file, "readResult", 0);
    // The flag alone picks the result, whether or not the file has that variant. With both flags
    // set, an absent "fuseResult" falls back to "readResult" and not to "uepResult".
    if (r.flags & kFlagFuse)
        result = member(file, "fuseResult", result);
    else if (r.flags & kFlagUep)
        result = member(file, "uepResult", result);
    // A per-read result wins over the ones above while the list lasts: with [0, 0, 5] the third
    // read reports 5 and the fourth uses the general result again.
    if (auto chunks = file->find("chunkResults"); chunks != file->end() && index < chunks->size()) {
        uint64_t v = result;
        profile_valueU64((*chunks)[index], "", 0, 255, &v, nullptr);
        result = static_cast<uint32_t>(v);
    }
    const std::vector<uint8_t> data = contents(r.virtualFileId, *file, r.flags);
    size_t begin = r.offset < data.size() ? r.offset : data.size();
    // Compares the size with what is left instead of adding it to the offset, so a huge size
    // cannot overflow. With 100 bytes of data, offset 90 and size 32 give 90 to 100; an offset of
    // 200 gives an empty range.
    size_t end = begin + (r.size < data.size() - begin ? r.size : data.size() - begin);
    client_putU32(reply, replyHeader(header, result));
    client_putU32(reply, static_cast<uint32_t>(end - begin));
    reply->insert(reply->end(), data.begin() + static_cast<std::ptrdiff_t>(begin),
                  data.begin() + static_cast<std::ptrdiff_t>(end));
    applyFaults(*file, index, reply, data, end);
}

void answerWrite(const Json* service, const Json* file, const FileRequest& r, uint32_t header,
                 const uint8_t* request, size_t length, std::vector<uint8_t>* reply) {
    if (file == nullptr) {
        client_putU32(reply, replyHeader(header, member(service, "missingResult",
                                                         kMissingFileResult)));
        return;
    }
    const uint32_t result = member(file, "writeResult", 0);
    // A file set to fail its writes reports the result and keeps its contents unchanged.
    if (result == 0) {
        std::vector<uint8_t> data = workingCopy(r.virtualFileId, *file);
        const size_t given = length > kRequestHead ? length - kRequestHead : 0;
        // Takes the smaller of the announced size and the bytes the request carries, so the copy
        // stays inside the request. A 27-byte request announcing 16 bytes writes 10.
        const size_t n = r.size < given ? r.size : given;
        // Writing past the end fills the gap with zeros: two bytes at offset 8 of a 4-byte file
        // make it 10 bytes long, with bytes 4 to 7 zero.
        if (data.size() < r.offset + n) data.resize(r.offset + n, 0);
        for (size_t i = 0; i < n; ++i) data[r.offset + i] = request[kRequestHead + i];
        state().written[r.virtualFileId] = std::move(data);
    }
    client_putU32(reply, replyHeader(header, result));
}

}  // namespace

// Has to agree with the switches in mcaFiles_handle, whose last branch answers any command it does
// not know as if it were command 0x06.
bool mcaFiles_handles(uint32_t command) {
    return command == kFileCmdCommit || command == kFileCmd06 || command == kFileCmdSize ||
           command == kFileCmdRead || command == kFileCmdWrite;
}

// A profile without the service is valid, as is a service without files; requests for a file are
// then answered with the missing-file result.
bool mcaFiles_validate(const Json* service, const std::string& pointer, ProfileError* error) {
    if (service == nullptr) return true;
    if (!profile_checkObject(*service, pointer, kServiceMembers, error)) return false;
    uint32_t v = 0;
    for (const char* key : {"missingResult", "commitResult", "command06Result"})
        if (!profile_readU32(*service, key, pointer, 0, 255, &v, error)) return false;
    auto files = service->find("files");
    if (files == service->end()) return true;
    const std::string filesPointer = profile_child(pointer, "files");
    if (!files->is_object()) return profile_fail(error, filesPointer, "must be an object");
    for (auto it = files->begin(); it != files->end(); ++it) {
        const std::string p = profile_child(filesPointer, it.key());
        uint32_t id = 0;
        if (!parseFileId(it.key(), &id))
            return profile_fail(error, p, "must be named by a \"0x\" hex virtual file id");
        if (it->is_null()) continue;  // an override's way to remove a file
        if (!validateFile(*it, p, error)) return false;
    }
    return true;
}

// Also restarts the read counters, so "chunkResults" and the indexed faults begin again at read 0.
void mcaFiles_reset() { state() = Runtime{}; }

void mcaFiles_handle(const Json* service, const uint8_t* request, size_t length,
                     std::vector<uint8_t>* reply) {
    const uint32_t header = readU32At(request, length, 0);
    // Fields a command does not carry stay zero in the log, such as the file id of a commit.
    FileRequest r = {};
    r.command = (header >> 8) & 0x7Fu;
    switch (r.command) {
        case kFileCmdSize:
            r.virtualFileId = readU32At(request, length, 4);
            r.flags = byteAt(request, length, 8);
            break;
        case kFileCmdRead:
        case kFileCmdWrite:
            r.virtualFileId = readU32At(request, length, 4);
            r.offset = readU32At(request, length, 8);
            r.size = readU32At(request, length, 12);
            r.flags = byteAt(request, length, 16);
            break;
        case kFileCmd06:
            r.flags = byteAt(request, length, 4);
            break;
        default:
            break;
    }
    // Logged before the file is looked up, so requests for missing files and unknown commands
    // appear as well.
    state().log.push_back(r);
    const Json* file = findFile(service, r.virtualFileId);
    switch (r.command) {
        case kFileCmdSize:
            answerSize(service, file, r.virtualFileId, header, reply);
            break;
        case kFileCmdRead:
            answerRead(service, file, r, header, reply);
            break;
        case kFileCmdWrite:
            answerWrite(service, file, r, header, request, length, reply);
            break;
        case kFileCmdCommit:
            client_putU32(reply, replyHeader(header, member(service, "commitResult", 0)));
            break;
        default:
            client_putU32(reply, replyHeader(header, member(service, "command06Result", 0)));
            break;
    }
}

// Refers to the live log: later requests add to it and a reset empties it, so copy it to keep a
// snapshot.
const std::vector<FileRequest>& fileRequests() { return state().log; }

}  // namespace os::sim
