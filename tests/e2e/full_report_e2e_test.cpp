// The full report of three simulated machines through the real binary: the default machine,
// a corporate desktop with the choices the default leaves out, and a Lite platform. Each
// expected text is built here with the report's layout rules from the row names and the
// values that the machine's data give.
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace {

using kaeltest::banner;
using kaeltest::expectExitWord;
using kaeltest::profile;
using kaeltest::runTool;
using kaeltest::ToolResult;

// --- Report lines ---

std::string pad(const std::string& text, size_t width) {
    // Text that already fills the width comes back unchanged and uncut, with no blank after it.
    // The test also keeps width - text.size() from wrapping, since both are unsigned. "Not set" in
    // 12 columns gets five blanks.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A top-level line: the name in 49 columns and the value; a value of 96 characters or more is
// cut into chunks of 96, each further chunk on a line of its own after 45 blanks.
std::string top(const std::string& name, const std::string& value = "") {
    // A value of exactly 96 characters takes the path below but still gives a single line, because
    // the loop starts at 96 and finds nothing left. An empty value leaves the name with its
    // padding, which is how headings get their trailing blanks.
    if (value.size() < 96) return pad(name, 49) + value + "\n";
    std::string text = pad(name, 49) + value.substr(0, 96) + "\n";
    // A value of 200 characters gives chunks of 96, 96 and 8; substr shortens the last one by
    // itself. The further lines start four columns to the left of the first chunk.
    for (size_t at = 96; at < value.size(); at += 96)
        text += std::string(45, ' ') + value.substr(at, 96) + "\n";
    return text;
}

// A line of a group: four blanks, the name in 45 columns, the value.
std::string child(const std::string& name, const std::string& value = "") {
    // Four blanks and 45 columns put the value 49 columns in, level with the values of top().
    // Unlike there, a long value is not cut: the 128-digit Yarvel value of the Bristel group stays
    // on one line.
    return "    " + pad(name, 45) + value + "\n";
}

// The blank separator row: 49 blanks.
std::string blank() { return child(""); }

// A sub-item: eight blanks, the name in 41 columns, the value.
std::string subItem(const std::string& name, const std::string& value) {
    // Eight blanks and 41 columns again make 49, so the value lines up with those of child()
    // although the name is indented deeper.
    return std::string(8, ' ') + pad(name, 41) + value + "\n";
}

// A row as name and value, both plain pointers, so the text is not copied. The tables here point
// to string literals, which live as long as the program; that is why a table local to a report
// function can share kBiosVersion.
struct Setting {
    const char* name;
    const char* value;
};

// Child lines in order: the rows of a group, or the NVAR settings listed under it.
template <size_t N>
std::string children(const Setting (&rows)[N]) {
    // The array's length comes from its type, so adding or removing a row needs no count
    // elsewhere. The array order is part of the expected text.
    std::string text;
    for (const Setting& row : rows) text += child(row.name, row.value);
    return text;
}

// A group: the blank row, the heading, its lines.
std::string group(const std::string& heading, const std::string& lines) {
    // The heading goes through top() with no value, so it ends in blanks up to 49 columns. The
    // separator row is included, so a caller that puts blank() in front of a group gets two.
    return blank() + top(heading) + lines;
}

// An ARB SVN line: the usage name eight columns in, the executing SVN in three columns.
std::string svn(const std::string& usage, int executing, const std::string& minimum) {
    // child() adds four blanks to the four given here. A one-digit SVN is padded to three columns
    // and the bracket text brings a blank of its own, so svn("BUP", 3, "3") shows "3   [minimum
    // allowed: 3]". The minimum is text because an entry can have N/A in place of a number.
    return child("    " + usage, pad(std::to_string(executing), 3) + " [minimum allowed: " +
                                       minimum + "]");
}

// One fuse with its two values as they are printed. They can differ: a fuse may be "Not set" while
// its UEP copy is "Enabled". fpfTable prints ordinary fuses in columns and uses the same fields
// for the two separate lines of a key hash.
struct Fuse {
    const char* name;
    const char* fuse;  // the FPF column
    const char* uep;   // the UEP column
};

// The FPF table under its two heading rows: one line per fuse (name in 49 columns, the fuse
// value in 12, the UEP copy in 14), a line end before the SVN fuses and after them, then each
// key hash as two top-level lines.
template <size_t N, size_t S, size_t K>
std::string fpfTable(bool committed, const Fuse (&fuses)[N], const Fuse (&svnFuses)[S],
                     const Fuse (&keyHashes)[K]) {
    // The *In Use mark stands under FPF when the fuses are committed. Otherwise ten blanks move it
    // from 49 to 59 columns in, next to the UEP heading, which starts at 49 + 12 = 61.
    std::string text = blank() + pad("FW Supported FPFs", 49) + pad("FPF", 12) + "UEP\n" +
                       top("", committed ? "*In Use" : std::string(10, ' ') + "*In Use") +
                       std::string(49, ' ') + "---         ---\n";
    // A fuse value needs fewer than 12 characters to keep a gap before the UEP value; the longest
    // here, "Not Revoked", has 11. The UEP value is padded as well, so a line has 49 + 12 + 14 =
    // 75 characters and ends in blanks.
    auto row = [](const Fuse& f) {
        return pad(f.name, 49) + pad(f.fuse, 12) + pad(f.uep, 14) + "\n";
    };
    for (const Fuse& f : fuses) text += row(f);
    // This is an empty line, not the row of 49 blanks that blank() gives; the same holds for the
    // one after the SVN fuses.
    text += "\n";
    for (const Fuse& f : svnFuses) text += row(f);
    text += "\n";
    // A key hash is too wide for the columns, so each of its two values gets a line with FPF or
    // UEP added to the name.
    for (const Fuse& f : keyHashes)
        text += top(std::string(f.name) + " FPF", f.fuse) +
                top(std::string(f.name) + " UEP", f.uep);
    return text;
}

// --- Shared data of the three machines ---

// The partitions that the IUP tag table names, in its order, with their versions.
const std::string kIupLines = child("PMC FW Version", "160.1.0.1034") +
                              child("OEM FW Version", "1.0.0.0007") +
                              child("LOCL FW Version", "16.1.25.1885") +
                              child("WCOD FW Version", "23.40.0.0002") +
                              child("IOM FW Version", "16.1.0.1021") +
                              child("NPHY FW Version", "4.1.0.0012") +
                              child("VELKOR FW Version", "16.0.0.1168") +
                              child("PHY FW Version", "2.0.0.0045");

// "Security Version Numbers": the TCB SVN, then its own sub-group with the ARB SVN entries in
// usage table order.
const std::string kSecurityVersionNumbers =
    group("Security Version Numbers",
          child("Trusted Computing Base SVN", "3") + blank() +
              child("Firmware Version Control SVNs") + svn("BUP", 3, "3") + svn("MAIN", 5, "4") +
              svn("PMC", 2, "2") + svn("ROT KM", 1, "1") + svn("TCSS IOM", 4, "3") +
              svn("NORVIK TOKEN", 0, "N/A") + svn("OEM SMIP", 2, "1"));

// A plain pointer rather than a std::string, so that it can initialise a Setting. The group query
// in feature_e2e_test.cpp expects the same text as a literal and has to change along with it.
const char* const kBiosVersion = "TLVKS.0532.2024.0611.1402";
// 96 hexadecimal digits, the longest value that top() still prints on one line.
const char* const kKeyHash1 =
    "445379FBCBE35A8382F093A7191543246850A3D3BCCED8F9738AE363F93AE69761BBB1F59461A59264A449B69180A144";
const char* const kKeyHash2 =
    "BB7EFE7C522A0C7D31EF3491EF08A1E84FDE0DFC80BA49CE417D8586CC229E292E8A53A51B324D04B9C62497F93E014F";

// NVAR settings by group; their values come from the engine files of the default machine,
// which the other two machines keep.
// "General FW Information" on the corporate machines.
const Setting kGeneralSettings[] = {
    {"Factory Defaults Recovery Status", "Disabled"},
    {"Firmware Update OEM ID", "12345678-3B4A-1D2C-8E9F-0A1B2C3D4E5F"},
    {"Norvik(R) Rupen SW SKUing Eligible", "Enabled"},
    {"Crypto HW Support", "Enabled"},
    {"Norvik(R) Pravo Power State", "Enabled"},
    {"OEM Tag", "0x00"},
    {"FW Update State", "Enabled"},
    {"TLS State", "Enabled"},
    {"Sorvan Measured Boot to TPM", "Enabled"},
    {"BIOS Recovery State", "Disabled"},
};

// The same on the Lite machine: without the two that need the corporate segment.
const Setting kLiteGeneralSettings[] = {
    {"Factory Defaults Recovery Status", "Disabled"},
    {"Norvik(R) Rupen SW SKUing Eligible", "Enabled"},
    {"Crypto HW Support", "Enabled"},
    {"Norvik(R) Pravo Power State", "Enabled"},
    {"OEM Tag", "0x00"},
    {"FW Update State", "Enabled"},
    {"TLS State", "Enabled"},
    {"BIOS Recovery State", "Disabled"},
};

// "End Of Manufacturing".
const Setting kEndOfManufacturingSettings[] = {
    {"NVAR Configuration State", "Locked"},
    {"EOM Settings", "Lock(Flash,Config)"},
};

// "Norvik(R) Gavrel" on the default machine.
const Setting kGavrelSettings[] = {
    {"Norvik(R) Manageability HW Status", "Enabled"},
    {"Discrete Zumi NIC on-board State", "Enabled"},
    {"On Board Discrete Zumi NIC SMBus address", "0xc8"},
    {"Zumi Velkor Dock State", "Disabled"},
    {"On dock Zumi NIC SMBus address", "0xca"},
    {"Velkor Port1 SMBus Address", "0x10"},
    {"Velkor Port2 SMBus Address", "0x12"},
    {"Velkor Port3 SMBus Address", "0x14"},
    {"Velkor Port4 SMBus Address", "0x16"},
    {"Gavrel Global State", "Enabled"},
    {"Redirection Privacy / Security Level", "Default"},
};

// The same with Pextal, which adds its state.
const Setting kPextalGavrelSettings[] = {
    {"Norvik(R) Manageability HW Status", "Enabled"},
    {"Discrete Zumi NIC on-board State", "Enabled"},
    {"On Board Discrete Zumi NIC SMBus address", "0xc8"},
    {"Zumi Velkor Dock State", "Disabled"},
    {"On dock Zumi NIC SMBus address", "0xca"},
    {"Velkor Port1 SMBus Address", "0x10"},
    {"Velkor Port2 SMBus Address", "0x12"},
    {"Velkor Port3 SMBus Address", "0x14"},
    {"Velkor Port4 SMBus Address", "0x16"},
    {"Gavrel Global State", "Enabled"},
    {"Norvik(R) Pextal State", "Enabled"},
    {"Redirection Privacy / Security Level", "Default"},
};

// "Norvik(R) Grovan".
const Setting kGrovanSettings[] = {
    {"Norvik(R) Signing Policy", "PMF Signing Required"},
    {"Norvik(R) Reseal Timeout", "0x1e"},
    {"Norvik(R) Seal State", "Enabled And Intact"},
};

// "Norvik(R) Sarbo".
const Setting kSarboSettings[] = {
    {"Norvik(R) Sarbo initial power-up state", "Enabled"},
    {"Norvik(R) Sarbo State", "Enabled"},
    {"SMx State", "Enabled"},
    {"RSA1K Support", "Disabled"},
};

// The fuses of the FPF table without SOC_CL: a fuse that reads 0 is "Not set".
const Fuse kFuses[] = {
    {"1st OEM Key Hash Revoked", "Not set", "Disabled"},
    {"1st OEM Key Hash size", "Enabled", "Enabled"},
    {"1st OEM RSA Key size", "Not set", "Disabled"},
    {"2nd OEM Key Hash Revoked", "Not set", "Disabled"},
    {"2nd OEM Key Hash size", "Not set", "Disabled"},
    {"2nd OEM RSA Key size", "Not set", "Disabled"},
    {"BSMM Firmware Version Control", "Not set", "Disabled"},
    {"Dravik FW Firmware Version Control", "Not set", "Disabled"},
    {"Sorvan Bootstrap Firmware Version Control", "Not set", "Disabled"},
    {"DNX Firmware Version Control", "Not set", "Disabled"},
    {"Error Enforcement Policy 0", "Not set", "Disabled"},
    {"Error Enforcement Policy 1", "Not set", "Disabled"},
    {"Flash Descriptor Verification", "Enabled", "Enabled"},
    {"Glitch Detection Disabled", "Not set", "Enabled"},
    {"IDLM Firmware Version Control", "Not set", "Disabled"},
    {"Norvik Sarbo Encryption Key", "Not set", "Not Revoked"},
    {"Norvik(R) Manageability HW Fuse Status", "Not set", "Enabled"},
    {"Norvik(R) Sarbo", "Enabled", "Enabled"},
    {"OEM ID", "0x1D7A", "0x1D7A"},
    {"OEM KM Firmware Version Control", "Not set", "Disabled"},
    {"OEM Key Manifest", "Not set", "Disabled"},
    {"OEM Key Revocation State", "Not set", "Disabled"},
    {"OEM Platform ID", "0x417", "0x417"},
    {"OEM Secure Boot Policy", "0x7E", "0x7E"},
    {"CPU Debugging", "Disabled", "Disabled"},
    {"BSP Initialization", "Disabled", "Disabled"},
    {"Protect BIOS Environment", "Enabled", "Enabled"},
    {"Measured Boot", "Enabled", "Enabled"},
    {"Verified Boot", "Enabled", "Enabled"},
    {"Key Manifest ID", "0x01", "0x01"},
    {"Force Ostrel ACM", "Not set", "Disabled"},
    {"OEM key Hash RSA key size", "Not set", "Disabled"},
    {"PID Refurbish Counter", "Not set", "0x00"},
    {"PMC Firmware Version Control", "Not set", "Disabled"},
    {"Sarbo Lockout Override Counter", "Not set", "0x00"},
    {"Persistent PRTC Backup Power", "Not set", "Enabled"},
    {"ROT Firmware Version Control", "Not set", "Disabled"},
    {"RPMB Monotonic Counters", "Not set", "0x00"},
    {"RPMC Over EC", "Not set", "Disabled"},
    {"RPMC Rebinding", "Not set", "Disabled"},
    {"RPMC Support", "Not set", "Disabled"},
    {"SOC Config Lock State", "Not set", "Disabled"},
    {"SPI Boot Source", "Not set", "Enabled"},
    {"DURNATH CPU", "Not set", "Disabled"},
    {"Secure boot KM Firmware Version Control", "Not set", "Disabled"},
    {"Vinta Supported", "Not set", "Disabled"},
    {"UFS Boot Source", "Disabled", "Disabled"},
    {"uCode Firmware Version Control", "Not set", "Disabled"},
};
// The fuses of the "Security Version Numbers" group, after a line end.
const Fuse kSvnFuses[] = {
    {"DNX SVN", "0x01", "0x01"},
    {"IDLM SVN", "0x01", "0x01"},
    {"OEM KM SVN", "0x01", "0x01"},
    {"PMC SVN", "Not set", "0x00"},
    {"ROT KM SVN", "0x01", "0x01"},
    {"Secure boot ACM SVN", "Not set", "0x00"},
    {"Secure boot BSMM SVN", "0x01", "0x01"},
    {"Secure boot KM SVN", "0x01", "0x01"},
    {"Ucode SVN", "0x01", "0x01"},
};
// The key hashes, listed last; without SOC_CL a key hash always reads as the number 0.
const Fuse kKeyHashes[] = {
    {"1st OEM Public Key Hash", "Not set", kKeyHash1},
    {"2nd OEM Public Key Hash", "Not set", kKeyHash2},
};
// The same fuses with SOC_CL: only a fuse that the engine reports as not written is "Not set".
const Fuse kCommittedFuses[] = {
    {"1st OEM Key Hash Revoked", "Not set", "Disabled"},
    {"1st OEM Key Hash size", "Enabled", "Enabled"},
    {"1st OEM RSA Key size", "Disabled", "Disabled"},
    {"2nd OEM Key Hash Revoked", "Not set", "Disabled"},
    {"2nd OEM Key Hash size", "Disabled", "Disabled"},
    {"2nd OEM RSA Key size", "Disabled", "Disabled"},
    {"BSMM Firmware Version Control", "Disabled", "Disabled"},
    {"Dravik FW Firmware Version Control", "Disabled", "Disabled"},
    {"Sorvan Bootstrap Firmware Version Control", "Disabled", "Disabled"},
    {"DNX Firmware Version Control", "Disabled", "Disabled"},
    {"Error Enforcement Policy 0", "Disabled", "Disabled"},
    {"Error Enforcement Policy 1", "Disabled", "Disabled"},
    {"Flash Descriptor Verification", "Enabled", "Enabled"},
    {"Glitch Detection Disabled", "Enabled", "Enabled"},
    {"IDLM Firmware Version Control", "Disabled", "Disabled"},
    {"Norvik Sarbo Encryption Key", "Not Revoked", "Not Revoked"},
    {"Norvik(R) Manageability HW Fuse Status", "Enabled", "Enabled"},
    {"Norvik(R) Sarbo", "Enabled", "Enabled"},
    {"OEM ID", "0x1D7A", "0x1D7A"},
    {"OEM KM Firmware Version Control", "Disabled", "Disabled"},
    {"OEM Key Manifest", "Disabled", "Disabled"},
    {"OEM Key Revocation State", "Disabled", "Disabled"},
    {"OEM Platform ID", "0x417", "0x417"},
    {"OEM Secure Boot Policy", "0x7E", "0x7E"},
    {"CPU Debugging", "Disabled", "Disabled"},
    {"BSP Initialization", "Disabled", "Disabled"},
    {"Protect BIOS Environment", "Enabled", "Enabled"},
    {"Measured Boot", "Enabled", "Enabled"},
    {"Verified Boot", "Enabled", "Enabled"},
    {"Key Manifest ID", "0x01", "0x01"},
    {"Force Ostrel ACM", "Disabled", "Disabled"},
    {"OEM key Hash RSA key size", "Disabled", "Disabled"},
    {"PID Refurbish Counter", "0x00", "0x00"},
    {"PMC Firmware Version Control", "Disabled", "Disabled"},
    {"Sarbo Lockout Override Counter", "0x00", "0x00"},
    {"Persistent PRTC Backup Power", "Enabled", "Enabled"},
    {"ROT Firmware Version Control", "Disabled", "Disabled"},
    {"RPMB Monotonic Counters", "0x00", "0x00"},
    {"RPMC Over EC", "Disabled", "Disabled"},
    {"RPMC Rebinding", "Disabled", "Disabled"},
    {"RPMC Support", "Disabled", "Disabled"},
    {"SOC Config Lock State", "Disabled", "Disabled"},
    {"SPI Boot Source", "Enabled", "Enabled"},
    {"DURNATH CPU", "Disabled", "Disabled"},
    {"Secure boot KM Firmware Version Control", "Disabled", "Disabled"},
    {"Vinta Supported", "Disabled", "Disabled"},
    {"UFS Boot Source", "Disabled", "Disabled"},
    {"uCode Firmware Version Control", "Disabled", "Disabled"},
};
// The second hash stays "Not set" although its UEP copy has a value, because that fuse is not
// written. The two fields are therefore given separately even where they agree, as for the first
// hash.
const Fuse kCommittedKeyHashes[] = {
    {"1st OEM Public Key Hash", kKeyHash1, kKeyHash1},
    {"2nd OEM Public Key Hash", "Not set", kKeyHash2},
};

// --- The default machine ---

std::string defaultReport() {
    // The local tables stand in report order, and the return statement joins them with the shared
    // ones. The rows of this first block have no heading: they follow the banner and a blank row,
    // and kGeneralSettings continues them.
    const Setting general[] = {
        {"Platform Type", "Mobile"},
        {"FW Image Type", "Production"},
        {"Last Kael Reset Reason", "Firmware reset"},
        {"BIOS Boot State (EOP)", "Post Boot"},
        {"BIOS Boot State (CBD)", "Post Boot"},
        {"Boot Critical Code Redundancy", "Enabled"},
        {"Current Boot Partition", "1"},
        {"OEM Chipset Init", "Available"},
        {"OEM Chipset Init Version", "1.16.2.4"},
        {"Factory Defaults Restoration Status", "Disabled"},
        {"CPUID", "0xB0671"},
    };
    // FeatureE2e queries this group by its heading and expects the same eight rows, so a change in
    // the default machine's data has to reach both tests.
    const Setting codeVersions[] = {
        {"BIOS Version", kBiosVersion},
        {"KaelBx Version", "16.1.30.2255"},
        {"GbE Version", "0.3"},
        {"Kaeli Driver Version", "2406.5.5.0"},
        {"FW Version", "16.1.25.1885 H Corporate"},
        {"Xandu Version", "2406.5.5.0"},
        {"Wireless Hardware Version", "0x0042"},
        {"Wireless Driver Version", "23.60.0.10"},
    };
    // With a license installed the period is a number and the word Periods; the Pextal report
    // shows the text used without one.
    const Setting platformServices[] = {{"License Installed", "True"},
                                        {"License Period", "3 Periods"}};
    const Setting tolvar[] = {
        {"Tolvar Name", "TKS"},
        {"Tolvar Device ID", "7A8C"},
        {"Tolvar Revision ID", "B1"},
        {"Tolvar SKU Type", "Production PRQ Revenue"},
        {"Tolvar Replacement State", "Disabled"},
        {"Tolvar Replaceable Counter", "0"},
        {"Tolvar Unlocked State", "Disabled"},
    };
    // The Lite report has no such group, so these rows appear for the two corporate machines only.
    const Setting transactional[] = {{"Original image type", "Corporate"},
                                     {"Current sku type", "Corporate"}};
    // Each flash ID has a numbered row: this machine has one, the Lite machine two. The eMMC
    // machine shows the storage type alone, without the ID, RPMC and access rows.
    const Setting flash[] = {
        {"Storage Device Type", "SPI"},
        {"SPI Flash ID 1", "EF4018"},
        {"RPMC", "Supported"},
        {"RPMC Bind Counter", "1"},
        {"RPMC Bind Status", "Post-bind"},
        {"RPMC Rebind", "Unsupported"},
        {"RPMC Replay Protection Max Rebind", "0"},
        {"BIOS Read Access", "0xB00A"},
        {"BIOS Write Access", "0x000A"},
        {"GBE Read Access", "0x8008"},
        {"GBE Write Access", "0x0008"},
        {"Kael Read Access", "0xD00D"},
        {"Kael Write Access", "0x0004"},
        {"EC Read Access", "0x0000"},
        {"EC Write Access", "0x0000"},
    };
    // Quenda, Sarbo and persistent RTC are not present: verbose lines; Grovan: hidden.
    const Setting capabilities[] = {{"Norvik(R) Gavrel", "Present/Enabled"},
                                    {"Norvik(R) Melvo", "Present/Enabled"}};
    // "FPF Committed" has to agree with the first argument of fpfTable and with the tables passed
    // to it: "No" goes with false, kFuses and kKeyHashes. The NVAR settings of the group stand
    // before these rows.
    const Setting endOfManufacturing[] = {
        {"EOM Flow", "Not set"},
        {"HW Binding State", "Disabled"},
        {"Flash Protection Mode", "Unprotected"},
        {"FPF Committed", "No"},
    };
    // The group's rows are split into two tables because the Wireless HW ID line and its four
    // sub-items stand between them, and children() writes only lines in the child() layout.
    const Setting gavrel[] = {
        {"Norvik(R) Gavrel State in FW", "Present/Enabled"},
        {"MAC Address", "00-1b-21-0a-0b-0c"},
        {"IPv4 Address", "192.168.10.24"},
        {"IPv6 Enablement", "Enabled"},
        {"Configuration State", "Completed"},
        {"Provisioning Mode", "PKI"},
        {"Auto-BIST State", "Enabled"},
        {"Wired Gavrel Link Status", "Link Up"},
        {"WLAN uCode Config ID Installed", "0x00000085"},
        {"Wireless LAN in Firmware", "Norvik Corran 1200 Dual Band"},
        {"WLAN uCode Config ID Required", "0x00000085"},
    };
    // Each address in the IPv6 address rows is followed by four blanks, the last one too, so the
    // blanks that end these strings are part of the expected text. Several addresses share one
    // line, as the wired row shows.
    const Setting gavrelAfterAdapter[] = {
        {"Wireless LAN Hardware", "Norvik Corran 1200 Dual Band"},
        {"Localized Language", "English"},
        {"Wireless Nembur Status", "Enabled"},
        {"Norvik(R) Merrow0 MCTP Address", "0x1E"},
        {"System UUID", "719e2a4c-053b-11e8-a35c-001b210a0b0c"},
        {"Wireless MAC Address", "8c-1d-96-4e-72-a5"},
        {"Wireless IPv4 Address", "192.168.20.57"},
        {"IPv6 Address", "fe80::21b:21ff:fe0a:b0c    2001:db8:10::24    "},
        {"Wireless IPv6 Enablement", "Enabled"},
        {"Wireless IPv6 Address", "fe80::8e1d:96ff:fe4e:72a5    "},
    };
    // These rows follow the top-level line "HW Glitch Detection" and have no heading of their own,
    // so they are not passed to group().
    const Setting trc[] = {
        {"TRC Polarity", "Falling Trans"},
        {"TRC Mode", "Full-cycle polarity trans"},
        {"TRC State", "Disabled"},
    };
    // With the state enabled the group goes on with the platform ID rows; in the Pextal report,
    // where it is disabled, they are absent.
    const Setting yarvel[] = {
        {"Yarvel supported", "Enabled"},  // the NVAR setting listed under the group
        {"Yarvel State", "Enabled"},
        {"OS control state", "Enabled"},
    };
    // These rows stand under the line "Yarvel Platform ID:", which is itself a child line after a
    // blank row, so they are not indented any deeper than it. That line has no value, and a -FEAT
    // query for it ends with error 68. The OEM ID is the number that the OEM ID fuse shows in the
    // FPF table.
    const Setting platformId[] = {
        {"OEM platform ID", "HALVARD-FJB14G3-0042"},
        {"Sorvan HW ID", "A1B2C3D4E5F60718293A4B5C6D7E8F90A1B2C3D4E5F60718293A4B1C03007A1D"},
        {"Refurbish counter", "1"},
        {"Platform Generation", "0x0003"},
        {"OEM ID", "0x1D7A"},
    };
    // The record starts its log at 2025-01-01 12:00 UTC; the PRTC reset makes the later
    // events count their seconds from it.
    const Setting bristel[] = {
        {"Bristel Supported", "Yes"},  // the NVAR setting listed under the group
        {"Bristel State", "Enabled"},
        {"Bristel ID", "09c2416e-3f8d-124b-9a77-5e10c42b88d1"},
        {"Log State", "Started"},
        {"Bristel Version", "2.1"},
        {"Yarvel", "0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A69788796A5B4C3D2E1F0"
                   "0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A69788796A5B4C3D2E1F0"},
        {"Log Start Date", "2025-01-01T12:00Z"},
        {"OEM Name", "Halvard Systems"},
        {"OEM Make", "Halvard"},
        {"OEM Model", "Fjordbook 14 G3"},
        {"Country of Manufacturer", "NO"},
        {"S0 Run Time in Seconds", "5184000"},
        {"S0 to S5 Transition Count", "212"},
        {"S0 to S4 Transition Count", "0"},
        {"S0 to S3 Transition Count", "1480"},
        {"Warm Reset Count", "37"},
        {"Bristel Event Count", "6"},
        {"Bristel Event [0]", "Log Started - 2025-01-01T12:00Z"},
        {"Bristel Event [1]", "Bristel SVN Incremented - 2025-01-02T12:00Z"},
        {"Bristel Event [2]", "Unlocked State Entered - 2025-01-15T12:00Z"},
        {"Bristel Event [3]", "Chassis Intrusion Detected - 2025-01-31T12:00Z"},
        {"Bristel Event [4]", "PRTC Reset - Unknown"},
        {"Bristel Event [5]", "Log Full - 3200400 Seconds since PRTC Reset event"},
    };
    // A code of 0 is still printed as "Error Code 0" when a token is present. "Not Available" is
    // the text for a machine without a token, as in the Lite report.
    const Setting debug[] = {
        {"Token Present", "Yes"},
        {"Token Handling Status", "Error Code 0"},
        {"Invalid Knob Detected", "No"},
        {"Consent", "No"},
        {"DFx Policy", "Unprivileged Public Debug Enabled"},
    };
    // The order of the operands is the order of the report. FW Capabilities and HW Glitch
    // Detection have a value on their top-level line, so they are built from blank() and top()
    // rather than with group(). The place of the NVAR settings differs: after the other rows in
    // the general block and in Gavrel, before them in End Of Manufacturing, after the Supported
    // row in Grovan. In Sarbo they are the whole group.
    return banner() + blank() + children(general) + children(kGeneralSettings) +
           group("Norvik(R) Kael Code Versions", children(codeVersions)) +
           group("Extended Platform Services", children(platformServices)) +
           group("IUPs Information", kIupLines) + group("Tolvar Information", children(tolvar)) +
           group("Transactional FW Information", children(transactional)) +
           group("Flash Information", children(flash)) + blank() +
           top("FW Capabilities", "0x00021105") + children(capabilities) +
           group("End Of Manufacturing",
                 children(kEndOfManufacturingSettings) + children(endOfManufacturing)) +
           group("Norvik(R) Gavrel",
                 children(gavrel) + child("Wireless HW ID") + subItem("MAC Type", "0x85") +
                     subItem("PHY Type", "0x00") + subItem("HW Step", "0x00") +
                     subItem("RF Step", "0x00") + children(gavrelAfterAdapter) +
                     children(kGavrelSettings)) +
           group("Norvik(R) Grovan",
                 child("Norvik(R) Grovan Supported", "Disabled") + children(kGrovanSettings)) +
           group("Norvik(R) Melvo", child("Melvo State", "Yes")) + kSecurityVersionNumbers +
           blank() + top("HW Glitch Detection", "0x00") + children(trc) +
           group("Norvik(R) Yarvel",
                 children(yarvel) + blank() + child("Yarvel Platform ID:") + children(platformId)) +
           group("Bristel", children(bristel)) +
           group("Norvik(R) Sarbo", children(kSarboSettings)) +
           group("Debug Information", children(debug)) +
           fpfTable(false, kFuses, kSvnFuses, kKeyHashes);
}

// One comparison covers the whole text, so a changed row, a row too many or a lost trailing blank
// each fail it.
TEST(FullReportE2e, DefaultMachine) {
    // An empty word list asks for the full report, and without a second argument the default
    // machine is simulated.
    const ToolResult r = runTool({});
    EXPECT_EQ(r.out, defaultReport());
    // Rows that do not apply must be left out without a message on the error stream.
    EXPECT_EQ(r.err, "");
    expectExitWord(r, 0);
}

// --- Pextal, eMMC and the rest that the default leaves out ---

std::string pextalReport() {
    // Beside the default rows this block has the recovery settings, the next boot partition, a
    // version for each boot partition and the platform binding. An absent partition keeps its row,
    // with "Not Present" as the value. The version of partition 1 is also the number in the FW
    // Version row further down.
    const Setting general[] = {
        {"Platform Type", "Desktop"},
        {"FW Image Type", "Production"},
        {"Last Kael Reset Reason", "Global system reset"},
        {"BIOS Boot State (EOP)", "Post Boot"},
        {"BIOS Boot State (CBD)", "Pre Boot"},
        {"Boot Critical Code Redundancy", "Disabled"},
        {"Minimum Recovery Mode", "Enabled"},
        {"Read Only Recovery Partition", "Enabled"},
        {"Current Boot Partition", "2"},
        {"Next Boot Partition", "3"},
        {"Boot Partition 1 Version", "16.15.3.2201"},
        {"Boot Partition 2 Version", "16.14.0.1990"},
        {"Boot Partition 3 Version", "Not Present"},
        {"OEM Chipset Init", "Available"},
        {"OEM Chipset Init Version", "1.16.2.4"},
        {"Factory Defaults Restoration Status", "Enabled"},
        {"Platform Binding Status", "Verification Successful"},
        {"CPUID", "0xB0671"},
    };
    // No GbE version: that row needs SPI flash.
    const Setting codeVersions[] = {
        {"BIOS Version", kBiosVersion},
        {"KaelBx Version", "16.1.30.2255"},
        {"Kaeli Driver Version", "2406.5.5.0"},
        {"FW Version", "16.15.3.2201 LP Corporate"},
        {"Xandu Version", "Not Installed"},
        {"Wireless Hardware Version", "0x0042"},
        {"Wireless Driver Version", "23.60.0.10"},
    };
    // Without a license both rows stay, and the period becomes a fixed text instead of a number.
    const Setting platformServices[] = {{"License Installed", "False"},
                                        {"License Period", "Invalid Period"}};
    // The same seven rows as on the default machine, but with both states "Enabled" and a counter
    // other than 0, so the two reports together cover both settings of these rows.
    const Setting tolvar[] = {
        {"Tolvar Name", "TKS"},
        {"Tolvar Device ID", "5188"},
        {"Tolvar Revision ID", "C1"},
        {"Tolvar SKU Type", "Pre-Production ES"},
        {"Tolvar Replacement State", "Enabled"},
        {"Tolvar Replaceable Counter", "5"},
        {"Tolvar Unlocked State", "Enabled"},
    };
    const Setting transactional[] = {{"Original image type", "Corporate"},
                                     {"Current sku type", "Corporate"}};
    // A capability that is present but switched off is still listed, as Quenda is here. The
    // hexadecimal word beside FW Capabilities is written separately in the return statement and is
    // not computed from this table, so a change of capabilities may need both edited.
    const Setting capabilities[] = {
        {"Norvik(R) Pextal", "Present/Enabled"},
        {"Norvik(R) Melvo", "Present/Enabled"},
        {"Norvik(R) Quenda", "Present/Disabled"},
        {"Norvik(R) Sarbo", "Present/Enabled"},
        {"Persistent RTC and Memory", "Present/Enabled"},
        {"Norvik(R) Grovan", "Present/Enabled"},
    };
    // The replay protection rows of a platform without SPI flash.
    const Setting endOfManufacturing[] = {
        {"EOM Flow", "Full"},
        {"HW Binding State", "Enabled"},
        {"Flash Protection Mode", "Protected"},
        {"FPF Committed", "Yes"},
        {"RPMB Replay Protection", "Supported"},
        {"RPMB Replay Protection Bind Counter", "2"},
        {"RPMB Replay Protection Bind Status", "Pre-bind"},
        {"RPMB Replay Protection Rebind", "Supported"},
        {"RPMB Replay Protection Max Rebind", "3"},
    };
    // No wireless interface and no wireless adapter that the engine knows; IPv6 is off on the
    // wired interface, and no MCTP address is set up.
    const Setting gavrel[] = {
        {"Norvik(R) Gavrel State in FW", "Present/Disabled"},
        {"MAC Address", "00-1b-21-3c-4d-5e"},
        {"IPv4 Address", "10.20.30.41"},
        {"IPv6 Enablement", "Disabled"},
        {"Configuration State", "Completed"},
        {"Provisioning Mode", "PKI"},
        {"Auto-BIST State", "Disabled"},
        {"Wired Gavrel Link Status", "Link Down"},
        {"Localized Language", "German"},
        {"System UUID", "719e2a4c-053b-11e8-a35c-001b210a0b0c"},
        {"Wireless IPv6 Enablement", "Unsupported"},
    };
    // Each row differs from its counterpart in the default report, so the two reports check two
    // texts for each TRC row.
    const Setting trc[] = {
        {"TRC Polarity", "Rising Trans"},
        {"TRC Mode", "Half-cycle pulse"},
        {"TRC State", "Enabled"},
    };
    // Supported and disabled is a valid pair. The group ends with these rows, without the blank
    // row and the platform ID lines of the default report.
    const Setting yarvel[] = {
        {"Yarvel supported", "Enabled"},
        {"Yarvel State", "Disabled"},
        {"OS control state", "Enabled"},
    };
    // These two rows are the whole group: the state names its reason in brackets, and no ID, log
    // or event rows follow.
    const Setting bristel[] = {{"Bristel Supported", "Yes"},
                               {"Bristel State", "Disabled (Yarvel Disabled)"}};
    // A handling code other than 0 does not suppress the rows after it; they still show their own
    // values.
    const Setting debug[] = {
        {"Token Present", "Yes"},
        {"Token Handling Status", "Error Code 5"},
        {"Invalid Knob Detected", "Yes"},
        {"Consent", "Yes"},
        {"DFx Policy", "Privileged OEM Debug Enabled"},
    };
    // This differs from defaultReport() in structure as well as in values: Flash Information has
    // the storage type alone, Gavrel has no Wireless HW ID lines and takes kPextalGavrelSettings,
    // and Yarvel has no platform ID part. The true passed to fpfTable belongs with the two
    // kCommitted tables. kSvnFuses serves both cases, since its texts are the same either way.
    return banner() + blank() + children(general) + children(kGeneralSettings) +
           group("Norvik(R) Kael Code Versions", children(codeVersions)) +
           group("Extended Platform Services", children(platformServices)) +
           group("IUPs Information", kIupLines) + group("Tolvar Information", children(tolvar)) +
           group("Transactional FW Information", children(transactional)) +
           group("Flash Information", child("Storage Device Type", "EMMC")) + blank() +
           top("FW Capabilities", "0x22129206") + children(capabilities) +
           group("End Of Manufacturing",
                 children(kEndOfManufacturingSettings) + children(endOfManufacturing)) +
           group("Norvik(R) Gavrel", children(gavrel) + children(kPextalGavrelSettings)) +
           group("Norvik(R) Grovan",
                 child("Norvik(R) Grovan Supported", "Enabled") + children(kGrovanSettings)) +
           group("Norvik(R) Melvo", child("Melvo State", "Yes")) + kSecurityVersionNumbers +
           blank() + top("HW Glitch Detection", "0x0F") + children(trc) +
           group("Norvik(R) Yarvel", children(yarvel)) + group("Bristel", children(bristel)) +
           group("Norvik(R) Sarbo", children(kSarboSettings)) +
           group("Debug Information", children(debug)) +
           fpfTable(true, kCommittedFuses, kSvnFuses, kCommittedKeyHashes);
}

TEST(FullReportE2e, PextalDesktopWithEmmcStorage) {
    // The profile text describes the machine in place of the default. The shared tables, such as
    // kIupLines and kSarboSettings, are expected here too, so a profile that changes their data
    // needs tables of its own.
    const ToolResult r = runTool({}, profile("report_pextal_emmc"));
    EXPECT_EQ(r.out, pextalReport());
    EXPECT_EQ(r.err, "");
    expectExitWord(r, 0);
}

// --- A Lite platform ---

std::string liteReport() {
    // The rows and values equal those of the default machine. The general block differs only after
    // them, where kLiteGeneralSettings has two settings fewer than kGeneralSettings.
    const Setting general[] = {
        {"Platform Type", "Mobile"},
        {"FW Image Type", "Production"},
        {"Last Kael Reset Reason", "Firmware reset"},
        {"BIOS Boot State (EOP)", "Post Boot"},
        {"BIOS Boot State (CBD)", "Post Boot"},
        {"Boot Critical Code Redundancy", "Enabled"},
        {"Current Boot Partition", "1"},
        {"OEM Chipset Init", "Available"},
        {"OEM Chipset Init Version", "1.16.2.4"},
        {"Factory Defaults Restoration Status", "Disabled"},
        {"CPUID", "0xB0671"},
    };
    // The corporate rows (KaelBx, Xandu, the wireless versions) do not apply.
    const Setting codeVersions[] = {
        {"BIOS Version", kBiosVersion},
        {"GbE Version", "0.3"},
        {"Kaeli Driver Version", "2406.5.5.0"},
        {"FW Version", "16.1.25.1885 Lite"},
    };
    const Setting platformServices[] = {{"License Installed", "True"},
                                       {"License Period", "15 Periods"}};
    const Setting tolvar[] = {
        {"Tolvar Name", "TKS"},
        {"Tolvar Device ID", "7A8C"},
        {"Tolvar Revision ID", "B1"},
        {"Tolvar SKU Type", "Production PRQ Revenue"},
        {"Tolvar Replacement State", "Disabled"},
        {"Tolvar Replaceable Counter", "0"},
        {"Tolvar Unlocked State", "Disabled"},
    };
    // The second ID row is the one difference from the default machine's table. It stands directly
    // after the first ID, before the RPMC rows.
    const Setting flash[] = {
        {"Storage Device Type", "SPI"},
        {"SPI Flash ID 1", "EF4018"},
        {"SPI Flash ID 2", "C84017"},
        {"RPMC", "Supported"},
        {"RPMC Bind Counter", "1"},
        {"RPMC Bind Status", "Post-bind"},
        {"RPMC Rebind", "Unsupported"},
        {"RPMC Replay Protection Max Rebind", "0"},
        {"BIOS Read Access", "0xB00A"},
        {"BIOS Write Access", "0x000A"},
        {"GBE Read Access", "0x8008"},
        {"GBE Write Access", "0x0008"},
        {"Kael Read Access", "0xD00D"},
        {"Kael Write Access", "0x0004"},
        {"EC Read Access", "0x0000"},
        {"EC Write Access", "0x0000"},
    };
    // Gavrel and Pextal need the corporate block; Quenda is not present; Sarbo and Grovan
    // exclude Lite.
    const Setting capabilities[] = {{"Norvik(R) Melvo", "Present/Enabled"},
                                    {"Persistent RTC and Memory", "Present/Disabled"}};
    // The same rows as on the default machine, so fpfTable gets false here too. The RPMB replay
    // protection rows of the Pextal report are absent because this machine has SPI flash.
    const Setting endOfManufacturing[] = {
        {"EOM Flow", "Not set"},
        {"HW Binding State", "Disabled"},
        {"Flash Protection Mode", "Unprotected"},
        {"FPF Committed", "No"},
    };
    const Setting trc[] = {
        {"TRC Polarity", "Falling Trans"},
        {"TRC Mode", "Full-cycle polarity trans"},
        {"TRC State", "Disabled"},
    };
    // Without a token the handling status and the knob row have no value to show, while Consent
    // still answers "No" and the policy is still given.
    const Setting debug[] = {
        {"Token Present", "No"},
        {"Token Handling Status", "Not Available"},
        {"Invalid Knob Detected", "Not Available"},
        {"Consent", "No"},
        {"DFx Policy", "Privileged Norvik Debug Enabled"},
    };
    // Six groups of the default report are absent: Transactional FW Information, Gavrel, Grovan,
    // Yarvel, Bristel and Sarbo. group() writes its heading even when it gets no lines, so a group
    // that does not apply has to be left out of the sum rather than passed with empty text. The
    // FPF table does not follow the segment: it takes the default machine's tables and still lists
    // the Sarbo fuses.
    return banner() + blank() + children(general) + children(kLiteGeneralSettings) +
           group("Norvik(R) Kael Code Versions", children(codeVersions)) +
           group("Extended Platform Services", children(platformServices)) +
           group("IUPs Information", kIupLines) + group("Tolvar Information", children(tolvar)) +
           group("Flash Information", children(flash)) + blank() +
           top("FW Capabilities", "0x00009000") + children(capabilities) +
           group("End Of Manufacturing",
                 children(kEndOfManufacturingSettings) + children(endOfManufacturing)) +
           group("Norvik(R) Melvo", child("Melvo State", "Yes")) + kSecurityVersionNumbers +
           blank() + top("HW Glitch Detection", "0x00") + children(trc) +
           group("Debug Information", children(debug)) +
           fpfTable(false, kFuses, kSvnFuses, kKeyHashes);
}

// A row or group bound to the corporate segment must not appear at all, and comparing the whole
// text is what catches one that does.
TEST(FullReportE2e, LiteSegment) {
    const ToolResult r = runTool({}, profile("report_lite"));
    EXPECT_EQ(r.out, liteReport());
    EXPECT_EQ(r.err, "");
    expectExitWord(r, 0);
}

}  // namespace
