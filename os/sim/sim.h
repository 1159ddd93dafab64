// The simulated machine: Windows facilities, the Kaeli driver and the Kael engine, described
// by a JSON profile (docs/profile.md), behind the platform seam.
//
// A binary or a test loads a profile, then installs overlay(hostApi()). Tests change the
// loaded machine with patchProfile() (a JSON merge over the loaded profile, validated the same
// way) and read what happened through counters(), the clock and the console capture.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "os/api.h"
#include "os/sim/profile.h"

namespace os::sim {

// --- Profiles ---

// The embedded default profile: the fragments of profiles/default/ merged in name order.
const Json& defaultProfile();

// Objects merged member by member; arrays and other values replace.
void mergeJson(Json* target, const Json& patch);

// Loads a profile from JSON text; `source` names it in errors (a file name or "<text>").
// A profile with "base": "default" starts from the embedded default. On failure the error
// names the field and the problem and the machine loaded before stays as it was.
bool loadProfileText(const std::string& text, const std::string& source, ProfileError* error);
bool loadProfileFile(const std::string& path, ProfileError* error);
bool loadDefaultProfile(ProfileError* error);
// Same as loadProfileText for an already parsed profile.
bool loadProfileJson(const Json& profile, const std::string& source, ProfileError* error);

// Merges a patch over the loaded profile and loads the result; the runtime state (clock,
// counters, open handles, console capture) stays. On failure nothing changes.
bool patchProfile(const std::string& jsonPatch, ProfileError* error);
bool patchProfileJson(const Json& patch, ProfileError* error);

// Makes calls of one seam entry fail after `skip` good calls, `count` times (0: from then on),
// with `error` (0: the entry's usual error): the profile's "failures" member, added to.
bool injectFailure(const std::string& entry, uint64_t skip = 0, uint64_t count = 0, DWORD error = 0);

// The loaded profile (defaults filled in by validation are not added to it).
const Json& loadedProfile();
bool isLoaded();

// "<source>: <field>: <problem>"; "<source>, <problem>" when the path is a folder or cannot be
// read.
std::string describeError(const std::string& source, const ProfileError& error);

// The host table with the simulated entries put in: every Windows-only facility, and the
// clock and the console when the profile asks for them.
Api overlay(const Api& host);

// Drops the runtime state: clock to the profile's start, counters, handles, events, pending
// I/O, console capture, recorded calls, the handlers' state. The profile stays loaded.
void resetRuntime();
// Unloads the profile and resets everything.
void unload();

// --- Counters ---

struct Counters {
    std::map<int, uint64_t> messagesPerRow;                        // requests written per client row
    std::map<std::pair<int, uint32_t>, uint64_t> messagesPerKey;   // per (row, request key)
    std::map<int, uint64_t> connectsPerRow;                        // successful connects
    uint64_t connectAttempts = 0;    // connect I/O controls issued
    uint64_t connects = 0;           // successful connects
    uint64_t driverVersionQueries = 0;
    std::map<uint32_t, uint64_t> registerReadsPerIndex;   // firmware status reads by index 0-5
    uint64_t registerReads = 0;      // firmware status register reads (all indexes)
    uint64_t trcReads = 0;
    uint64_t deviceOpens = 0;        // successful opens of a Kaeli interface
    uint64_t openHandles = 0;        // device handles open now
    uint64_t liveEvents = 0;         // events not closed yet
    uint64_t pendingOperations = 0;  // overlapped operations issued and not completed
    uint64_t cancels = 0;            // CancelIoEx calls that found an operation
    uint64_t sleeps = 0;             // Sleep calls
    uint64_t sleptMs = 0;            // milliseconds asked of Sleep
    uint64_t firmwareTableCalls = 0;
    uint64_t heapBlocks = 0;         // HeapAllocZeroed blocks not freed
    uint64_t registryOpenKeys = 0;   // registry keys open now
    uint64_t serviceHandles = 0;     // service manager and service handles open now
    uint64_t tokens = 0;             // token handles open now
    uint64_t sids = 0;               // SIDs not freed
    uint64_t deadlocks = 0;          // infinite waits on operations that never complete
    uint32_t lastWaitMs = 0;         // timeout of the last WaitForSingleObject
};
Counters& counters();
void resetCounters();

// The run's counters as a JSON object: messages per client row and per (row, request key),
// connects (all, per row, attempts), device opens and the virtual time elapsed since the
// profile's start.
std::string countersJson();
// Writes countersJson() to the file; false when it cannot be written.
bool writeCountersFile(const std::string& path);

// The request key the message faults and messagesPerKey use, per client row: HCI and MCA the
// header's group | command << 8 (bits 0-14), Gavrel the u32 command at offset 4, Bristel byte 0,
// Yarvel and Vestra byte 1, firmware update the u32 at offset 0; other rows the u32 at offset 0.
uint32_t requestKey(int row, const uint8_t* request, size_t length);

// --- Clock ---

uint64_t virtualMs();
void advanceMs(uint64_t ms);
bool clockIsVirtual();

// --- Console (when the profile's console.simulated is true) ---

// Text written to the simulated standard output (1) or error (2) since the last clear.
std::string consoleOutput(int which = 1);
void clearConsoleOutput();
// Every SetConsoleTextAttribute value, in order.
const std::vector<WORD>& consoleAttributes();
// Keys GetKeyNoEcho returns next (after the profile's own keys); -1 when none are left.
void pushKeys(const std::vector<int>& keys);
// Raises Ctrl+C: calls the installed handlers, last installed first, until one returns TRUE.
// Returns true when a handler took it; false means the process would end (0xC000013A).
bool raiseCtrlC();
// The handlers registered with SetConsoleCtrlHandler, in registration order.
const std::vector<PHANDLER_ROUTINE>& ctrlHandlers();

// --- Recorded calls ---

struct Recorded {
    std::vector<std::string> shutdowns;   // InitiateSystemShutdownExA messages
    uint64_t suspends = 0;                // SetSuspendState calls
    uint64_t shutdownPrivilege = 0;       // EnableShutdownPrivilege calls
    std::vector<std::string> servicesCreated, servicesStarted, servicesStopped, servicesDeleted;
    std::vector<std::string> filesDeleted;   // DeleteFileW paths (UTF-8)
    std::vector<uint32_t> setErrorModes;
};
Recorded& recorded();

// The sim root: the folder under which the default environment folders lie.
std::string simRoot();

// A read-write binary stream that is deleted when closed (console capture, test output).
FILE* scratchStream();

// Opens the file through `open` (an FOpen entry) with the mode, so that it is created or
// emptied as the mode asks. A mode that writes (w, a or +) then gives a stream that takes no
// write: every write fails, as on a full disk or a drive that went away. The open's errno value.
int openUnwritable(int (*open)(FILE**, const char*, const char*), FILE** stream,
                   const char* path, const char* mode);

}  // namespace os::sim
