// Reading a setting's engine file through the MCA client's file service.
#pragma once

#include <cstdint>

#include "engine/messages.h"
#include "engine/quorl.h"
#include "engine/settings.h"
#include "foundation/types.h"

// What a fuse read returns.
enum SettingReadSource : uint32_t {
    SETTING_SOURCE_FILE = 0,  // the file itself (NVAR reads, the working copy of a fuse)
    SETTING_SOURCE_UEP = 1,   // the UEP copy
    SETTING_SOURCE_FUSE = 2,  // the fuse value
};

// What is done with a value once it is read.
enum SettingOperation : uint32_t {
    SETTING_OP_PRINT = 0,
    SETTING_OP_COMPARE_BYTES = 1,
    SETTING_OP_COMPARE_TEXT = 2,
    SETTING_OP_FORMAT = 3,  // into a SettingValue (engine/setting_value.h)
};

// The MCA client's file commands (group 0x0A).
inline constexpr uint32_t FILE_CMD_COMMIT = 0x04;
inline constexpr uint32_t FILE_CMD_06 = 0x06;
inline constexpr uint32_t FILE_CMD_SIZE = 0x07;
inline constexpr uint32_t FILE_CMD_READ = 0x0A;
inline constexpr uint32_t FILE_CMD_WRITE = 0x0B;

// FileReadRequest::flags.
inline constexpr uint8_t FILE_READ_ENCRYPTED = 0x01;  // the value in its encrypted form
inline constexpr uint8_t FILE_READ_UEP = 0x04;        // source 1
inline constexpr uint8_t FILE_READ_FUSE = 0x08;       // source 2
inline constexpr uint8_t FILE_READ_FOR_WRITE = 0x10;  // a read that prepares a write

// FileWriteRequest flags of NVAR definitions.
inline constexpr uint8_t FILE_WRITE_NVAR = 0x02;
inline constexpr uint8_t FILE_WRITE_NVAR_WHOLE = 0x03;  // neither file 138 nor a shared field

// An encrypted value's answer is this long.
inline constexpr uint32_t FILE_ENCRYPTED_VALUE_SIZE = 32;

// Size request: header, virtual file id, flags (0). Its reply: header, u32 size in bytes.
inline constexpr uint32_t FILE_SIZE_REQUEST_SIZE = 9;
inline constexpr uint32_t FILE_SIZE_FILE_ID_OFFSET = 4;
inline constexpr uint32_t FILE_SIZE_FLAGS_OFFSET = 8;
inline constexpr uint32_t FILE_SIZE_REPLY_SIZE = 9;
inline constexpr uint32_t FILE_SIZE_VALUE_OFFSET = 4;

#pragma pack(push, 1)
struct FileReadRequest {
    MessageHeader header;  // group 0x0A, command 0x0A
    uint32_t virtualFileId;
    uint32_t offset;  // byte offset of this chunk in the file
    uint32_t size;    // bytes asked for in this chunk
    uint8_t flags;
};
#pragma pack(pop)
static_assert(sizeof(FileReadRequest) == 17);
inline constexpr uint32_t FILE_WRITE_HEADER_SIZE = 17;  // the same fields, then the data

// SettingReadBuffer: u32 header of the last reply, u32 bytes read, the data from offset 8.
inline constexpr uint32_t SETTING_READ_COUNT_OFFSET = 4;
inline constexpr uint32_t SETTING_READ_DATA_OFFSET = 8;
// A reply to a read: header, u32 data size, data from offset 8.
inline constexpr uint32_t FILE_REPLY_SIZE_OFFSET = 4;
inline constexpr uint32_t FILE_REPLY_DATA_OFFSET = 8;

// CfgRuleRecord: file 138 holds one per rule id, record n at byte 12 * n: u32 rule id, three
// bytes not read, u8 value length, u32 value.
inline constexpr uint32_t SETTING_RULE_RECORD_SIZE = 12;
inline constexpr uint32_t SETTING_RULE_RECORD_COUNT = 55;
inline constexpr uint32_t SETTING_RULE_ID_OFFSET = 0;
inline constexpr uint32_t SETTING_RULE_LENGTH_OFFSET = 7;
inline constexpr uint32_t SETTING_RULE_VALUE_OFFSET = 8;

// The engine file of one setting, open for reading: its MCA connection, the engine's size of
// the file and the read buffer. Zero it before nvar_openFile; nvar_closeFile releases it,
// also after a failed open.
struct SettingFile {
    QuorlConnection connection;
    uint64_t maxLength;  // the connection's maximum message length
    uint64_t fileSize;   // in bytes, from the size request
    uint8_t* buffer;     // a zero-filled SettingReadBuffer of capacity bytes, once allocated
    uint64_t capacity;
};

// Reads the setting and applies op (print, or format into the SettingValue at out). def is
// worked on itself and may be narrowed to a short file: pass a copy, never a table row.
StatusCode nvar_readValue(SettingDefinition* def, void* out, uint32_t source, int printFailure,
                          uint32_t op);
// The same for the definition with that key (FPF table first), read on a copy.
StatusCode nvar_readValueByKey(uint32_t fileId, uint32_t subId, void* out, uint32_t source,
                               int printFailure, uint32_t op);
// The engine's size of the definition's file in bytes, over a connection of its own.
StatusCode nvar_getFileSize(const SettingDefinition* def, uint64_t* size);

// Connects the MCA client and asks for the size of the definition's file (a failure of the
// size request is shown).
StatusCode nvar_openFile(const SettingDefinition* def, SettingFile* file);
// Allocates the read buffer of an open file: the largest of the file size with the 8-byte head,
// the definition's FileSize (bits, taken as bytes: room to spare) and room.
StatusCode nvar_allocFileBuffer(const SettingDefinition* def, SettingFile* file, uint64_t room);
// Frees the buffer and disconnects.
void nvar_closeFile(SettingFile* file);

// Reading one setting: nvar_readValue with the write flag passed on to every chunk.
StatusCode nvar_readValueEx(SettingDefinition* def, void* out, uint32_t source, int printFailure,
                            uint32_t op, int writeFlag);
// The engine's size of the definition's file in bytes (a size request on the connection).
StatusCode nvar_requestFileSize(const SettingDefinition* def, QuorlConnection* connection,
                                uint64_t* size);
// The applicability test, the second size request and the chunked read into buffer (a
// zero-filled SettingReadBuffer). size: in the buffer's capacity, out the bytes read. total 0
// reads the file (file 138: its one rule record); a given total reads that many bytes
// (file 138 from offset 0).
StatusCode nvar_readFile(SettingDefinition* def, QuorlConnection* connection, uint8_t* buffer,
                         uint64_t* size, uint32_t source, int writeFlag, uint32_t total);
// One chunk of `chunk` bytes appended to buffer after `readSoFar` bytes. received: in the
// buffer's capacity, out the bytes of the reply. Returns the reply's mapped result.
StatusCode nvar_readChunk(SettingDefinition* def, QuorlConnection* connection, uint32_t chunk,
                          uint64_t readSoFar, int writeFlag, FileReadRequest* request,
                          uint8_t* buffer, uint64_t* received);

// Reached by no run mode.
StatusCode nvar_readValueByKeyEx(uint32_t fileId, uint32_t subId, void* out, uint32_t source,
                                 int printFailure, uint32_t op, int writeFlag);
// The definition by display name (FPF table first), read on a copy.
StatusCode nvar_readValueByName(const char* name, void* out, uint32_t source, int printFailure,
                                uint32_t op);
// Writes the value's ValueWidth bits (from bit 0 of value) into the setting's file.
StatusCode nvar_writeValue(SettingDefinition* def, const uint8_t* value);
StatusCode nvar_writeFile(SettingDefinition* def, const uint8_t* value, StatusCode* result);
// Commits the written files; result code 1 sets bit 0 of *state.
StatusCode nvar_commitFiles(uint32_t* state, int showError);
StatusCode nvar_sendCommand06(uint32_t flag);
