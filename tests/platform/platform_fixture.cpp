/*
 * Redirects the code's standard output to a scratch stream and serves a firmware table from
 * memory, so that tests can check both. Set-up saves the call table, puts a host table with the
 * redirected stream in force and then starts messaging and display; teardown undoes this. The
 * firmware entries are added separately and read one shared settings object.
 */
#include "tests/platform/platform_fixture.h"

#include <cstring>

#include "foundation/display.h"
#include "os/sim/sim.h"
#include "app/process_state.h"

namespace plat {

namespace {

FirmwareFake g_firmware;
FILE* g_capture = nullptr;
// Only compared, never dereferenced.
os::HMODULE const kFakeModule = reinterpret_cast<os::HMODULE>(static_cast<uintptr_t>(0x5150));

os::UINT fakeFirmwareTable(os::DWORD provider, os::DWORD tableId, void* buffer, os::DWORD size) {
    FirmwareFake& f = g_firmware;
    ++f.calls;
    // The provider's bytes spell RSMB, Windows' name for the raw SMBIOS table.
    if (provider != 0x52534D42u || tableId != 0) return 0;
    const uint64_t need = f.raw.size();
    // Signed arithmetic lets a negative sizeDelta report too few bytes. failWith does not affect
    // this sizing call.
    if (buffer == nullptr) return static_cast<os::UINT>(static_cast<int64_t>(need) + f.sizeDelta);
    if (f.failWith != 0) {
        os::api().SetLastError(f.failWith);
        return 0;
    }
    if (size < need) return static_cast<os::UINT>(need);
    if (need > 0) memcpy(buffer, f.raw.data(), need);
    // The data is copied in full even when readResult replaces the returned count.
    return f.readResult >= 0 ? static_cast<os::UINT>(f.readResult) : static_cast<os::UINT>(need);
}

}  // namespace

FirmwareFake& firmware() { return g_firmware; }

void installFirmwareFake(os::Api* t) {
    g_firmware = FirmwareFake{};
    t->GetModuleHandleA = [](const char* name) -> os::HMODULE {
        if (g_firmware.moduleMissing || strcmp(name, "api-ms-win-core-sysinfo-l1-2-1.dll") != 0)
            return nullptr;
        return kFakeModule;
    };
    t->GetProcAddress = [](os::HMODULE module, const char* name) -> os::FARPROC {
        if (module != kFakeModule || g_firmware.exportMissing ||
            strcmp(name, "GetSystemFirmwareTable") != 0)
            return nullptr;
        return reinterpret_cast<os::FARPROC>(&fakeFirmwareTable);
    };
}

void CapturedTest::SetUp() {
    saved_ = os::api();
    g_capture = os::sim::scratchStream();
    ASSERT_NE(g_capture, nullptr);
    os::Api t = os::hostApi();
    t.StdStream = [](int which) -> FILE* { return which == 0 ? stdin : g_capture; };
    os::setApi(t);
    app_resetProcessState();
    messaging_init(nullptr);
    display_init(nullptr, "", 0, 0);
    messaging_configureType(nullptr, MSG_VERBOSE, 1);
}

void CapturedTest::TearDown() {
    app_resetProcessState();
    // Restored before the stream is closed, so the table in force never hands out a closed stream.
    os::setApi(saved_);
    if (g_capture != nullptr) fclose(g_capture);
    g_capture = nullptr;
}

std::string CapturedTest::output() {
    std::string text;
    if (g_capture == nullptr) return text;
    fflush(g_capture);
    long end = ftell(g_capture);
    rewind(g_capture);
    text.resize(end > 0 ? static_cast<size_t>(end) : 0);
    if (!text.empty()) text.resize(fread(&text[0], 1, text.size(), g_capture));
    // Back to the end, so that later output is appended and ftell gives the full length next time.
    fseek(g_capture, 0, SEEK_END);
    return text;
}

size_t CapturedTest::count(const std::string& needle) {
    std::string text = output();
    size_t n = 0;
    // Moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

}  // namespace plat
