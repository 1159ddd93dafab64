// What the value operations share: a zero-padded work copy of the value data, so that every
// fixed-size read and every zero-terminated text stays inside memory that was read (bytes
// past the data read as 0), and the messages they show.
#pragma once

#include <cstdint>

#include "engine/settings.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"
#include "foundation/messaging.h"

namespace settingwork {

// Room past the data: a key hash's 32 bytes, four bytes of a number, a terminator.
inline constexpr uint64_t kPadding = 40;

struct Work {
    uint8_t* data = nullptr;
    uint64_t length = 0;

    Work() = default;
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    ~Work() { memutils_free(data); }

    // STATUS_NO_MEMORY when the copy cannot be made.
    StatusCode take(const uint8_t* source, uint64_t count) {
        data = static_cast<uint8_t*>(memutils_allocZeroed(static_cast<size_t>(count + kPadding)));
        if (data == nullptr) return STATUS_NO_MEMORY;
        length = count;
        if (count > 0)
            memutils_copy(data, static_cast<size_t>(count), source, static_cast<size_t>(count));
        return STATUS_SUCCESS;
    }

    // The zero-terminated text at byte offset; "" when the offset lies past the data.
    const char* textAt(uint64_t offset) const {
        return offset < length ? reinterpret_cast<const char*>(data + offset) : "";
    }

    // The first bytes as a little-endian number (the padding holds them).
    uint16_t u16() const { return bytes_u16(data, length + kPadding, 0); }
    uint32_t u32() const { return bytes_u32(data, length + kPadding, 0); }
};

inline uint64_t bytesOf(uint64_t bits) { return bits / 8 + (bits % 8 != 0 ? 1 : 0); }

inline bool isFuse(const SettingDefinition* def) { return (def->flags & SETTING_FLAG_FUSE) != 0; }
inline bool isKeyHash(const SettingDefinition* def) {
    return (def->flags & SETTING_FLAG_KEY_HASH) != 0;
}

template <typename... A>
void say(StringId id, const A&... args) {
    messaging_printMessage(nullptr, MSG_NORMAL, static_cast<uint32_t>(id), args...);
}
template <typename... A>
void sayVerbose(StringId id, const A&... args) {
    messaging_printMessage(nullptr, MSG_VERBOSE, static_cast<uint32_t>(id), args...);
}

// String-table entries of the value operations.
inline constexpr StringId kStrValue = 11;             // "Value: "
inline constexpr StringId kStrUnexpectedSize = 12;    // "Unexpected variable data size %d ..."
inline constexpr StringId kStrRetrieving = 13;        // "\nRetrieving Variable \"%s\"\n"
inline constexpr StringId kStrFileSizeZero = 14;      // "\nFile size for variable: \"%s\" is 0\n"
inline constexpr StringId kStrCheckPassed = 15;       // "Checking variable \"%s\" passed\n\n"
inline constexpr StringId kStrFwReturned = 16;        // "\nFW Returned:"
inline constexpr StringId kStrDataMismatch = 17;      // "Data Mismatch!\n"
inline constexpr StringId kStrVariable = 18;          // "Variable: \"%s\"\n"
inline constexpr StringId kStrExpecting = 19;         // "\nExpecting:"
inline constexpr StringId kStrSizeMismatch = 20;      // "Data Size Mismatch!\n"
inline constexpr StringId kStrDataMatch = 21;         // "Data match!\n"
inline constexpr StringId kStrInvalidFormat = 26;     // "Invalid string format \"%s\"\n"
inline constexpr StringId kStrExpectedFormat = 27;    // "Expected format: xxxxxxxx-...\n"
inline constexpr StringId kStrNoData = 28;            // "No data read, file may be empty.\n\n"
inline constexpr StringId kStrFriendlyName = 29;      // "Friendly Name "
inline constexpr StringId kStrActive = 30;            // "Active "
inline constexpr StringId kStrUseFullName = 31;       // "       Use the complete NVAR name:\n"
inline constexpr StringId kStrUseActive = 32;         // "             \"%s Active\",\n"
inline constexpr StringId kStrUseFriendlyName = 33;   // "             \"%s Friendly Name\", ...\n"
inline constexpr StringId kStrUseStream = 34;         // "             \"%s Stream\"\n"
inline constexpr StringId kStrStream = 35;            // "Stream "
inline constexpr StringId kStrEncrypted = 348;        // "Displayed NVAR value is encrypted.\n\n"
inline constexpr StringId kStrByteLine = 845;         // "%02X\n"
inline constexpr StringId kStrEmptyText = 846;        // "\"\"\n"
inline constexpr StringId kStrName = 849;             // "%s / "
inline constexpr StringId kStrU16 = 850;              // "(0x%04X)"
inline constexpr StringId kStrU32 = 851;              // "(0x%08X)"
inline constexpr StringId kStrFirstRow = 852;         // "\n  0x0000 :"
inline constexpr StringId kStrRow = 853;              // "\n  0x%04X :"
inline constexpr StringId kStrBlankCell = 854;        // "   "
inline constexpr StringId kStrCell = 866;             // " %02X"
inline constexpr StringId kStrFourBytes = 870;        // "%02X %02X %02X %02X"

}  // namespace settingwork
