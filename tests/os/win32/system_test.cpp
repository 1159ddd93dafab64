/*
 * Checks that the os::Api table is completely filled with real calls and that its system entries
 * behave as callers expect: modules and exports, version and processor data, clocks, heap, message
 * texts and library loading. Several calls are not in the table by name but are fetched with
 * GetProcAddress and cast to a function type declared in os::Api. Results that vary between
 * machines are tested by range or consistency, not by fixed values.
 */
#include <cstring>
#include <ctime>
#include <vector>

#include "tests/os/win32/host_fixture.h"

namespace {

using SystemTest = Win32Host;

// Every entry of the table is the real call, none left at the failing stub (a seam entry
// added later needs its Windows form here too).
TEST_F(SystemTest, EveryEntryIsImplemented) {
    // The loop treats the table as an array of pointers, which works only while it holds nothing
    // but pointer-sized entries.
    static_assert(sizeof(os::Api) % sizeof(void*) == 0);
    const os::Api host = os::hostApi();
    const os::Api stubs = os::unsupportedApi();
    constexpr size_t kEntries = sizeof(os::Api) / sizeof(void*);
    for (size_t i = 0; i < kEntries; ++i) {
        void* real = nullptr;
        void* stub = nullptr;
        // Copying bytes reads entries of different function types through one loop; with 8-byte
        // pointers, entry 3 starts at byte 24. Comparing at the same index sets each entry against
        // the stub for its own slot.
        std::memcpy(&real, reinterpret_cast<const char*>(&host) + i * sizeof(void*), sizeof real);
        std::memcpy(&stub, reinterpret_cast<const char*>(&stubs) + i * sizeof(void*), sizeof stub);
        EXPECT_NE(real, nullptr) << "entry " << i;
        EXPECT_NE(real, stub) << "entry " << i << " is the unsupported stub";
    }
}

// The SMBIOS code finds the firmware table call by module and export name only.
TEST_F(SystemTest, FirmwareTableCallIsFoundInTheSysinfoModule) {
    os::Api& api = os::api();
    os::HMODULE module = api.GetModuleHandleA("api-ms-win-core-sysinfo-l1-2-1.dll");
    ASSERT_NE(module, nullptr) << api.GetLastError();
    auto fetch = reinterpret_cast<os::Api::GetSystemFirmwareTableFn>(
        api.GetProcAddress(module, "GetSystemFirmwareTable"));
    ASSERT_NE(fetch, nullptr);
    EXPECT_EQ(api.GetProcAddress(module, "KaelNoSuchExport"), nullptr);

    const os::DWORD rsmb = 0x52534D42;
    const os::UINT size = fetch(rsmb, 0, nullptr, 0);
    ASSERT_GT(size, 8u);
    // The buffer offered is one byte larger than needed, so the second call must return the bytes
    // it wrote and not the size it was given.
    std::vector<unsigned char> raw(size + 2, 0);
    ASSERT_EQ(fetch(rsmb, 0, raw.data(), size + 1), size);
    // Only the raw header's own consistency: the structure table fits what was returned.
    uint32_t tableLength = 0;
    // The table length sits at offset 4 of an 8-byte header. With size = 1000 it may be at most
    // 992; the earlier check for more than 8 bytes keeps the unsigned subtraction from wrapping.
    std::memcpy(&tableLength, raw.data() + 4, sizeof tableLength);
    EXPECT_LE(tableLength, size - 8);
}

TEST_F(SystemTest, RtlGetVersionThroughTheSeamsRecord) {
    os::Api& api = os::api();
    os::HMODULE ntdll = api.GetModuleHandleA("ntdll");
    ASSERT_NE(ntdll, nullptr);
    auto getVersion =
        reinterpret_cast<os::Api::RtlGetVersionFn>(api.GetProcAddress(ntdll, "RtlGetVersion"));
    ASSERT_NE(getVersion, nullptr);
    os::RTL_OSVERSIONINFOW info{};
    // The record's size is filled in before the call, as Windows version structures require.
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_EQ(getVersion(&info), 0);
    EXPECT_GE(info.dwMajorVersion, 6u);
    EXPECT_GT(info.dwBuildNumber, 0u);
}

TEST_F(SystemTest, NativeSystemInfoAndProcessorIdentification) {
    os::Api& api = os::api();
    os::SYSTEM_INFO info{};
    api.GetNativeSystemInfo(&info);
    EXPECT_EQ(info.wProcessorArchitecture, os::PROCESSOR_ARCHITECTURE_AMD64);
    EXPECT_EQ(info.dwPageSize, 4096u);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);

    os::BOOL wow64 = -1;
    ASSERT_TRUE(api.IsWow64Process(api.GetCurrentProcess(), &wow64));
    EXPECT_EQ(wow64, os::FALSE_);

    uint32_t regs[4] = {};
    api.Cpuid(0, 0, regs);
    // Register 0 of leaf 0 is the highest basic leaf, so at least 1 is needed for the leaf 1 query
    // below.
    EXPECT_GE(regs[0], 1u);
    char vendor[13] = {};
    // The vendor text is spread over EBX, EDX and ECX in that order, hence indexes 1, 3, 2. The
    // thirteenth byte stays zero and ends the string.
    std::memcpy(vendor, &regs[1], 4);
    std::memcpy(vendor + 4, &regs[3], 4);
    std::memcpy(vendor + 8, &regs[2], 4);
    EXPECT_EQ(std::strlen(vendor), 12u);
    api.Cpuid(1, 0, regs);
    EXPECT_NE(regs[0], 0u);  // processor signature
}

TEST_F(SystemTest, ClocksAgreeWithTheRuntime) {
    os::Api& api = os::api();
    int64_t seconds = 0;
    // Starts outside the valid range 0 to 999, so an output left unwritten fails the check.
    uint32_t milliseconds = 1000;
    const std::time_t before = std::time(nullptr);
    api.GetSystemTimeUtc(&seconds, &milliseconds);
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(seconds, static_cast<int64_t>(before));
    EXPECT_LE(seconds, static_cast<int64_t>(after));
    EXPECT_LT(milliseconds, 1000u);

    const os::ULONGLONG start = api.GetTickCount64();
    api.Sleep(20);
    // The tick count advances in steps of roughly 10 to 16 ms, so a 20 ms sleep can measure as
    // less than 20.
    EXPECT_GE(api.GetTickCount64() - start, 10u);
}

TEST_F(SystemTest, ProcessHeapBlocksAreZeroed) {
    os::Api& api = os::api();
    auto* block = static_cast<unsigned char*>(api.HeapAllocZeroed(4096));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(block[i], 0) << i;
    EXPECT_TRUE(api.HeapFree(block));
}

TEST_F(SystemTest, SystemMessageText) {
    os::Api& api = os::api();
    char text[256] = {};
    // The returned length leaves out the terminator, so it must match strlen.
    const os::DWORD length = api.FormatSystemMessage(os::ERROR_FILE_NOT_FOUND, text, sizeof text);
    EXPECT_GT(length, 0u);
    EXPECT_EQ(length, std::strlen(text));
    EXPECT_EQ(api.FormatSystemMessage(0x2FFFFFF0u, text, sizeof text), 0u);
}

// Start-up restricts the library search to the system folder; the version library is
// loaded later, on first use, and must still be found.
TEST_F(SystemTest, RestrictedLibrarySearchStillLoadsTheVersionLibrary) {
    os::Api& api = os::api();
    // Both settings apply to the whole process, not just to this test's calls.
    EXPECT_TRUE(api.SetDllDirectoryW(u""));
    EXPECT_TRUE(api.SetDefaultDllDirectories(os::LOAD_LIBRARY_SEARCH_SYSTEM32));
    os::DWORD handle = 0;
    EXPECT_GT(api.GetFileVersionInfoSizeA("C:\\windows\\system32\\ntdll.dll", &handle), 0u);
}

TEST_F(SystemTest, MissingModuleResource) {
    // Starts at 5 to show that a failed lookup resets the size to 0.
    os::DWORD size = 5;
    EXPECT_EQ(os::api().LoadModuleResource(10, 118, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

}  // namespace
