// The simulated Kaeli driver: connects, messages through the fault layer, register scripts,
// overlapped completion, time-outs and cancellation on the virtual clock.
#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "os/api.h"
#include "os/kaeli.h"
#include "os/sim/clients.h"
#include "tests/support/sim_machine.h"

namespace {

using namespace os;

// Completes one overlapped operation the way the transport does: wait, cancel on time-out.
struct Io {
    // Return value of the call that starts the operation. FALSE_ together with ERROR_IO_PENDING in
    // issueError is the normal asynchronous start, not a failure.
    BOOL issued = FALSE_;
    DWORD issueError = 0;
    // Stays 0 when the start fails outright, which equals WAIT_OBJECT_0. Look at issueError before
    // reading anything into it.
    DWORD wait = 0;
    BOOL result = FALSE_;
    DWORD resultError = 0;
    // Count from GetOverlappedResult. It is the only sign of a short answer, because result is
    // still TRUE_ then.
    DWORD bytes = 0;
};

// Issue is any callable that takes an OVERLAPPED pointer, starts one operation with it and returns
// the call's BOOL. The device handle is needed separately for cancelling and for collecting the
// result.
template <typename Issue>
Io overlapped(HANDLE device, DWORD timeout, Issue issue) {
    Io io;
    HANDLE event = api().CreateEventA(nullptr, FALSE_, FALSE_, nullptr);
    OVERLAPPED ov{};
    ov.hEvent = event;
    io.issued = issue(&ov);
    io.issueError = io.issued ? 0 : api().GetLastError();
    // Any other error means that nothing was queued. Waiting would then run into the timeout, and
    // there would be no result to fetch.
    if (io.issued || io.issueError == ERROR_IO_PENDING) {
        io.wait = api().WaitForSingleObject(event, timeout);
        // Covers WAIT_FAILED as well as WAIT_TIMEOUT. The operation has to be cancelled in both
        // cases, or the waiting GetOverlappedResult below would have nothing to wait for.
        if (io.wait != WAIT_OBJECT_0) api().CancelIoEx(device, &ov);
        // Waiting with TRUE_ retires the operation before this function returns. That matters
        // because ov lives on this stack frame and the callers' buffers are captured by reference.
        io.result = api().GetOverlappedResult(device, &ov, &io.bytes, TRUE_);
        io.resultError = io.result ? 0 : api().GetLastError();
    }
    api().CloseHandle(event);
    return io;
}

// Wraps the raw device calls so that a test reads as open, connect, write, read. Each helper
// returns the full Io record, which lets a test tell a refusal at the start from a failure at
// completion.
class DriverTest : public kaeltest::SimTest {
protected:
    // Asks for the list length, fetches the list and opens its first entry. The list is a run of
    // NUL-terminated strings, so passing its start as a path selects the first one. Returns
    // INVALID_HANDLE_VALUE if that open fails, and the caller closes the handle.
    HANDLE open() {
        ULONG size = 0;
        EXPECT_EQ(api().CM_Get_Device_Interface_List_SizeW(&size, &KaeliInterfaceClassGuid, nullptr, 0), CR_SUCCESS);
        std::vector<WCHAR> list(size);
        EXPECT_EQ(api().CM_Get_Device_Interface_ListW(&KaeliInterfaceClassGuid, nullptr, list.data(), size, 0),
                  CR_SUCCESS);
        // FILE_FLAG_OVERLAPPED is required for the OVERLAPPED-based calls that the other helpers
        // make on this handle.
        return api().CreateFileW(list.data(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    }
    Io ioctl(HANDLE h, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize) {
        return overlapped(h, 10000, [&](OVERLAPPED* ov) {
            // The immediate count is dropped on purpose. For a pending operation only the count
            // from GetOverlappedResult is meaningful.
            DWORD n = 0;
            return api().DeviceIoControl(h, code, in, inSize, out, outSize, &n, ov);
        });
    }
    // The row indexes ClientGuidTable, and that GUID is the request. The answer is five bytes: a
    // 32-bit maximum message length, then one byte of protocol version.
    Io connect(HANDLE h, int row, uint8_t answer[5]) {
        return ioctl(h, IOCTL_KAELI_CONNECT_CLIENT, &ClientGuidTable[row], sizeof(GUID), answer, 5);
    }
    Io write(HANDLE h, const std::vector<uint8_t>& data, DWORD timeout = 10000) {
        return overlapped(h, timeout, [&](OVERLAPPED* ov) {
            DWORD n = 0;
            return api().WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &n, ov);
        });
    }
    // The vector's current size is the buffer capacity and is not changed afterwards, so use the
    // returned bytes to know how much of it is valid.
    Io read(HANDLE h, std::vector<uint8_t>* data, DWORD timeout = 10000) {
        return overlapped(h, timeout, [&](OVERLAPPED* ov) {
            DWORD n = 0;
            return api().ReadFile(h, data->data(), static_cast<DWORD>(data->size()), &n, ov);
        });
    }
    // The return value starts as 0xDEADBEEF, so a read that delivers nothing cannot be mistaken
    // for a register holding 0. Pass io whenever the outcome matters, because the value alone does
    // not show a failure.
    uint32_t readRegister(HANDLE h, uint32_t index, Io* io = nullptr) {
        uint32_t value = 0xDEADBEEF;
        Io r = ioctl(h, IOCTL_KAELI_READ_FWSTS, &index, 4, &value, 4);
        if (io) *io = r;
        return value;
    }
};

TEST_F(DriverTest, ConnectAnswersRowLengthAndVersionAndCounts) {
    kaeltest::patchSim(R"({"driver": {"clients": [{"row": 5, "maxMessageLength": 512, "protocolVersion": 1}]}})");
    HANDLE h = open();
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    uint8_t a[5] = {};
    Io io = connect(h, 5, a);
    EXPECT_EQ(io.issueError, ERROR_IO_PENDING);
    ASSERT_TRUE(io.result);
    EXPECT_EQ(io.bytes, 5u);
    EXPECT_EQ(os::sim::client_readU32(a), 512u);
    EXPECT_EQ(a[4], 1);
    // A row the driver does not offer fails at once.
    HANDLE h2 = open();
    // The refusal shows up in issueError itself, so there is no pending operation and no wait.
    EXPECT_EQ(connect(h2, 6, a).issueError, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(kaeltest::counters().connects, 1u);
    // The refused row counts as an attempt but not as a connect, hence 2 against 1.
    EXPECT_EQ(kaeltest::counters().connectAttempts, 2u);
    EXPECT_EQ(kaeltest::counters().openHandles, 2u);
    api().CloseHandle(h);
    api().CloseHandle(h2);
    EXPECT_EQ(kaeltest::counters().openHandles, 0u);
    EXPECT_EQ(kaeltest::counters().liveEvents, 0u);
}

TEST_F(DriverTest, ConnectScriptGivesShortAnswersThenConnects) {
    // Each connect takes the next entry of connectFaults. Three entries spoil three attempts, and
    // the fourth is answered normally.
    kaeltest::patchSim(R"({"driver": {"clients": [{"row": 0, "connectFaults": ["short", "fail", {"kind": "bytes", "bytes": 0}]}]}})");
    uint8_t a[5] = {};
    HANDLE h = open();
    Io first = connect(h, 0, a);
    // A short answer completes successfully with 4 of 5 bytes. Callers have to check the length,
    // since the result alone looks fine.
    EXPECT_TRUE(first.result);
    EXPECT_EQ(first.bytes, 4u);
    EXPECT_EQ(connect(h, 0, a).issueError, ERROR_GEN_FAILURE);
    EXPECT_EQ(connect(h, 0, a).bytes, 0u);
    EXPECT_EQ(kaeltest::counters().connects, 0u);
    Io ok = connect(h, 0, a);
    EXPECT_EQ(ok.bytes, 5u);
    EXPECT_EQ(kaeltest::counters().connects, 1u);
    api().CloseHandle(h);
}

TEST_F(DriverTest, WriteAboveMaxLengthFailsAndExactLengthIsDelivered) {
    kaeltest::patchSim(R"({"driver": {"clients": [{"row": 20, "maxMessageLength": 8}]}})");
    HANDLE h = open();
    uint8_t a[5];
    ASSERT_TRUE(connect(h, 20, a).result);
    // One byte above the limit of 8 is refused when the write is issued.
    EXPECT_EQ(write(h, std::vector<uint8_t>(9, 1)).issueError, ERROR_INVALID_PARAMETER);
    Io w = write(h, std::vector<uint8_t>(8, 1));
    EXPECT_TRUE(w.result);
    EXPECT_EQ(w.bytes, 8u);
    EXPECT_EQ(kaeltest::counters().messagesPerRow[20], 1u);   // the refused write is not a message
    api().CloseHandle(h);
}

// The fault layer works on whatever the client handler answers: each case compares the reply
// with the healthy one.
enum class Expect { Same, Longer10, Shorter2, Empty, Result137, Fails };
// The fault is a JSON object placed as it stands into the messageFaults array. The field readError
// is looked at only when Fails is expected.
struct MessageFaultCase {
    const char* fault;
    Expect expect;
    DWORD readError;
};

void PrintTo(const MessageFaultCase& c, std::ostream* os) { *os << c.fault; }

class MessageFaultTest : public DriverTest, public ::testing::WithParamInterface<MessageFaultCase> {
protected:
    // Uses a fresh handle per exchange, so the healthy run leaves no connection behind for the
    // faulty one. It checks with EXPECT because ASSERT needs a function returning void. A failed
    // read gives an empty vector, so readIo is needed to tell it from an empty reply.
    std::vector<uint8_t> exchange(Io* readIo) {
        HANDLE h = open();
        uint8_t a[5];
        EXPECT_TRUE(connect(h, 5, a).result);
        // The first two bytes, FF 02, read as a little-endian number are the key 0x02FF that the
        // fault cases and counters use.
        EXPECT_TRUE(write(h, {0xFF, 0x02, 0, 0}).result);
        std::vector<uint8_t> reply(256, 0xEE);
        *readIo = read(h, &reply);
        reply.resize(readIo->result ? readIo->bytes : 0);
        api().CloseHandle(h);
        return reply;
    }
};

TEST_P(MessageFaultTest, ShapesTheHealthyReply) {
    const MessageFaultCase& c = GetParam();
    Io io;
    const std::vector<uint8_t> healthy = exchange(&io);
    ASSERT_TRUE(io.result);
    // Patched only after the healthy exchange, which has to run without the fault to serve as the
    // reference.
    kaeltest::patchSim(std::string(R"({"driver": {"messageFaults": [)") + c.fault + "]}}");
    const std::vector<uint8_t> got = exchange(&io);
    switch (c.expect) {
    case Expect::Same: EXPECT_EQ(got, healthy); break;
    case Expect::Longer10: EXPECT_EQ(got.size(), healthy.size() + 10); break;
    // Sizes are unsigned, so subtracting 2 from a shorter reply would wrap around to a huge
    // number.
    case Expect::Shorter2: EXPECT_EQ(got.size(), healthy.size() > 2 ? healthy.size() - 2 : 0); break;
    case Expect::Empty: EXPECT_TRUE(io.result); EXPECT_TRUE(got.empty()); break;
    case Expect::Result137:
        ASSERT_GE(got.size(), 4u);
        EXPECT_EQ(got[3], 137);
        // The result sits in byte 3, so a healthy reply of fewer than 4 bytes is expected to grow
        // to 4. A longer one keeps its length.
        EXPECT_EQ(got.size(), std::max<size_t>(healthy.size(), 4));
        break;
    case Expect::Fails:
        EXPECT_FALSE(io.result);
        // A failure may surface when the read is issued or when it completes. This picks the error
        // from the stage that actually failed.
        EXPECT_EQ(io.issued || io.issueError == ERROR_IO_PENDING ? io.resultError : io.issueError, c.readError);
        break;
    }
    EXPECT_EQ(kaeltest::counters().pendingOperations, 0u);
}

// Error 31 is ERROR_GEN_FAILURE. The readTimeout case ends in ERROR_OPERATION_ABORTED instead,
// because the helper cancels the read once its wait has expired.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageFaultTest,
    ::testing::Values(
        MessageFaultCase{R"({"row": 5, "key": "0x02FF", "kind": "result", "result": 137})", Expect::Result137, 0},
        MessageFaultCase{R"({"kind": "long", "bytes": 10})", Expect::Longer10, 0},
        MessageFaultCase{R"({"kind": "short", "bytes": 2})", Expect::Shorter2, 0},
        MessageFaultCase{R"({"kind": "noReply"})", Expect::Empty, 0},
        MessageFaultCase{R"({"kind": "readFail", "error": 31})", Expect::Fails, ERROR_GEN_FAILURE},
        MessageFaultCase{R"({"kind": "readTimeout"})", Expect::Fails, ERROR_OPERATION_ABORTED},
        // A fault for another row or header leaves the message alone.
        MessageFaultCase{R"({"row": 6, "kind": "long", "bytes": 10})", Expect::Same, 0},
        MessageFaultCase{R"({"key": "0x0AFF", "kind": "long", "bytes": 10})", Expect::Same, 0}));

TEST_F(DriverTest, MessageFaultSkipAndCount) {
    // Skip 1 spares the first message, count 1 hits the second, and the third is healthy again.
    kaeltest::patchSim(R"({"driver": {"messageFaults": [{"kind": "long", "bytes": 3, "skip": 1, "count": 1}]}})");
    HANDLE h = open();
    uint8_t a[5];
    ASSERT_TRUE(connect(h, 5, a).result);
    std::vector<DWORD> lengths;
    for (int i = 0; i < 3; ++i) {
        write(h, {0xFF, 0x02, 0, 0});
        std::vector<uint8_t> reply(256);
        lengths.push_back(read(h, &reply).bytes);
    }
    EXPECT_EQ(lengths[1], lengths[0] + 3);
    EXPECT_EQ(lengths[2], lengths[0]);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((kaeltest::counters().messagesPerKey[{5, 0x02FF}]), 3u);
    api().CloseHandle(h);
}

TEST_F(DriverTest, WriteTimeoutAdvancesTheClockAndCancelCompletesWithAborted) {
    kaeltest::patchSim(R"({"driver": {"messageFaults": [{"kind": "writeTimeout"}]}})");
    HANDLE h = open();
    uint8_t a[5];
    ASSERT_TRUE(connect(h, 5, a).result);
    const uint64_t before = kaeltest::virtualMs();
    Io w = write(h, {0xFF, 0x02, 0, 0}, 10000);
    EXPECT_EQ(w.wait, WAIT_TIMEOUT);
    // The aborted status comes from the helper's own cancel, not from the driver giving up by
    // itself.
    EXPECT_EQ(w.resultError, ERROR_OPERATION_ABORTED);
    EXPECT_EQ(kaeltest::virtualMs() - before, 10000u);
    EXPECT_EQ(kaeltest::counters().cancels, 1u);
    EXPECT_EQ(kaeltest::counters().pendingOperations, 0u);
    // Nothing reached the client, so there is nothing to read: the read times out too.
    std::vector<uint8_t> reply(16);
    EXPECT_EQ(read(h, &reply, 500).wait, WAIT_TIMEOUT);
    api().CloseHandle(h);
}

TEST_F(DriverTest, CancelWithNothingPendingIsNotFound) {
    HANDLE h = open();
    OVERLAPPED ov{};
    // This OVERLAPPED was never used to start an operation, so there is nothing that the call
    // could match.
    EXPECT_FALSE(api().CancelIoEx(h, &ov));
    EXPECT_EQ(api().GetLastError(), ERROR_NOT_FOUND);
    api().CloseHandle(h);
}

TEST_F(DriverTest, InfiniteWaitOnANeverCompletingReadIsReportedNotHung) {
    HANDLE h = open();
    uint8_t a[5];
    ASSERT_TRUE(connect(h, 5, a).result);
    std::vector<uint8_t> reply(16);
    // Nothing was written, so no event can ever complete this read and the virtual clock has no
    // time to jump to. The wait comes back as WAIT_FAILED and is counted as a deadlock. The helper
    // then cancels the read as it would after a timeout.
    Io r = read(h, &reply, INFINITE);
    EXPECT_EQ(r.wait, WAIT_FAILED);
    EXPECT_EQ(kaeltest::counters().deadlocks, 1u);
    EXPECT_EQ(kaeltest::counters().lastWaitMs, INFINITE);
    api().CloseHandle(h);
}

TEST_F(DriverTest, DelayedCompletionWithinAndBeyondTheTimeout) {
    // One entry is used per version request. Against the helper's 10000 ms timeout, the 3000 ms
    // delay completes and moves the clock by 3000. The 15000 ms delay is cut off, so the clock
    // moves by 10000 only.
    kaeltest::patchSim(R"({"driver": {"versionFaults": [{"kind": "ok", "delayMs": 3000}, {"kind": "ok", "delayMs": 15000}]}})");
    HANDLE h = open();
    uint16_t v[4] = {};
    uint64_t t0 = kaeltest::virtualMs();
    Io fast = ioctl(h, IOCTL_KAELI_DRIVER_VERSION, nullptr, 0, v, 8);
    EXPECT_EQ(fast.wait, WAIT_OBJECT_0);
    EXPECT_EQ(kaeltest::virtualMs() - t0, 3000u);
    EXPECT_EQ(v[0], 2406);
    t0 = kaeltest::virtualMs();
    Io slow = ioctl(h, IOCTL_KAELI_DRIVER_VERSION, nullptr, 0, v, 8);
    EXPECT_EQ(slow.wait, WAIT_TIMEOUT);
    EXPECT_EQ(slow.resultError, ERROR_OPERATION_ABORTED);
    EXPECT_EQ(kaeltest::virtualMs() - t0, 10000u);
    api().CloseHandle(h);
}

TEST_F(DriverTest, RegisterScriptReportsInitialisationAfterReadsAndFaultsConsumeNoValue) {
    // Values and faults are two separate sequences. Reads 1 and 2 use the two 0x90000055 values,
    // the second one cut short. Read 3 fails and uses none, so read 4 still finds 0x90000255. The
    // array position is the register index, and the plain zeros fill 1 to 4.
    kaeltest::patchSim(R"({"driver": {"registers": [
        {"values": ["0x90000055", "0x90000055", "0x90000255"], "faults": ["ok", "short", "fail", "ok"]},
        0, 0, 0, 0, {"values": [7]}]}})");
    HANDLE h = open();
    Io io;
    EXPECT_EQ(readRegister(h, 0, &io), 0x90000055u);
    EXPECT_EQ(io.bytes, 4u);
    readRegister(h, 0, &io);
    EXPECT_EQ(io.bytes, 2u);   // a short answer still used a value
    readRegister(h, 0, &io);
    EXPECT_EQ(io.issueError, ERROR_GEN_FAILURE);
    EXPECT_EQ(readRegister(h, 0), 0x90000255u);
    EXPECT_EQ(readRegister(h, 0), 0x90000255u);   // the last value repeats
    EXPECT_EQ(readRegister(h, 5), 7u);
    // Six registers exist, so index 6 is the first one out of range.
    readRegister(h, 6, &io);
    EXPECT_EQ(io.issueError, ERROR_INVALID_PARAMETER);
    // The failed read is counted too: four reads up to 0x90000255 and one repeat.
    EXPECT_EQ(kaeltest::counters().registerReadsPerIndex[0], 5u);
    api().CloseHandle(h);
}

TEST_F(DriverTest, ImmediateCompletionReturnsTrueAtOnce) {
    kaeltest::patchSim(R"({"driver": {"completion": "immediate", "trc": 42}})");
    HANDLE h = open();
    uint32_t v = 0;
    HANDLE e = api().CreateEventA(nullptr, FALSE_, FALSE_, nullptr);
    OVERLAPPED ov{};
    ov.hEvent = e;
    DWORD n = 0;
    EXPECT_TRUE(api().DeviceIoControl(h, IOCTL_KAELI_READ_TRC, nullptr, 0, &v, 4, &n, &ov));
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(v, 42u);
    // The event is signalled even though the call already returned TRUE_, so code that always
    // waits works in this mode as well. A timeout of 0 shows that no time has to pass.
    EXPECT_EQ(api().WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(api().GetOverlappedResult(h, &ov, &n, TRUE_));
    api().CloseHandle(e);
    api().CloseHandle(h);
}

TEST_F(DriverTest, InterfaceOpenFailuresAndInjectedEventFailure) {
    // The first create succeeds, the second fails and the third succeeds again.
    kaeltest::patchSim(R"({"failures": {"CreateEventA": {"skip": 1, "count": 1}}})");
    EXPECT_NE(api().CreateEventA(nullptr, FALSE_, FALSE_, nullptr), nullptr);
    EXPECT_EQ(api().CreateEventA(nullptr, FALSE_, FALSE_, nullptr), nullptr);
    EXPECT_EQ(api().GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    HANDLE e = api().CreateEventA(nullptr, FALSE_, FALSE_, nullptr);
    EXPECT_NE(e, nullptr);
    // Only the two successful creates count as live.
    EXPECT_EQ(kaeltest::counters().liveEvents, 2u);

    // Starts from the loaded interface entries so that only the two open-related fields differ.
    // The interface is still listed, which the checks inside open() rely on, and just CreateFileW
    // fails.
    auto ifs = os::sim::loadedProfile()["devices"]["interfaces"];
    ifs[0]["openable"] = false;
    // 5 is the numeric value of ERROR_ACCESS_DENIED.
    ifs[0]["openError"] = 5;
    kaeltest::patchSim(os::sim::Json{{"devices", {{"interfaces", ifs}}}}.dump());
    EXPECT_EQ(open(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(api().GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
