// Little-endian fields of engine messages and firmware tables. A field is read or written only
// when the data's length covers it whole; otherwise the call gives false and changes nothing.
// The bytes_uN forms give the field's value, or 0 where the length does not cover it: what a
// zero-filled buffer reads past its data.
#pragma once

#include <cstdint>

// True when the field [offset, offset + width) lies inside length bytes.
constexpr bool bytes_covers(uint64_t length, uint64_t offset, uint64_t width) {
    return offset <= length && width <= length - offset;
}

namespace bytes_detail {

template <typename T>
constexpr bool read(const void* data, uint64_t length, uint64_t offset, T* out) {
    if (data == nullptr || out == nullptr || !bytes_covers(length, offset, sizeof(T)))
        return false;
    const unsigned char* p = static_cast<const unsigned char*>(data) + offset;
    T value = 0;
    for (unsigned i = sizeof(T); i-- > 0;) value = static_cast<T>(value << 8 | p[i]);
    *out = value;
    return true;
}

template <typename T>
constexpr bool write(void* data, uint64_t size, uint64_t offset, T value) {
    if (data == nullptr || !bytes_covers(size, offset, sizeof(T))) return false;
    unsigned char* p = static_cast<unsigned char*>(data) + offset;
    for (unsigned i = 0; i < sizeof(T); ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
    return true;
}

}  // namespace bytes_detail

[[nodiscard]] inline bool bytes_readU8(const void* data, uint64_t length, uint64_t offset,
                                       uint8_t* out) {
    return bytes_detail::read(data, length, offset, out);
}
[[nodiscard]] inline bool bytes_readU16(const void* data, uint64_t length, uint64_t offset,
                                        uint16_t* out) {
    return bytes_detail::read(data, length, offset, out);
}
[[nodiscard]] inline bool bytes_readU32(const void* data, uint64_t length, uint64_t offset,
                                        uint32_t* out) {
    return bytes_detail::read(data, length, offset, out);
}
[[nodiscard]] inline bool bytes_readU64(const void* data, uint64_t length, uint64_t offset,
                                        uint64_t* out) {
    return bytes_detail::read(data, length, offset, out);
}

[[nodiscard]] inline uint8_t bytes_u8(const void* data, uint64_t length, uint64_t offset) {
    uint8_t value = 0;
    bytes_detail::read(data, length, offset, &value);
    return value;
}
[[nodiscard]] inline uint16_t bytes_u16(const void* data, uint64_t length, uint64_t offset) {
    uint16_t value = 0;
    bytes_detail::read(data, length, offset, &value);
    return value;
}
[[nodiscard]] inline uint32_t bytes_u32(const void* data, uint64_t length, uint64_t offset) {
    uint32_t value = 0;
    bytes_detail::read(data, length, offset, &value);
    return value;
}

inline bool bytes_writeU8(void* data, uint64_t size, uint64_t offset, uint8_t value) {
    return bytes_detail::write(data, size, offset, value);
}
inline bool bytes_writeU16(void* data, uint64_t size, uint64_t offset, uint16_t value) {
    return bytes_detail::write(data, size, offset, value);
}
inline bool bytes_writeU32(void* data, uint64_t size, uint64_t offset, uint32_t value) {
    return bytes_detail::write(data, size, offset, value);
}
inline bool bytes_writeU64(void* data, uint64_t size, uint64_t offset, uint64_t value) {
    return bytes_detail::write(data, size, offset, value);
}
