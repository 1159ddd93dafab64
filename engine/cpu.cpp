// The processor's identification through the platform seam.
#include "engine/cpu.h"

#include "os/api.h"

namespace {

// Reads the processor signature from CPUID leaf 1 and tests it against one inclusive range.
constexpr uint32_t kSignatureLeaf = 1;
constexpr uint32_t kA067First = 0xA0670;
constexpr uint32_t kA067Last = 0xA068F;

}  // namespace

uint32_t cpu_getSignature() {
    uint32_t regs[4] = {0, 0, 0, 0};
    os::api().Cpuid(kSignatureLeaf, 0, regs);
    return regs[0];
}

// A signature outside the range still returns success; the answer is in out alone.
StatusCode cpu_isSignatureA067(uint32_t* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    const uint32_t signature = cpu_getSignature();
    *out = (signature >= kA067First && signature <= kA067Last) ? 1 : 0;
    return STATUS_SUCCESS;
}
