// The processor's identification: the signature of leaf 1 and the range tests on it.
#pragma once

#include <cstdint>

#include "foundation/types.h"

// EAX of the identification instruction, leaf 1 sub-leaf 0.
uint32_t cpu_getSignature();

// out 1 when the signature lies in 0xA0670 to 0xA068F, else 0; 3 for a missing output.
StatusCode cpu_isSignatureA067(uint32_t* out);
