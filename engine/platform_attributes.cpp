// The platform attribute mask, computed once per run. Bits are ORed in as each step finds
// them; a failed query leaves its bits clear without a message.
#include "engine/platform_attributes.h"

#include "engine/bristel.h"
#include "engine/caps.h"
#include "engine/chipset_id.h"
#include "engine/chipset_init.h"
#include "engine/cpu.h"
#include "engine/fwsts.h"
#include "engine/gavrel.h"
#include "engine/hci.h"
#include "engine/mca.h"
#include "engine/quorl.h"
#include "engine/result_map.h"
#include "engine/setting_read.h"
#include "engine/setting_value.h"
#include "engine/wlan.h"
#include "engine/yarvel.h"
#include "foundation/bytes.h"
#include "foundation/memutils.h"
#include "foundation/strutils.h"
#include "platform/os_services.h"

namespace {

using A = PlatformAttribute;

// Set before the first query rather than after the last, so it says that the computation started,
// not that it succeeded.
uint32_t g_computed = 0;

// Engine files read for the mask: "Yarvel supported" and "Crypto HW Support".
constexpr uint32_t kYarvelSupportedFile = 152;
// Key of the setting whose first value byte decides YARVEL; corporateBlock reads it only while the
// capability rules are loaded.
constexpr uint32_t kYarvelSupportedSubId = 100;
constexpr uint32_t kCryptoSupportFile = 138;
constexpr uint32_t kCryptoSupportSubId = 109;

// Both bounds count as inside: minor 10 and minor 29 give false in ulmarMinorOutside, 9 and 30
// give true.
constexpr uint32_t kUlmarMinorLow = 10;
constexpr uint32_t kUlmarMinorHigh = 29;

constexpr uint16_t kDeviceA309 = 0xA309;
constexpr uint32_t kStorageSpi = STORAGE_TYPE_SPI;
// Bit of firmware status register 6 tested in commonBits; a register value of 0x40000000 has it
// set.
constexpr uint32_t kSocClBit = 30;
constexpr uint8_t kBootFlagMinimumRecovery = 0x02;
constexpr uint8_t kBootFlagRestoration = 0x08;

// isWinPE's answer that would mean an EFI shell; it never gives it.
constexpr uint32_t kOsEfi = 3;

// Gavrel replies as the mask reads them.
constexpr uint64_t kManageabilityMinimum = 12;  // transport minimum
// fxvlEnabled checks the reply's length in steps: 16 bytes before the status is trusted, 27 before
// the data bytes are read. A reply of 12 to 15 bytes passes the transport minimum and is turned
// away there.
constexpr uint64_t kManageabilityStatusEnd = 16;
constexpr uint64_t kManageabilityNeeded = 27;

// n must stay below 32, since shifting a 32-bit value by its full width is undefined. bit(0x20, 5)
// is 1 and bit(0x20, 4) is 0.
uint32_t bit(uint32_t value, uint32_t n) { return (value >> n) & 1u; }

// Can only add a bit. A false condition leaves the attribute as it was, so a bit set by an earlier
// step survives a later failed test.
void setIf(bool condition, A attribute) {
    if (condition) platform_setAttribute(attribute);
}

// A cached rule slot as its u32 value (the slot is copied whatever the loaded flag says).
uint32_t slotValue(StatusCode (*get)(uint8_t*)) {
    uint8_t slot[CAPS_RULE_SLOT_SIZE] = {};
    uint32_t value = 0;
    // A getter that fails and a slot that can't be decoded both give 0, so each rule bit tested on
    // the result then reads as clear.
    return get(slot) == STATUS_SUCCESS && bytes_readU32(slot, sizeof slot, 0, &value) ? value : 0;
}

// False also stands for "not known": rules not loaded, or the version query failed. Since
// gavrelBlock needs true for WLAN, an unreadable version keeps that attribute clear as well.
bool ulmarMinorOutside() {
    if (!caps_isLoaded()) return false;
    FwVersion version = {};
    if (hci_getFwVersion(&version) != STATUS_SUCCESS) return false;
    return version.ulmar.minor < kUlmarMinorLow || version.ulmar.minor > kUlmarMinorHigh;
}

// A setting read with the format operation whose first value byte is not 0.
bool settingSet(uint32_t fileId, uint32_t subId) {
    SettingValue value = {};
    // Success alone is not enough, and a value starting with bytes 00 01 counts as not set because
    // only the first byte is looked at.
    return nvar_readValueByKey(fileId, subId, &value, SETTING_SOURCE_FILE, 0,
                               SETTING_OP_FORMAT) == STATUS_SUCCESS &&
           value.value[0] != 0;
}

// Only the status matters, so room for one record is enough and its content is dropped. A query
// that fails for another reason reads the same as a missing partition.
bool hasPartition(uint32_t tag) {
    PartitionInfo record = {};
    uint32_t count = 0;
    return hci_getPartitionInfo(&record, 1, &count, tag) == STATUS_SUCCESS;
}

// A Gavrel interface query answered with anything but "no such interface". reply holds
// capacity bytes; *received gets the reply's length.
bool interfaceAnswers(uint32_t command, uint32_t interfaceNumber, uint8_t* reply,
                      uint64_t capacity, uint64_t* received) {
    *received = capacity;
    // received is both input and output here: it must hold the buffer's capacity when the call
    // starts, which is why it is set first.
    if (gavrel_transact(command, &interfaceNumber, sizeof interfaceNumber, reply, received,
                        GAVREL_TRANSPORT_MINIMUM) != STATUS_SUCCESS)
        return false;
    // Other mapped errors still count as an answer. True therefore means that the interface was
    // not reported missing, not that its settings were delivered.
    return quorl_mapResultToStatus(gavrel_replyStatus(reply), QUORL_CLIENT_GAVREL) !=
           STATUS_NO_INTERFACE;
}

// The settings in the reply are thrown away; the buffer exists only so that the whole reply can be
// received.
bool ipv4Answers(uint32_t interfaceNumber) {
    uint8_t reply[GAVREL_IPV4_REPLY_SIZE] = {};
    uint64_t received = 0;
    return interfaceAnswers(GAVREL_CMD_IPV4_SETTINGS, interfaceNumber, reply, sizeof reply,
                            &received);
}

// One query feeds two attributes: an answer alone sets the hardware bit, and the address bit also
// needs a nonzero count in the reply.
void ipv6Bits(uint32_t interfaceNumber, A hardware, A address) {
    uint8_t reply[GAVREL_IPV6_REPLY_SIZE] = {};
    uint64_t received = 0;
    if (!interfaceAnswers(GAVREL_CMD_IPV6_SETTINGS, interfaceNumber, reply, sizeof reply,
                          &received))
        return;
    platform_setAttribute(hardware);
    uint32_t count = 0;
    // The read is limited to the bytes received, not to the buffer size. A reply too short to hold
    // the count leaves the address bit clear while the hardware bit set above stays.
    setIf(bytes_readU32(reply, received, GAVREL_IPV6_COUNT_OFFSET, &count) && count != 0, address);
}

bool wlanMacAddressAvailable() {
    uint32_t mode = 0;
    if (gavrel_getProvisioningMode(&mode) != STATUS_SUCCESS) return false;
    uint32_t state = 0;
    if (gavrel_getConfigState(&state) != STATUS_SUCCESS) return false;
    // Both values must be 2; mode 2 with state 1 gives false. A failed query ends the function
    // earlier with the same result.
    return mode == 2 && state == 2;
}

bool fxvlEnabled() {
    uint8_t reply[GAVREL_MANAGEABILITY_REPLY_SIZE] = {};
    uint64_t received = sizeof reply;
    if (gavrel_transact(GAVREL_CMD_MANAGEABILITY_STATE, nullptr, 0, reply, &received,
                        kManageabilityMinimum) != STATUS_SUCCESS)
        return false;
    if (received < kManageabilityStatusEnd) return false;
    // The status is judged as soon as it is known to have arrived, so an error reply is rejected
    // for its status before the longer data length is asked for.
    if (quorl_mapResultToStatus(gavrel_replyStatus(reply), QUORL_CLIENT_GAVREL) != STATUS_SUCCESS)
        return false;
    if (received < kManageabilityNeeded) return false;
    // Either of the two neighbouring data bytes being nonzero is enough; 00 01 and 01 00 both give
    // true.
    return reply[GAVREL_DATA_OFFSET] != 0 || reply[GAVREL_DATA_OFFSET + 1] != 0;
}

// Called from corporateBlock once GAVREL_MNG is in the mask. Its queries don't depend on each
// other, so one that fails costs only its own attributes.
void gavrelBlock(bool ulmarOutside) {
    WirelessAdapterInfo adapter = {};
    if (wlan_getAdapterInfo(&adapter) == STATUS_SUCCESS)
        setIf(adapter.present != 0 && adapter.adapter.capable != 0 && ulmarOutside, A::WLAN);

    setIf(ipv4Answers(GAVREL_INTERFACE_WIRELESS), A::IPV4_WLAN_HW);
    // The wired IPv4 answer decides LAN, which platform_formatAttributes prints under two names.
    setIf(ipv4Answers(GAVREL_INTERFACE_WIRED), A::LAN);

    uint32_t osAdapter = 0;
    setIf(wlan_isOsDevicePresent(&osAdapter) == STATUS_SUCCESS && osAdapter != 0, A::WIFI_DEP);

    ipv6Bits(GAVREL_INTERFACE_WIRELESS, A::IPV6_WLAN_HW, A::IPV6_WLAN_ADDR);
    ipv6Bits(GAVREL_INTERFACE_WIRED, A::IPV6_LAN_HW, A::IPV6_LAN_ADDR);

    setIf(wlanMacAddressAvailable(), A::WLAN_MAC_ADDR_AVAIL);
    setIf(fxvlEnabled(), A::FXVL_ENABLED);
}

// Runs for the corporate segment and for a consumer segment with image type 0. The Gavrel queries
// come last because they depend on a bit that the rule tests here may set.
void corporateBlock(bool ulmarOutside) {
    const bool loaded = caps_isLoaded() != 0;

    // Taken from the cached slot without asking whether the rules are loaded, so BRISTEL can be
    // set while BRISTEL_AVAILABLE, which needs loaded rules, is not.
    const bool bristel = bit(slotValue(caps_getFeaturesRule), 5) != 0;
    setIf(bristel, A::BRISTEL);
    if (bristel && loaded) {
        BristelState first = {};
        BristelState second = {};
        // The two flags are tested on two separate state calls. The second is made only when the
        // first succeeded without the disabled flag, and a failure of either leaves the attribute
        // clear.
        setIf(bristel_getState(&first) == STATUS_SUCCESS &&
                  (first.flags & BRISTEL_STATE_YARVEL_DISABLED) == 0 &&
                  bristel_getState(&second) == STATUS_SUCCESS &&
                  (second.flags & BRISTEL_STATE_CPU_NOT_SUPPORTED) == 0,
              A::BRISTEL_AVAILABLE);
    }

    setIf(hasPartition(hci_partitionTag("LOCL")), A::LOCL_ID_DEP);

    if (loaded) {
        const uint32_t present = slotValue(caps_getPresentRule);
        const uint32_t enabled = slotValue(caps_getEnabledRule);
        // Present bit 0 separates STD from ZUMI, so one rule value can't set both. Bits 1 and 2
        // without bit 0 (value 6) give STD; bits 0 and 2 (values 5 and 7) give ZUMI; value 3 gives
        // neither, as bit 2 is missing.
        setIf(!bit(present, 0) && bit(present, 1) && bit(present, 2), A::STD);
        setIf(bit(enabled, 2) != 0, A::GAVREL_MNG);
        setIf(bit(present, 17) != 0, A::IPV6);
        setIf(bit(present, 0) && bit(present, 2), A::ZUMI);
    }

    // The && keeps the engine file from being read at all while the rules are not loaded.
    const bool yarvel = loaded && settingSet(kYarvelSupportedFile, kYarvelSupportedSubId);
    setIf(yarvel, A::YARVEL);
    if (yarvel) {
        uint32_t available = 0;
        // The outcome is judged by the value alone. It starts at 0, so a call that writes nothing
        // leaves YARVEL_PLAT_ID clear.
        yarvel_isPlatIdAvailable(&available);
        setIf(available != 0, A::YARVEL_PLAT_ID);
    }

    // Tests the mask and not the enabled rule, so this has to follow the rule block above. A
    // GAVREL_MNG bit put into the mask earlier also opens the block.
    if (platform_testAttribute(A::GAVREL_MNG)) gavrelBlock(ulmarOutside);
}

// The type bits and the device id bits come from separate calls, so one group can be set without
// the other.
void chipsetBits() {
    struct TypeBit {
        uint32_t type;
        A attribute;
    };
    static constexpr TypeBit kTypes[] = {
        {6, A::TYPE6_TOLVAR},         {2, A::TYPE2_TOLVAR},       {3, A::TYPE3_TOLVAR},
        {7, A::TYPE7_TOLVAR},         {10, A::TYPE10_WS_TOLVAR_DEP}, {12, A::TYPE12_TOLVAR_DEP},
    };
    // The types in the table differ from one another, so a chipset type matches one row at most,
    // and a type such as 5 matches none.
    for (const TypeBit& t : kTypes) setIf(chipset_getType() == t.type, t.attribute);

    uint32_t type = 0;
    uint16_t id = 0;
    // A failed identity query skips only the id tests; the type bits set above remain.
    if (chipset_getIdentity(&type, &id) != STATUS_SUCCESS) return;
    setIf(id >= 0x7A00 && id <= 0x7AFF, A::DEV_7AXX_TOLVAR_DEP);
    setIf(id >= 0x5180 && id <= 0x51FF, A::DEV_518X_TOLVAR_DEP);
    // This overlaps the range before it: id 0x5188 sets both DEV_518X_TOLVAR_DEP and this
    // attribute, while 0x5190 sets only the range one.
    setIf(id == 0x5188 || id == 0x5196 || id == 0x5197, A::DEV_5188_5196_5197);
}

void processorBits() {
    // Drops the low four bits, so signatures that differ only there compare equal: 0x906A3 and
    // 0x906A4 both become 0x906A.
    const uint32_t s = cpu_getSignature() >> 4;
    setIf(s == 0x906A, A::CPU_906A_DEP);
    setIf(s == 0x806C, A::CPU_806C_DEP);
    // 0x906A sets this attribute in addition to CPU_906A_DEP; 0xB06A sets only this one.
    setIf(s == 0x906A || s == 0xB06A, A::CPU_906A_B06A_DEP);
    setIf(s == 0xA067 || s == 0xA068, A::CPU_A067X_DEP);
}

// Runs for every segment, unknown ones included, as long as the segment itself could be read.
void commonBits() {
    uint32_t platformRule = 0;
    setIf(caps_getPlatformType(&platformRule) == STATUS_SUCCESS && bit(platformRule, 0),
          A::MOBILE);

    uint8_t initData[CHIPSET_INIT_DATA_SIZE] = {};
    // Success of the query is the whole test; the data copied into the local buffer is not looked
    // at.
    setIf(chipset_getInitData(initData) == STATUS_SUCCESS, A::CHIPSET_INIT);

    setIf(chipset_getCachedDeviceId() == kDeviceA309, A::DEV_A309_WS);

    // As the OS test is written: WinPE gives only 0 or 1, so WIN is always set and EFI never.
    setIf(isWinPE() == 0 || isWinPE() == 1, A::WIN);
    setIf(isWinPE() == kOsEfi, A::EFI);

    uint32_t storage = 0;
    const bool spi =
        mca_getStorageDeviceType(&storage) == STATUS_SUCCESS && storage == kStorageSpi;
    setIf(spi, A::SPI_DEP);
    if (spi) {
        SpiFlashInfo flash = {};
        // The flash query is made only for SPI storage. One component is the ordinary case, so the
        // attribute needs at least two.
        setIf(hci_getHwInfo(HCI_HWINFO_SPI_FLASH, &flash) == STATUS_SUCCESS &&
                  flash.componentCount > 1,
              A::MULTIPLE_FLASH);
    }

    uint32_t reg6 = 0;
    setIf(fwsts_readRegister(6, &reg6, 0) == STATUS_SUCCESS && bit(reg6, kSocClBit), A::SOC_CL);

    setIf(settingSet(kCryptoSupportFile, kCryptoSupportSubId), A::CRYPTO_DIS);

    setIf(hasPartition(hci_partitionTag("ZEBC")), A::ZEBC_PARTITION);
    setIf(hasPartition(hci_partitionTag("GBST")), A::GBST);

    uint16_t gbe = 0;
    // A readable version is taken as proof of presence, whatever its number.
    setIf(hci_getHwInfo(HCI_HWINFO_GBE_VERSION, &gbe) == STATUS_SUCCESS, A::GBE_ENABLED);

    // The flags byte counts whatever the command left in the record.
    BootPartitionInfo boot = {};
    hci_getBootPartitionInfo(&boot, sizeof boot);
    setIf((boot.flags & kBootFlagMinimumRecovery) != 0, A::MRP);
    BootPartitionInfo again = {};
    // Unlike the flag test before it, this one also requires the command to succeed.
    setIf(hci_getBootPartitionInfo(&again, sizeof again) == STATUS_SUCCESS &&
              (again.flags & kBootFlagRestoration) != 0,
          A::RESTORATION);

    chipsetBits();
    processorBits();
}

}  // namespace

StatusCode platform_computeAttributes() {
    // Also taken after a run that ended early: the caller then gets success, with the mask holding
    // only what was gathered before the failure.
    if (g_computed) return STATUS_SUCCESS;
    g_computed = 1;

    uint32_t workstation = 0;
    setIf(caps_isWorkstation(&workstation) == STATUS_SUCCESS && workstation != 0, A::WS);

    // Kept in a local because the value is needed twice, as an attribute here and as a condition
    // for WLAN in gavrelBlock.
    const bool ulmarOutside = ulmarMinorOutside();
    setIf(ulmarOutside, A::ULMAR_MINOR_OUTSIDE_10_29);

    // Reads rule 29 into the cache while the rules are not loaded.
    uint32_t segment = 0;
    StatusCode s = caps_getSkuSegment(&segment);
    // Ending here skips the segment attributes and all of commonBits, so the mask can have gained
    // only WS and ULMAR_MINOR_OUTSIDE_10_29 from this call.
    if (s != STATUS_SUCCESS) return s;

    bool corporate = false;
    switch (segment) {
        case CAPS_SEGMENT_SLIM: platform_setAttribute(A::SLIM); break;
        case CAPS_SEGMENT_CONSUMER: {
            uint32_t imageType = 0;
            // The status is not tested: imageType starts at 0, so a read that leaves it alone
            // takes the corporate path.
            hci_getRule(CAPS_RULE_IMAGE_TYPE, &imageType);
            // Image type 0 turns a consumer segment into CORP and sends it through corporateBlock;
            // any other value gives CONS and skips that block.
            corporate = imageType == 0;
            platform_setAttribute(corporate ? A::CORP : A::CONS);
            break;
        }
        case CAPS_SEGMENT_CORPORATE:
            platform_setAttribute(A::CORP);
            corporate = true;
            break;
        case CAPS_SEGMENT_LITE: platform_setAttribute(A::LITE); break;
        case CAPS_SEGMENT_AUTOMOTIVE: platform_setAttribute(A::AUTOMOTIVE); break;
        // An unknown segment sets no segment attribute but is not an error, and the common tests
        // still run.
        default: break;
    }
    if (corporate) corporateBlock(ulmarOutside);

    commonBits();
    return STATUS_SUCCESS;
}

uint32_t platform_isComputed() { return g_computed; }

void kaelcmd_noop() {}

// Joins the names in a scratch buffer as large as out, and writes to out only after every name was
// added without an error.
StatusCode platform_formatAttributes(const PlatformAttributeMask* mask, char* out, uint32_t size) {
    if (mask == nullptr || out == nullptr) return STATUS_INTERNAL;
    struct Name {
        A attribute;
        const char* text;
    };
    // Table order sets the order of the names in the text. LAN has two rows and so prints as
    // "LAN|IPV4_LAN_HW"; a bit is printed only if it has a row.
    static constexpr Name kNames[] = {
        {A::ZUMI, "ZUMI"},
        {A::STD, "STD"},
        {A::GAVREL_MNG, "GAVREL_MNG"},
        {A::WLAN, "WLAN"},
        {A::WS, "WS"},
        {A::CORP, "CORP"},
        {A::CONS, "CONS"},
        {A::AUTOMOTIVE, "AUTOMOTIVE"},
        {A::SLIM, "SLIM"},
        {A::LITE, "LITE"},
        {A::WIN, "WIN"},
        {A::EFI, "EFI"},
        {A::IPV6, "IPV6"},
        {A::BRISTEL, "BRISTEL"},
        {A::IPV4_WLAN_HW, "IPV4_WLAN_HW"},
        {A::LAN, "LAN"},
        {A::LAN, "IPV4_LAN_HW"},
        {A::IPV6_WLAN_HW, "IPV6_WLAN_HW"},
        {A::IPV6_WLAN_ADDR, "IPV6_WLAN_ADDR"},
        {A::IPV6_LAN_HW, "IPV6_LAN_HW"},
        {A::IPV6_LAN_ADDR, "IPV6_LAN_ADDR"},
        {A::WLAN_MAC_ADDR_AVAIL, "WLAN_MAC_ADDR_AVAIL"},
        {A::FXVL_ENABLED, "FXVL_ENABLED"},
        {A::CHIPSET_INIT, "CHIPSET_INIT"},
        {A::MOBILE, "MOBILE"},
        {A::GBE_ENABLED, "GBE_ENABLED"},
        {A::DEV_A309_WS, "DEV_A309_WS"},
        {A::TYPE6_TOLVAR, "TYPE6_TOLVAR"},
        {A::TYPE2_TOLVAR, "TYPE2_TOLVAR"},
        {A::TYPE7_TOLVAR, "TYPE7_TOLVAR"},
        {A::TYPE10_WS_TOLVAR_DEP, "TYPE10_WS_TOLVAR_DEP"},
        {A::CPU_A067X_DEP, "CPU_A067X_DEP"},
        {A::TYPE12_TOLVAR_DEP, "TYPE12_TOLVAR_DEP"},
        {A::CPU_806C_DEP, "CPU_806C_DEP"},
        {A::CPU_906A_DEP, "CPU_906A_DEP"},
        {A::CPU_906A_B06A_DEP, "CPU_906A_B06A_DEP"},
        {A::SPI_DEP, "SPI_DEP"},
        {A::LOCL_ID_DEP, "LOCL_ID_DEP"},
        {A::TYPE3_TOLVAR, "TYPE3_TOLVAR"},
        {A::CRYPTO_DIS, "CRYPTO_DIS"},
        {A::ZEBC_PARTITION, "ZEBC_PARTITION"},
        {A::GBST, "GBST"},
        {A::WIFI_DEP, "WIFI_DEP"},
        {A::MULTIPLE_FLASH, "MULTIPLE_FLASH"},
        {A::SOC_CL, "SOC_CL"},
        {A::MRP, "MRP"},
        {A::YARVEL, "YARVEL"},
        {A::YARVEL_PLAT_ID, "YARVEL_PLAT_ID"},
        {A::BRISTEL_AVAILABLE, "BRISTEL_AVAILABLE"},
        {A::MRC_FAILED, "MRC_FAILED"},
        {A::RESTORATION, "RESTORATION"},
        {A::DEV_7AXX_TOLVAR_DEP, "DEV_7AXX_TOLVAR_DEP"},
        {A::DEV_518X_TOLVAR_DEP, "DEV_518X_TOLVAR_DEP"},
        {A::OVR_AVAILABLE, "OVR_AVAILABLE"},
    };
    char* work = static_cast<char*>(memutils_allocZeroed(size));
    if (work == nullptr) return STATUS_NO_MEMORY;
    StatusCode s = STATUS_SUCCESS;
    for (const Name& n : kNames) {
        const uint32_t index = static_cast<uint32_t>(n.attribute);
        // Attribute 69 is found in word 1 (69 / 64) at bit 5 (69 % 64).
        if (((mask->word[index / 64] >> (index % 64)) & 1u) == 0) continue;
        s = strutils_concat(nullptr, work, size, n.text);
        // Every name brings its own bar, so the scratch text is one character longer than the
        // result: CORP alone is held as "CORP|" first.
        if (s == STATUS_SUCCESS) s = strutils_concat(nullptr, work, size, "|");
        if (s != STATUS_SUCCESS) break;
    }
    if (s == STATUS_SUCCESS) {
        // No bit set leaves an empty text: nothing to take off.
        size_t length = 0;
        while (length < size && work[length] != '\0') ++length;
        // Overwrites the last bar: "CORP|WIN|" has length 9, and clearing index 8 leaves
        // "CORP|WIN".
        if (length > 0) work[length - 1] = '\0';
        s = strutils_copy(nullptr, out, size, work);
    }
    memutils_free(work);
    // Join and copy errors are folded into one status; only a failed allocation is reported as
    // itself, further up.
    return s == STATUS_SUCCESS ? STATUS_SUCCESS : STATUS_INTERNAL;
}

// Clears the flag and leaves the mask alone. Called by itself, it would let the next computation
// add its bits to the old ones, so platform_resetAttributes clears both.
void platform_resetComputation() { g_computed = 0; }
