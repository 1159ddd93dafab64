// Reading a setting's engine file: the size request, the applicability test, the chunked
// read of the MCA client's file service; the write, commit and other file commands.
#include "engine/setting_read.h"

#include "engine/bits.h"
#include "engine/caps.h"
#include "engine/mca.h"
#include "engine/result_map.h"
#include "engine/setting_value.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"
#include "foundation/messaging.h"

namespace {

// Carries a setting's file between the tool and the engine's MCA client. Reads go from a
// definition found by key or name to nvar_readValueEx, which opens the file, sizes a buffer, lets
// nvar_readFile gather the data chunk by chunk, and decodes it. Writes read the current contents
// where needed, insert the new bits and send one request on the same connection. A SettingFile
// holds the connection, sizes and buffer between these steps; it must start zeroed and end in
// nvar_closeFile, also after a failure. Commit and command 0x06 stand apart and use a connection
// of their own.
constexpr uint32_t kRuleValueBitOffset = 8 * SETTING_RULE_VALUE_OFFSET;
// A chunk's reply buffer holds this much past the maximum message length.
constexpr uint64_t kChunkReplySpare = 8;
// Command 0x06: header, u8 flags.
constexpr uint32_t kCommand06Size = 5;
// The flags byte follows the message header directly.
constexpr uint32_t kCommand06FlagsOffset = MESSAGE_HEADER_SIZE;
// The two flag values differ in bit 4 alone.
constexpr uint8_t kCommand06Flags = 0x0F;
constexpr uint8_t kCommand06FlagsSet = 0x1F;
// These are raw result codes of the commit reply, looked at before they are mapped to a status.
constexpr uint32_t kCommitResultCommitted = 1;
constexpr uint32_t kCommitResultNoFiles = 8;
constexpr WarningId kWarnNoFilesToCommit = 7;

// Rounds up to whole bytes: 12 bits give 1 + 1 = 2, 16 give 2, 0 gives 0. Adding 7 before dividing
// could overflow for huge counts; testing the remainder cannot.
uint64_t bytesOf(uint64_t bits) { return bits / 8 + (bits % 8 != 0 ? 1 : 0); }

uint64_t largest(uint64_t a, uint64_t b, uint64_t c) {
    uint64_t m = a > b ? a : b;
    return m > c ? m : c;
}

bool isFuse(const SettingDefinition* def) { return (def->flags & SETTING_FLAG_FUSE) != 0; }

// The key hash flag means encrypted storage only outside the fuses, so a fuse with that flag is
// read without FILE_READ_ENCRYPTED.
bool isEncryptedNvar(const SettingDefinition* def) {
    return (def->flags & SETTING_FLAG_KEY_HASH) != 0 && !isFuse(def);
}

bool isRulesFile(const SettingDefinition* def) { return def->fileId == SETTING_RULES_FILE_ID; }

bool requiresCorporate(const SettingDefinition* def) {
    const uint32_t bit = static_cast<uint32_t>(PlatformAttribute::CORP);
    // The mask is spread over 64-bit steps: bit 70, for example, would be bit 6 of word 1. The
    // shift binds tighter than the &, so the bit is moved down before it is tested.
    return (def->required.word[bit / 64] >> (bit % 64) & 1u) != 0;
}

// A reply that answers the request: response bit set, group and command repeated.
bool answers(MessageHeader reply, MessageHeader request) {
    return messageHeader_isResponse(reply) != 0 &&
           messageHeader_group(reply) == messageHeader_group(request) &&
           messageHeader_command(reply) == messageHeader_command(request);
}

void traceDefinition(const SettingDefinition* def) {
    messaging_printDebug(nullptr, " FileName:      %s\n", def->name);
    messaging_printDebug(nullptr, " FileOffset:    0x%08X\n", def->offsetInFile);
    messaging_printDebug(nullptr, " FileSize:      0x%08X\n", def->fileSize);
    messaging_printDebug(nullptr, " FileId:        0x%08X \n", def->fileId);
    if (!isFuse(def)) messaging_printDebug(nullptr, " FilePath:       %s\n", def->filePath);
    messaging_printDebug(nullptr, " VirtualFileId: 0x%08X \n", def->virtualFileId);
}

void traceRequestHeader(MessageHeader header) {
    messaging_printDebug(nullptr, " Message Header [group_id]:  %08X [is_response]:  %08X \n",
                         messageHeader_group(header), messageHeader_isResponse(header));
    messaging_printDebug(nullptr, " Message Header  [command]:  %08X      [Result]:  %08X \n",
                         messageHeader_command(header), messageHeader_result(header));
}

void traceReplyHeader(MessageHeader header) {
    messaging_printDebug(nullptr, " Message Header [group_id]: %08X [is_response]: %08X \n",
                         messageHeader_group(header), messageHeader_isResponse(header));
    messaging_printDebug(nullptr, " Message Header  [command]: %08X     [Result]:  %08X \n",
                         messageHeader_command(header), messageHeader_result(header));
}

// 0 when the setting applies to this platform, else 310 or 49 as the SKU segment decides.
StatusCode testApplicable(const SettingDefinition* def) {
    AttributeMatch match = {};
    StatusCode s = platform_testMasks(&def->required, &def->excluded, &match);
    if (s != STATUS_SUCCESS) return s;
    if (platform_isApplicable(&match)) return STATUS_SUCCESS;
    uint32_t segment = 0;
    s = caps_getSkuSegment(&segment);
    if (s != STATUS_SUCCESS) return s;
    // On a corporate segment the missing CORP attribute cannot be the reason, so the general
    // status applies. Elsewhere a setting that requires CORP gets the more precise one.
    if (segment == CAPS_SEGMENT_CORPORATE) return STATUS_VARIABLE_NOT_SUPPORTED;
    if (requiresCorporate(def)) return STATUS_CORPORATE_ONLY;
    return STATUS_VARIABLE_NOT_SUPPORTED;
}

// The source picks at most one of the UEP and fuse flags, and other sources leave both clear. The
// encrypted and for-write bits are then added independently.
uint8_t readFlags(const SettingDefinition* def, uint32_t source, int writeFlag) {
    uint8_t flags = 0;
    if (source == SETTING_SOURCE_UEP) flags = FILE_READ_UEP;
    else if (source == SETTING_SOURCE_FUSE) flags = FILE_READ_FUSE;
    if (isEncryptedNvar(def)) flags |= FILE_READ_ENCRYPTED;
    if (writeFlag) flags |= FILE_READ_FOR_WRITE;
    return flags;
}

// One exchange of a read request; the reply lands in reply (capacity *length).
StatusCode sendReadRequest(QuorlConnection* connection, const FileReadRequest* request,
                           uint8_t* reply, uint64_t capacity, uint64_t* length) {
    *length = capacity;
    return quorl_sendReceive(connection, request, sizeof *request, reply, length,
                             QUORL_LONG_TIMEOUT_MS);
}

}  // namespace

// Transport failures are printed here, but a failing result code is only returned. On failure size
// keeps its old value.
StatusCode nvar_requestFileSize(const SettingDefinition* def, QuorlConnection* connection,
                                uint64_t* size) {
    if (def == nullptr || connection == nullptr || size == nullptr) return STATUS_INTERNAL;
    uint8_t request[FILE_SIZE_REQUEST_SIZE] = {};
    const MessageHeader header = messageHeader_make(MCA_GROUP, FILE_CMD_SIZE);
    bytes_writeU32(request, sizeof request, 0, header);
    bytes_writeU32(request, sizeof request, FILE_SIZE_FILE_ID_OFFSET, def->virtualFileId);
    traceRequestHeader(header);
    messaging_printDebug(nullptr, " Message Data      [flags]: %08X \n",
                         bytes_u8(request, sizeof request, FILE_SIZE_FLAGS_OFFSET));

    uint8_t reply[FILE_SIZE_REPLY_SIZE] = {};
    uint64_t length = sizeof reply;
    StatusCode s = quorl_sendReceive(connection, request, sizeof request, reply, &length,
                                     QUORL_LONG_TIMEOUT_MS);
    if (s != STATUS_SUCCESS) {
        messaging_printMessage(nullptr, MSG_ERROR, s);
        return s;
    }
    // The size field reads as 0 when the reply does not reach it; the header as the
    // zero-filled reply holds it.
    const uint32_t fileSize = bytes_u32(reply, length, FILE_SIZE_VALUE_OFFSET);
    traceReplyHeader(bytes_u32(reply, sizeof reply, 0));
    messaging_printDebug(nullptr, " Message Data  [file_size]: %08X \n", fileSize);
    // A reply too short to hold the result byte reads as code 0, because the buffer was
    // zero-filled.
    s = quorl_mapResultToStatus(bytes_u8(reply, sizeof reply, MESSAGE_HEADER_RESULT_OFFSET),
                                QUORL_CLIENT_MCA);
    if (s != STATUS_SUCCESS) return s;
    *size = fileSize;
    return STATUS_SUCCESS;
}

// Fetches one piece of the file and appends it to buffer after the readSoFar bytes already there.
// On entry received is the capacity of the whole buffer, and after a completed exchange it is the
// length of the reply message. The head of buffer holds the latest reply header and a running byte
// count, which the caller must have set to 0 before the first chunk.
StatusCode nvar_readChunk(SettingDefinition* def, QuorlConnection* connection, uint32_t chunk,
                          uint64_t readSoFar, int writeFlag, FileReadRequest* request,
                          uint8_t* buffer, uint64_t* received) {
    if (def == nullptr || connection == nullptr || request == nullptr || buffer == nullptr ||
        received == nullptr)
        return STATUS_INTERNAL;
    // Saved now, because received is overwritten with the reply length further down.
    const uint64_t capacity = *received;
    uint64_t maxLength = 0;
    StatusCode s = quorl_getMaxMessageLength(connection, &maxLength);
    if (s != STATUS_SUCCESS) return s;

    const uint32_t total = request->size;
    // The shared request carries the chunk size just for the exchange; the total is put back on
    // the failure paths too.
    request->size = chunk;
    // The spare bytes are never offered to the receive call, which is given maxLength as its room.
    const uint64_t replySize = maxLength + kChunkReplySpare;
    uint8_t* reply = static_cast<uint8_t*>(memutils_allocZeroed(replySize));
    if (reply == nullptr) {
        request->size = total;
        return STATUS_NO_MEMORY;
    }
    traceRequestHeader(request->header);
    messaging_printDebug(nullptr, " Message Data     [offset]:  %08X \n", request->offset);
    messaging_printDebug(nullptr, " Message Data  [data_size]:  %08X       [flags]: %08X \n",
                         request->size, request->flags);

    uint64_t length = 0;
    if (!writeFlag) {
        request->flags &= static_cast<uint8_t>(~FILE_READ_FOR_WRITE);
        s = sendReadRequest(connection, request, reply, maxLength, &length);
    } else {
        // The for-write read is an attempt: if the engine refuses it, the same chunk is asked for
        // again without the flag. A later chunk sets the flag again and makes its own attempt.
        request->flags |= FILE_READ_FOR_WRITE;
        s = sendReadRequest(connection, request, reply, maxLength, &length);
        if (s == STATUS_SUCCESS &&
            quorl_mapResultToStatus(bytes_u8(reply, replySize, MESSAGE_HEADER_RESULT_OFFSET),
                                    QUORL_CLIENT_MCA) != STATUS_SUCCESS) {
            request->flags &= static_cast<uint8_t>(~FILE_READ_FOR_WRITE);
            // Without this, a shorter second reply could be read together with remains of the
            // refused one.
            memutils_set(reply, 0, replySize);
            s = sendReadRequest(connection, request, reply, maxLength, &length);
        }
    }
    request->size = total;
    if (s != STATUS_SUCCESS) {
        memutils_free(reply);
        return s;
    }

    *received = length;
    const MessageHeader header = bytes_u32(reply, replySize, 0);
    traceReplyHeader(header);
    messaging_printDebug(nullptr, " Message Data  [response size: header + data]: %08X \n",
                         length);
    // This check comes before anything is written to buffer, so a foreign reply leaves it as it
    // was.
    if (!answers(header, request->header)) {
        memutils_free(reply);
        return STATUS_UNEXPECTED_RESPONSE;
    }
    bytes_writeU32(buffer, capacity, 0, header);

    // Only data that arrived is copied: a reply shorter than its 8-byte head carries none.
    uint64_t n = 0;
    if (length >= FILE_REPLY_DATA_OFFSET) {
        const uint64_t arrived = length - FILE_REPLY_DATA_OFFSET;
        // The smaller of the announced and the arrived size counts. A message of 108 bytes has 100
        // after its head; if it announces 64, 64 are copied, and if it announces 500, 100 are.
        const uint64_t announced = bytes_u32(reply, length, FILE_REPLY_SIZE_OFFSET);
        n = announced < arrived ? announced : arrived;
    }
    const uint64_t used = SETTING_READ_DATA_OFFSET + readSoFar;
    // Both values are unsigned, so a plain subtraction would wrap to a huge room once used passes
    // capacity.
    const uint64_t room = capacity > used ? capacity - used : 0;
    // Data that does not fit is refused as a whole; no part of it is copied.
    if (n > room) {
        s = STATUS_INVALID_SIZE;
    } else if (n > 0) {
        s = memutils_copy(buffer + used, static_cast<size_t>(room),
                          reply + FILE_REPLY_DATA_OFFSET, static_cast<size_t>(n));
    }
    if (s == STATUS_SUCCESS) {
        // The count grows by the bytes really copied, and nvar_readFile derives its progress from
        // it.
        const uint32_t count = bytes_u32(buffer, capacity, SETTING_READ_COUNT_OFFSET);
        bytes_writeU32(buffer, capacity, SETTING_READ_COUNT_OFFSET,
                       static_cast<uint32_t>(count + n));
        // The result code is mapped last, so a failing reply may already have added its data to
        // buffer.
        s = quorl_mapResultToStatus(bytes_u8(reply, replySize, MESSAGE_HEADER_RESULT_OFFSET),
                                    QUORL_CLIENT_MCA);
    }
    memutils_free(reply);
    return s;
}

// Reads in as many messages as the connection's maximum length demands. On entry size is the
// capacity of buffer including its head, and on success it is the number of data bytes alone. A
// total of 0 lets the method choose the amount itself.
StatusCode nvar_readFile(SettingDefinition* def, QuorlConnection* connection, uint8_t* buffer,
                         uint64_t* size, uint32_t source, int writeFlag, uint32_t total) {
    if (def == nullptr || connection == nullptr || buffer == nullptr || size == nullptr ||
        *size == 0)
        return STATUS_INTERNAL;
    const uint64_t capacity = *size;
    if (capacity < SETTING_READ_DATA_OFFSET) return STATUS_BUFFER_TOO_SMALL;
    // A rules file read with an explicit total starts at its beginning; otherwise the read starts
    // at the setting's own offset.
    const uint32_t start = (total != 0 && isRulesFile(def)) ? 0 : def->offsetInFile;

    // A setting that does not apply to the platform is refused before a request goes out.
    StatusCode s = testApplicable(def);
    if (s != STATUS_SUCCESS) return s;

    uint64_t fileSize = 0;
    s = nvar_requestFileSize(def, connection, &fileSize);
    if (s != STATUS_SUCCESS) return s;

    // The caller's total wins. Without one, a rules file is read for a single record, its size
    // divided by the record count, and other files for the size the engine reported.
    uint64_t wanted = total;
    if (wanted == 0)
        wanted = isRulesFile(def) ? bytesOf(def->fileSize) / SETTING_RULE_RECORD_COUNT : fileSize;

    FileReadRequest request = {};
    request.header = messageHeader_make(MCA_GROUP, FILE_CMD_READ);
    request.virtualFileId = def->virtualFileId;
    request.offset = start;
    request.size = static_cast<uint32_t>(wanted);
    request.flags = readFlags(def, source, writeFlag);

    // nvar_readChunk adds to this count, so it has to start at 0.
    bytes_writeU32(buffer, capacity, SETTING_READ_COUNT_OFFSET, 0);
    uint64_t read = 0;
    if (wanted != 0) {
        uint64_t maxLength = 0;
        s = quorl_getMaxMessageLength(connection, &maxLength);
        if (s != STATUS_SUCCESS) return s;
        // A message must hold the 8-byte head and some data.
        if (maxLength <= FILE_REPLY_DATA_OFFSET) return STATUS_BUFFER_TOO_SMALL;
        uint64_t remaining = wanted;
        for (;;) {
            // Each message gives up 8 bytes to its head. With a maximum of 4096 and 10000 bytes
            // wanted, the chunks are 4088, 4088 and 1824.
            const uint64_t chunk = (remaining + FILE_REPLY_DATA_OFFSET <= maxLength)
                                       ? remaining
                                       : maxLength - FILE_REPLY_DATA_OFFSET;
            // The chunk read replaces this with the message length, so the capacity is set afresh
            // on each pass.
            uint64_t received = capacity;
            s = nvar_readChunk(def, connection, static_cast<uint32_t>(chunk), read, writeFlag,
                               &request, buffer, &received);
            if (s != STATUS_SUCCESS) return s;
            // A reply without a full head ends the loop without an error; the check at the end
            // decides whether enough was read.
            if (received < FILE_REPLY_DATA_OFFSET) break;
            // The bytes read are the data copied into the buffer, never more.
            const uint64_t copied =
                bytes_u32(buffer, capacity, SETTING_READ_COUNT_OFFSET) - read;
            read += copied;
            // A reply that brings no data must end the loop, or the same request would repeat
            // forever.
            if (read == 0 || copied == 0) break;
            // Keeps the unsigned subtraction below from wrapping when the engine sends more than
            // was asked for.
            if (read > wanted) break;
            remaining = wanted - read;
            request.offset = static_cast<uint32_t>(start + read);
            // An encrypted value is complete at this size, even if more was wanted.
            if (isEncryptedNvar(def) && read >= FILE_ENCRYPTED_VALUE_SIZE) break;
            if (read >= wanted) break;
        }
    }
    *size = read;
    bytes_writeU32(buffer, capacity, SETTING_READ_COUNT_OFFSET, static_cast<uint32_t>(read));

    // Widened to 64 bits before adding, so the sum cannot overflow 32 bits. An offset of 4 and a
    // width of 8 end at bit 12 and need 2 bytes.
    const uint64_t needed = bytesOf(uint64_t{def->bitOffset} + def->valueWidth);
    // Only numbers must be complete, and a short read still passes when it equals the whole file
    // size. An empty file therefore succeeds with size 0.
    if (def->kind == SETTING_KIND_NUMBER && read < needed && read != fileSize)
        return STATUS_SHORT_REPLY;
    return STATUS_SUCCESS;
}

// The order is fixed: the two queries need the connection. A failure leaves whatever was opened in
// file, and the caller still has to call nvar_closeFile.
StatusCode nvar_openFile(const SettingDefinition* def, SettingFile* file) {
    if (def == nullptr || file == nullptr) return STATUS_INTERNAL;
    StatusCode s = quorl_connectClient(QUORL_CLIENT_MCA, &file->connection);
    if (s == STATUS_SUCCESS) s = quorl_getMaxMessageLength(&file->connection, &file->maxLength);
    if (s == STATUS_SUCCESS) s = nvar_requestFileSize(def, &file->connection, &file->fileSize);
    return s;
}

// Needs file->fileSize, so it must follow nvar_openFile. The room argument lets a caller demand a
// minimum, such as the maximum message length or the size of an expected value.
StatusCode nvar_allocFileBuffer(const SettingDefinition* def, SettingFile* file, uint64_t room) {
    if (def == nullptr || file == nullptr) return STATUS_INTERNAL;
    file->capacity = largest(file->fileSize + SETTING_READ_DATA_OFFSET, def->fileSize, room);
    file->buffer = static_cast<uint8_t*>(memutils_allocZeroed(static_cast<size_t>(file->capacity)));
    return file->buffer != nullptr ? STATUS_SUCCESS : STATUS_NO_MEMORY;
}

void nvar_closeFile(SettingFile* file) {
    if (file == nullptr) return;
    memutils_free(file->buffer);
    // Cleared so that a second close does not free the same buffer again.
    file->buffer = nullptr;
    // Also needed after a failed connect, as the connection record requires.
    quorl_disconnect(&file->connection);
}

// Opens, reads, decodes and closes in one call. With printFailure set, a failed read or decode is
// printed as a read error with the setting's name; a failed open or allocation is not printed
// here.
StatusCode nvar_readValueEx(SettingDefinition* def, void* out, uint32_t source, int printFailure,
                            uint32_t op, int writeFlag) {
    if (def == nullptr || out == nullptr || (op != SETTING_OP_PRINT && op != SETTING_OP_FORMAT))
        return STATUS_NO_MEMORY;
    traceDefinition(def);

    SettingFile file = {};
    StatusCode s = nvar_openFile(def, &file);
    if (s == STATUS_SUCCESS) s = nvar_allocFileBuffer(def, &file, file.maxLength);
    if (s == STATUS_SUCCESS) {
        uint64_t size = file.capacity;
        s = nvar_readFile(def, &file.connection, file.buffer, &size, source, writeFlag, 0);
        if (s != STATUS_SUCCESS) {
            if (printFailure)
                messaging_printMessage(nullptr, MSG_ERROR, STATUS_VARIABLE_READ, def->name);
        } else {
            // Narrows the width when the value is declared larger than the file plus the buffer's
            // head. This changes the caller's definition, which is why the lookups by key and name
            // below pass a local one.
            if (bytesOf(def->valueWidth) > file.fileSize + SETTING_READ_DATA_OFFSET)
                def->valueWidth = (file.fileSize + SETTING_READ_DATA_OFFSET) * 8;
            // The size tells the decoder what out can hold: a full SettingValue for formatting,
            // otherwise 4.
            s = nvar_decodeValue(def, op, file.buffer, out,
                                 op == SETTING_OP_FORMAT ? SETTING_VALUE_SIZE : 4);
            if (s != STATUS_SUCCESS && printFailure)
                messaging_printMessage(nullptr, MSG_ERROR, STATUS_VARIABLE_READ, def->name);
        }
    }
    nvar_closeFile(&file);
    return s;
}

StatusCode nvar_readValue(SettingDefinition* def, void* out, uint32_t source, int printFailure,
                          uint32_t op) {
    return nvar_readValueEx(def, out, source, printFailure, op, 0);
}

StatusCode nvar_readValueByKeyEx(uint32_t fileId, uint32_t subId, void* out, uint32_t source,
                                 int printFailure, uint32_t op, int writeFlag) {
    if (out == nullptr) return STATUS_INTERNAL;
    SettingDefinition def;
    const StatusCode s = nvar_findDefByKey(fileId, subId, &def, SETTING_TABLE_BOTH);
    if (s != STATUS_SUCCESS) return s;
    return nvar_readValueEx(&def, out, source, printFailure, op, writeFlag);
}

StatusCode nvar_readValueByKey(uint32_t fileId, uint32_t subId, void* out, uint32_t source,
                               int printFailure, uint32_t op) {
    return nvar_readValueByKeyEx(fileId, subId, out, source, printFailure, op, 0);
}

StatusCode nvar_readValueByName(const char* name, void* out, uint32_t source, int printFailure,
                                uint32_t op) {
    if (out == nullptr) return STATUS_INTERNAL;
    SettingDefinition def;
    const StatusCode s = nvar_findDefByName(name, &def, SETTING_TABLE_BOTH);
    if (s != STATUS_SUCCESS) {
        // A failed lookup never reaches nvar_readValueEx, so its message has to be printed here; a
        // null name is shown as empty text.
        if (printFailure)
            messaging_printMessage(nullptr, MSG_ERROR, STATUS_VARIABLE_READ,
                                   name != nullptr ? name : "");
        return s;
    }
    return nvar_readValueEx(&def, out, source, printFailure, op, 0);
}

// Opening already asks the engine for the size, so no buffer is allocated and no data is read.
StatusCode nvar_getFileSize(const SettingDefinition* def, uint64_t* size) {
    if (def == nullptr || size == nullptr) return STATUS_INTERNAL;
    SettingFile file = {};
    const StatusCode s = nvar_openFile(def, &file);
    if (s == STATUS_SUCCESS) *size = file.fileSize;
    nvar_closeFile(&file);
    return s;
}

// Builds the new contents from the old ones, so bits next to the value survive in a file that
// holds several fields. The result argument is set only once the exchange itself has worked;
// earlier failures appear just in the return value.
StatusCode nvar_writeFile(SettingDefinition* def, const uint8_t* value, StatusCode* result) {
    if (def == nullptr || value == nullptr || result == nullptr) return STATUS_INTERNAL;
    SettingFile file = {};
    StatusCode s = nvar_openFile(def, &file);
    if (s == STATUS_SUCCESS) s = nvar_allocFileBuffer(def, &file, file.maxLength);

    // True only when the fuse bit is set and the shared bit is clear. Such a fuse is not read
    // first: its request starts as zeros and gets just the new value.
    const bool wholeFuse = (def->flags & (SETTING_FLAG_FUSE | SETTING_FLAG_SHARED_FILE)) ==
                           SETTING_FLAG_FUSE;
    const bool sharedField = (def->flags & SETTING_FLAG_SHARED_FILE) != 0;
    uint64_t length = file.fileSize;
    uint64_t current = 0;  // bytes of the current file under the new value
    if (s == STATUS_SUCCESS && !wholeFuse) {
        uint64_t read = file.capacity;
        // Read with the for-write flag and the full file size as total, on the connection that
        // later carries the write.
        s = nvar_readFile(def, &file.connection, file.buffer, &read, SETTING_SOURCE_FILE, 1,
                          static_cast<uint32_t>(file.fileSize));
        current = read;
        length = read;
        // A plain setting sends only as far as its value reaches. A width of 12 and an offset of 4
        // give 2 + 1 = 3 bytes, however long the file is.
        if (!isFuse(def) && !sharedField && !isRulesFile(def))
            length = bytesOf(def->valueWidth) + bytesOf(def->bitOffset);
    }

    uint8_t* request = nullptr;
    if (s == STATUS_SUCCESS) {
        request = static_cast<uint8_t*>(memutils_allocZeroed(FILE_WRITE_HEADER_SIZE + length));
        if (request == nullptr) s = STATUS_NO_MEMORY;
    }
    // The write request's head has the read request's fields.
    FileReadRequest head = {messageHeader_make(MCA_GROUP, FILE_CMD_WRITE), def->virtualFileId,
                            isRulesFile(def) ? 0 : def->offsetInFile,
                            static_cast<uint32_t>(length), 0};
    // Fuses keep flags 0. Rules files and shared fields use one NVAR flag value, settings that own
    // their file the other.
    if (!isFuse(def))
        head.flags = (isRulesFile(def) || sharedField) ? FILE_WRITE_NVAR : FILE_WRITE_NVAR_WHOLE;
    if (s == STATUS_SUCCESS) {
        memutils_copy(request, static_cast<size_t>(FILE_WRITE_HEADER_SIZE + length), &head,
                      sizeof head);
        uint8_t* data = request + FILE_WRITE_HEADER_SIZE;
        // The smaller length bounds the copy on both sides; bytes of the request beyond it stay
        // zero.
        const uint64_t keep = current < length ? current : length;
        if (keep > 0)
            memutils_copy(data, static_cast<size_t>(length),
                          file.buffer + SETTING_READ_DATA_OFFSET, static_cast<size_t>(keep));
        uint64_t bit = uint64_t{def->bitOffset} + 8 * uint64_t{def->offsetInFile};
        // In a rules file the value does not open its record, so the position moves on by the
        // value's place within it.
        if (isRulesFile(def)) bit += kRuleValueBitOffset;
        // Checked while the position is still 64 bits wide, because the insert takes a 32-bit one
        // and the cast would cut it off.
        if (bit > 0xFFFFFFFFu) s = STATUS_INTERNAL;
        if (s == STATUS_SUCCESS)
            s = bits_insertField(data, length, static_cast<uint32_t>(bit), def->valueWidth, value);
    }
    if (s == STATUS_SUCCESS) {
        traceDefinition(def);
        uint8_t reply[MESSAGE_HEADER_SIZE] = {};
        uint64_t replyLength = sizeof reply;
        s = quorl_sendReceive(&file.connection, request, FILE_WRITE_HEADER_SIZE + length, reply,
                              &replyLength, QUORL_LONG_TIMEOUT_MS);
        if (s == STATUS_SUCCESS) {
            // The result code counts only if the reply belongs to this request; otherwise the
            // write is reported as an unexpected response.
            const MessageHeader header = bytes_u32(reply, sizeof reply, 0);
            s = answers(header, head.header)
                    ? quorl_mapResultToStatus(messageHeader_result(header), QUORL_CLIENT_MCA)
                    : STATUS_UNEXPECTED_RESPONSE;
            *result = s;
        }
    }
    memutils_free(request);
    nvar_closeFile(&file);
    return s;
}

// Traces the definition and writes. The separate result is dropped, since the return value carries
// the same status whenever it is set.
StatusCode nvar_writeValue(SettingDefinition* def, const uint8_t* value) {
    if (def == nullptr) return STATUS_INTERNAL;
    messaging_printDebug(nullptr, "FullName:       %s   \n", def->name);
    messaging_printDebug(nullptr, "OffsetInFile:   0x%08X \n", def->offsetInFile);
    messaging_printDebug(nullptr, "FileSize:       0x%08X \n", def->fileSize);
    messaging_printDebug(nullptr, "FileId:         0x%08X \n", def->fileId);
    if (!isFuse(def)) messaging_printDebug(nullptr, "FilePath:       %s\n", def->filePath);
    messaging_printDebug(nullptr, "VirtualFileId:  0x%08X \n", def->virtualFileId);
    StatusCode result = STATUS_SUCCESS;
    return nvar_writeFile(def, value, &result);
}

// A commit concerns no single setting, so it takes no definition. Bit 0 of state is added when the
// engine reports a commit, and the other bits are kept.
StatusCode nvar_commitFiles(uint32_t* state, int showError) {
    if (state == nullptr) return STATUS_INTERNAL;
    messaging_printDebug(nullptr, "\n  Committing NVAR\n");
    messaging_printDebug(nullptr, "Sending the COMMIT_FILES_COMMAND_ID to FW:\n");
    uint8_t request[MESSAGE_HEADER_SIZE] = {};
    bytes_writeU32(request, sizeof request, 0, messageHeader_make(MCA_GROUP, FILE_CMD_COMMIT));
    uint8_t reply[MESSAGE_HEADER_SIZE] = {};
    uint64_t length = sizeof reply;
    StatusCode s = quorl_transact(QUORL_CLIENT_MCA, request, sizeof request, reply, &length,
                                  MESSAGE_HEADER_SIZE, QUORL_LONG_TIMEOUT_MS);
    if (s == STATUS_SUCCESS) {
        messaging_printDebug(nullptr, "Receiving the COMMIT_FILES_COMMAND_ID ACK from FW:\n");
        messaging_printDebug(nullptr, "Verifying Command Status...\n");
        // The minimum reply length passed above guarantees that this byte really arrived.
        const uint32_t code = bytes_u8(reply, length, MESSAGE_HEADER_RESULT_OFFSET);
        if (code == kCommitResultCommitted) *state |= 1u;
        // This only warns; the map still decides whether the code counts as a success.
        if (code == kCommitResultNoFiles)
            messaging_printMessage(nullptr, MSG_WARNING, kWarnNoFilesToCommit);
        s = quorl_mapResultToStatus(code, QUORL_CLIENT_MCA);
    }
    if (s == STATUS_SUCCESS) return STATUS_SUCCESS;
    if (showError) messaging_printMessage(nullptr, MSG_ERROR, s);
    // Callers get one status for every failure, and the precise one shows up only in the message
    // printed with showError.
    return STATUS_COMMIT_FAILED;
}

// Only bit 0 of flag matters: 1 and 3 choose the set value, 0 and 2 the other. Nothing is printed
// here, so reporting a failure is left to the caller.
StatusCode nvar_sendCommand06(uint32_t flag) {
    uint8_t request[kCommand06Size] = {};
    bytes_writeU32(request, sizeof request, 0, messageHeader_make(MCA_GROUP, FILE_CMD_06));
    bytes_writeU8(request, sizeof request, kCommand06FlagsOffset,
                  (flag & 1u) != 0 ? kCommand06FlagsSet : kCommand06Flags);
    uint8_t reply[MESSAGE_HEADER_SIZE] = {};
    uint64_t length = sizeof reply;
    const StatusCode s = quorl_transact(QUORL_CLIENT_MCA, request, sizeof request, reply, &length,
                                        MESSAGE_HEADER_SIZE, QUORL_LONG_TIMEOUT_MS);
    if (s != STATUS_SUCCESS) return s;
    return quorl_mapResultToStatus(bytes_u8(reply, length, MESSAGE_HEADER_RESULT_OFFSET),
                                   QUORL_CLIENT_MCA);
}
