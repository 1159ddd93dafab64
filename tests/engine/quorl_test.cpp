/*
 * Drives the quorl calls against a simulated driver and checks statuses, reply buffers, retries
 * and clean-up. A fixture's profile() supplies JSON that describes the driver's client rows and
 * scripted faults; the test then calls the API and reads the effects back through counters() and a
 * virtual clock. quorl_transact covers a whole exchange in one call, while quorl_connectClient,
 * quorl_sendReceive and quorl_disconnect let a test hold one connection across several exchanges.
 * Length arguments go in as the buffer's capacity and come back as the reply's length, so tests
 * set them again before reuse.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/quorl.h"
#include "foundation/memutils.h"
#include "os/kaeli.h"
#include "tests/engine/engine_sim.h"

namespace {

using enginetest::EngineSimTest;
using kaeltest::counters;

constexpr uint8_t kFwVersionRequest[4] = {0xFF, 0x02, 0x00, 0x00};

// Sends the HCI firmware version request on a fresh connection.
StatusCode transactVersion(uint8_t* reply, uint64_t* length, uint64_t minimum = 4) {
    // The minimum is the shortest reply accepted as success; the default of 4 makes an empty reply
    // an error, and a test passes 0 to allow one.
    return quorl_transact(QUORL_CLIENT_HCI, kFwVersionRequest, sizeof(kFwVersionRequest), reply,
                          length, minimum, QUORL_TIMEOUT_MS);
}

class QuorlTest : public EngineSimTest {};

TEST_F(QuorlTest, InvalidClientsNeverTouchTheDevice) {
    // These numbers must be refused with 3 before any device is opened, which the two zero
    // counters at the end confirm.
    for (QuorlClient client : {21u, 26u, 0xFFFFFFFFu}) {
        uint8_t reply[8] = {};
        uint64_t length = sizeof(reply);
        EXPECT_EQ(quorl_transact(client, kFwVersionRequest, 4, reply, &length, 0, 1000), 3u);
        QuorlConnection connection = {};
        EXPECT_EQ(quorl_connectClient(client, &connection), 3u);
        EXPECT_EQ(connection.connected, 0u);
    }
    EXPECT_EQ(counters().deviceOpens, 0u);
    EXPECT_EQ(counters().connectAttempts, 0u);
}

TEST_F(QuorlTest, ClientNumbersReachTheirRows) {
    // A client number is not a row index: 22 lands on row 5, 24 on row 10 and 25 on row 1, while
    // 0, 19 and 20 happen to match their rows.
    const struct {
        QuorlClient client;
        int row;
    } cases[] = {{22, 5}, {24, 10}, {25, 1}, {0, 0}, {19, 19}, {20, 20}};
    for (const auto& c : cases) {
        // Counts build up across the loop, so each case compares against a value taken just before
        // its own connect.
        uint64_t before = connects(c.row);
        QuorlConnection connection = {};
        ASSERT_EQ(quorl_connectClient(c.client, &connection), 0u) << c.client;
        EXPECT_EQ(connection.connected, 1u);
        EXPECT_EQ(connection.maxMessageLength, 4096u);
        EXPECT_TRUE(connection.clientGuid == ClientGuidTable[c.row]) << c.client;
        EXPECT_EQ(connects(c.row), before + 1) << c.client;
        EXPECT_EQ(quorl_disconnect(&connection), 0u);
        EXPECT_EQ(connection.connected, 0u);
        EXPECT_EQ(connection.device, nullptr);
    }
    expectNothingLeft();
}

// One scripted answer of row 5 and the row the client should end on. row5Connects stays 1 when row
// 5 was connected first and then given up for row 6; it is 0 when row 5 refused the connection.
struct McaCase {
    const char* name;
    const char* rows;  // driver client rows 5 and 6
    int row;           // row the connection ends on
    uint64_t row5Connects;
};

// Found by GoogleTest through argument-dependent lookup, so failures print the case name instead
// of the raw bytes of the struct.
void PrintTo(const McaCase& c, std::ostream* os) { *os << c.name; }

class QuorlMcaTest : public EngineSimTest, public ::testing::WithParamInterface<McaCase> {
protected:
    std::string profile() const override {
        return std::string(R"({"driver": {"clients": )") + GetParam().rows + "}}";
    }
};

// Row 5 is tried first. Protocol version 1 keeps it; version 2 drops it and connects row 6; a
// refused row 5 also leads to row 6. The single open handle proves that the version 2 path closes
// its first connection before returning.
TEST_P(QuorlMcaTest, ProtocolVersionPicksTheRow) {
    QuorlConnection connection = {};
    ASSERT_EQ(quorl_connectClient(QUORL_CLIENT_MCA, &connection), 0u);
    EXPECT_TRUE(connection.clientGuid == ClientGuidTable[GetParam().row]);
    EXPECT_EQ(connects(5), GetParam().row5Connects);
    EXPECT_EQ(connects(6), GetParam().row == 6 ? 1u : 0u);
    // Only the final connection is held.
    EXPECT_EQ(counters().openHandles, 1u);
    quorl_disconnect(&connection);
    expectNothingLeft();
}

// The last argument turns each case name into part of the test name, so the names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, QuorlMcaTest,
    ::testing::Values(
        McaCase{"Version1", R"([{"row": 5, "protocolVersion": 1}, {"row": 6}])", 5, 1},
        McaCase{"Version2", R"([{"row": 5, "protocolVersion": 2}, {"row": 6}])", 6, 1},
        McaCase{"Row5Fails", R"([{"row": 5, "connectable": false}, {"row": 6}])", 6, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class QuorlConnectRetryTest : public EngineSimTest {
protected:
    std::string profile() const override {
        // One short answer per attempt: three entries are just enough to exhaust a connect that
        // tries three times.
        return R"({"driver": {"clients": [{"row": 5, "connectFaults": [
            {"kind": "bytes", "bytes": 4}, {"kind": "bytes", "bytes": 4},
            {"kind": "bytes", "bytes": 4}]}]}})";
    }
};

TEST_F(QuorlConnectRetryTest, ThreeShortAnswersGive23AfterThreePauses) {
    uint64_t start = kaeltest::virtualMs();
    QuorlConnection connection = {};
    EXPECT_EQ(quorl_connectClient(QUORL_CLIENT_HCI, &connection), 23u);
    // The total of 6000 ms over three attempts fits a 2000 ms pause after each one, the last
    // included. Time is virtual, so the test itself does not wait.
    EXPECT_EQ(kaeltest::virtualMs() - start, 6000u);
    EXPECT_EQ(counters().connectAttempts, 3u);
    EXPECT_EQ(connection.connected, 0u);
    EXPECT_EQ(connection.device, nullptr);
    expectNothingLeft();
    // Disconnecting a record whose connect failed succeeds, so callers can clean up without
    // checking first.
    EXPECT_EQ(quorl_disconnect(&connection), 0u);
    // The script is used up: the next connect succeeds at once.
    EXPECT_EQ(quorl_connectClient(QUORL_CLIENT_HCI, &connection), 0u);
    quorl_disconnect(&connection);
    expectNothingLeft();
}

class QuorlLengthTest : public EngineSimTest {
protected:
    std::string profile() const override {
        return R"({"driver": {"clients": [{"row": 5, "maxMessageLength": 16}]}})";
    }
};

// The limit is inclusive: 16 bytes go out, and 17 give 35. The message count staying at 1 shows
// that the long request was refused before being written, not cut to fit.
TEST_F(QuorlLengthTest, RequestUpToTheMaximumLengthIsWritten) {
    uint8_t request[17] = {0xFF, 0x02};
    uint8_t reply[64] = {};
    uint64_t length = sizeof(reply);
    EXPECT_EQ(quorl_transact(QUORL_CLIENT_HCI, request, 16, reply, &length, 0, 1000), 0u);
    EXPECT_EQ(messages(5), 1u);
    length = sizeof(reply);
    EXPECT_EQ(quorl_transact(QUORL_CLIENT_HCI, request, 17, reply, &length, 0, 1000), 35u);
    EXPECT_EQ(messages(5), 1u);
    expectNothingLeft();
}

class QuorlReplyFaultTest : public EngineSimTest {
protected:
    void fault(const std::string& json) {
        // Patches the simulator while it runs, so a test can add faults after set-up and change
        // them between exchanges.
        ASSERT_TRUE(kaeltest::patchSim(R"({"driver": {"messageFaults": [)" + json + "]}}"));
    }
};

TEST_F(QuorlReplyFaultTest, EmptyReplyAgainstTheMinimum) {
    fault(R"({"row": 5, "kind": "noReply"})");
    uint8_t reply[8];
    // Filling with 0xAA tells bytes the call cleared from bytes it never touched.
    std::memset(reply, 0xAA, sizeof(reply));
    uint64_t length = sizeof(reply);
    EXPECT_EQ(transactVersion(reply, &length, 0), 0u);
    EXPECT_EQ(length, 0u);
    for (uint8_t b : reply) EXPECT_EQ(b, 0);

    std::memset(reply, 0xAA, sizeof(reply));
    length = sizeof(reply);
    // The fault has no count and still holds for this second call. With a minimum of 4 the empty
    // reply becomes 240, yet the length is still set to 0 and the buffer cleared, just as on
    // success.
    EXPECT_EQ(transactVersion(reply, &length, 4), 240u);
    EXPECT_EQ(length, 0u);
    for (uint8_t b : reply) EXPECT_EQ(b, 0);
    expectNothingLeft();
}

TEST_F(QuorlReplyFaultTest, ShortReplyIsZeroFilledBeyondItsLength) {
    fault(R"({"row": 5, "kind": "short", "bytes": 22})");  // 28 - 22
    uint8_t reply[28];
    std::memset(reply, 0xAA, sizeof(reply));
    uint64_t length = sizeof(reply);
    EXPECT_EQ(transactVersion(reply, &length, 4), 0u);
    // The 6 bytes received clear the minimum of 4, so the call succeeds; bytes 6 to 27 are
    // overwritten with zeros so no stale content passes for reply data.
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(reply[0], 0xFF);
    for (size_t i = 6; i < sizeof(reply); ++i) EXPECT_EQ(reply[i], 0) << i;
}

TEST_F(QuorlReplyFaultTest, ReplyLongerThanTheCapacityLeavesTheCallerUntouched) {
    // The version reply is 28 bytes.
    uint8_t reply[27];
    std::memset(reply, 0xAA, sizeof(reply));
    uint64_t length = sizeof(reply);
    // A capacity of 27 is one byte short, which gives 35. Unlike a reply below the minimum, this
    // failure changes neither the length nor the buffer.
    EXPECT_EQ(transactVersion(reply, &length), 35u);
    EXPECT_EQ(length, sizeof(reply));
    for (uint8_t b : reply) EXPECT_EQ(b, 0xAA);
    expectNothingLeft();
}

// A failure on the write side gives 23 and one on the read side gives 33, whether the transfer
// timed out or failed outright.
TEST_F(QuorlReplyFaultTest, TimeOutsCancelAndLeaveNothingPending) {
    const struct {
        const char* kind;
        StatusCode status;
    } cases[] = {{"writeTimeout", 23}, {"readTimeout", 33}, {"writeFail", 23}, {"readFail", 33}};
    for (const auto& c : cases) {
        // A count of 1 lets the fault expire with its own case, so it cannot leak into the next
        // round.
        fault(std::string(R"({"row": 5, "count": 1, "kind": ")") + c.kind + "\"}");
        uint64_t cancels = counters().cancels;
        uint64_t start = kaeltest::virtualMs();
        uint8_t reply[28] = {};
        uint64_t length = sizeof(reply);
        EXPECT_EQ(transactVersion(reply, &length), c.status) << c.kind;
        EXPECT_EQ(length, sizeof(reply)) << c.kind;
        // Only a timed-out transfer is still pending and has to be cancelled. The elapsed time is
        // checked as a lower bound, since the exchange may take longer than the one wait.
        if (std::string(c.kind).find("Timeout") != std::string::npos) {
            EXPECT_EQ(counters().cancels, cancels + 1) << c.kind;
            EXPECT_GE(kaeltest::virtualMs() - start, QUORL_TIMEOUT_MS) << c.kind;
        }
        expectNothingLeft();
    }
}

TEST_F(QuorlTest, TimeoutZeroWaitsWithoutLimit) {
    uint8_t reply[28] = {};
    for (uint32_t timeout : {0u, 1234u}) {
        uint64_t length = sizeof(reply);
        ASSERT_EQ(quorl_transact(QUORL_CLIENT_HCI, kFwVersionRequest, 4, reply, &length, 4,
                                 timeout),
                  0u);
        // Zero is translated to an infinite wait rather than an immediate time-out; other values,
        // such as 1234, reach the wait unchanged.
        EXPECT_EQ(counters().lastWaitMs, timeout == 0 ? os::INFINITE : timeout);
    }
}

TEST_F(QuorlTest, KeptConnectionStaysConnectedAfterAFailure) {
    QuorlConnection connection = {};
    ASSERT_EQ(quorl_connectClient(QUORL_CLIENT_HCI, &connection), 0u);
    void* buffer = nullptr;
    uint64_t size = 0;
    // The buffer is sized to the connection's maximum message length and belongs to the caller,
    // who releases it with memutils_free below.
    ASSERT_EQ(quorl_allocMessageBuffer(&connection, &buffer, &size), 0u);
    EXPECT_EQ(size, 4096u);
    uint8_t small[8] = {};
    uint64_t length = sizeof(small);
    // The 28-byte reply does not fit in 8 bytes. Only this exchange fails; the connection stays
    // usable, and the later connect count of 1 shows that no reconnect took place.
    EXPECT_EQ(quorl_sendReceive(&connection, kFwVersionRequest, 4, small, &length, 1000), 35u);
    EXPECT_EQ(connection.connected, 1u);
    length = size;
    EXPECT_EQ(quorl_sendReceive(&connection, kFwVersionRequest, 4, buffer, &length, 1000), 0u);
    EXPECT_EQ(length, 28u);
    uint64_t max = 0;
    EXPECT_EQ(quorl_getMaxMessageLength(&connection, &max), 0u);
    EXPECT_EQ(max, 4096u);
    EXPECT_EQ(counters().connects, 1u);
    quorl_disconnect(&connection);
    memutils_free(buffer);
    // Once disconnected, the record is refused with 3 by both calls, so its old maximum length can
    // no longer be read.
    EXPECT_EQ(quorl_sendReceive(&connection, kFwVersionRequest, 4, small, &length, 1000), 3u);
    EXPECT_EQ(quorl_getMaxMessageLength(&connection, &max), 3u);
    expectNothingLeft();
}

TEST_F(QuorlTest, MissingArgumentsAndZeroedRecords) {
    uint8_t reply[8] = {};
    uint64_t length = sizeof(reply);
    uint64_t zero = 0;
    EXPECT_EQ(quorl_transact(22, nullptr, 4, reply, &length, 0, 0), 3u);
    EXPECT_EQ(quorl_transact(22, kFwVersionRequest, 0, reply, &length, 0, 0), 3u);
    EXPECT_EQ(quorl_transact(22, kFwVersionRequest, 4, nullptr, &length, 0, 0), 3u);
    EXPECT_EQ(quorl_transact(22, kFwVersionRequest, 4, reply, nullptr, 0, 0), 3u);
    // A capacity of zero is treated like a missing buffer, even though the pointers are valid.
    EXPECT_EQ(quorl_transact(22, kFwVersionRequest, 4, reply, &zero, 0, 0), 3u);
    EXPECT_EQ(quorl_disconnect(nullptr), 3u);
    // An all-zero record counts as not connected, so disconnecting it succeeds without opening a
    // device, while a null record is an error.
    QuorlConnection connection = {};
    EXPECT_EQ(quorl_disconnect(&connection), 0u);
    EXPECT_EQ(connection.connected, 0u);
    EXPECT_EQ(counters().deviceOpens, 0u);
}

class QuorlNoDeviceTest : public EngineSimTest {
protected:
    std::string profile() const override {
        // The client rows are kept and only the interface list is empty, so the failure comes from
        // finding no device rather than from a missing client.
        return std::string("{") + enginetest::kDriverRows + R"(, "devices": {"interfaces": []}})";
    }
};

TEST_F(QuorlNoDeviceTest, MissingInterfaceIs20) {
    uint8_t reply[28] = {};
    uint64_t length = sizeof(reply);
    EXPECT_EQ(transactVersion(reply, &length), 20u);
    uint32_t value = 0;
    EXPECT_EQ(quorl_readFwStatusRegister(1, &value), 20u);
    EXPECT_EQ(quorl_readTrcRegister(&value), 20u);
    // Three attempts, but no pause after a failed open.
    EXPECT_EQ(counters().sleptMs, 0u);
    EXPECT_EQ(counters().heapBlocks, 0u);
}

class QuorlRegisterTest : public EngineSimTest {
protected:
    std::string profile() const override {
        // Register n is entry n - 1 in this list. The second entry answers its first three reads
        // with 2 bytes, too few for a 32-bit value.
        return R"({"driver": {"clients": [{"row": 5}], "trc": "0x00000015", "registers": [
                   "0x90000255", {"values": ["0x11"], "faults": [
                       {"kind": "bytes", "bytes": 2}, {"kind": "bytes", "bytes": 2},
                       {"kind": "bytes", "bytes": 2}]}, 3, 4, 5, "0x40000000"]}})";
    }
};

TEST_F(QuorlRegisterTest, RegisterNumbersAndAnswerLengths) {
    uint32_t value = 0;
    // Valid numbers run from 1 to 6. Bad numbers and a null result are rejected before the device
    // is opened.
    EXPECT_EQ(quorl_readFwStatusRegister(0, &value), 3u);
    EXPECT_EQ(quorl_readFwStatusRegister(7, &value), 3u);
    EXPECT_EQ(quorl_readFwStatusRegister(1, nullptr), 3u);
    EXPECT_EQ(counters().deviceOpens, 0u);

    EXPECT_EQ(quorl_readFwStatusRegister(1, &value), 0u);
    EXPECT_EQ(value, 0x90000255u);
    EXPECT_EQ(quorl_readFwStatusRegister(6, &value), 0u);
    EXPECT_EQ(value, 0x40000000u);
    EXPECT_EQ(counters().registerReadsPerIndex[5], 1u);

    uint64_t start = kaeltest::virtualMs();
    // Register 2 uses up its three short answers at index 1, with the same 6000 ms of pauses and
    // the same status 23 as a connect that keeps getting short answers.
    EXPECT_EQ(quorl_readFwStatusRegister(2, &value), 23u);
    EXPECT_EQ(kaeltest::virtualMs() - start, 6000u);
    EXPECT_EQ(counters().registerReadsPerIndex[1], 3u);
    expectNothingLeft();

    EXPECT_EQ(quorl_readTrcRegister(&value), 0u);
    EXPECT_EQ(value, 0x15u);
    EXPECT_EQ(quorl_readTrcRegister(nullptr), 3u);
    expectNothingLeft();
}

TEST_F(QuorlTest, DriverVersionIsReadByTheFirstConnect) {
    char text[32] = {};
    ASSERT_EQ(quorl_getDriverVersionString(text, sizeof(text)), 0u);
    // Before any connect the version reads as zeros and the call still succeeds, so a caller
    // cannot tell "not yet known" from the status.
    EXPECT_STREQ(text, "0.0.0.0");
    for (int i = 0; i < 2; ++i) {
        QuorlConnection connection = {};
        ASSERT_EQ(quorl_connectClient(QUORL_CLIENT_HCI, &connection), 0u);
        quorl_disconnect(&connection);
    }
    // Two connects cause one query: a version read successfully is kept and reused.
    EXPECT_EQ(counters().driverVersionQueries, 1u);
    ASSERT_EQ(quorl_getDriverVersionString(text, sizeof(text)), 0u);
    EXPECT_STREQ(text, "2406.5.5.0");
    EXPECT_EQ(quorl_getDriverVersionString(nullptr, 8), 3u);
}

class QuorlDriverVersionFaultTest : public EngineSimTest {
protected:
    std::string profile() const override {
        return R"({"driver": {"version": [1, 2, 3, 4], "clients": [{"row": 5}],
                   "versionFaults": ["fail", {"kind": "bytes", "bytes": 6}]}})";
    }
};

TEST_F(QuorlDriverVersionFaultTest, FailedOrPartialVersionIsAskedAgain) {
    char text[32] = {};
    for (const char* expected : {"0.0.0.0", "0.0.0.0", "1.2.3.4", "1.2.3.4"}) {
        QuorlConnection connection = {};
        ASSERT_EQ(quorl_connectClient(QUORL_CLIENT_HCI, &connection), 0u);
        quorl_disconnect(&connection);
        ASSERT_EQ(quorl_getDriverVersionString(text, sizeof(text)), 0u);
        EXPECT_STREQ(text, expected);
    }
    EXPECT_EQ(counters().driverVersionQueries, 3u);
}

}  // namespace
