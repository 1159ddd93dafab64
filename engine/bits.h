// Bit-field helpers: bit k is bit k mod 8 of byte k / 8.
#pragma once

#include <cstdint>

#include "foundation/types.h"

// Moves the field to bit 0 of the same buffer, every bit above it cleared. Bits of a field
// that reaches past the buffer read as 0; nothing outside the buffer is read or written.
StatusCode bits_extractField(uint8_t* data, uint64_t size, uint32_t bitOffset, uint64_t bitCount);
// Writes bitCount bits of data (from bit 0) into buffer from bitOffset on.
StatusCode bits_insertField(uint8_t* buffer, uint64_t size, uint32_t bitOffset, uint64_t bitCount,
                            const uint8_t* data);
uint8_t bits_set8(uint8_t* buffer, uint32_t bit);
uint8_t bits_clear8(uint8_t* buffer, uint32_t bit);
uint32_t bits_test8(const uint8_t* buffer, uint32_t bit);
uint32_t bits_test16(const uint16_t* buffer, uint32_t bit);
uint32_t bits_test32(const uint32_t* buffer, uint32_t bit);
