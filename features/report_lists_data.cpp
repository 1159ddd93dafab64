// The IUP tag table and the Bristel event types.
#include "features/report_lists.h"

const IupTagRow IupTagTable[] = {
    {hci_partitionTag("PMCP"), "PMC"},
    {hci_partitionTag("OEMP"), "OEM"},
    {hci_partitionTag("YOMC"), "YOMC"},
    {hci_partitionTag("IUNP"), "IUNT"},
    {hci_partitionTag("LOCL"), "LOCL"},
    {hci_partitionTag("WCOD"), "WCOD"},
    {hci_partitionTag("IOMP"), "IOM"},
    {hci_partitionTag("NPHY"), "NPHY"},
    {hci_partitionTag("WUXP"), "VELKOR"},
    {hci_partitionTag("SPHY"), "SPHY"},
    {hci_partitionTag("ISIF"), "ISIF"},
    {hci_partitionTag("SAMF"), "SAMF"},
    {hci_partitionTag("PPHY"), "PPHY"},
    {hci_partitionTag("PCOD"), "PUnit"},
    {hci_partitionTag("PHYP"), "PHY"},
    {hci_partitionTag("HBMI"), "HBMIO"},
    {hci_partitionTag("OMSM"), "OOBMSM"},
    {hci_partitionTag("GTGP"), "GTGPUC"},
    {hci_partitionTag("GBST"), "GBST"},
    {hci_partitionTag("ZEBC"), "ZEBC"},
    {hci_partitionTag("ADSP"), "ADSP"},
    {hci_partitionTag("OPIM"), "OPIM"},
    {IUP_TAG_END, "UNKNOWN"},
};
const uint32_t IupTagCount = sizeof IupTagTable / sizeof IupTagTable[0] - 1;

const BristelEventType BristelEventTypes[] = {
    {8, 980, 0},  // "Log Started"
    {9, 976, 0},  // "Log Ended"
    {10, 977, 0},  // "Log Full"
    {16, 978, EVENT_TIME_AT_FAILURE},  // "Replay Protection Infrastructure Failure"
    {17, 979, 0},  // "Log Missing"
    {18, 981, 0},  // "Log Integrity Compromised"
    {19, 982, EVENT_TIME_AT_PRTC_RESET},  // "PRTC Reset"
    {20, 983, 0},  // "Log in Recovery State"
    {21, 984, 0},  // "DAM State Entered"
    {22, 985, 0},  // "Unlocked State Entered"
    {23, 986, 0},  // "Bristel SVN Incremented"
    {32, 987, 0},  // "Chassis Intrusion Detected"
};
const uint32_t BristelEventTypeCount = sizeof BristelEventTypes / sizeof BristelEventTypes[0];
