// The Quorl transport: device open, client connect, one request and one reply, and the
// driver's own I/O controls (version, firmware status and TRC registers).
#pragma once

#include <cstdint>

#include "foundation/types.h"
#include "os/api.h"

// Number of an engine message client; it picks the GUID row and the result map.
using QuorlClient = uint32_t;

inline constexpr QuorlClient QUORL_CLIENT_GAVREL = 0;
inline constexpr QuorlClient QUORL_CLIENT_YARVEL = 19;
inline constexpr QuorlClient QUORL_CLIENT_BRISTEL = 20;
inline constexpr QuorlClient QUORL_CLIENT_HCI = 22;       // row 5
inline constexpr QuorlClient QUORL_CLIENT_MCA = 23;       // row 5 (protocol version 1) or row 6
inline constexpr QuorlClient QUORL_CLIENT_VESTRA = 24;    // row 10
inline constexpr QuorlClient QUORL_CLIENT_FWUPDATE = 25;  // row 1

inline constexpr uint32_t QUORL_TIMEOUT_MS = 10000;
inline constexpr uint32_t QUORL_LONG_TIMEOUT_MS = 30000;

// Caller-held connection record; zero it before first use, always release it with
// quorl_disconnect (also after a failed connect).
struct QuorlConnection {
    os::GUID clientGuid;
    uint8_t protocolVersion;
    uint32_t maxMessageLength;  // 0 when not connected
    os::HANDLE device;          // null when none is held
    uint32_t connected;         // 1 while connected
};

// Connect answer of the driver (5 bytes, packed).
inline constexpr uint32_t QUORL_CONNECT_ANSWER_SIZE = 5;

// One request and one reply on a fresh connection. replyLength: in capacity (non-zero),
// out bytes received. A reply shorter than minReplyLength gives 240 (reply still set).
StatusCode quorl_transact(QuorlClient client, const void* request, uint64_t requestLength,
                          void* reply, uint64_t* replyLength, uint64_t minReplyLength,
                          uint32_t timeoutMs);

// Several messages on one connection: connect, allocate, sendReceive..., disconnect.
StatusCode quorl_connectClient(QuorlClient client, QuorlConnection* connection);
// Zero-filled buffer of the maximum message length; free it with memutils_free.
StatusCode quorl_allocMessageBuffer(QuorlConnection* connection, void** buffer, uint64_t* size);
StatusCode quorl_sendReceive(QuorlConnection* connection, const void* request,
                             uint64_t requestLength, void* reply, uint64_t* replyLength,
                             uint32_t timeoutMs);
StatusCode quorl_getMaxMessageLength(QuorlConnection* connection, uint64_t* out);
StatusCode quorl_disconnect(QuorlConnection* connection);

// Driver register reads, each on its own short-lived handle. number 1 to 6.
StatusCode quorl_readFwStatusRegister(uint8_t number, uint32_t* out);
StatusCode quorl_readTrcRegister(uint32_t* out);

// The driver version as "a.b.c.d"; four zeros while no connect has read it.
StatusCode quorl_getDriverVersionString(char* out, uint32_t size);

// Preparation hook (phase 1 connect, 0 device open and the TRC getter): returns 0.
StatusCode quorl_prepare(int phase);

// Building blocks of the above.
StatusCode quorl_openDevice(os::HANDLE* device);
StatusCode quorl_connect(const os::GUID* guid, QuorlConnection* connection);
StatusCode quorl_writeMessage(QuorlConnection* connection, const void* data, uint32_t length,
                              uint32_t timeoutMs);
StatusCode quorl_readMessage(QuorlConnection* connection, void* buffer, uint32_t* length,
                             uint32_t timeoutMs);
StatusCode quorl_deviceIoControl(os::HANDLE device, os::DWORD code, const void* input,
                                 uint32_t inputSize, void* output, uint32_t outputSize,
                                 uint32_t* bytesReturned);

// Reached by no run mode.
StatusCode quorl_openDeviceWithRetry(os::HANDLE* device);
StatusCode quorl_allocMessageBufferWithExtra(QuorlConnection* connection, uint64_t extra,
                                             void** buffer, uint64_t* size);

// Forgets the driver version (process start state); for tests.
void quorl_resetState();
