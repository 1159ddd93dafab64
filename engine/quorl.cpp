// The Quorl transport over the Kaeli interface device.
#include "engine/quorl.h"

#include "engine/devenum.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"
#include "foundation/strutils.h"
#include "os/kaeli.h"

namespace {

// Tries of a whole connect, each with a newly opened device; the register tries below all use one
// open handle.
constexpr int kConnectAttempts = 3;
constexpr int kRegisterAttempts = 3;
constexpr uint32_t kRetryPauseMs = 2000;
// Applies to control requests only; message reads and writes wait as long as their caller asks.
constexpr os::DWORD kIoControlTimeoutMs = 10000;
// Four 16-bit numbers. quorl_connect drops an answer of any other length.
constexpr uint32_t kDriverVersionSize = 8;
// The driver's connect answer: u32 maximum message length, u8 protocol version.
constexpr uint32_t kAnswerMaxLengthOffset = 0;
constexpr uint32_t kAnswerProtocolOffset = 4;

// Read once per run, by the first connect whose version query answered in full.
uint16_t g_driverVersion[4] = {0, 0, 0, 0};
// Stays false after a failed or short version query, so the next connect asks again. Until it is
// true the version string reads 0.0.0.0.
bool g_driverVersionRead = false;

enum class OpKind { Write, Read, IoControl };

// One overlapped operation, waited for before returning. A wait that ends without completion
// cancels the operation and waits for its completion, so nothing is left pending on the
// event or the buffers once this returns.
StatusCode overlappedOperation(os::HANDLE device, OpKind kind, os::DWORD code, const void* input,
                               os::DWORD inputSize, void* output, os::DWORD outputSize,
                               os::DWORD timeoutMs, os::DWORD* transferred) {
    // The status tells only the direction: a read that fails in any way here gives
    // STATUS_NO_MESSAGE, a write or control request STATUS_COMMUNICATION.
    const StatusCode failure = kind == OpKind::Read ? STATUS_NO_MESSAGE : STATUS_COMMUNICATION;
    // Each operation gets its own event, created unsignalled, so the wait below can't be ended by
    // the completion of another operation.
    os::HANDLE event = os::api().CreateEventA(nullptr, os::FALSE_, os::FALSE_, nullptr);
    if (event == nullptr) return failure;

    os::OVERLAPPED overlapped = {};
    overlapped.hEvent = event;
    overlapped.Offset = 0;
    overlapped.OffsetHigh = 0;

    // The three calls pass null for the byte count because an overlapped call can return before
    // the count is known; GetOverlappedResult supplies it later.
    os::BOOL issued = os::FALSE_;
    switch (kind) {
        case OpKind::Write:
            issued = os::api().WriteFile(device, input, inputSize, nullptr, &overlapped);
            break;
        case OpKind::Read:
            issued = os::api().ReadFile(device, output, outputSize, nullptr, &overlapped);
            break;
        case OpKind::IoControl:
            issued = os::api().DeviceIoControl(device, code, input, inputSize, output, outputSize,
                                               nullptr, &overlapped);
            break;
    }
    // ERROR_IO_PENDING is the normal answer for an operation still running. The error has to be
    // read before CloseHandle, which could replace it. A call that completed at once goes on to
    // the wait too, as its event is signalled all the same.
    if (!issued && os::api().GetLastError() != os::ERROR_IO_PENDING) {
        os::api().CloseHandle(event);
        return failure;
    }

    os::DWORD wait = os::api().WaitForSingleObject(event, timeoutMs);
    os::DWORD count = 0;
    if (wait != os::WAIT_OBJECT_0) {
        // overlapped lives in this stack frame, and the driver may write to it and to the buffers
        // until the operation has ended. The blocking GetOverlappedResult is what makes returning
        // possible. An operation that completes just before the cancel is still reported as a
        // failure.
        os::api().CancelIoEx(device, &overlapped);
        os::api().GetOverlappedResult(device, &overlapped, &count, os::TRUE_);
        os::api().CloseHandle(event);
        return failure;
    }
    // A signalled event says only that the operation ended; this call tells whether it succeeded
    // and how many bytes it moved.
    os::BOOL done = os::api().GetOverlappedResult(device, &overlapped, &count, os::TRUE_);
    os::api().CloseHandle(event);
    if (!done) return failure;
    *transferred = count;
    return STATUS_SUCCESS;
}

// A timeout of 0 means wait without limit, not return at once.
os::DWORD messageTimeout(uint32_t timeoutMs) { return timeoutMs == 0 ? os::INFINITE : timeoutMs; }

// GUID row of a client number (aliases applied); -1 for an invalid number. Client 23 is
// resolved by the caller.
int clientRow(QuorlClient client) {
    // Numbers up to 20 are their own row in ClientGuidTable; the larger ones have no row of their
    // own number and go through the switch.
    if (client <= 20) return static_cast<int>(client);
    switch (client) {
        case QUORL_CLIENT_HCI: return kClientRowHci;
        // This row only marks the number as valid: quorl_connectClient picks the rows for this
        // client itself.
        case QUORL_CLIENT_MCA: return kClientRowHci;
        case QUORL_CLIENT_VESTRA: return kClientRowVestra;
        case QUORL_CLIENT_FWUPDATE: return kClientRowFwUpdate;
        default: return -1;
    }
}

// Steps shared by the one-shot and the kept-connection exchange: length test, write, read
// into a buffer of the maximum message length, copy into the caller's zero-filled reply.
StatusCode exchange(QuorlConnection* connection, const void* request, uint64_t requestLength,
                    void* reply, uint64_t* replyLength, uint32_t timeoutMs) {
    // Both callers have ruled out a zero length, so a connection with a maximum of 0 fails here.
    // The test also keeps the narrowing cast below from losing bits, since the limit comes from a
    // 32-bit field.
    if (requestLength > connection->maxMessageLength) return STATUS_BUFFER_TOO_SMALL;
    StatusCode status = quorl_writeMessage(connection, request,
                                           static_cast<uint32_t>(requestLength), timeoutMs);
    if (status != STATUS_SUCCESS) return status;

    // The read uses the connection's maximum and not the caller's capacity, so that a reply too
    // big for the caller arrives whole and can be told apart from a failed read.
    uint32_t bufferSize = connection->maxMessageLength;
    void* buffer = memutils_allocZeroed(bufferSize);
    if (buffer == nullptr) return STATUS_NO_MEMORY;
    uint32_t received = bufferSize;
    status = quorl_readMessage(connection, buffer, &received, timeoutMs);
    if (status == STATUS_SUCCESS) {
        uint64_t capacity = *replyLength;
        // With a capacity of 64, a reply of 80 bytes ends here: it has been taken from the device
        // and is dropped, while the caller's buffer and length stay as they were.
        if (received > capacity) {
            status = STATUS_BUFFER_TOO_SMALL;
        } else {
            // Clears the whole capacity first, so 20 bytes received into 64 leave 44 zero bytes
            // behind them and no old content.
            memutils_set(reply, 0, static_cast<size_t>(capacity));
            status = memutils_copy(reply, static_cast<size_t>(capacity), buffer, received);
            if (status == STATUS_SUCCESS) *replyLength = received;
        }
    }
    // Reached by every outcome of the read and copy, so the buffer is released on errors too.
    memutils_free(buffer);
    return status;
}

}  // namespace

// Succeeds whatever the argument, so the status tests after its calls let the connect and open
// steps go on.
StatusCode quorl_prepare(int) { return STATUS_SUCCESS; }

// On success the caller owns the handle and must close it; on each later failure *device is left
// null.
StatusCode quorl_openDevice(os::HANDLE* device) {
    if (device == nullptr) return STATUS_INTERNAL;
    *device = nullptr;
    StatusCode status = quorl_prepare(0);
    if (status != STATUS_SUCCESS) return status;
    os::WCHAR* path = nullptr;
    status = devenum_getInterfacePath(&KaeliInterfaceClassGuid, &path, nullptr);
    // Only a missing device gets a status of its own; other enumeration errors pass through
    // unchanged.
    if (status != STATUS_SUCCESS) return status == STATUS_DEVICE_NOT_FOUND ? STATUS_NO_KAEL_DEVICE : status;
    // The overlapped flag is required, because overlappedOperation passes an OVERLAPPED structure
    // with every request and relies on being able to stop waiting.
    os::HANDLE handle = os::api().CreateFileW(
        path, os::GENERIC_READ | os::GENERIC_WRITE, os::FILE_SHARE_READ | os::FILE_SHARE_WRITE,
        nullptr, os::OPEN_EXISTING, os::FILE_FLAG_OVERLAPPED, nullptr);
    // The path is no longer needed once the open call returns, and freeing it before the handle
    // test covers both outcomes.
    memutils_free(path);
    if (handle == os::INVALID_HANDLE_VALUE || handle == nullptr) return STATUS_COMMUNICATION;
    *device = handle;
    return STATUS_SUCCESS;
}

// The pause follows every failed try, the third included, so a complete failure takes at least 6
// seconds and returns the status of the last try.
StatusCode quorl_openDeviceWithRetry(os::HANDLE* device) {
    StatusCode status = STATUS_INTERNAL;
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        status = quorl_openDevice(device);
        if (status == STATUS_SUCCESS) return STATUS_SUCCESS;
        timeutils_sleepMs(kRetryPauseMs);
    }
    return status;
}

StatusCode quorl_deviceIoControl(os::HANDLE device, os::DWORD code, const void* input,
                                 uint32_t inputSize, void* output, uint32_t outputSize,
                                 uint32_t* bytesReturned) {
    if (device == nullptr || bytesReturned == nullptr) return STATUS_INTERNAL;
    os::DWORD count = 0;
    StatusCode status = overlappedOperation(device, OpKind::IoControl, code, input, inputSize,
                                            output, outputSize, kIoControlTimeoutMs, &count);
    // *bytesReturned is written only on success. A driver can succeed with fewer bytes than asked
    // for, so callers compare the count with the size they expect.
    if (status != STATUS_SUCCESS) return status;
    *bytesReturned = count;
    return STATUS_SUCCESS;
}

StatusCode quorl_writeMessage(QuorlConnection* connection, const void* data, uint32_t length,
                              uint32_t timeoutMs) {
    if (connection == nullptr || data == nullptr || length == 0 || connection->device == nullptr)
        return STATUS_INTERNAL;
    // exchange has already made this test for its own calls; here it covers callers that write
    // directly.
    if (length > connection->maxMessageLength) return STATUS_BUFFER_TOO_SMALL;
    os::DWORD written = 0;
    return overlappedOperation(connection->device, OpKind::Write, 0, data, length, nullptr, 0,
                               messageTimeout(timeoutMs), &written);
}

StatusCode quorl_readMessage(QuorlConnection* connection, void* buffer, uint32_t* length,
                             uint32_t timeoutMs) {
    if (connection == nullptr || buffer == nullptr || length == nullptr || *length == 0 ||
        connection->device == nullptr)
        return STATUS_INTERNAL;
    uint32_t capacity = *length;
    // length is the buffer size on entry and the message size on return. A buffer of 8192 bytes on
    // a connection with a maximum of 4096 asks for 4096, and a failed read leaves *length alone.
    if (capacity > connection->maxMessageLength) capacity = connection->maxMessageLength;
    os::DWORD received = 0;
    StatusCode status = overlappedOperation(connection->device, OpKind::Read, 0, nullptr, 0,
                                            buffer, capacity, messageTimeout(timeoutMs),
                                            &received);
    if (status != STATUS_SUCCESS) return status;
    // A count beyond the buffer cannot be real data.
    if (received > capacity) return STATUS_NO_MESSAGE;
    *length = received;
    return STATUS_SUCCESS;
}

StatusCode quorl_connect(const os::GUID* guid, QuorlConnection* connection) {
    if (connection == nullptr || guid == nullptr) return STATUS_INTERNAL;
    StatusCode status = quorl_prepare(1);
    if (status != STATUS_SUCCESS) return status;
    // A connection that still holds a handle is closed first; the new handle would otherwise
    // overwrite it and nothing could close the old one. The structure must therefore be zeroed
    // before its first use.
    if (connection->connected || connection->device != nullptr) quorl_disconnect(connection);
    connection->clientGuid = *guid;

    status = STATUS_COMMUNICATION;
    uint8_t answer[QUORL_CONNECT_ANSWER_SIZE] = {};
    os::HANDLE device = nullptr;
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        device = nullptr;
        status = quorl_openDevice(&device);
        // A failed open goes straight to the next try. Only a connect request that was refused or
        // cut short is followed by the pause further down.
        if (status != STATUS_SUCCESS) continue;

        if (!g_driverVersionRead) {
            uint16_t version[4] = {0, 0, 0, 0};
            uint32_t got = 0;
            // The outcome has no effect on the connection. Only a full 8-byte answer is copied to
            // the shared version, so a partial one can't leave it half updated.
            if (quorl_deviceIoControl(device, IOCTL_KAELI_DRIVER_VERSION, nullptr, 0, version,
                                      kDriverVersionSize, &got) == STATUS_SUCCESS &&
                got == kDriverVersionSize) {
                for (int i = 0; i < 4; ++i) g_driverVersion[i] = version[i];
                g_driverVersionRead = true;
            }
        }

        uint32_t got = 0;
        // Clears what an earlier try may have left, so the fields read after the loop come from
        // the last answer alone.
        memutils_set(answer, 0, sizeof(answer));
        status = quorl_deviceIoControl(device, IOCTL_KAELI_CONNECT_CLIENT, guid, sizeof(*guid),
                                       answer, sizeof(answer), &got);
        if (status == STATUS_SUCCESS && got == QUORL_CONNECT_ANSWER_SIZE) break;
        // Turns a short answer into an error. Without this, a short answer on the third try would
        // leave the loop as a success with its handle already closed.
        if (status == STATUS_SUCCESS) status = STATUS_COMMUNICATION;
        // The next try opens the device again, so this handle has to go now.
        os::api().CloseHandle(device);
        device = nullptr;
        timeutils_sleepMs(kRetryPauseMs);
    }
    // After three failures the fields say "not connected", which makes a later quorl_disconnect
    // harmless and quorl_sendReceive refuse the connection.
    if (status != STATUS_SUCCESS) {
        connection->device = nullptr;
        connection->maxMessageLength = 0;
        connection->connected = 0;
        return status;
    }
    // From here the connection owns the handle, and quorl_disconnect closes it.
    connection->device = device;
    connection->maxMessageLength = bytes_u32(answer, sizeof answer, kAnswerMaxLengthOffset);
    connection->protocolVersion = bytes_u8(answer, sizeof answer, kAnswerProtocolOffset);
    connection->connected = 1;
    return STATUS_SUCCESS;
}

StatusCode quorl_connectClient(QuorlClient client, QuorlConnection* connection) {
    if (connection == nullptr) return STATUS_INTERNAL;
    int row = clientRow(client);
    if (row < 0) return STATUS_INTERNAL;
    if (client != QUORL_CLIENT_MCA) return quorl_connect(&ClientGuidTable[row], connection);

    // MCA: the HCI row when it reports protocol version 1, else its own.
    StatusCode status = quorl_connect(&ClientGuidTable[kClientRowHci], connection);
    // Version 1 keeps the first connection. Any other version drops it and connects again with the
    // MCA row; a failed first connect takes that way too, so the status returned is then the
    // second one's.
    if (status == STATUS_SUCCESS && connection->protocolVersion == 1) return STATUS_SUCCESS;
    if (status == STATUS_SUCCESS) quorl_disconnect(connection);
    return quorl_connect(&ClientGuidTable[kClientRowMca], connection);
}

StatusCode quorl_disconnect(QuorlConnection* connection) {
    if (connection == nullptr) return STATUS_INTERNAL;
    if (connection->device != nullptr) os::api().CloseHandle(connection->device);
    // Nulling the handle makes a repeated call close nothing, and the same holds for a zeroed
    // connection that was never opened.
    connection->device = nullptr;
    connection->maxMessageLength = 0;
    connection->connected = 0;
    return STATUS_SUCCESS;
}

StatusCode quorl_getMaxMessageLength(QuorlConnection* connection, uint64_t* out) {
    if (connection == nullptr || out == nullptr || !connection->connected) return STATUS_INTERNAL;
    *out = connection->maxMessageLength;
    return STATUS_SUCCESS;
}

StatusCode quorl_allocMessageBuffer(QuorlConnection* connection, void** buffer, uint64_t* size) {
    return quorl_allocMessageBufferWithExtra(connection, 0, buffer, size);
}

// *size reports the message length without the extra room: a maximum of 4096 with 16 extra
// allocates 4112 bytes and reports 4096. The caller owns the zeroed block and releases it with
// memutils_free.
StatusCode quorl_allocMessageBufferWithExtra(QuorlConnection* connection, uint64_t extra,
                                             void** buffer, uint64_t* size) {
    if (connection == nullptr || buffer == nullptr || size == nullptr || !connection->connected)
        return STATUS_INTERNAL;
    uint64_t length = connection->maxMessageLength;
    // Compares by subtraction because length + extra could wrap round to a small number and pass
    // as a tiny allocation.
    if (extra > SIZE_MAX - length) return STATUS_INTERNAL;
    void* block = memutils_allocZeroed(static_cast<size_t>(length + extra));
    if (block == nullptr) return STATUS_NO_MEMORY;
    *buffer = block;
    *size = length;
    return STATUS_SUCCESS;
}

StatusCode quorl_transact(QuorlClient client, const void* request, uint64_t requestLength,
                          void* reply, uint64_t* replyLength, uint64_t minReplyLength,
                          uint32_t timeoutMs) {
    // Zeroed so that the disconnect at the end finds a null handle when the client number was
    // invalid and no connect was tried.
    QuorlConnection connection = {};
    if (request == nullptr || requestLength == 0 || reply == nullptr || replyLength == nullptr ||
        *replyLength == 0)
        return STATUS_INTERNAL;
    StatusCode status = quorl_connectClient(client, &connection);
    if (status == STATUS_SUCCESS) {
        status = exchange(&connection, request, requestLength, reply, replyLength, timeoutMs);
        // The reply and its length are already in the caller's hands at this point: with a minimum
        // of 12 and 8 bytes received, *replyLength is 8 and the status is STATUS_SHORT_REPLY.
        if (status == STATUS_SUCCESS && *replyLength < minReplyLength) status = STATUS_SHORT_REPLY;
    }
    quorl_disconnect(&connection);
    return status;
}

// Leaves the connection open on success and on failure. There is no minimum length here, so the
// caller checks *replyLength itself.
StatusCode quorl_sendReceive(QuorlConnection* connection, const void* request,
                             uint64_t requestLength, void* reply, uint64_t* replyLength,
                             uint32_t timeoutMs) {
    if (connection == nullptr || request == nullptr || requestLength == 0 || reply == nullptr ||
        replyLength == nullptr || *replyLength == 0 || !connection->connected)
        return STATUS_INTERNAL;
    return exchange(connection, request, requestLength, reply, replyLength, timeoutMs);
}

StatusCode quorl_readFwStatusRegister(uint8_t number, uint32_t* out) {
    if (out == nullptr || number < 1 || number > 6) return STATUS_INTERNAL;
    os::HANDLE device = nullptr;
    StatusCode status = quorl_openDevice(&device);
    if (status != STATUS_SUCCESS) return status;
    // Registers are numbered from 1 for callers and from 0 for the driver, so register 6 is
    // requested as index 5.
    uint32_t index = static_cast<uint32_t>(number) - 1;
    bool ok = false;
    for (int attempt = 0; attempt < kRegisterAttempts && !ok; ++attempt) {
        uint32_t got = 0;
        // A short answer counts as a failed try and is asked for again on the same handle. With
        // each request limited to 10 seconds and each failure followed by 2 more, three failures
        // can take about 36 seconds.
        ok = quorl_deviceIoControl(device, IOCTL_KAELI_READ_FWSTS, &index, sizeof(index), out,
                                   sizeof(*out), &got) == STATUS_SUCCESS &&
             got == sizeof(*out);
        if (!ok) timeutils_sleepMs(kRetryPauseMs);
    }
    os::api().CloseHandle(device);
    return ok ? STATUS_SUCCESS : STATUS_COMMUNICATION;
}

// Makes a single try without a pause, unlike the status register read above, so a failure comes
// back sooner.
StatusCode quorl_readTrcRegister(uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    os::HANDLE device = nullptr;
    StatusCode status = quorl_openDevice(&device);
    if (status != STATUS_SUCCESS) return status;
    uint32_t got = 0;
    bool ok = quorl_deviceIoControl(device, IOCTL_KAELI_READ_TRC, nullptr, 0, out, sizeof(*out),
                                    &got) == STATUS_SUCCESS &&
              got == sizeof(*out);
    os::api().CloseHandle(device);
    return ok ? STATUS_SUCCESS : STATUS_COMMUNICATION;
}

StatusCode quorl_getDriverVersionString(char* out, uint32_t size) {
    if (out == nullptr) return STATUS_INTERNAL;
    // Leaves room for the terminator: size 24 gives 23, the length of the longest text, four times
    // 65535 with three dots. Size 0 is kept at 0, since subtracting 1 would wrap to a huge count.
    size_t count = size > 0 ? size_t{size} - 1 : 0;
    return strutils_compose(nullptr, out, size, count, "%hu.%hu.%hu.%hu", g_driverVersion[0],
                            g_driverVersion[1], g_driverVersion[2], g_driverVersion[3]);
}

// Makes the next connect query the driver version again; connections that are open are not
// touched.
void quorl_resetState() {
    for (uint16_t& v : g_driverVersion) v = 0;
    g_driverVersionRead = false;
}
