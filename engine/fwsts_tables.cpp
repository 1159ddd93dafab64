// Decode tables of the firmware status register fields.
#include "engine/fwsts_tables.h"

// Lookup data that turns raw firmware status fields into text. Each FwStsValueName table is
// indexed directly by the field's value, so its size is 2 to the power of the field's width, and
// an entry's position is its meaning. The last array holds bare names for the loading phase
// status, three phase blocks laid end to end and reached by block start plus status. Register 1 =
// 0x00000255 shows the path: bits 0-3 give 5, "Normal" in this table; bits 6-8 give 1, "CM0 with
// UMA"; bits 12-15 and 16-19 give 0, "No Error" and "Normal".
const FwStsValueName kCurrentStateTable[16] = {
    {"Reset", 0},  // 0
    {"Init", 0},  // 1
    {"Recovery", 0},  // 2
    {"Test", 0},  // 3
    {"Disabled", 0},  // 4
    {"Normal", 0},  // 5
    {"Disabled and waiting to timeout", 0},  // 6
    {"State transition", 0},  // 7
    {"Invalid CPU and Tolvar combination", 0},  // 8
    {"Invalid Tolvar SKU emulation", 0},  // 9
    {"Ostrel failure: ACM module failure", 0},  // 10
    {"Ostrel failure: SM module failure", 0},  // 11
    {"Ostrel failure: SM Timer zeroed out, infinite wait", 0},  // 12
    {"Ostrel enabled: Tolvar is plugged in", 0},  // 13
    {"Unknown", 1},  // 14
    {"Unknown", 1},  // 15
};

// Covers all eight values of a 3-bit field, so a masked value can't run past the end. For register
// 1 = 0x1C0, the shift by 6 leaves 7, the entry for a firmware error in CM0 with no UMA. Value 3
// has no meaning of its own but must keep its row: without it, 4 to 7 would each show the name of
// the value above. The compiler would accept the shorter list, because the bound of 8 stays, and
// would fill the last row with a null text pointer. The flag on row 3 makes the line show the
// number.
const FwStsValueName kMemoryStateTable[8] = {
    {"Transitioning", 0},  // 0
    {"CM0 with UMA", 0},  // 1
    {"CM0 Power Gated", 0},  // 2
    {"Unknown", 1},  // 3
    {"CM3 with no UMA", 0},  // 4
    {"CM0 with no UMA", 0},  // 5
    {"Bring Up", 0},  // 6
    {"FW error when CM0 with no UMA", 0},  // 7
};

// The same words stand for two different cases here, and only the flag tells them apart. Value 1
// is a code whose name is "Unknown Failure", so its line carries no number. Values 6 to 15 have no
// name of their own; they borrow that text and set the flag, so the number stays visible. Register
// 1 = 0x7000 gives 7 after the shift by 12, and the line gets " (7)"; 0x1000 gives 1 and the plain
// text. When one of the upper values gains a real name, clear its flag too, or the number will
// still be appended.
const FwStsValueName kErrorCodeTable[16] = {
    {"No Error", 0},  // 0
    {"Unknown Failure", 0},  // 1
    {"Disabled", 0},  // 2
    {"Image Failure", 0},  // 3
    {"Debug Error", 0},  // 4
    {"PG exit Failure", 0},  // 5
    {"Unknown Failure", 1},  // 6
    {"Unknown Failure", 1},  // 7
    {"Unknown Failure", 1},  // 8
    {"Unknown Failure", 1},  // 9
    {"Unknown Failure", 1},  // 10
    {"Unknown Failure", 1},  // 11
    {"Unknown Failure", 1},  // 12
    {"Unknown Failure", 1},  // 13
    {"Unknown Failure", 1},  // 14
    {"Unknown Failure", 1},  // 15
};

// Unlike the tables for current state, memory state and error code, this one leaves the flag at 0
// on its "Unknown" rows. Values 6 and 8 to 15 therefore all give the same line, and the number
// can't be recovered from the text. Values 2 and 7 also share one name, "Alt Disable Mode", so
// code that must tell modes apart has to test the register field and not the string. Register 1 =
// 0x00050000 gives 5 after the shift by 16, the mode set by a Quorl message; 0x00070000 gives 7
// and reads the same as 0x00020000.
const FwStsValueName kOperationModeTable[16] = {
    {"Normal", 0},  // 0
    {"Ignition", 0},  // 1
    {"Alt Disable Mode", 0},  // 2
    {"Temporary Disable mode", 0},  // 3
    {"Unsecured mode by H/W jumper", 0},  // 4
    {"Unsecured mode by Quorl message", 0},  // 5
    {"Unknown", 0},  // 6
    {"Alt Disable Mode", 0},  // 7
    {"Unknown", 0},  // 8
    {"Unknown", 0},  // 9
    {"Unknown", 0},  // 10
    {"Unknown", 0},  // 11
    {"Unknown", 0},  // 12
    {"Unknown", 0},  // 13
    {"Unknown", 0},  // 14
    {"Unknown", 0},  // 15
};

// The top four bits of register 2 pick the row, and they also decide how bits 16-23 are to be
// read, since status numbers start again at 0 in each phase. Register 2 = 0x30120000 has phase 3,
// "BringUp", and status 0x12 = 18, which is "CM0" among the BringUp status names. With 0x10120000
// the phase is 1, "RBE", and the same 18 means RBE_PHASE_STATUS_END_MRC_OPR. Rows 10 to 15 set the
// flag, so phase 10 is shown as "Unknown" with its number and stays distinct from phase 11.
const FwStsValueName kLoadingPhaseTable[16] = {
    {"ROM/Preboot", 0},  // 0
    {"RBE", 0},  // 1
    {"Privilege Micro-Kernel", 0},  // 2
    {"BringUp", 0},  // 3
    {"Loading", 0},  // 4
    {"IDLM Specific", 0},  // 5
    {"HOSTCOMM Module", 0},  // 6
    {"FWUpdate", 0},  // 7
    {"Quastle", 0},  // 8
    {"Wendrel", 0},  // 9
    {"Unknown", 1},  // 10
    {"Unknown", 1},  // 11
    {"Unknown", 1},  // 12
    {"Unknown", 1},  // 13
    {"Unknown", 1},  // 14
    {"Unknown", 1},  // 15
};

// Three bits give eight values, and all have a row. Register 3 = 0x1000 gives 2 after the shift by
// 11, "Crypto Failure". Values 5, 6 and 7 share one text with the flag at 0, so the decoded line
// doesn't tell which of them was read; setting the flag on those rows would add the number to the
// output. The index is the field already moved to bit 0, which is also what
// fwsts_formatReplayProtectionLine takes as its value. An unshifted register must not be used, as
// 0x1000 would be far outside the eight rows.
const FwStsValueName kReplayProtectionTable[8] = {
    {"OK", 0},  // 0
    {"Dravik Keys Unavailable", 0},  // 1
    {"Crypto Failure", 0},  // 2
    {"Flash Hardware Failure", 0},  // 3
    {"Tolvar Hardware Failure", 0},  // 4
    {"Unknown Failure", 0},  // 5
    {"Unknown Failure", 0},  // 6
    {"Unknown Failure", 0},  // 7
};

// The row numbers restart in each block because they are status values, not array positions. RBE
// status 26 sits at 152 + 26 = 178, and power event status 3 at 192 + 3 = 195. The status field
// has 8 bits and can reach 255, more than any block holds, so a lookup must compare it with the
// block's own count first: RBE status 40 would otherwise land on 192, the first power event. Empty
// strings hold the place of unnamed values and can't be dropped. A name added to a block needs its
// count constant raised as well, which moves the later blocks.
const char* const kLoadingPhaseStatusNames[kLoadingPhaseStatusNameCount] = {
    // BringUp
    "BEGIN",  // 0
    "DISABLE_HOST_WAKE_EVENT",  // 1
    "CLOCK_GATING_ENABLED",  // 2
    "HOST_PM_HANDSHAKE_ENABLE",  // 3
    "FLOW_DETERMINATION",  // 4
    "PMC_PATCHING",  // 5
    "GET_FLASH_VSCC",  // 6
    "SET_FLASH_VSCC",  // 7
    "VSCC_FAILURE",  // 8
    "EFFS_INITIALIZATION",  // 9
    "CHECK_DRAVIK_STRAP_DISABLED",  // 10
    "T34_MISSING",  // 11
    "CHECK_STRAP_DISABLED",  // 12
    "CHECK_FLASH_OVERRIDE",  // 13
    "CHECK_DRAVIK_POLICY_DISABLED",  // 14
    "PKTPM_INITIALIZATION",  // 15
    "BLOB_INITIALIZATION",  // 16
    "CM3",  // 17
    "CM0",  // 18
    "FLOW_ERROR",  // 19
    "CM3_CLOCK_SWITCH",  // 20
    "CM3_CLOCK_SWITCH_ERROR",  // 21
    "CM3_FLASH_PAGING",  // 22
    "CM3_ICV_RECOVERY",  // 23
    "CM3_LOAD_KERNEL",  // 24
    "CM0_HOST_PREP",  // 25
    "CM0_SKIP_HOST_PREP",  // 26
    "CM0_ICC_PROGRAMMING",  // 27
    "CM0_T34_ERROR",  // 28
    "CM0_FLEX_SKU",  // 29
    "CM0_TPM_START",  // 30
    "CM0_DID_WAIT",  // 31
    "CM0_DID_ERROR",  // 32
    "CM0_DID_NOMEM",  // 33
    "CM0_UMA_ENABLE",  // 34
    "CM0_UMA_ENABLE_ERROR",  // 35
    "CM0_DID_ACK",  // 36
    "CM0_DID_ACK_ERROR",  // 37
    "CM0_CLOCK_SWITCH",  // 38
    "CM0_CLOCK_SWITCH_ERROR",  // 39
    "CM0_TEMP_DISABLE",  // 40
    "CM0_TEMP_DISABLE_ERROR",  // 41
    "CM0_TEMP_DISABLE_UMA_ENABLE",  // 42
    "CM0_IPK_CHECK",  // 43
    "CM0_IPK_RECREATION",  // 44
    "CM0_IPK_RECREATION_ERROR",  // 45
    "CM0_UMA_VALIDATION",  // 46
    "CM0_UMA_VALIDATION_ERROR",  // 47
    "CM0_UMA_VALIDATION_IPK",  // 48
    "CM0_PKBRUDAK_START",  // 49
    "CM0_LOAD_IBLS",  // 50
    "CM0_PK_FTPM_INIT",  // 51
    "CM0_PK_FTPM_ABORT",  // 52
    "HALT_UPON_FIPS_BUP_ERR",  // 53
    "HALT_UPON_FIPS_CRYPTO_DRV_ERR",  // 54
    "HALT_UPON_FIPS_TLS_ERR",  // 55
    "HALT_UPON_FIPS_DT_ERR",  // 56
    "HALT_UPON_FIPS_UNKNOWN_ERR",  // 57
    "CM0_MEMORY_ACCESS_RANGE_ERR",  // 58
    "DRAVIK_RESET_LIMIT_ERR",  // 59
    "DRAVIK_RESET_ENTER_RECOVERY",  // 60
    "HALT_UPON_UNKNOWN_ERROR",  // 61
    "VALIDATE_NFT",  // 62
    "READ_FIXED_DATA",  // 63
    "READ_ICC_DATA",  // 64
    "ZERO_UMA",  // 65
    "HALT_UPON_SKU_ERROR",  // 66
    "DERIVE_CHIPSET_KEY_ERROR",  // 67
    "HOST_ERROR",  // 68
    "",  // 69
    "FTP_LOAD_ERROR",  // 70
    "MFG_CMRST",  // 71
    "MPR_VIOLATION_CMRST",  // 72
    "ICC_START_POLL_BEGIN",  // 73
    "ICC_START_POLL_END",  // 74
    "HOBIT_SET",  // 75
    "POLL_CRDA_SENT_DEASSERT_BEGIN",  // 76
    "CRDA_SENT_DEASSERT_DONE",  // 77
    "DID_POLL_BEGIN",  // 78
    "DID_RECVD",  // 79
    "ZERO_UMA_BEGIN",  // 80
    "ZERO_UMA_DONE",  // 81
    "DID_ACK_SENT",  // 82
    "ICC_REQUEST_GLOBAL_RESET",  // 83
    "MTP_CLOCK_FREQ_CHECK",  // 84
    "MTP_CLOCK_FREQ_CHECK_FAIL",  // 85
    "CRDA_SENT_DEASSERT_FAIL",  // 86
    "",  // 87
    "ULV_CHECK_START",  // 88
    "ULV_CHECK_FAIL",  // 89
    "VDM_HW_FAIL",  // 90
    "",  // 91
    "",  // 92
    "FFS_ENTRY",  // 93
    "FFS_EXIT",  // 94
    "TRNG_ERROR",  // 95
    "DRNG_ERROR",  // 96
    "GET_SP_CANARY",  // 97
    "VDM_GET_SID",  // 98
    "VLB_WAIT",  // 99
    "GPDMA_MEMORY_ACCESS_CMRST",  // 100
    "TOLVAR_MISMATCH",  // 101
    "MBP_WRITE",  // 102
    "FFS_EXIT_ERROR",  // 103
    "DID_TIMEOUT_FORCE_SHUTDOWN",  // 104
    "PMDRV_EXT_DID_TIMEOUT",  // 105
    "PMDRV_DID_TIMEOUT",  // 106
    "",  // 107
    "DEEP_S3_EXIT",  // 108
    "DEEP_S3_EXIT_ERROR",  // 109
    "DRNG_BIST_INCOMPLETE_CMRST",  // 110
    "DRNG_BIST_ES_KAT_FAILURE_CMRST",  // 111
    "DRNG_BIST_INTEGRITY_FAILURE_CMRST",  // 112
    "DRNG_FUSE_ERROR_CMRST",  // 113
    "DRNG_TIMEOUT_CMRST",  // 114
    "DID_ACK_REQ_GRST",  // 115
    "DID_ACK_REQ_PCR",  // 116
    "DID_ACK_REQ_NPCR",  // 117
    "SAFE_MODE_ENTRY",  // 118
    "RECOVERY_ENTRY_FTP_BAD",  // 119
    "RECOVERY_ENTRY_NFTP_BAD",  // 120
    "START_FIRST_BOOT_KAEL_HASH",  // 121
    "END_OF_FIRST_BOOT_KAEL_HASH",  // 122
    "TOLVAR_ID_MISMATCH",  // 123
    "GRST_AT_REQUEST",  // 124
    "GRST_AT_TIMER_EXPIRE",  // 125
    "NEMBUR_FATAL_ERROR_CMRST",  // 126
    "SECURE_BOOT_FAILURE",  // 127
    "EXCEPTION_RST_PBO",  // 128
    "SECURE_BOOT_SM_FAILURE",  // 129
    "SECURE_BOOT_EN_TOLVAR_PLUGGED_IN",  // 130
    "KAELBX_INVOCATION_REQUESTED",  // 131
    "CM0_TESHU_HANDLER_START",  // 132
    "CM0_TESHU_HANDLER_STOP",  // 133
    "CM0_MBP_WRITE_SUCCESS",  // 134
    "CM0_MBP_WRITE_ERROR",  // 135
    "HOST_BOOT_PREP_FAIL",  // 136
    "QUORL_LINK_RESET_START",  // 137
    "QUORL_LINK_RESET_DONE",  // 138
    "UNSUPPORTED_PROD_TOLVAR",  // 139
    "UNSUPPORTED_SERVER_TOLVAR",  // 140
    "HARNOCK_CPU_AND_NON_SERVER_WS_TOLVAR",  // 141
    "LP_AND_H_TOLVAR_MISMATCH",  // 142
    "NON_PV_FW_ON_REVENUE_HW_FAIL",  // 143
    "DT_H_CPU_AND_MB_TOLVAR",  // 144
    "MBL_H_CPU_AND_DT_TOLVAR",  // 145
    "PLATRST_DEASSERTION_FAILURE",  // 146
    "RESERVED_0x93",  // 147
    "INVALID_TOLVAR_CPU_COMBINATION",  // 148
    "POLL_CPU_BOOT_CONFIG_BEGIN",  // 149
    "START_CPU_BOOT_CONFIG_FAIL",  // 150
    "START_CPU_BOOT_CONFIG_DONE",  // 151
    // RBE
    "RBE_PHASE_STATUS_BEGIN",  // 0
    "RBE_PHASE_STATUS_INIT_HW",  // 1
    "RBE_PHASE_STATUS_VERIFY_MANIFESTS",  // 2
    "RBE_PHASE_STATUS_INIT_EFS",  // 3
    "RBE_PHASE_STATUS_START_PUNIT_COMM",  // 4
    "RBE_PHASE_STATUS_START_PATCH_LOAD",  // 5
    "RBE_PHASE_STATUS_END_PATCH_LOAD",  // 6
    "RBE_PHASE_STATUS_START_DPHY_FW_LOAD",  // 7
    "RBE_PHASE_STATUS_END_DPHY_FW_LOAD",  // 8
    "RBE_PHASE_STATUS_START_OOBMSM_PATCH_LOAD",  // 9
    "RBE_PHASE_STATUS_END_OOBMSM_PATCH_LOAD",  // 10
    "RBE_PHASE_STATUS_START_HBMIO_FW_LOAD",  // 11
    "RBE_PHASE_STATUS_END_HBMIO_FW_LOAD",  // 12
    "RBE_PHASE_STATUS_START_GPUC_FW_LOAD",  // 13
    "RBE_PHASE_STATUS_END_GPUC_FW_LOAD",  // 14
    "RBE_PHASE_STATUS_START_MDFI_PROG_LOAD",  // 15
    "RBE_PHASE_STATUS_END_MDFI_PROG_LOAD",  // 16
    "RBE_PHASE_STATUS_START_MRC_OPR",  // 17
    "RBE_PHASE_STATUS_END_MRC_OPR",  // 18
    "RBE_PHASE_STATUS_START_OPROM_CHECK",  // 19
    "RBE_PHASE_STATUS_END_OPROM_CHECK",  // 20
    "RBE_PHASE_STATUS_START_MISC_SOC_INIT",  // 21
    "RBE_PHASE_STATUS_END_MISC_SOC_INIT",  // 22
    "RBE_PHASE_STATUS_CHECK_DEBUG_SUPPORT",  // 23
    "RBE_PHASE_STATUS_LD_EXECUTE",  // 24
    "RBE_PHASE_STATUS_DERIVE_KEYS",  // 25
    "RBE_PHASE_STATUS_JUMP_TO_KERNEL",  // 26
    "RBE_PHASE_STATUS_MANUF_HALT",  // 27
    "RBE_PHASE_STATUS_START_DISPLAY_FW_LOAD",  // 28
    "RBE_PHASE_STATUS_END_DISPLAY_FW_LOAD",  // 29
    "RBE_PHASE_STATUS_START_TYPEC_FW_LOAD",  // 30
    "RBE_PHASE_STATUS_END_TYPEC_FW_LOAD",  // 31
    "RBE_PHASE_STATUS_START_USB_FW_LOAD",  // 32
    "RBE_PHASE_STATUS_END_USB_FW_LOAD",  // 33
    "RBE_PHASE_STATUS_START_TYPEC_CONTROLLER_FW_LOAD",  // 34
    "RBE_PHASE_STATUS_END_TYPEC_CONTROLLER_FW_LOAD",  // 35
    "RBE_PHASE_STATUS_START_REINIT_IP_INIT",  // 36
    "RBE_PHASE_STATUS_END_REINIT_IP_INIT",  // 37
    "RBE_PHASE_STATUS_START_GFSP3",  // 38
    "RBE_PHASE_STATUS_END_GFSP3",  // 39
    // power events
    "",  // 0
    "",  // 1
    "",  // 2
    "QUASTLE_PM_GO_S3_RCVD",  // 3
    "QUASTLE_PM_GO_S4_RCVD",  // 4
    "QUASTLE_PM_GO_S5_RCVD",  // 5
    "QUASTLE_PM_POWER_DOWN_RCVD",  // 6
    "QUASTLE_PM_PWR_CYCLE_RST_RCVD",  // 7
    "QUASTLE_PM_NON_PWR_CYCLE_RST_RCVD",  // 8
    "QUASTLE_PM_HOST_WAKE_RCVD",  // 9
    "QUASTLE_PM_PWR_SRC_AC",  // 10
    "QUASTLE_PM_PWR_SRC_DC",  // 11
    "QUASTLE_CM0_PG_ENTRY",  // 12
    "QUASTLE_CM0_PG_EXIT",  // 13
    "QUASTLE_CM3_PG_ENTRY",  // 14
    "QUASTLE_CMOFF_ENTRY",  // 15
    "QUASTLE_CM0_ENTRY_COMPLETE_IDLE",  // 16
    "QUASTLE_CM0_ENTRY_COMPLETE_START",  // 17
    "QUASTLE_CM0_ENTRY_COMPLETE_PUBLISHING",  // 18
    "QUASTLE_CM0_ENTRY_BEGIN_CMOFF_EXIT",  // 19
    "QUASTLE_CM0_ENTRY_BEGIN_LIVE",  // 20
    "",  // 21
    "",  // 22
    "",  // 23
    "",  // 24
    "",  // 25
    "",  // 26
    "",  // 27
    "",  // 28
    "",  // 29
    "",  // 30
    "",  // 31
    "QUASTLE_CM0_EXIT_BEGIN",  // 32
    "QUASTLE_CM0_EXIT_BEGIN_IDLE_CM0_PG",  // 33
    "QUASTLE_CM0_EXIT_BEGIN_GO_SX_CMOFF",  // 34
    "QUASTLE_CM0_EXIT_BEGIN_GO_SX_CM3",  // 35
    "QUASTLE_CM0_EXIT_BEGIN_RST_WARN_CMOFF",  // 36
    "QUASTLE_CM0_EXIT_BEGIN_RST_WARN_CM0_NU",  // 37
    "QUASTLE_CM0_EXIT_BEGIN_RST_WARN_CM3",  // 38
    "QUASTLE_CM0_EXIT_BEGIN_GLB_RST_REQ_CMOFF",  // 39
    "QUASTLE_CM0_EXIT_BEGIN_DRAVIK_RST_REQ_CMOFF",  // 40
    "",  // 41
    "QUASTLE_CM0_EXIT_COMPLETE_CMOFF",  // 42
    "QUASTLE_CM0_EXIT_COMPLETE_CM3",  // 43
    "QUASTLE_CM0_EXIT_COMPLETE_CM0_NU",  // 44
    "",  // 45
    "",  // 46
    "",  // 47
    "QUASTLE_CM3_ENTRY_COMPLETE_IDLE",  // 48
    "QUASTLE_CM3_ENTRY_COMPLETE_START",  // 49
    "QUASTLE_CM3_ENTRY_COMPLETE_PUBLISHING",  // 50
    "QUASTLE_CM3_ENTRY_BEGIN_CMOFF_EXIT",  // 51
    "QUASTLE_CM3_ENTRY_BEGIN_LIVE",  // 52
    "QUASTLE_CM3_ENTRY_BEGIN_TRY_ABORT",  // 53
    "QUASTLE_CM3_ENTRY_BEGIN_ABORT_SUCCESS",  // 54
    "QUASTLE_CM3_ENTRY_BEGIN_ABORT_FAIL_WAIT_TC",  // 55
    "",  // 56
    "",  // 57
    "",  // 58
    "",  // 59
    "",  // 60
    "",  // 61
    "",  // 62
    "",  // 63
    "QUASTLE_CM3_EXIT_BEGIN",  // 64
    "QUASTLE_CM3_EXIT_BEGIN_IDLE_CM3_PG",  // 65
    "QUASTLE_CM3_EXIT_BEGIN_HOST_WAKE_CM0_NU",  // 66
    "QUASTLE_CM3_EXIT_BEGIN_AC_OR_POLICY_CMOFF",  // 67
    "QUASTLE_CM3_EXIT_BEGIN_GLB_RST_REQ_CMOFF",  // 68
    "QUASTLE_CM3_EXIT_BEGIN_DRAVIK_RST_REQ_CMOFF",  // 69
    "",  // 70
    "",  // 71
    "",  // 72
    "",  // 73
    "QUASTLE_CM3_EXIT_COMPLETE_CMOFF",  // 74
    "QUASTLE_CM3_EXIT_COMPLETE_CM0_NU",  // 75
    "QUASTLE_CM3_EXIT_COMPLETE_CM3_PG",  // 76
    "",  // 77
    "",  // 78
    "",  // 79
    "QUASTLE_CM0_NU_ENTRY_COMPLETE",  // 80
    "",  // 81
    "QUASTLE_CM0_NU_ENTRY_COMPLETE_PUBLISHING",  // 82
    "QUASTLE_CM0_NU_ENTRY_BEGIN_CMOFF_EXIT",  // 83
    "QUASTLE_CM0_NU_ENTRY_BEGIN_LIVE",  // 84
    "QUASTLE_CM0_NU_ENTRY_BEGIN_ICC_CONFIG_START",  // 85
    "QUASTLE_CM0_NU_ENTRY_BEGIN_BUP_PREP_HOST_BOOT",  // 86
    "QUASTLE_CM0_NU_ENTRY_BEGIN_SET_HOST_BOOT_PREP_DONE",  // 87
    "QUASTLE_CM0_NU_ENTRY_BEGIN_CPU_RST_DONE_ACK",  // 88
    "QUASTLE_CM0_NU_ENTRY_BEGIN_WAITING_ON_DID_AND_TC",  // 89
    "QUASTLE_CM0_NU_ENTRY_BEGIN_WAITING_ON_DID",  // 90
    "QUASTLE_CM0_NU_ENTRY_BEGIN_WAITING_ON_TC",  // 91
    "QUASTLE_CM0_NU_ENTRY_BEGIN_T34_COMPLETE",  // 92
    "",  // 93
    "",  // 94
    "",  // 95
    "QUASTLE_CM0_NU_EXIT_BEGIN",  // 96
    "QUASTLE_CM0_NU_EXIT_BEGIN_CM0",  // 97
    "QUASTLE_CM0_NU_EXIT_BEGIN_GO_SX_CMOFF",  // 98
    "QUASTLE_CM0_NU_EXIT_BEGIN_GO_SX_CM3",  // 99
    "QUASTLE_CM0_NU_EXIT_BEGIN_RST_WARN_CMOFF",  // 100
    "QUASTLE_CM0_NU_EXIT_BEGIN_RST_WARN_CM0_NU",  // 101
    "QUASTLE_CM0_NU_EXIT_BEGIN_GLB_RST_REQ_CMOFF",  // 102
    "QUASTLE_CM0_NU_EXIT_BEGIN_DRAVIK_RST_REQ_CMOFF",  // 103
    "QUASTLE_CM0_NU_EXIT_BEGIN_TEMP_DISABLE_CMOFF",  // 104
    "",  // 105
    "QUASTLE_CM0_NU_EXIT_COMPLETE_CMOFF",  // 106
    "QUASTLE_CM0_NU_EXIT_COMPLETE_CM0_NU",  // 107
    "QUASTLE_CM0_NU_EXIT_COMPLETE_CM3",  // 108
    "QUASTLE_CM0_NU_EXIT_COMPLETE_CM0",  // 109
};
