// The platform attribute mask and the applicability test of rows and settings.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "foundation/types.h"

struct PlatformAttributeMask {
    uint64_t word[2];
};

struct AttributeMatch {
    uint32_t word[2];
};

// Bit names; word 1 bit n is attribute 64 + n.
enum class PlatformAttribute : uint32_t {
    IPV6_LAN_ADDR = 0,
    ZUMI = 1,
    STD = 2,
    IPV6_WLAN_ADDR = 3,
    GAVREL_MNG = 4,
    WLAN = 5,
    WIN = 6,
    CORP = 7,
    CONS = 8,
    AUTOMOTIVE = 9,
    SLIM = 10,
    LITE = 11,
    IPV6 = 12,
    IPV6_WLAN_HW = 13,
    IPV6_LAN_HW = 14,
    LAN = 15,
    IPV4_WLAN_HW = 16,
    EFI = 17,
    WLAN_MAC_ADDR_AVAIL = 18,
    MOBILE = 19,
    SPI_DEP = 20,
    SOC_CL = 21,
    CRYPTO_DIS = 22,
    ZEBC_PARTITION = 23,
    GBST = 24,
    LOCL_ID_DEP = 25,
    WIFI_DEP = 26,
    MULTIPLE_FLASH = 27,
    MRP = 28,
    MRC_FAILED = 29,
    YARVEL = 30,
    YARVEL_PLAT_ID = 31,
    BRISTEL_AVAILABLE = 32,
    FXVL_ENABLED = 33,
    CHIPSET_INIT = 34,
    GBE_ENABLED = 35,
    CPU_806C_DEP = 36,
    CPU_906A_DEP = 37,
    CPU_906A_B06A_DEP = 38,
    RESTORATION = 39,
    WS = 40,
    BRISTEL = 41,
    ULMAR_MINOR_OUTSIDE_10_29 = 42,
    OVR_AVAILABLE = 43,
    TYPE6_TOLVAR = 64,
    TYPE2_TOLVAR = 65,
    TYPE3_TOLVAR = 66,
    TYPE7_TOLVAR = 67,
    DEV_A309_WS = 68,
    TYPE10_WS_TOLVAR_DEP = 69,
    CPU_A067X_DEP = 70,
    TYPE12_TOLVAR_DEP = 71,
    DEV_7AXX_TOLVAR_DEP = 72,
    DEV_518X_TOLVAR_DEP = 73,
    DEV_5188_5196_5197 = 74,
};

// A mask holding the named bits, for static tables.
constexpr PlatformAttributeMask platform_maskOf(std::initializer_list<PlatformAttribute> bits) {
    PlatformAttributeMask m{{0, 0}};
    for (PlatformAttribute b : bits) {
        uint32_t n = static_cast<uint32_t>(b);
        m.word[n / 64] |= uint64_t{1} << (n % 64);
    }
    return m;
}

// 3 when required and excluded share a bit (out untouched); else 0 with out filled.
StatusCode platform_testMasks(const PlatformAttributeMask* required,
                              const PlatformAttributeMask* excluded, AttributeMatch* out);
// 1 when both words passed.
int platform_isApplicable(const AttributeMatch* match);
void platform_getAttributes(PlatformAttributeMask* out);
// Word 0 masked with the SOC_CL bit: 0x200000 when set, else 0.
uint32_t platform_hasSocCl();

// Sets one bit of the process's platform mask (bits are never cleared during a run).
void platform_setAttribute(PlatformAttribute bit);
// Ors the given bits into the platform mask.
void platform_setAttributes(const PlatformAttributeMask* bits);
uint32_t platform_testAttribute(PlatformAttribute bit);

// Clears the platform mask and its computed flag (process start state); for tests.
void platform_resetAttributes();
