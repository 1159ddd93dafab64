// Bit-field helpers over byte buffers.
#include "engine/bits.h"

#include "foundation/memutils.h"

namespace {

// Number of bits in size bytes, saturated instead of wrapping.
uint64_t bitsIn(uint64_t size) { return size > UINT64_MAX / 8 ? UINT64_MAX : size * 8; }

bool testBit(const uint8_t* data, uint64_t bit) { return (data[bit / 8] >> (bit % 8)) & 1u; }

void putBit(uint8_t* data, uint64_t bit, bool set) {
    uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
    if (set)
        data[bit / 8] |= mask;
    else
        data[bit / 8] &= static_cast<uint8_t>(~mask);
}

}  // namespace

StatusCode bits_extractField(uint8_t* data, uint64_t size, uint32_t bitOffset, uint64_t bitCount) {
    if (data == nullptr) return STATUS_INTERNAL;
    if (size == 0 || bitCount == 0) return STATUS_SUCCESS;
    auto* scratch = static_cast<uint8_t*>(memutils_allocZeroed(static_cast<size_t>(size)));
    if (scratch == nullptr) return STATUS_NO_MEMORY;
    // Bits past the end of the buffer read as 0; nothing outside it is touched.
    uint64_t total = bitsIn(size);
    uint64_t available = bitOffset < total ? total - bitOffset : 0;
    uint64_t count = bitCount < available ? bitCount : available;
    for (uint64_t i = 0; i < count; ++i)
        if (testBit(data, uint64_t{bitOffset} + i)) putBit(scratch, i, true);
    StatusCode status = memutils_copy(data, static_cast<size_t>(size), scratch,
                                      static_cast<size_t>(size));
    memutils_free(scratch);
    return status;
}

StatusCode bits_insertField(uint8_t* buffer, uint64_t size, uint32_t bitOffset, uint64_t bitCount,
                            const uint8_t* data) {
    if (buffer == nullptr || data == nullptr) return STATUS_INTERNAL;
    if (size == 0) return STATUS_SUCCESS;
    uint64_t total = bitsIn(size);
    if (bitOffset > total || bitCount > total - bitOffset) return STATUS_UNEXPECTED_FILE_SIZE;
    for (uint64_t i = 0; i < bitCount; ++i) putBit(buffer, uint64_t{bitOffset} + i, testBit(data, i));
    return STATUS_SUCCESS;
}

uint8_t bits_set8(uint8_t* buffer, uint32_t bit) {
    buffer[bit / 8] = static_cast<uint8_t>(buffer[bit / 8] | (1u << (bit % 8)));
    return buffer[bit / 8];
}

uint8_t bits_clear8(uint8_t* buffer, uint32_t bit) {
    buffer[bit / 8] = static_cast<uint8_t>(buffer[bit / 8] & ~(1u << (bit % 8)));
    return buffer[bit / 8];
}

uint32_t bits_test8(const uint8_t* buffer, uint32_t bit) {
    return buffer[bit / 8] & (1u << (bit % 8));
}

uint32_t bits_test16(const uint16_t* buffer, uint32_t bit) {
    return buffer[bit / 16] & (1u << (bit % 16));
}

uint32_t bits_test32(const uint32_t* buffer, uint32_t bit) {
    return buffer[bit / 32] & (1u << (bit % 32));
}
