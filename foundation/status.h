// Names of the status-table rows that the tool's code returns or tests. The rows themselves
// (exit-code byte, message) are in catalogue_data.cpp; every library uses these names, and a
// status gets its name here, once, in number order.
#pragma once

#include <cstdint>

using StatusCode = uint32_t;

inline constexpr StatusCode STATUS_SUCCESS = 0;
inline constexpr StatusCode STATUS_INTERNAL = 3;  // internal error or a bad argument
