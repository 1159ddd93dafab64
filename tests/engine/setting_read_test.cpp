// The engine file read protocol against the simulated file service.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/setting_sim.h"

using namespace settingtest;
using os::sim::FileRequest;

namespace {

// The SPHY configuration file (136, raw data) serves as a plain file of any contents.
constexpr const char* kRawSetting = "SPHY Configuration";

// Neighbouring bytes differ and the sequence repeats only after 256 bytes, so a chunk copied to
// the wrong place, say 56 bytes off, shows up when contents are compared.
std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((i * 7 + 3) ^ 0x5A);
    return out;
}

// The MCA client's rows (5 carries MCA with protocol version 1) with this message length.
Json maxMessageLength(uint32_t length) {
    return {{"driver",
             {{"clients", Json::array({{{"row", 5}, {"maxMessageLength", length},
                                        {"protocolVersion", 1}},
                                       {{"row", 6}, {"maxMessageLength", length},
                                        {"protocolVersion", 2}}})}}}};
}

// Tests enter at two levels. readRaw() calls nvar_readFile and shows the bytes as they arrived,
// with one size request. format() goes through nvar_readValue, which makes its own connection,
// sends a second size request, checks whether the setting applies and decodes the data. The same
// fault can therefore give different statuses on the two paths.
class SettingRead : public SettingSim {
protected:
    // Reads the setting's file through nvar_readFile on a connection of the test's own.
    StatusCode readRaw(SettingDefinition* def, std::vector<uint8_t>* data, uint64_t capacity,
                       uint32_t source = SETTING_SOURCE_FILE) {
        QuorlConnection connection = {};
        StatusCode s = quorl_connectClient(QUORL_CLIENT_MCA, &connection);
        if (s != 0) return s;
        // The capacity includes the eight-byte header, so callers pass the length of the contents
        // plus 8. The zero fill makes the count below 0 if the read fails before it writes a
        // header.
        std::vector<uint8_t> buffer(capacity, 0);
        // Goes in as the room available and comes back as the number of data bytes.
        uint64_t size = capacity;
        s = nvar_readFile(def, &connection, buffer.data(), &size, source, 0, 0);
        // Closed before the status is looked at, so a failed read releases the connection as well.
        quorl_disconnect(&connection);
        const uint32_t count = buffer[4] | buffer[5] << 8 | buffer[6] << 16 | buffer[7] << 24;
        if (s == 0) {
            // The length is reported twice, through size and in the header, and both must agree
            // after a success.
            EXPECT_EQ(size, count);
        }
        // Copied after a failure too, so tests can look at what had arrived by then.
        data->assign(buffer.begin() + 8, buffer.begin() + 8 + count);
        return s;
    }

    StatusCode format(SettingDefinition* def, SettingValue* value,
                      uint32_t source = SETTING_SOURCE_FILE) {
        *value = {};
        // The read may narrow the definition it is given, so a test that reads again under other
        // conditions should fetch a fresh one first. The zero before the operation turns the
        // failure message off.
        return nvar_readValue(def, value, source, 0, SETTING_OP_FORMAT);
    }

    // Start offsets in the order sent. Setting a file starts the record anew, so the list covers
    // only the reads since then.
    static std::vector<uint32_t> offsets() {
        std::vector<uint32_t> out;
        for (const FileRequest& r : reads()) out.push_back(r.offset);
        return out;
    }
};

// A 64-byte message has 56 bytes left for data after its 8-byte header. The 300 bytes therefore
// take five full reads and a last one of 20 at offset 280.
TEST_F(SettingRead, FileLongerThanOneMessageIsReadInChunks) {
    SettingDefinition def = defNamed(kRawSetting);
    const std::vector<uint8_t> contents = pattern(300);
    useFile(def.virtualFileId, {{"data", hex(contents)}}, maxMessageLength(64));
    std::vector<uint8_t> data;
    EXPECT_EQ(0u, readRaw(&def, &data, 300 + 8));
    EXPECT_EQ(contents, data);
    EXPECT_EQ((std::vector<uint32_t>{0, 56, 112, 168, 224, 280}), offsets());
    std::vector<uint32_t> sizes;
    for (const FileRequest& r : reads()) sizes.push_back(r.size);
    EXPECT_EQ((std::vector<uint32_t>{300, 244, 188, 132, 76, 20}).size(), sizes.size());
    EXPECT_EQ(56u, sizes[0]);
    EXPECT_EQ(20u, sizes.back());
    EXPECT_EQ(1u, sizeRequests());
}

// Here the simulation's own message length applies: 4088 data bytes per read. Three full reads
// cover 12264 of the 12288 bytes, which leaves 24 for the fourth.
TEST_F(SettingRead, ChipsetInitFileInChunksOfTheMessageLength) {
    SettingDefinition def = defNamed("Chipset Init");
    SettingValue value;
    EXPECT_EQ(0u, format(&def, &value));
    EXPECT_EQ((std::vector<uint32_t>{0, 4088, 8176, 12264}), offsets());
    EXPECT_EQ(24u, reads().back().size);
    // Every read costs two size requests and one connection.
    EXPECT_EQ(2u, sizeRequests());
    EXPECT_EQ(1u, connects(5));
    expectNothingLeft();
}

// The source changes only the read requests: 0x04 for UEP, 0x08 for the fuse and none for the
// file. The size requests carry no flags whichever source is asked for.
TEST_F(SettingRead, RequestFlagsFollowTheSourceAndTheEncryptedForm) {
    SettingDefinition fuse = defNamed("FW TYPE");
    SettingValue value;
    EXPECT_EQ(0u, format(&fuse, &value, SETTING_SOURCE_UEP));
    EXPECT_EQ(0u, format(&fuse, &value, SETTING_SOURCE_FUSE));
    EXPECT_EQ(0u, format(&fuse, &value, SETTING_SOURCE_FILE));
    // An ASSERT, because the lines below index the list and must not run if a read is missing.
    ASSERT_EQ(3u, reads().size());
    EXPECT_EQ(0x04u, reads()[0].flags);
    EXPECT_EQ(0x08u, reads()[1].flags);
    EXPECT_EQ(0x00u, reads()[2].flags);
    for (const FileRequest& r : requests(os::sim::kFileCmdSize)) {
        EXPECT_EQ(0u, r.flags);
    }

    // The password setting asks for its encrypted form and stops at 32 bytes.
    SettingDefinition password = defNamed("KaelBxPassword");
    // These 32 bytes equal the start of the 64 plain ones, so it is the length and the request
    // flag that tell the two forms apart.
    std::vector<uint8_t> encrypted = pattern(32);
    useFile(password.virtualFileId,
                  {{"data", hex(pattern(64))}, {"encrypted", hex(encrypted)}});
    std::vector<uint8_t> data;
    EXPECT_EQ(0u, readRaw(&password, &data, 64 + 8));
    EXPECT_EQ(encrypted, data);
    ASSERT_EQ(1u, reads().size());
    EXPECT_EQ(0x01u, reads()[0].flags);
    // The request still asks for 64 bytes, the size reported for the file; the shorter reply ends
    // the read without an error.
    EXPECT_EQ(64u, reads()[0].size);
}

// Whether a setting applies is decided after one size request and before any read. The segment is
// 4 in 0x481 and 1 in 0x181, and the same redirection setting gives 310 on the first and 49 on the
// second.
TEST_F(SettingRead, SettingThatDoesNotApplyIsNeverRead) {
    struct Case {
        const char* what;
        const char* setting;
        uint32_t platformRule;  // rule 29: SKU segment in bits 8-11
        StatusCode status;
    };
    const Case cases[] = {
        {"corporate platform", "Redirection Privacy / Security Level", 0x481, 310},
        {"corporate-only setting elsewhere", "Redirection Privacy / Security Level", 0x181, 49},
        {"other setting elsewhere", "CPU Automotive Authorized Boot", 0x181, 310},
    };
    for (const Case& c : cases) {
        use({{"hci", {{"rules", {{"29", c.platformRule}}}}}});
        // Platform and capability results are remembered between calls, so both must be dropped or
        // a row would be judged by the rule of the row before it.
        platform_resetAttributes();
        caps_resetState();
        SettingDefinition def = defNamed(c.setting);
        SettingValue value;
        EXPECT_EQ(c.status, format(&def, &value)) << c.what;
        EXPECT_EQ(0u, reads().size()) << c.what;
        EXPECT_EQ(1u, sizeRequests()) << c.what;
        EXPECT_EQ("", output()) << c.what;
    }
}

// The setting belongs to rule 28, and 28 times 12 is 336. The whole 12-byte record is fetched,
// though only its 4-byte value reaches the caller.
TEST_F(SettingRead, RuleRecordIsFetchedAtTwelveTimesTheRuleId) {
    SettingDefinition def = defNamed("OEMSkuRule");
    SettingValue value;
    ASSERT_EQ(0u, format(&def, &value));
    ASSERT_EQ(1u, reads().size());
    EXPECT_EQ(336u, reads()[0].offset);
    EXPECT_EQ(12u, reads()[0].size);
    EXPECT_EQ(0x10090100u, reads()[0].virtualFileId);
    EXPECT_EQ(4u, value.byteCount);
}

// The size entry sets what the engine reports apart from what it delivers. Two bytes after a
// report of four give 240; two bytes after a report of two are accepted, even for a 32-bit
// setting.
TEST_F(SettingRead, ShortNumberIsAnErrorOnlyWhenTheEngineReportedMore) {
    SettingDefinition def = defNamed("MCTP Device Ports");  // 32 bits
    SettingValue value;
    useFile(def.virtualFileId, {{"data", "11 22"}, {"size", 4}});
    EXPECT_EQ(240u, format(&def, &value));
    useFile(def.virtualFileId, {{"data", "11 22"}, {"size", 2}});
    // Fetched again because the read before it may have narrowed the width in this copy.
    def = defNamed("MCTP Device Ports");
    EXPECT_EQ(0u, format(&def, &value));
    EXPECT_EQ(2u, value.byteCount);
}

// An empty file is a success when formatting: the size is asked for twice, and then there is
// nothing to read.
TEST_F(SettingRead, EmptyFileSendsNoReadAndSucceeds) {
    SettingDefinition def = defNamed("Yarvel supported");
    useFile(def.virtualFileId, {{"data", ""}});
    SettingValue value;
    value.value[0] = 9;
    EXPECT_EQ(0u, format(&def, &value));
    EXPECT_EQ(0u, reads().size());
    EXPECT_EQ(2u, sizeRequests());
}

TEST_F(SettingRead, WidthNarrowsToAShortFileOnTheDefinitionOnly) {
    SettingDefinition def = defNamed("OEM Data");  // 8192 bits
    useFile(def.virtualFileId, {{"data", "01 02 03"}});
    SettingValue value;
    EXPECT_EQ(0u, format(&def, &value));
    // The new width counts the three data bytes and the eight header bytes, 88 bits in all. The
    // next line shows that the table entry keeps its 8192 bits.
    EXPECT_EQ((3u + 8u) * 8u, def.valueWidth);
    EXPECT_EQ(8192u, defNamed("OEM Data").valueWidth);
}

// The number of read requests tells how far the exchange got: 0 means that it ended at the size
// request.
struct FailureCase {
    const char* what;
    Json file;
    uint32_t virtualFileId;  // 0: the setting's own
    StatusCode status;
    size_t readRequests;
};

// A refused size request and an unknown file both give 267. A reply whose header does not answer
// the request gives 26, and one too short to deliver the number gives 240.
TEST_F(SettingRead, EachFailureOfTheProtocol) {
    SettingDefinition base = defNamed("MCTP Device Ports");
    const Json data = {{"data", "11 22 33 44"}};
    // Lays the fault over readable contents, so the fault is the only thing wrong in a row.
    auto with = [&](Json extra) {
        Json f = data;
        f.update(extra);
        return f;
    };
    const FailureCase cases[] = {
        {"size request refused", with({{"sizeResult", 0x03}}), 0, 267, 0},
        {"read refused", with({{"readResult", 0x0F}}), 0, 273, 1},
        {"response bit clear", with({{"faults", {{{"kind", "notResponse"}}}}}), 0, 26, 1},
        {"wrong echo", with({{"faults", {{{"kind", "wrongEcho"}}}}}), 0, 26, 1},
        {"six-byte reply", with({{"faults", {{{"kind", "cutTo"}, {"bytes", 6}}}}}), 0, 240, 1},
        // The echo and response bit arrived; the rest of the header reads as the zero fill.
        {"two-byte reply", with({{"faults", {{{"kind", "cutTo"}, {"bytes", 2}}}}}), 0, 240, 1},
        {"unknown file", data, 0x1000FFFF, 267, 0},
    };
    for (const FailureCase& c : cases) {
        useFile(base.virtualFileId, c.file);
        // Copied for each row, so that neither a narrowed width nor the changed file id carries
        // over to the next.
        SettingDefinition def = base;
        // Only the definition moves to the unknown id; the simulated file stays where it was.
        if (c.virtualFileId != 0) def.virtualFileId = c.virtualFileId;
        SettingValue value;
        EXPECT_EQ(c.status, format(&def, &value)) << c.what;
        EXPECT_EQ(c.readRequests, reads().size()) << c.what;
        EXPECT_EQ("", output()) << c.what;  // a live read shows nothing
        expectNothingLeft();
    }
}

// The first read succeeds and the second returns 0x0F, which becomes 273. All 200 bytes would need
// four reads of up to 56, so a count of two shows that the loop stopped there.
TEST_F(SettingRead, ResultCodeOfALaterChunkEndsTheReadAfterTheCopy) {
    SettingDefinition def = defNamed(kRawSetting);
    useFile(def.virtualFileId, {{"data", hex(pattern(200))}, {"chunkResults", {0, 0x0F}}},
            maxMessageLength(64));
    std::vector<uint8_t> data;
    EXPECT_EQ(273u, readRaw(&def, &data, 208));
    EXPECT_EQ(2u, reads().size());
}

TEST_F(SettingRead, ShortChunkReplyCopiesNothingAndStops) {
    // A 6-byte reply holds a valid header but no whole data-size field: nothing is copied.
    SettingDefinition def = defNamed(kRawSetting);
    useFile(def.virtualFileId,
                  {{"data", hex(pattern(40))}, {"faults", {{{"kind", "cutTo"}, {"bytes", 6}}}}});
    std::vector<uint8_t> data;
    // nvar_readFile itself reports success with no data. The same cut gives 240 in the test above,
    // where a numeric setting is read through nvar_readValue.
    EXPECT_EQ(0u, readRaw(&def, &data, 48));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(1u, reads().size());
}

TEST_F(SettingRead, DataSizeFieldAndExtraDataNeverCountMoreThanWasCopied) {
    SettingDefinition def = defNamed(kRawSetting);
    const std::vector<uint8_t> contents = pattern(40);

    // A data-size field above the data: only what arrived is taken.
    useFile(def.virtualFileId,
                  {{"data", hex(contents)},
                   {"faults", {{{"kind", "dataSize"}, {"value", 0xFFFFFFF0u}}}}});
    std::vector<uint8_t> data;
    // The capacity of 48 leaves room for exactly the 40 data bytes after the header.
    EXPECT_EQ(0u, readRaw(&def, &data, 48));
    EXPECT_EQ(contents, data);

    // A data-size field below the data: the rest is asked for again.
    useFile(def.virtualFileId,
                  {{"data", hex(contents)},
                   {"faults", {{{"read", 0}, {"kind", "dataSize"}, {"value", 10}}}}});
    // The fault applies to the first read only. Ten bytes are accepted from it, and the second
    // read starts at offset 10 for the other 30.
    EXPECT_EQ(0u, readRaw(&def, &data, 48));
    EXPECT_EQ(contents, data);
    EXPECT_EQ((std::vector<uint32_t>{0, 10}), offsets());

    // Data beyond what was asked: kept while the buffer has room, else 40.
    useFile(def.virtualFileId,
                  {{"data", hex(contents)}, {"faults", {{{"kind", "extraData"}, {"bytes", 4}}}}});
    // With 56 bytes of room the 4 extra ones are kept, and 44 is the new count. The last call has
    // room for only 40, so the same reply fails with status 40.
    EXPECT_EQ(0u, readRaw(&def, &data, 64));
    EXPECT_EQ(44u, data.size());
    EXPECT_EQ(1u, reads().size());
    useFile(def.virtualFileId,
                  {{"data", hex(contents)}, {"faults", {{{"kind", "extraData"}, {"bytes", 4}}}}});
    EXPECT_EQ(40u, readRaw(&def, &data, 48));
}

// This differs from a size request the engine refuses, which returns 267 without a word. A message
// that fails in transport is printed although the caller turned the failure message off.
TEST_F(SettingRead, SizeRequestTransportFailureIsShownEvenWithoutPrintFailure) {
    SettingDefinition def = defNamed("MCTP Device Ports");
    use({{"driver", {{"messageFaults", {{{"key", kSizeKey}, {"kind", "readTimeout"}}}}}}});
    SettingValue value;
    const StatusCode s = format(&def, &value);
    EXPECT_NE(0u, s);
    // The status itself is not fixed here, but the printed number must be the one returned.
    EXPECT_NE(std::string::npos, output().find("\nError " + std::to_string(s) + ": ")) << output();
    EXPECT_EQ(0u, reads().size());
    expectNothingLeft();
}

// Eight bytes hold only the header, so each chunk would carry no data and the read could never
// advance. It ends with 35 instead.
TEST_F(SettingRead, MessageLengthWithoutRoomForDataSendsNoRead) {
    SettingDefinition def = defNamed(kRawSetting);
    use(maxMessageLength(8));
    SettingValue value;
    EXPECT_EQ(35u, format(&def, &value));
    EXPECT_EQ(0u, reads().size());
}

// A null argument or an operation that nvar_readValue does not take gives 5 before a single
// message is sent. With the fourth argument set to 1, a refused read also prints a line naming the
// setting.
TEST_F(SettingRead, ArgumentsAndPrintFailure) {
    SettingDefinition def = defNamed("MCTP Device Ports");
    SettingValue value = {};
    EXPECT_EQ(5u, nvar_readValue(nullptr, &value, 0, 0, SETTING_OP_FORMAT));
    EXPECT_EQ(5u, nvar_readValue(&def, nullptr, 0, 0, SETTING_OP_FORMAT));
    EXPECT_EQ(5u, nvar_readValue(&def, &value, 0, 0, SETTING_OP_COMPARE_BYTES));
    EXPECT_EQ(0u, messages(5));

    useFile(def.virtualFileId, {{"data", "01"}, {"readResult", 0x0F}});
    EXPECT_EQ(273u, nvar_readValue(&def, &value, 0, 1, SETTING_OP_FORMAT));
    EXPECT_NE(std::string::npos,
              output().find("Failed getting variable \"MCTP Device Ports\" value."))
        << output();
}

// The lookups differ only in how they find the definition: by a pair of numbers or by a name in
// any case. An unknown setting gives 58 and a null argument 3.
TEST_F(SettingRead, ByKeyByNameAndFileSize) {
    SettingValue value = {};
    EXPECT_EQ(0u, nvar_readValueByKey(152, 100, &value, 0, 0, SETTING_OP_FORMAT));
    EXPECT_EQ(1u, value.value[0]);  // "Yarvel supported" on the default machine
    EXPECT_EQ(58u, nvar_readValueByKey(999, 100, &value, 0, 0, SETTING_OP_FORMAT));
    EXPECT_EQ(3u, nvar_readValueByKey(152, 100, nullptr, 0, 0, SETTING_OP_FORMAT));

    // Cleared so that the text checked below can only come from the read by name.
    value = {};
    EXPECT_EQ(0u, nvar_readValueByName("yarvel SUPPORTED", &value, 0, 0, SETTING_OP_FORMAT));
    EXPECT_STREQ("Enabled", value.text);
    // The print argument covers a failed lookup too, not just a failed read.
    EXPECT_EQ(58u, nvar_readValueByName("No Such Setting", &value, 0, 1, SETTING_OP_FORMAT));
    EXPECT_NE(std::string::npos,
              output().find("Failed getting variable \"No Such Setting\" value."));
    EXPECT_EQ(3u, nvar_readValueByName(nullptr, &value, 0, 0, SETTING_OP_FORMAT));

    // The write flag travels to the read requests (0x10, then without it after a refusal).
    useFile(0x1001B900, {{"data", "01"}, {"chunkResults", {0x0F}}});
    // Only the first read is set to be refused, so the repeat without the flag succeeds and the
    // caller gets 0.
    EXPECT_EQ(0u, nvar_readValueByKeyEx(152, 100, &value, 0, 0, SETTING_OP_FORMAT, 1));
    ASSERT_EQ(2u, reads().size());
    EXPECT_EQ(0x10u, reads()[0].flags);
    EXPECT_EQ(0x00u, reads()[1].flags);

    const SettingDefinition def = defNamed("Chipset Init");
    uint64_t size = 0;
    EXPECT_EQ(0u, nvar_getFileSize(&def, &size));
    EXPECT_EQ(12288u, size);
    EXPECT_EQ(3u, nvar_getFileSize(&def, nullptr));
    expectNothingLeft();
}

// A field in a shared file cannot be written alone. The file is read with flag 0x10, byte 1 is
// replaced, and all five bytes go back from offset 0, which is why the neighbouring setting is
// read again afterwards.
TEST_F(SettingRead, WriteCommitAndCommandSix) {
    // A shared-file field: the current file is read and the field written into it.
    SettingDefinition def = defNamed("Norvik(R) Reseal Timeout");  // bits 8-15 of file 117
    const uint8_t timeout = 0x2D;
    EXPECT_EQ(0u, nvar_writeValue(&def, &timeout));
    const std::vector<FileRequest> writes = requests(os::sim::kFileCmdWrite);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(0x02u, writes[0].flags);
    EXPECT_EQ(0u, writes[0].offset);
    EXPECT_EQ(5u, writes[0].size);
    EXPECT_EQ(0x10u, reads()[0].flags);
    SettingValue value = {};
    def = defNamed("Norvik(R) Reseal Timeout");
    EXPECT_EQ(0u, nvar_readValue(&def, &value, 0, 0, SETTING_OP_FORMAT));
    EXPECT_EQ(timeout, value.value[0]);
    def = defNamed("Norvik(R) Signing Policy");  // byte 0 of the file is kept
    value = {};
    EXPECT_EQ(0u, nvar_readValue(&def, &value, 0, 0, SETTING_OP_FORMAT));
    EXPECT_STREQ("PMF Signing Required", value.text);

    use(filePatch(def.virtualFileId, {{"writeResult", 0x0B}}));  // over the file as it is
    StatusCode result = 0;
    // The engine's 0x0B becomes 272, both as the return value and in the result argument.
    EXPECT_EQ(272u, nvar_writeFile(&def, &timeout, &result));
    EXPECT_EQ(272u, result);

    uint32_t state = 0;
    // Three engine results with three outcomes: 1 is a success that is passed on in state, 8 is a
    // success with a printed warning, and 0x0F fails. The failure returns 202, while the message
    // carries the engine's own error, 273.
    use({{"mca", {{"fileService", {{"commitResult", 1}}}}}});
    EXPECT_EQ(0u, nvar_commitFiles(&state, 1));
    EXPECT_EQ(1u, state);
    use({{"mca", {{"fileService", {{"commitResult", 8}}}}}});
    EXPECT_EQ(0u, nvar_commitFiles(&state, 1));
    EXPECT_NE(std::string::npos, output().find("\nWarning: "));
    use({{"mca", {{"fileService", {{"commitResult", 0x0F}}}}}});
    EXPECT_EQ(202u, nvar_commitFiles(&state, 1));
    EXPECT_NE(std::string::npos, output().find("\nError 273: "));
    EXPECT_EQ(3u, nvar_commitFiles(nullptr, 0));

    use({{"mca", {{"fileService", {{"command06Result", 0x0F}}}}}});
    // The argument adds 0x10 to the flags: 1 sends 0x1F and 0 sends 0x0F. The last request in the
    // list is the one just sent.
    EXPECT_EQ(273u, nvar_sendCommand06(1));
    EXPECT_EQ(0x1Fu, requests(os::sim::kFileCmd06).back().flags);
    use({{"mca", {{"fileService", {{"command06Result", 0}}}}}});
    EXPECT_EQ(0u, nvar_sendCommand06(0));
    EXPECT_EQ(0x0Fu, requests(os::sim::kFileCmd06).back().flags);
    expectNothingLeft();
}

}  // namespace
