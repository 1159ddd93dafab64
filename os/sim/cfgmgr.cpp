// The configuration manager of the simulated machine: device nodes, device interfaces and their
// properties; and the process heap the device ID list lives in.
#include <cstdlib>
#include <cstring>

#include "os/sim/state.h"

namespace os::sim {
namespace {

using Str = std::string;

// Bit 0 of the flags. Without it interfacePaths leaves out the interfaces that are not present.
constexpr ULONG CM_GET_DEVICE_INTERFACE_LIST_ALL_DEVICES = 1;
constexpr CONFIGRET kCrNoSuchDeviceInterface = 0x37;

// A property counts as held unless its name stands in the node's missing list, compared with exact
// case. nodeProperty asks this before it looks at a value, so a listed name hides a field that is
// filled in.
bool hasProperty(const DeviceNode& n, const char* name) {
    for (const Str& m : n.missing)
        if (m == name) return false;
    return true;
}

// Compares ids without regard to case and returns the first match, or null. The pointer leads into
// machine().nodes, so it must not outlive a change to that vector.
const DeviceNode* nodeById(const Str& id) {
    for (const DeviceNode& n : machine().nodes)
        if (lower(n.id) == lower(id)) return &n;
    return nullptr;
}

// A DEVINST is the node's index in machine().nodes plus one, which keeps 0 free to mean no node.
// With three nodes, 1 to 3 are valid and 3 yields nodes[2]. simLocate hands out the same
// numbering, so the two must change together, and reordering the nodes would turn a held instance
// into another device.
const DeviceNode* nodeByInst(DEVINST inst) {
    const auto& nodes = machine().nodes;
    if (inst == 0 || inst > nodes.size()) return nullptr;
    return &nodes[inst - 1];
}

// The multi-string of the strings, with the closing empty string.
std::u16string multiString(const std::vector<Str>& items) {
    std::u16string out;
    for (const Str& s : items) {
        out += utf16FromUtf8(s);
        out += u'\0';
    }
    // Closes the list. The strings "ab" and "c" give 3 + 2 + 1 = 6 characters, and an empty list
    // gives this single null, so the result is not empty even without items.
    out += u'\0';
    return out;
}

// Keeps the order of the machine's interface list. The size call and the list call both take their
// paths from here, so with equal arguments and an unchanged machine the announced size fits the
// list exactly.
std::vector<Str> interfacePaths(const GUID* cls, const WCHAR* deviceId, ULONG flags) {
    std::vector<Str> paths;
    // A null device id and an empty one both leave dev empty, which turns the device filter off
    // below.
    const Str dev = deviceId ? lower(utf8FromUtf16(deviceId)) : Str();
    for (const DeviceInterface& f : machine().interfaces) {
        if (!(f.classGuid == *cls)) continue;
        if (!(flags & CM_GET_DEVICE_INTERFACE_LIST_ALL_DEVICES) && !f.present) continue;
        if (!dev.empty() && lower(f.node) != dev) continue;
        paths.push_back(f.path);
    }
    return paths;
}

// Builds the whole list just to measure it. The length is in characters, not bytes, and includes
// the closing nulls, so no match reports 1 with CR_SUCCESS. The length is zeroed before the
// injected failure is asked for, so a failing call leaves 0 behind.
CONFIGRET simInterfaceListSize(ULONG* length, const GUID* cls, const WCHAR* deviceId, ULONG flags) {
    if (!length || !cls) return CR_INVALID_POINTER;
    *length = 0;
    DWORD err = 0;
    if (injected("CM_Get_Device_Interface_List_SizeW", CR_FAILURE, &err)) return err;
    *length = static_cast<ULONG>(multiString(interfacePaths(cls, deviceId, flags)).size());
    return CR_SUCCESS;
}

CONFIGRET simInterfaceList(const GUID* cls, const WCHAR* deviceId, WCHAR* buffer, ULONG length, ULONG flags) {
    if (!cls || !buffer) return CR_INVALID_POINTER;
    // The too-small paths below write buffer[0], which needs room for at least one character.
    if (length == 0) return CR_INVALID_POINTER;
    DWORD err = 0;
    if (injected("CM_Get_Device_Interface_ListW", CR_FAILURE, &err)) return err;
    // Imitates a list that grew between the size call and this one: each count left makes one call
    // answer CR_BUFFER_SMALL, whatever the buffer holds. With 2 left, two calls fail here and the
    // third goes on. Calls stopped by the checks above do not use up a count.
    if (runtime().interfaceGrowsLeft > 0) {
        --runtime().interfaceGrowsLeft;
        buffer[0] = 0;
        return CR_BUFFER_SMALL;
    }
    std::u16string list = multiString(interfacePaths(cls, deviceId, flags));
    // Both sides count characters and the closing null is included, so a list of 6 fits a length
    // of exactly 6.
    if (list.size() > length) {
        buffer[0] = 0;
        return CR_BUFFER_SMALL;
    }
    std::memcpy(buffer, list.data(), list.size() * sizeof(WCHAR));
    return CR_SUCCESS;
}

// Of the flags, just the present bit matters. Without it the ids of absent nodes are listed too,
// though simLocate refuses to locate them.
std::vector<Str> deviceIds(const WCHAR* filter, ULONG flags) {
    std::vector<Str> ids;
    (void)filter;   // enumerator filters are not used by the tool
    for (const DeviceNode& n : machine().nodes) {
        if ((flags & CM_GETIDLIST_FILTER_PRESENT) && !n.present) continue;
        ids.push_back(n.id);
    }
    return ids;
}

// Follows the same pattern as simInterfaceListSize: characters with the closing null, 1 for an
// empty list, and 0 left behind on an injected failure.
CONFIGRET simIdListSize(ULONG* length, const WCHAR* filter, ULONG flags) {
    if (!length) return CR_INVALID_POINTER;
    *length = 0;
    DWORD err = 0;
    if (injected("CM_Get_Device_ID_List_SizeW", CR_FAILURE, &err)) return err;
    *length = static_cast<ULONG>(multiString(deviceIds(filter, flags)).size());
    return CR_SUCCESS;
}

// Checks run in the order arguments, injected failure, forced growth, real size. A caller that
// gets CR_BUFFER_SMALL is expected to ask for the size again and retry.
CONFIGRET simIdList(const WCHAR* filter, WCHAR* buffer, ULONG length, ULONG flags) {
    if (!buffer || length == 0) return CR_INVALID_POINTER;
    DWORD err = 0;
    if (injected("CM_Get_Device_ID_ListW", CR_FAILURE, &err)) return err;
    // This count is separate from interfaceGrowsLeft, so growth of the two lists can be simulated
    // independently.
    if (runtime().idGrowsLeft > 0) {
        --runtime().idGrowsLeft;
        buffer[0] = 0;
        return CR_BUFFER_SMALL;
    }
    std::u16string list = multiString(deviceIds(filter, flags));
    if (list.size() > length) {
        buffer[0] = 0;
        return CR_BUFFER_SMALL;
    }
    std::memcpy(buffer, list.data(), list.size() * sizeof(WCHAR));
    return CR_SUCCESS;
}

// Turns an id into the instance number that nodeByInst reads back. The flags are unnamed because
// they have no effect here.
CONFIGRET simLocate(DEVINST* inst, const WCHAR* id, ULONG) {
    if (!inst) return CR_INVALID_POINTER;
    *inst = 0;
    DWORD err = 0;
    if (injected("CM_Locate_DevNodeW", CR_NO_SUCH_DEVNODE, &err)) return err;
    // Tested after the injected failure, so an injected error wins over a null id.
    if (!id) return CR_INVALID_POINTER;
    const auto& nodes = machine().nodes;
    const Str want = lower(utf8FromUtf16(id));
    for (size_t i = 0; i < nodes.size(); ++i)
        if (lower(nodes[i].id) == want) {
            // The search ends at the first node with this id even when it is absent; a later node
            // with the same id is not tried.
            if (!nodes[i].present) return CR_NO_SUCH_DEVNODE;
            *inst = static_cast<DEVINST>(i + 1);
            return CR_SUCCESS;
        }
    return CR_NO_SUCH_DEVNODE;
}

// A property's type and bytes.
struct Prop {
    DEVPROPTYPE type = DEVPROP_TYPE_EMPTY;
    std::vector<uint8_t> bytes;
};

// The terminating null belongs to the bytes, so "ab" takes three characters and an empty string
// still takes one.
Prop stringProp(const Str& s) {
    Prop p;
    p.type = DEVPROP_TYPE_STRING;
    std::u16string w = utf16FromUtf8(s);
    w += u'\0';
    p.bytes.resize(w.size() * sizeof(WCHAR));
    std::memcpy(p.bytes.data(), w.data(), p.bytes.size());
    return p;
}

// Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
Prop u32Prop(uint32_t v) {
    Prop p;
    p.type = DEVPROP_TYPE_UINT32;
    for (int i = 0; i < 4; ++i) p.bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return p;
}

// Maps the key to a profile name, lets the missing list veto it, then picks the value by that
// name. False covers an unknown key, a hidden property and an optional field without a value, and
// leaves *out untouched in each case. A new property needs a row here and a branch below, or it
// falls into the last branch and answers with the instance id.
bool nodeProperty(const DeviceNode& n, const DEVPROPKEY& key, Prop* out) {
    struct Row {
        const DEVPROPKEY* key;
        const char* name;
    };
    const Row rows[] = {{&DEVPKEY_Device_EnumeratorName, "enumerator"},
                        {&DEVPKEY_Device_BusNumber, "bus"},
                        {&DEVPKEY_Device_Address, "address"},
                        {&DEVPKEY_Device_Class, "class"},
                        {&DEVPKEY_Device_ClassGuid, "classGuid"},
                        {&DEVPKEY_Device_DeviceDesc, "description"},
                        {&DEVPKEY_Device_Manufacturer, "manufacturer"},
                        {&DEVPKEY_Device_DriverVersion, "driverVersion"},
                        {&DEVPKEY_Device_Driver, "driver"},
                        {&DEVPKEY_Device_Parent, "parent"},
                        {&DEVPKEY_Device_InstanceId, "instanceId"}};
    const char* name = nullptr;
    for (const Row& r : rows)
        if (*r.key == key) name = r.name;
    if (!name || !hasProperty(n, name)) return false;
    const Str s = name;
    if (s == "enumerator") *out = stringProp(n.enumerator);
    else if (s == "bus") *out = u32Prop(n.bus);
    else if (s == "address") *out = u32Prop(n.address);
    else if (s == "class") {
        // An empty class means the property does not exist, as with description, manufacturer,
        // driver and parent. The enumerator and driver version are given even when empty, and bus
        // and address even when 0.
        if (n.className.empty()) return false;
        *out = stringProp(n.className);
    } else if (s == "classGuid") {
        // A separate flag marks the absence, so a GUID of zeros can still be reported as a value.
        if (!n.hasClassGuid) return false;
        out->type = DEVPROP_TYPE_GUID;
        out->bytes.resize(sizeof(GUID));
        std::memcpy(out->bytes.data(), &n.classGuid, sizeof(GUID));
    } else if (s == "description") {
        if (n.description.empty()) return false;
        *out = stringProp(n.description);
    } else if (s == "manufacturer") {
        if (n.manufacturer.empty()) return false;
        *out = stringProp(n.manufacturer);
    } else if (s == "driverVersion") *out = stringProp(n.driverVersion);
    else if (s == "driver") {
        if (n.driverKey.empty()) return false;
        *out = stringProp(n.driverKey);
    } else if (s == "parent") {
        if (n.parent.empty()) return false;
        *out = stringProp(n.parent);
    } else *out = stringProp(n.id);
    return true;
}

// Serves the usual two calls: the first, with a null or short buffer, learns the type and size,
// the second fetches the bytes. For 6 bytes and *size 4, the call stores 6 and answers
// CR_BUFFER_SMALL. The type is set in both outcomes.
CONFIGRET giveProperty(const Prop& p, DEVPROPTYPE* type, BYTE* buffer, ULONG* size) {
    const ULONG needed = static_cast<ULONG>(p.bytes.size());
    *type = p.type;
    if (!buffer || *size < needed) {
        *size = needed;
        return CR_BUFFER_SMALL;
    }
    std::memcpy(buffer, p.bytes.data(), needed);
    *size = needed;
    return CR_SUCCESS;
}

// A bad instance gives CR_INVALID_DEVNODE, while a valid node without the property gives
// CR_NO_SUCH_VALUE, so callers can tell the two apart.
CONFIGRET simNodeProperty(DEVINST inst, const DEVPROPKEY* key, DEVPROPTYPE* type, BYTE* buffer,
                          ULONG* size, ULONG flags) {
    if (!key || !type || !size) return CR_INVALID_POINTER;
    if (flags != 0) return CR_INVALID_FLAG;
    DWORD err = 0;
    if (injected("CM_Get_DevNode_PropertyW", CR_FAILURE, &err)) return err;
    const DeviceNode* n = nodeByInst(inst);
    if (!n) return CR_INVALID_DEVNODE;
    Prop p;
    if (!nodeProperty(*n, *key, &p)) return CR_NO_SUCH_VALUE;
    return giveProperty(p, type, buffer, size);
}

CONFIGRET simInterfaceProperty(const WCHAR* path, const DEVPROPKEY* key, DEVPROPTYPE* type,
                               BYTE* buffer, ULONG* size, ULONG flags) {
    if (!path || !key || !type || !size) return CR_INVALID_POINTER;
    if (flags != 0) return CR_INVALID_FLAG;
    DWORD err = 0;
    if (injected("CM_Get_Device_Interface_PropertyW", CR_FAILURE, &err)) return err;
    const Str want = lower(utf8FromUtf16(path));
    for (const DeviceInterface& f : machine().interfaces) {
        if (lower(f.path) != want) continue;
        // The instance id is the one property an interface answers. An interface tied to no node
        // has none.
        if (!(*key == DEVPKEY_Device_InstanceId) || f.node.empty()) return CR_NO_SUCH_VALUE;
        const DeviceNode* n = nodeById(f.node);
        // A node that hides its instance id hides it here too. When no node matches, the id
        // written in the interface is still given.
        if (n && !hasProperty(*n, "instanceId")) return CR_NO_SUCH_VALUE;
        return giveProperty(stringProp(f.node), type, buffer, size);
    }
    return kCrNoSuchDeviceInterface;
}

void* simHeapAllocZeroed(size_t bytes) {
    if (injectedSet("HeapAllocZeroed", ERROR_NOT_ENOUGH_MEMORY)) return nullptr;
    // Asks for at least one byte, since calloc may return null for size 0 and a null here has to
    // mean failure.
    void* p = std::calloc(bytes ? bytes : 1, 1);
    // Counts blocks still held. Just successful allocations add to it, so that each simHeapFree of
    // a block brings the count back down.
    if (p) ++counters().heapBlocks;
    return p;
}

// Freeing null touches neither the count nor the heap, and still returns TRUE_ unless a failure is
// injected.
BOOL simHeapFree(void* block) {
    if (block) {
        --counters().heapBlocks;
        std::free(block);
    }
    // An injected failure still releases the block, so only the answer is false.
    if (injectedSet("HeapFree", ERROR_INVALID_PARAMETER)) return FALSE_;
    return TRUE_;
}

}  // namespace

// The entry point of this namespace's simulation: it fills the configuration manager and heap
// entries of the caller's table and leaves the other entries as they are.
void fillConfigManager(Api* t) {
    t->CM_Get_Device_Interface_List_SizeW = simInterfaceListSize;
    t->CM_Get_Device_Interface_ListW = simInterfaceList;
    t->CM_Get_Device_ID_List_SizeW = simIdListSize;
    t->CM_Get_Device_ID_ListW = simIdList;
    t->CM_Locate_DevNodeW = simLocate;
    t->CM_Get_DevNode_PropertyW = simNodeProperty;
    t->CM_Get_Device_Interface_PropertyW = simInterfaceProperty;
    t->HeapAllocZeroed = simHeapAllocZeroed;
    t->HeapFree = simHeapFree;
}

}  // namespace os::sim
