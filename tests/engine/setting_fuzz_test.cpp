// Random, truncated and over-long file contents through every decoder and operation. Each
// buffer is exactly as long as its data, so a read past it is caught under the sanitizers.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/setting_sim.h"

using namespace settingtest;

namespace {

using Bytes = std::vector<uint8_t>;
using Decoder = StatusCode (*)(SettingDefinition*, uint8_t*, uint64_t, uint32_t, void*, uint64_t);

// The tests mostly check that nothing reads out of bounds or crashes, so statuses from random
// contents are ignored. The helpers all draw from one generator with a fixed seed, which makes a
// failing run repeatable; adding, removing or reordering a draw changes every later round.
class SettingFuzz : public SettingSim {
protected:
    std::mt19937 random{20260115};

    // Gives 0 to n - 1, and 0 for n = 0, where the remainder would be a division by zero.
    uint64_t below(uint64_t n) { return n == 0 ? 0 : random() % n; }

    // A length near the file's own, a tiny one or a long one.
    uint64_t pickLength(const SettingDefinition& def) {
        // fileSize is in bits and is rounded up, so 12 bits make 2 bytes.
        const uint64_t fileBytes = (def.fileSize + 7) / 8;
        switch (below(5)) {
            case 0: return below(20);
            // Files of three bytes or fewer take the other branch, because subtracting up to 3
            // from them could wrap the unsigned length to a huge value.
            case 1: return fileBytes > 3 ? fileBytes - below(4) : below(4);
            case 2: return fileBytes + below(4);
            // The range reaches past the 1200 bytes of "GPIO", the size that does not fit a
            // SettingValue.
            case 3: return below(1400);
            default: return below(120);
        }
    }

    Bytes randomBytes(uint64_t n) {
        Bytes b(n);
        const bool sparse = below(3) == 0;  // mostly zero: small counts and terminators
        for (uint8_t& v : b) v = sparse ? (below(8) == 0 ? static_cast<uint8_t>(random()) : 0)
                                        : static_cast<uint8_t>(random());
        return b;
    }

    const SettingDefinition& pickDefinition() {
        // One draw covers both tables laid end to end. The result refers to the table entry
        // itself, so the caller has to copy it before handing it to a decoder that may change it.
        const uint64_t n = below(NvarDefinitionCount + FpfDefinitionCount);
        return n < NvarDefinitionCount ? NvarDefinitions[n]
                                       : FpfDefinitions[n - NvarDefinitionCount];
    }

    // One operation on data of exactly `length` heap bytes.
    void runOperation(SettingDefinition* def, const Bytes& content, uint32_t op, bool viaBuffer,
                      Decoder decoder) {
        // Between 0 and 69 bytes, so the expected length may be empty, shorter or longer than the
        // data.
        Bytes expectedBytes = randomBytes(below(70));
        static const char* const kTexts[] = {"Disabled", "Enabled", "", "0x1",
                                             "12345678-9abc-DEF0-1234-56789ABCDEF0", "zz"};
        std::string text = kTexts[below(6)];
        SettingValue value = {};
        void* out = &value;
        uint64_t outSize = sizeof value;
        // The meaning of out depends on the operation: expected bytes, the user's text or a
        // SettingValue to fill. Pointer and size must be switched together.
        if (op == SETTING_OP_COMPARE_BYTES) {
            // An empty vector may return a null pointer, so another address stands in for it, with
            // size 0.
            out = expectedBytes.empty() ? static_cast<void*>(&value) : expectedBytes.data();
            outSize = expectedBytes.size();
        } else if (op == SETTING_OP_COMPARE_TEXT) {
            out = text.data();
            // The size leaves out the terminator, and the empty text gives 0.
            outSize = text.size();
        } else if (op == SETTING_OP_PRINT) {
            outSize = 4;
        }
        if (viaBuffer) {
            Bytes buffer(8 + content.size());
            const uint32_t n = static_cast<uint32_t>(content.size());
            // The length goes into bytes 4 to 7, low byte first: 300 is stored as 2C 01 00 00.
            for (int i = 0; i < 4; ++i) buffer[4 + i] = static_cast<uint8_t>(n >> (8 * i));
            if (!content.empty()) std::memcpy(buffer.data() + 8, content.data(), content.size());
            nvar_decodeValue(def, op, buffer.data(), out, outSize);
        } else {
            // A heap block of exactly the data's length (one byte when empty).
            uint8_t* data = new uint8_t[content.empty() ? 1 : content.size()];
            // memcpy must not be given a null pointer even for zero bytes, and an empty vector may
            // hold one.
            if (!content.empty()) std::memcpy(data, content.data(), content.size());
            decoder(def, data, content.size(), op, out, outSize);
            delete[] data;
        }
        if (op == SETTING_OP_FORMAT) {
            // The text is always terminated inside its room.
            EXPECT_NE(nullptr, std::memchr(value.text, 0, sizeof value.text));
        }
    }
};

// Gives nvar_applyOperation the exact Decoder signature, so that it can stand in the table beside
// the real decoders.
StatusCode apply(SettingDefinition* def, uint8_t* data, uint64_t length, uint32_t op, void* out,
                 uint64_t outSize) {
    return nvar_applyOperation(def, data, length, op, out, outSize);
}

// Half of the rounds let nvar_decodeValue choose the decoder from the definition. The other half
// pair the definition with a random decoder, so each decoder also meets settings it was not meant
// for.
TEST_F(SettingFuzz, RandomContentsThroughEveryDecoderAndOperation) {
    const Decoder decoders[] = {nvar_decodeRedirection,      nvar_decodeOptInPolicy,
                                nvar_decodeCertEntry,        nvar_decodeCertActive,
                                nvar_decodeCertFriendlyName, nvar_decodeCertStream,
                                nvar_decodeGuid,             nvar_decodeGpio,
                                nvar_decodeServerAddress,    apply};
    constexpr int kRounds = 3000;
    for (int round = 0; round < kRounds; ++round) {
        // A copy, since decoding may alter the definition and the end of this test checks that the
        // tables did not change.
        SettingDefinition def = pickDefinition();
        Bytes content = randomBytes(pickLength(def));
        if (def.fileId == SETTING_RULES_FILE_ID && content.size() >= 12 && below(2) == 0) {
            // A record of the right rule, so the value behind it is reached.
            const uint32_t rule = def.offsetInFile / 12;
            // Records are 12 bytes long, so offset 336 belongs to rule 28, written as 1C 00 00 00.
            // Purely random bytes would hardly ever hit the right rule.
            for (int i = 0; i < 4; ++i) content[i] = static_cast<uint8_t>(rule >> (8 * i));
            content[7] = static_cast<uint8_t>(below(9));
        }
        const uint32_t op = static_cast<uint32_t>(below(4));
        if (below(2) == 0) {
            // No decoder is needed on this path; runOperation does not touch the pointer when
            // viaBuffer is true.
            runOperation(&def, content, op, true, nullptr);
        } else {
            const Decoder decoder = decoders[below(sizeof decoders / sizeof decoders[0])];
            runOperation(&def, content, op, false, decoder);
        }
        // Keeps the captured output from growing through all 3000 rounds.
        if (round % 200 == 0) clearOutput();
    }
    // The tables are untouched by whatever the copies went through.
    SettingDefinition gpio = defNamed("GPIO");
    EXPECT_EQ(9600u, gpio.valueWidth);
    EXPECT_EQ(static_cast<uint32_t>(SETTING_KIND_RAW), gpio.kind);
}

TEST_F(SettingFuzz, HexDumpAndGuidOfAnyLength) {
    for (int round = 0; round < 300; ++round) {
        // Lengths from 0 to 599 include the empty dump and rows that are only partly filled.
        const uint64_t n = below(600);
        uint8_t* data = new uint8_t[n == 0 ? 1 : n];
        for (uint64_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(random());
        nvar_printHexDump(data, n);
        delete[] data;
        clearOutput();
    }
    uint8_t id[SETTING_GUID_SIZE] = {};
    char text[SETTING_GUID_TEXT_SIZE];
    for (uint64_t size = 0; size <= SETTING_GUID_TEXT_SIZE; ++size) {
        // The array always has its full size and only the stated size varies. Each size too small
        // for the text and its terminator must give 3, and only the last one succeeds.
        const StatusCode s = nvar_formatGuid(id, text, size, 0);
        EXPECT_EQ(size < SETTING_GUID_TEXT_SIZE ? 3u : 0u, s);
    }
}

}  // namespace
