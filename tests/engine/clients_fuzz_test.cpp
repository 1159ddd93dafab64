// Random, short and long replies through the receive paths of the Gavrel, Bristel, Yarvel,
// Vestra and firmware-update clients and the ARB SVN commit: no fault, nothing left open.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/bristel.h"
#include "engine/caps.h"
#include "engine/fwupdate.h"
#include "engine/gavrel.h"
#include "engine/mca.h"
#include "engine/vestra.h"
#include "engine/yarvel.h"
#include "os/sim/sim.h"
#include "tests/engine/engine_sim.h"

namespace {

using Json = os::sim::Json;

// One client under test. The success code is written low byte first over statusWidth bytes at
// statusOffset, and row selects both the messages to fault and the random sequence.
struct Client {
    const char* name;
    int row;
    size_t replySize;      // the healthy reply's size, around which lengths are drawn
    size_t statusOffset;   // where a success code is planted in half of the replies
    size_t statusWidth;
    uint32_t successCode;
    void (*run)();         // every receive path of the client, once
};

// The runners ignore status codes, because a random reply may rightly succeed or fail; the test
// judges only what is left open afterwards.
void runGavrel() {
    uint32_t v = 0;
    uint8_t bytes[16] = {};
    gavrel_getIpv4Address(&v, 1);
    gavrel_getMacAddress(bytes, 0);
    gavrel_getProvisioningMode(&v);
    gavrel_getConfigState(&v);
    gavrel_getSystemUuid(bytes);
}

void runBristel() {
    BristelState state = {};
    bristel_getState(&state);
    bristel_resetState();
    static BristelRecord record;
    uint64_t received = 0;
    // Asked twice, so that a request following a success or a failure of the same call runs too.
    bristel_getRecord(&record, &received);
    bristel_getRecord(&record, &received);
}

void runYarvel() {
    static YarvelReply reply;
    uint64_t received = 0;
    for (uint8_t command : {YARVEL_CMD_STATE, YARVEL_CMD_OS_CONTROL, YARVEL_CMD_PLATFORM_ID})
        yarvel_query(command, &reply, &received);
    yarvel_setState(1, &reply);
    uint32_t v = 0;
    yarvel_isPlatIdAvailable(&v);
}

void runVestra() {
    vestra_resetState();
    VestraTokenStatus token = {};
    uint32_t v = 0;
    uint64_t received = 0;
    vestra_getTokenStatus(&token, &received);
    vestra_isTokenPresent(&v);
    uint8_t reply[VESTRA_QUERY13_REPLY_SIZE] = {};
    vestra_query13(reply);
}

void runFwUpdate() {
    uint8_t reply[FWUPDATE_TABLE_REPLY_SIZE] = {};
    fwupdate_getPartitionTable(reply);
    FwUpdatePartitionRecord records[FWUPDATE_MAX_RECORDS] = {};
    uint32_t count = 0;
    fwupdate_getPartitionList(records, FWUPDATE_MAX_RECORDS, &count);
    // Room for two records only: the planted counts go up to 23, so this call meets lists longer
    // than its array.
    fwupdate_getPartitionList(records, 2, &count);
    uint32_t a = 0, b = 0;
    fwupdate_getWcodConfigIds(&a, &b);
}

void runArbSvn() {
    mca_commitArbSvn();
    mca_checkArbSvnEntries();
    // The planted entry count runs from 0 to 15, so 12 to 15 exceed the room given here.
    ArbSvnEntry entries[11] = {};
    uint64_t count = 0;
    mca_getArbSvnEntries(entries, 11, &count, ARBSVN_ALL_USAGES);
}

// Vestra is the one client whose success code is not zero: a single byte of 1 at offset 1.
const Client kClients[] = {
    {"Gavrel", 0, 484, 12, 4, 0, runGavrel},
    {"Bristel", 20, 6284, 4, 4, 0, runBristel},
    {"Yarvel", 19, 3216, 4, 4, 0, runYarvel},
    {"Vestra", 10, 40, 1, 1, 1, runVestra},
    {"FwUpdate", 1, 1000, 4, 4, 0, runFwUpdate},
    {"ArbSvn", 5, 64, 3, 1, 0, runArbSvn},
};

// Found by GoogleTest through the type's namespace, so a failure shows the client's name instead
// of the bytes of the struct.
void PrintTo(const Client& c, std::ostream* os) { *os << c.name; }

class ClientFuzz : public enginetest::EngineSimTest,
                   public ::testing::WithParamInterface<Client> {};

TEST_P(ClientFuzz, RandomRepliesLeaveNothingOpen) {
    const Client& c = GetParam();
    ASSERT_EQ(caps_loadRules(), 0u);
    // The seed is fixed per client, so the round number in a failure message is enough to replay
    // it. Adding or removing a draw anywhere in the loop changes the replies that follow.
    std::mt19937 random(0x5EED + c.row);
    constexpr int kRounds = 600;
    for (int round = 0; round < kRounds; ++round) {
        // Lengths: empty, a few bytes, around the healthy size, and beyond it.
        const size_t limit = c.replySize + 64;
        size_t length = 0;
        switch (random() % 4) {
            case 0: length = random() % 16; break;
            case 1: length = random() % (limit + 1); break;
            // Up to seven bytes short of the healthy size: 33 to 40 for Vestra. The min keeps the
            // unsigned subtraction from wrapping should a reply size be below 8.
            case 2: length = c.replySize - std::min<size_t>(c.replySize, random() % 8); break;
            default: length = c.replySize + random() % 64; break;
        }
        std::vector<uint8_t> data(length);
        for (uint8_t& b : data) b = static_cast<uint8_t>(random());
        // Half of the replies carry the success code, so the paths after the status run too;
        // small counts make the record and entry loops run.
        if (random() % 2) {
            // The length check in the loop lets a short reply carry only part of the status, or
            // none of it.
            for (size_t i = 0; i < c.statusWidth && c.statusOffset + i < length; ++i)
                data[c.statusOffset + i] = static_cast<uint8_t>(c.successCode >> (8 * i));
            if (c.row == 1 && length >= 4) data[0] = 27, data[1] = data[2] = data[3] = 0;
            if (c.row == 1 && length >= 24 && random() % 2) data[20] = random() % 24, data[21] = data[22] = data[23] = 0;
            // The count is planted in only some of these replies, so the others keep a random,
            // mostly huge count behind a good status.
            if (c.row == 5 && length >= 8 && random() % 2) data[4] = random() % 16, data[5] = data[6] = data[7] = 0;
        }
        Json fault = {{"row", static_cast<uint32_t>(c.row)}, {"kind", "replace"}, {"data", data}};
        // In about one round in eight the reply is withheld altogether, so the client has to give
        // up on a request that was never answered.
        if (random() % 8 == 0) fault = {{"row", static_cast<uint32_t>(c.row)}, {"kind", "noReply"}};
        Json patch = {{"driver", {{"messageFaults", Json::array({fault})}}}};
        os::sim::ProfileError error;
        ASSERT_TRUE(os::sim::patchProfileJson(patch, &error)) << error.field << error.problem;
        c.run();
        // Checked after each round with ASSERT, so the test stops at the first round that leaves
        // something behind and the number printed is the round that caused it.
        ASSERT_EQ(kaeltest::counters().openHandles, 0u) << round;
        ASSERT_EQ(kaeltest::counters().pendingOperations, 0u) << round;
        ASSERT_EQ(kaeltest::counters().liveEvents, 0u) << round;
        ASSERT_EQ(kaeltest::counters().heapBlocks, 0u) << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Clients, ClientFuzz, ::testing::ValuesIn(kClients));

}  // namespace
