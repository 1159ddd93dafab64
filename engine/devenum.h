// Device discovery through the configuration manager.
#pragma once

#include <cstdint>

#include "foundation/types.h"
#include "os/api.h"

struct PciLocation {
    uint8_t busHigh;  // bus >> 8
    uint8_t bus;
    uint8_t device;
    uint8_t function;
};

struct GraphicsDeviceRecord {
    PciLocation location;
    uint16_t vendorId;
    uint16_t deviceId;
};

// Path of the first present interface of the class; the caller frees *path with
// memutils_free (the whole list). 55 when none is present.
StatusCode devenum_getInterfacePath(const os::GUID* interfaceClass, os::WCHAR** path,
                                    uint32_t* length);
// Device id of the chipset bridge at PCI device 31 function 0.
StatusCode devenum_findChipsetLpcDeviceId(uint16_t* deviceId);

// Walk over the present device instances (one at a time).
StatusCode devenum_firstDevice(os::DEVINST* node);
// The next node, or -1 when the walk is over.
int64_t devenum_nextDevice();
// Instance ID at the cursor, or null.
const os::WCHAR* devenum_currentInstanceId();
// Clears the cursor and frees the list; 5 when the release fails.
StatusCode devenum_endWalk();
// Ends a walk left open and forgets the chipset bridge (process start state); for tests.
void devenum_resetState();

StatusCode pciAccess_getChipsetDeviceId(uint16_t* deviceId);
void pciAccess_releaseHandle();
void pciAccess_releaseMapping();

// Reached by no run mode.
StatusCode devenum_listGraphicsDevices(GraphicsDeviceRecord* records, uint32_t* count);
StatusCode devenum_readGraphicsDevice(os::DEVINST node, GraphicsDeviceRecord* out);
StatusCode devenum_getParentLocation(const os::WCHAR* interfacePath, PciLocation* out,
                                     int grandparent);
StatusCode pciAccess_findChipsetBridge(PciLocation* out);
StatusCode pciAccess_getConfigAddress(PciLocation location, uint32_t offset, uint64_t* out);
StatusCode pciAccess_stub1();
StatusCode pciAccess_stub2();
StatusCode pciAccess_stub3();
StatusCode pciAccess_stub4();
