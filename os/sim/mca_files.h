// The simulated engine's file service, carried by the MCA client: files by virtual file id
// (profile member "mca.fileService", docs/profile.md), the size, read, write, commit and
// command 0x06 requests, and a log of the file requests for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "os/sim/profile.h"

namespace os::sim {

// MCA commands that the file service answers.
inline constexpr uint32_t kFileCmdCommit = 0x04;
inline constexpr uint32_t kFileCmd06 = 0x06;
inline constexpr uint32_t kFileCmdSize = 0x07;
inline constexpr uint32_t kFileCmdRead = 0x0A;
inline constexpr uint32_t kFileCmdWrite = 0x0B;

// True for the MCA commands above.
bool mcaFiles_handles(uint32_t command);
// Checks the "fileService" member of the mca section (null: absent).
bool mcaFiles_validate(const Json* service, const std::string& pointer, ProfileError* error);
// Forgets the request log, the per-file request counts and what writes changed.
void mcaFiles_reset();
// Answers one file request; `service` is the mca section's "fileService" member or null.
void mcaFiles_handle(const Json* service, const uint8_t* request, size_t length,
                     std::vector<uint8_t>* reply);

// One file request as the service received it (fields past the request's end read as 0).
struct FileRequest {
    uint32_t command;
    uint32_t virtualFileId;  // 0 for commit and command 0x06
    uint32_t offset;         // read and write
    uint32_t size;           // read and write: bytes asked for or written
    uint8_t flags;           // size, read, write; command 0x06: its byte
};
// The file requests since the last reset, in order.
const std::vector<FileRequest>& fileRequests();

}  // namespace os::sim
