// Device discovery: the first interface of a class, the walk over present devices and the
// chipset bridge at PCI device 31 function 0.
#include "engine/devenum.h"

#include "engine/chipset_table.h"
#include "foundation/memutils.h"

namespace {

// Finds devices through the configuration manager and reads their properties and PCI location. A
// walk takes one snapshot of the present instance IDs, a run of NUL-terminated strings, and keeps
// a cursor that is turned into a device node string by string. devenum_firstDevice has to open the
// walk before devenum_nextDevice or devenum_currentInstanceId yield anything, and devenum_endWalk
// frees the list. The chipset search and the graphics list both drive this single walk, so neither
// may run inside the other. Several text buffers are static too, so calls must not overlap.
constexpr uint32_t kLpcDevice = 31;
constexpr uint32_t kLpcFunction = 0;

// One walk at a time: the ID list on the process heap and the cursor into it.
os::WCHAR* g_walkList = nullptr;
// Size of the allocation in characters, including the two added beyond what the system asked for;
// it bounds the scan in devenum_nextDevice.
size_t g_walkChars = 0;
const os::WCHAR* g_walkCursor = nullptr;

// Hardware-access words; nothing sets them.
uint32_t g_hwHandle = 0;
uint64_t g_hwMapping = 0;

// False until pciAccess_findChipsetBridge fills g_bridge; devenum_resetState clears both.
bool g_bridgeKnown = false;
PciLocation g_bridge = {};

bool wideEquals(const os::WCHAR* a, const char* b) {
    size_t i = 0;
    for (; b[i] != '\0'; ++i)
        if (a[i] != static_cast<os::WCHAR>(static_cast<unsigned char>(b[i]))) return false;
    // The text must end where the literal ends: "PCIX" passes the loop against "PCI" and is
    // refused here.
    return a[i] == 0;
}

// Matches a literal prefix; advances the text on success.
bool takeLiteral(const os::WCHAR** text, const char* literal) {
    // Works on a copy, so a failed match leaves the caller's position unmoved. A text that ends
    // early fails at its NUL, which differs from the literal's character.
    const os::WCHAR* p = *text;
    for (size_t i = 0; literal[i] != '\0'; ++i, ++p)
        if (*p != static_cast<os::WCHAR>(static_cast<unsigned char>(literal[i]))) return false;
    *text = p;
    return true;
}

// The -1 for other characters, the NUL included, is what stops the digit loop in takeHex.
int hexValue(os::WCHAR c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// One hex number of at least one digit, as the scanner's %X reads it (value truncated).
bool takeHex(const os::WCHAR** text, uint64_t* value) {
    const os::WCHAR* p = *text;
    uint64_t v = 0;
    int digits = 0;
    // Each digit shifts the earlier ones up by four bits: "A1F" goes 0xA, 0xA1, 0xA1F. Past
    // sixteen digits the leading ones fall out of the 64 bits.
    for (int d; (d = hexValue(*p)) >= 0; ++p, ++digits) v = (v << 4) | static_cast<uint64_t>(d);
    if (digits == 0) return false;
    *value = v;
    *text = p;
    return true;
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool isSpace(os::WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// "PCI\VEN_%X&DEV_%hX&SUBSYS_%s": the number of fields read (0 to 3). The device id is written
// as soon as it is read; the rest is at most 199 characters and is not kept.
int parsePciInstanceId(const os::WCHAR* id, uint32_t* vendorId, uint16_t* deviceId) {
    // The literals are matched case-sensitively, the digits in either case.
    // "PCI\VEN_1234&DEV_7A84&SUBSYS_1" gives vendor 0x1234, device 0x7A84 and the result 3.
    const os::WCHAR* p = id;
    uint64_t v = 0;
    if (!takeLiteral(&p, "PCI\\VEN_") || !takeHex(&p, &v)) return 0;
    *vendorId = static_cast<uint32_t>(v);
    // From here on the vendor is already written, even when the result is only 1.
    if (!takeLiteral(&p, "&DEV_") || !takeHex(&p, &v)) return 1;
    *deviceId = static_cast<uint16_t>(v);
    if (!takeLiteral(&p, "&SUBSYS_")) return 2;
    while (isSpace(*p)) ++p;
    // The third field counts only if something other than white space follows, as a %s conversion
    // would require.
    return (*p != 0) ? 3 : 2;
}

StatusCode readU32Property(os::DEVINST node, const os::DEVPROPKEY* key, uint32_t* out) {
    os::DEVPROPTYPE type = 0;
    uint32_t value = 0;
    os::ULONG size = sizeof(value);
    os::CONFIGRET cr = os::api().CM_Get_DevNode_PropertyW(
        node, key, &type, reinterpret_cast<os::BYTE*>(&value), &size, 0);
    // A property of another size is refused, so a short value is never taken for a number; the
    // output is written on success only.
    if (cr != os::CR_SUCCESS || size != sizeof(value)) return STATUS_INTERNAL;
    *out = value;
    return STATUS_SUCCESS;
}

// A string property into a caller buffer of `bytes` bytes, always NUL-terminated.
StatusCode readStringProperty(os::DEVINST node, const os::DEVPROPKEY* key, os::WCHAR* buffer,
                              os::ULONG bytes) {
    os::DEVPROPTYPE type = 0;
    // One character is held back from the call. Together with the zero fill this guarantees the
    // terminator even when the property fills the rest of the buffer.
    os::ULONG size = bytes - sizeof(os::WCHAR);
    memutils_set(buffer, 0, bytes);
    os::CONFIGRET cr = os::api().CM_Get_DevNode_PropertyW(
        node, key, &type, reinterpret_cast<os::BYTE*>(buffer), &size, 0);
    return cr == os::CR_SUCCESS ? STATUS_SUCCESS : STATUS_INTERNAL;
}

StatusCode locationOfNode(os::DEVINST node, PciLocation* out) {
    uint32_t bus = 0;
    uint32_t address = 0;
    // Both properties are read before the output is touched, so a failure leaves the caller's
    // record as it was.
    if (readU32Property(node, &os::DEVPKEY_Device_BusNumber, &bus) != STATUS_SUCCESS) return STATUS_INTERNAL;
    if (readU32Property(node, &os::DEVPKEY_Device_Address, &address) != STATUS_SUCCESS) return STATUS_INTERNAL;
    out->busHigh = static_cast<uint8_t>(bus >> 8);
    out->bus = static_cast<uint8_t>(bus);
    // The address carries the device in its upper 16 bits and the function in the lower:
    // 0x001F0000 is device 31, function 0.
    out->device = static_cast<uint8_t>(address >> 16);
    out->function = static_cast<uint8_t>(address & 0xFFFF);
    return STATUS_SUCCESS;
}

}  // namespace

StatusCode devenum_getInterfacePath(const os::GUID* interfaceClass, os::WCHAR** path,
                                    uint32_t* length) {
    // The outputs are cleared before the remaining checks, so later failures leave a null path and
    // a zero length.
    if (path == nullptr) return STATUS_INTERNAL;
    *path = nullptr;
    if (length != nullptr) *length = 0;
    if (interfaceClass == nullptr) return STATUS_INTERNAL;

    os::ULONG chars = 0;
    if (os::api().CM_Get_Device_Interface_List_SizeW(&chars, interfaceClass, nullptr,
                                                     os::CM_GET_DEVICE_INTERFACE_LIST_PRESENT) !=
        os::CR_SUCCESS)
        return STATUS_INTERNAL;
    if (chars == 0) return STATUS_DEVICE_NOT_FOUND;
    auto* list = static_cast<os::WCHAR*>(memutils_allocZeroed(size_t{chars} * sizeof(os::WCHAR)));
    if (list == nullptr) return STATUS_NO_MEMORY;
    StatusCode status = STATUS_SUCCESS;
    if (os::api().CM_Get_Device_Interface_ListW(interfaceClass, nullptr, list, chars,
                                                os::CM_GET_DEVICE_INTERFACE_LIST_PRESENT) !=
        os::CR_SUCCESS)
        status = STATUS_INTERNAL;
    else if (list[0] == 0)
        status = STATUS_DEVICE_NOT_FOUND;
    // Ownership passes to the caller only on success; on the failure paths the list is freed here.
    if (status != STATUS_SUCCESS) {
        memutils_free(list);
        return status;
    }
    // The list ends with an empty string; keep the last character a NUL whatever came back.
    list[chars - 1] = 0;
    *path = list;
    // Counts the whole list with its terminators, not just the first path.
    if (length != nullptr) *length = chars;
    return STATUS_SUCCESS;
}

StatusCode devenum_firstDevice(os::DEVINST* node) {
    if (node == nullptr) return STATUS_INTERNAL;
    // Ends a walk that was left open; otherwise its list would be lost when the pointer is
    // overwritten below.
    if (g_walkList != nullptr) devenum_endWalk();
    os::ULONG chars = 0;
    if (os::api().CM_Get_Device_ID_List_SizeW(&chars, nullptr, os::CM_GETIDLIST_FILTER_PRESENT) !=
        os::CR_SUCCESS)
        return STATUS_UNSUPPORTED_TOLVAR;
    // One extra character so that the list always ends with an empty string.
    size_t total = size_t{chars} + 2;
    auto* list = static_cast<os::WCHAR*>(os::api().HeapAllocZeroed(total * sizeof(os::WCHAR)));
    if (list == nullptr) return STATUS_NO_MEMORY;
    // The call is told chars, not total, so the two extra zeroed characters stay untouched behind
    // the list as terminators.
    if (os::api().CM_Get_Device_ID_ListW(nullptr, list, chars, os::CM_GETIDLIST_FILTER_PRESENT) !=
        os::CR_SUCCESS) {
        os::api().HeapFree(list);
        return STATUS_UNSUPPORTED_TOLVAR;
    }
    // The walk counts as open only from here, after the list has been filled; the earlier failures
    // leave no state behind.
    g_walkList = list;
    g_walkChars = total;
    g_walkCursor = list;
    // An empty list or a first device that cannot be located closes the walk at once, so the
    // caller has nothing to end after a failure.
    if (*g_walkCursor == 0 ||
        os::api().CM_Locate_DevNodeW(node, g_walkCursor, os::CM_LOCATE_DEVNODE_NORMAL) !=
            os::CR_SUCCESS) {
        devenum_endWalk();
        return STATUS_PCI_ACCESS;
    }
    return STATUS_SUCCESS;
}

// The 64-bit result holds every 32-bit node value and still leaves -1 free as the end mark.
int64_t devenum_nextDevice() {
    if (g_walkCursor == nullptr) return -1;
    const os::WCHAR* end = g_walkList + g_walkChars;
    const os::WCHAR* p = g_walkCursor;
    while (p < end && *p != 0) ++p;
    // A NUL in the last character has nothing after it, so stepping past it would leave the
    // allocation.
    if (p >= end - 1) return -1;
    ++p;  // past the terminating NUL
    // The cursor moves before the lookup, so devenum_currentInstanceId names the same device as
    // the node returned below.
    g_walkCursor = p;
    // An empty string marks the end of the list. Further calls keep returning -1, because only
    // zeroes follow.
    if (*p == 0) return -1;
    os::DEVINST node = 0;
    if (os::api().CM_Locate_DevNodeW(&node, p, os::CM_LOCATE_DEVNODE_NORMAL) != os::CR_SUCCESS)
        return -1;
    return static_cast<int64_t>(node);
}

const os::WCHAR* devenum_currentInstanceId() { return g_walkCursor; }

// The globals are cleared before the release, so a repeated call finds no list and succeeds, and a
// failed release leaves no pointer to reuse.
StatusCode devenum_endWalk() {
    g_walkCursor = nullptr;
    g_walkChars = 0;
    if (g_walkList == nullptr) return STATUS_SUCCESS;
    os::WCHAR* list = g_walkList;
    g_walkList = nullptr;
    return os::api().HeapFree(list) ? STATUS_SUCCESS : STATUS_NO_MEMORY;
}

void devenum_resetState() {
    devenum_endWalk();
    g_bridgeKnown = false;
    g_bridge = {};
}

StatusCode devenum_findChipsetLpcDeviceId(uint16_t* deviceId) {
    if (deviceId == nullptr) return STATUS_INTERNAL;
    *deviceId = 0;
    os::DEVINST node = 0;
    StatusCode status = devenum_firstDevice(&node);
    if (status != STATUS_SUCCESS) return status;

    constexpr os::ULONG kNameBytes = 2048;
    // With its spare character the buffer offers exactly 2048 bytes to the property call and keeps
    // 2 for the terminator.
    static os::WCHAR name[kNameBytes / sizeof(os::WCHAR) + 1];
    // A device that fails a test is skipped and the walk goes on; only a supported chipset ends it
    // early.
    for (int64_t next = node; next >= 0; next = devenum_nextDevice()) {
        auto current = static_cast<os::DEVINST>(next);
        if (readStringProperty(current, &os::DEVPKEY_Device_EnumeratorName, name, sizeof(name)) !=
                0 ||
            !wideEquals(name, "PCI"))
            continue;
        uint32_t bus = 0;
        uint32_t address = 0;
        if (readU32Property(current, &os::DEVPKEY_Device_BusNumber, &bus) != STATUS_SUCCESS) continue;
        if (readU32Property(current, &os::DEVPKEY_Device_Address, &address) != STATUS_SUCCESS) continue;
        if ((address >> 16) != kLpcDevice || (address & 0xFFFF) != kLpcFunction) continue;
        uint32_t vendor = 0;
        if (parsePciInstanceId(devenum_currentInstanceId(), &vendor, deviceId) != 3) continue;
        if (chipset_isSupportedDevice(vendor, *deviceId)) break;
    }
    // The result reports the release of the list, not a match. Without a match *deviceId is 0 or
    // the last id parsed at device 31 function 0.
    return devenum_endWalk();
}

StatusCode pciAccess_getChipsetDeviceId(uint16_t* deviceId) {
    return devenum_findChipsetLpcDeviceId(deviceId);
}

void pciAccess_releaseHandle() { g_hwHandle = 0; }
void pciAccess_releaseMapping() { g_hwMapping = 0; }

// The instance ID is taken from the walk cursor, not from node, so this must be called during a
// walk and with the node the cursor stands on.
StatusCode devenum_readGraphicsDevice(os::DEVINST node, GraphicsDeviceRecord* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    static os::WCHAR text[1025];
    if (readStringProperty(node, &os::DEVPKEY_Device_Class, text, sizeof(text)) != STATUS_SUCCESS ||
        !wideEquals(text, "Display"))
        return STATUS_INTERNAL;
    os::GUID cls = {};
    os::DEVPROPTYPE type = 0;
    os::ULONG size = sizeof(cls);
    if (os::api().CM_Get_DevNode_PropertyW(node, &os::DEVPKEY_Device_ClassGuid, &type,
                                           reinterpret_cast<os::BYTE*>(&cls), &size, 0) !=
            os::CR_SUCCESS ||
        !(cls == os::GUID_DEVCLASS_DISPLAY))
        return STATUS_INTERNAL;
    const os::WCHAR* id = devenum_currentInstanceId();
    if (id == nullptr) return STATUS_INTERNAL;
    uint32_t vendor = 0;
    uint16_t device = 0;
    // All three fields must be present; an ID without a subsystem part is turned away.
    if (parsePciInstanceId(id, &vendor, &device) != 3) return STATUS_UNSUPPORTED_TOLVAR;
    const ChipsetRecord* row = chipset_findRecordByDeviceId(device);
    // Types 11 and 16 upward are the graphics rows of the table: 0x4905 has type 11 and passes,
    // 0x7A80 has type 12 and does not.
    bool graphics = row != nullptr && (row->type == 11 || row->type >= 16);
    if (!graphics) return STATUS_INTERNAL;
    // The last step that can fail, and it writes nothing when it does, so a rejected device leaves
    // the record unchanged.
    if (locationOfNode(node, &out->location) != STATUS_SUCCESS) return STATUS_INTERNAL;
    out->vendorId = static_cast<uint16_t>(vendor);
    out->deviceId = device;
    return STATUS_SUCCESS;
}

StatusCode devenum_listGraphicsDevices(GraphicsDeviceRecord* records, uint32_t* count) {
    if (records == nullptr || count == nullptr) return STATUS_INTERNAL;
    // count is the capacity on entry and the number of records filled on return.
    uint32_t capacity = *count;
    *count = 0;
    os::DEVINST node = 0;
    if (devenum_firstDevice(&node) != STATUS_SUCCESS) return STATUS_PCI_ACCESS;
    // A rejected device does not advance *count, so the next one reuses its slot. The capacity
    // test ends the walk early once the array is full; a capacity of 0 reads no device.
    for (int64_t next = node; next >= 0 && *count < capacity; next = devenum_nextDevice())
        if (devenum_readGraphicsDevice(static_cast<os::DEVINST>(next), &records[*count]) == STATUS_SUCCESS)
            ++*count;
    return devenum_endWalk();
}

StatusCode devenum_getParentLocation(const os::WCHAR* interfacePath, PciLocation* out,
                                     int grandparent) {
    if (interfacePath == nullptr || out == nullptr) return STATUS_INTERNAL;
    static os::WCHAR id[1025];
    os::DEVPROPTYPE type = 0;
    os::ULONG size = sizeof(id) - sizeof(os::WCHAR);
    memutils_set(id, 0, sizeof(id));
    if (os::api().CM_Get_Device_Interface_PropertyW(interfacePath, &os::DEVPKEY_Device_InstanceId,
                                                    &type, reinterpret_cast<os::BYTE*>(id), &size,
                                                    0) != os::CR_SUCCESS)
        return STATUS_INTERNAL;
    os::DEVINST node = 0;
    if (os::api().CM_Locate_DevNodeW(&node, id, os::CM_LOCATE_DEVNODE_NORMAL) != os::CR_SUCCESS)
        return STATUS_INTERNAL;
    // Each round climbs one level: the parent's instance ID replaces the text in id, which is then
    // located as the new node. A nonzero grandparent climbs twice.
    for (int up = 0; up < (grandparent ? 2 : 1); ++up) {
        if (readStringProperty(node, &os::DEVPKEY_Device_Parent, id, sizeof(id)) != STATUS_SUCCESS) return STATUS_INTERNAL;
        if (os::api().CM_Locate_DevNodeW(&node, id, os::CM_LOCATE_DEVNODE_NORMAL) !=
            os::CR_SUCCESS)
            return STATUS_INTERNAL;
    }
    return locationOfNode(node, out);
}

StatusCode pciAccess_findChipsetBridge(PciLocation* out) {
    if (out == nullptr) return STATUS_INTERNAL;
    // The location is fixed, bus 0, device 31, function 0, and is filled in on first use without
    // touching the hardware.
    if (!g_bridgeKnown) {
        g_bridge.bus = 0;
        g_bridge.device = static_cast<uint8_t>(kLpcDevice);
        g_bridge.function = static_cast<uint8_t>(kLpcFunction);
        g_bridgeKnown = true;
    }
    // Three fields are copied one by one; busHigh of the caller's record is not written.
    out->bus = g_bridge.bus;
    out->device = g_bridge.device;
    out->function = g_bridge.function;
    return STATUS_SUCCESS;
}

StatusCode pciAccess_getConfigAddress(PciLocation location, uint32_t offset, uint64_t* out) {
    // The result is relative to the start of configuration space, as no base is added. Bus 0,
    // device 31, function 0 and offset 0x10 give 0xF8000 + 0x10 = 0xF8010. Offsets must stay below
    // 0x1000, or the sum carries into the function bits.
    if (out == nullptr) return STATUS_INTERNAL;
    *out = (uint64_t{location.bus} << 20 | uint64_t{location.device} << 15 |
            uint64_t{location.function} << 12) +
           offset;
    return STATUS_SUCCESS;
}

StatusCode pciAccess_stub1() { return STATUS_SUCCESS; }
StatusCode pciAccess_stub2() { return STATUS_SUCCESS; }
StatusCode pciAccess_stub3() { return STATUS_SUCCESS; }
StatusCode pciAccess_stub4() { return STATUS_SUCCESS; }
