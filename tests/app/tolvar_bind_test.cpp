// -TOLVARBIND in-process: the attribute check, the screen text, tolvar_bind.bin and the exit
// status word. The part after the engine preparation runs on its own with the binding
// attribute set through the platform mask.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/run_mode.h"
#include "app/startup.h"
#include "app/tolvar_bind.h"
#include "engine/platform_mask.h"
#include "tests/app/app_fixture.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Request key of the binding query, matched against the message counters; the fault profiles below
// spell the same key as text.
constexpr uint32_t kBindingKey = 0x210A;

// Makes 41 bytes in steps of 7, wrapping at 256. From 0x03 they run 0x03, 0x0A, 0x11 up to 0xFF
// and then go on with 0x06. As 7 is odd no value repeats, so a swapped or lost byte shows up.
std::vector<uint8_t> bytesFrom(uint8_t first) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 41; ++i) bytes.push_back(static_cast<uint8_t>(first + 7 * i));
    return bytes;
}

// Two digits per byte, high half first, so 0x03 becomes 03 and 41 bytes give 82 characters.
std::string hexLine(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

// Builds the whole expected screen, so a comparison with it also catches extra or missing lines.
std::string screen(const std::vector<uint8_t>& bytes, const std::string& configured,
                   const std::string& current) {
    return "Tolvar Binding Information\n" + hexLine(bytes) + "\n\nHost SW Sequencing\n" +
           "    Configured State: " + configured + "\n    Current State: " + current + "\n\n";
}

// Binary mode keeps Windows from translating line ends, which would hide a difference in the raw
// bytes.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // mode under test runs.
    std::ofstream(path, std::ios::binary) << text;
}

// Sets a variable of the real environment, which the simulated machine passes on.
class ScopedEnv {
public:
    // The old value is copied before the change, because setting a variable may invalidate the
    // pointer that getenv returned. The name is kept as a pointer and must outlive the object; a
    // string literal does.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        set(value.c_str());
    }
    // had_ separates a variable that was absent from one that had a value, so an absent one is
    // removed again.
    ~ScopedEnv() { had_ ? set(old_.c_str()) : unset(); }

private:
    void set(const char* value) {
#ifdef _WIN32
        _putenv_s(name_, value);
#else
        setenv(name_, value, 1);
#endif
    }
    void unset() {
#ifdef _WIN32
        // On Windows an empty value passed to _putenv_s removes the variable.
        _putenv_s(name_, "");
#else
        unsetenv(name_);
#endif
    }
    const char* name_;
    bool had_ = false;
    std::string old_;
};

class TolvarBind : public apptest::AppTest {
protected:
    // The mode writes tolvar_bind.bin to the current folder, so each test moves into its own
    // temporary folder first.
    void SetUp() override {
        AppTest::SetUp();
        saved_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    void TearDown() override {
        // Leaves the temporary folder before dir_ is destroyed, since Windows does not delete a
        // folder that is a process's current one.
        fs::current_path(saved_);
        AppTest::TearDown();
    }
    // Sets the bytes and the state word that the simulated engine reports. A failed ASSERT ends
    // just this helper, not the calling test.
    void machine(const std::vector<uint8_t>& bytes, uint32_t state) {
        ASSERT_TRUE(kaeltest::patchSim(
            Json{{"mca", {{"chipsetBinding", {{"data", bytes}, {"state", state}}}}}}.dump()));
    }
    // Sets the attribute by hand, so ShowTolvarBinding can run without the engine preparation that
    // would compute the mask.
    static void bindingPlatform() { platform_setAttribute(PlatformAttribute::DEV_5188_5196_5197); }
    static uint64_t bindingQueries() {
        uint64_t n = 0;
        // The counter key is a pair of row and request key; adding over the rows finds the query
        // whichever client it went to.
        for (const auto& [key, count] : kaeltest::counters().messagesPerKey)
            if (key.second == kBindingKey) n += count;
        return n;
    }
    fs::path file() const { return fs::path(dir_.path()) / "tolvar_bind.bin"; }

    kaeltest::TempDir dir_;
    fs::path saved_;
};

TEST_F(TolvarBind, PlatformWithoutTheAttributeShowsOnly63) {
    // Every other attribute set: only the binding bit counts.
    const PlatformAttributeMask others = {{~uint64_t{0}, ~(uint64_t{1} << 10)}};
    // The mask has two 64-bit words, and the cleared bit 10 of the second is bit 74 of the whole.
    platform_setAttributes(&others);
    const StatusCode s = ShowTolvarBinding();
    EXPECT_EQ(s, 63u);
    EXPECT_EQ(kaeltest::stdoutText(), "\nError 63: Unknown or unsupported hardware platform.\n");
    EXPECT_EQ(ComputeExitStatus(s), 0x3F04u);
    EXPECT_EQ(bindingQueries(), 0u);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(TolvarBind, DumpOnScreenAndTheFortyOneBytesInTheFile) {
    const std::vector<uint8_t> bytes = bytesFrom(0x03);
    // 0x85 has bit 7 set, shown as Enabled / 1, and 5 in its low seven bits, shown as the
    // configured state.
    machine(bytes, 0x85);
    bindingPlatform();
    const StatusCode s = ShowTolvarBinding();
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(kaeltest::stdoutText(), screen(bytes, "5", "Enabled / 1"));
    EXPECT_EQ(readAll(file()), std::string(bytes.begin(), bytes.end()));
    // The second byte is 0x0A, which a text-mode write on Windows would expand to two bytes,
    // making the file 42 long.
    EXPECT_EQ(fs::file_size(file()), 41u);
    EXPECT_EQ(ComputeExitStatus(s), 0u);
}

TEST_F(TolvarBind, StateBitsSevenAndZeroToSix) {
    const struct {
        uint32_t state;
        const char* configured;
        const char* current;
    } cases[] = {{0x05, "5", "Disabled / 0"},
                 {0x7F, "127", "Disabled / 0"},
                 {0x80, "0", "Enabled / 1"},
                 {0xFFFFFF00, "0", "Disabled / 0"}};  // bits above 7 are not shown
    const std::vector<uint8_t> bytes = bytesFrom(0);
    bindingPlatform();
    for (const auto& c : cases) {
        machine(bytes, c.state);
        // Drops the previous case's screen, so the comparison sees one run.
        os::sim::clearConsoleOutput();
        EXPECT_EQ(ShowTolvarBinding(), 0u) << c.state;
        EXPECT_EQ(kaeltest::stdoutText(), screen(bytes, c.configured, c.current)) << c.state;
    }
}

TEST_F(TolvarBind, ASecondRunReplacesTheFile) {
    // The old file is longer than 41 bytes, so writing over it without truncation would leave 59
    // of its characters at the end.
    writeAll(file(), std::string(100, 'z'));
    bindingPlatform();
    machine(bytesFrom(1), 0);
    ASSERT_EQ(ShowTolvarBinding(), 0u);
    const std::vector<uint8_t> second = bytesFrom(0x90);
    machine(second, 0);
    ASSERT_EQ(ShowTolvarBinding(), 0u);
    // Equality with the second set alone also rules out appending to the first run's bytes.
    EXPECT_EQ(readAll(file()), std::string(second.begin(), second.end()));
}

TEST_F(TolvarBind, FailedQueryShowsItsErrorAndWritesNothing) {
    writeAll(file(), "before");
    bindingPlatform();
    const struct {
        const char* fault;
        const char* error;
    } cases[] = {
        {R"("kind": "short", "bytes": 1)",
         "\nError 240: Internal error - Invalid Quorl response length.\n"},
        {R"("kind": "result", "result": 5)", "\nError 314: Failed to Read Signature.\n"},
    };
    for (const auto& c : cases) {
        // Splices the case's fault into the rule for the binding query.
        ASSERT_TRUE(kaeltest::patchSim(R"({"driver": {"messageFaults": [{"key": "0x210A", )" +
                                       std::string(c.fault) + "}]}}"));
        os::sim::clearConsoleOutput();
        EXPECT_NE(ShowTolvarBinding(), 0u);
        EXPECT_EQ(kaeltest::stdoutText(), c.error);
        // The old content survives, so the file must not be opened for writing until the query has
        // succeeded.
        EXPECT_EQ(readAll(file()), "before");
    }
    EXPECT_EQ(ComputeExitStatus(240), 0xF001u);  // the first error shown decides
}

TEST_F(TolvarBind, CurrentFolderInsideASystemFolderShowsTheDumpThenTheFileError) {
    const fs::path inside = fs::path(dir_.path()) / "inside";
    fs::create_directories(inside);
    // Points ProgramData at the temporary folder, which makes its subfolder count as lying inside
    // a system folder. The old value returns when the test body ends.
    ScopedEnv programData("ProgramData", dir_.path());
    fs::current_path(inside);
    const std::vector<uint8_t> bytes = bytesFrom(0x40);
    machine(bytes, 0x81);
    bindingPlatform();
    const StatusCode s = ShowTolvarBinding();
    EXPECT_EQ(s, 139u);
    // The dump is already on screen when the file is refused, so the user still gets the data.
    EXPECT_EQ(kaeltest::stdoutText(),
              screen(bytes, "1", "Enabled / 1") +
                  "\nError 139: Generating file in System Folder is not allowed\n");
    EXPECT_FALSE(fs::exists(inside / "tolvar_bind.bin"));
    EXPECT_EQ(ComputeExitStatus(s), (139u << 8) | 8u);
}

TEST_F(TolvarBind, EngineNotReadyEndsTheModeBeforeTheQuery) {
    ASSERT_TRUE(kaeltest::patchSim(R"({"driver": {"registers": ["0x90000252", 0, 0, 0, 0, 0]}})"));
    // With the attribute set, status 63 is ruled out and the refusal has to come from the engine
    // preparation in DispatchRunMode.
    bindingPlatform();
    const StatusCode s = DispatchRunMode(RUNMODE_TOLVAR_BINDING);
    EXPECT_EQ(s, 280u);
    EXPECT_EQ(kaeltest::stdoutText(), "\nError 280: Detected Kael in recovery mode.\n");
    EXPECT_EQ(ComputeExitStatus(s), 0x1180Au);
    EXPECT_EQ(bindingQueries(), 0u);
    EXPECT_FALSE(fs::exists(file()));
}

}  // namespace
