// Device I/O of the simulated machine: CreateFileW on Kaeli interface paths, events, overlapped
// WriteFile/ReadFile/DeviceIoControl with their waits, and the Kaeli driver's answers.
#include <algorithm>
#include <cstring>

#include "os/kaeli.h"
#include "os/sim/state.h"

namespace os::sim {
namespace {

using Str = std::string;
using Reply = HandleObject::Reply;

// Simulates overlapped device I/O without threads. An entry builds an Operation, and issue either
// finishes it at once or stores it under its OVERLAPPED, where a later wait, result query or
// cancel ends it through complete. A connect puts the client row on the device handle; a completed
// write then passes its request to that row's handler, and the reply queues on the handle for the
// next read. Profile scripts and message faults alter these steps. Handles the simulator does not
// know go to the host table.
constexpr uintptr_t kStatusPending = 0x103;

// Takes one step per call. The position keeps growing past the end of the script, where the
// default step applies.
const Step& nextStep(const Script& script, uint64_t* pos) {
    static const Step ok{};
    uint64_t i = (*pos)++;
    return i < script.size() ? script[i] : ok;
}

// Lets time pass, as a jump of the simulated clock or as a real sleep. The sleep is capped at
// 0xFFFFFFFE because 0xFFFFFFFF means INFINITE to Sleep.
void advance(uint64_t ms) {
    if (machine().virtualClock) runtime().nowMs += ms;
    else host().Sleep(static_cast<DWORD>(std::min<uint64_t>(ms, 0xFFFFFFFEu)));
}

// Also null for the simulator's own events and tokens, so a caller that gets null treats those
// like foreign handles.
HandleObject* device(HANDLE h) {
    HandleObject* o = findHandle(h);
    return o && (o->kind == HandleObject::Device || o->kind == HandleObject::NamedDevice) ? o : nullptr;
}

// --- Replies of the clients ---

const ClientRow* clientRow(int row) {
    for (const ClientRow& c : machine().clients)
        if (c.row == row) return &c;
    return nullptr;
}

// Where each client's reply carries its result code: offset and width.
void placeResult(int row, std::vector<uint8_t>* reply, uint32_t result) {
    size_t at = 0;
    int width = 1;
    switch (row) {
    case 5:
    case 6: at = 3; break;
    case 10: at = 1; break;
    case 0: at = 12; width = 4; break;
    default: at = 4; width = 4; break;   // Bristel, Yarvel, firmware update
    }
    // A reply too short to hold the code grows with zeros, so a forced result shows even on an
    // empty reply: row 0 then gets 16 bytes.
    if (reply->size() < at + static_cast<size_t>(width)) reply->resize(at + static_cast<size_t>(width), 0);
    // Low byte first; with width 1 only the low byte of result is kept.
    for (int i = 0; i < width; ++i) (*reply)[at + static_cast<size_t>(i)] = static_cast<uint8_t>(result >> (8 * i));
}

// The first message fault that applies to this request, counting its matches.
const MessageFault* matchFault(int row, uint32_t key) {
    const auto& faults = machine().messageFaults;
    auto& matches = runtime().messageFaultMatches;
    // The counts pair with the faults by index, so a list of another length starts afresh.
    if (matches.size() != faults.size()) matches.assign(faults.size(), 0);
    const MessageFault* chosen = nullptr;
    for (size_t i = 0; i < faults.size(); ++i) {
        const MessageFault& f = faults[i];
        // A row or key below 0 matches any request.
        if (f.row >= 0 && f.row != row) continue;
        if (f.key >= 0 && static_cast<uint32_t>(f.key) != key) continue;
        // Every matching fault counts the request, even after one is chosen, so each skip runs
        // from the first matching request. With a first fault of count 1 and a second of skip 1 on
        // the same key, request 0 gets the first and request 1 the second.
        uint64_t n = matches[i]++;
        if (chosen) continue;
        if (n < f.skip) continue;
        if (f.count != 0 && n >= f.skip + f.count) continue;
        chosen = &f;
    }
    return chosen;
}

// Queues exactly one reply per request, even if it is empty, a failure or a time-out, so reads
// stay in step with writes. The two read faults bypass the handler and leave the client's state
// alone; with the other kinds the handler runs first and its reply is then altered.
void deliver(HandleObject* dev, const std::vector<uint8_t>& request, const MessageFault* fault) {
    Reply r;
    if (fault && fault->kind == "readTimeout") {
        r.mode = Reply::Never;
    } else if (fault && fault->kind == "readFail") {
        r.mode = Reply::Fail;
        r.error = fault->error;
    } else {
        const ClientHandler* h = clientHandler(dev->row, dev->protocol, request.data(), request.size());
        if (h) {
            // Looked up for each request, so a section changed in the loaded profile counts from
            // the next message on, without a new connect.
            auto it = machine().profile.find(h->section);
            const Json* section = it == machine().profile.end() ? nullptr : &*it;
            h->handle(section, request.data(), request.size(), &r.data);
        }
        if (fault && fault->kind == "noReply") r.data.clear();
        if (fault && fault->kind == "replace") r.data = fault->data;
        if (fault && fault->kind == "result") placeResult(dev->row, &r.data, fault->result);
        // Here bytes is the amount to cut: 3 off a 12-byte reply leaves 9, and 12 or more leaves
        // it empty.
        if (fault && fault->kind == "short") r.data.resize(r.data.size() > fault->bytes ? r.data.size() - fault->bytes : 0);
        if (fault && fault->kind == "long") r.data.resize(r.data.size() + fault->bytes, 0);
    }
    dev->replies.push_back(std::move(r));
}

// --- Operations ---

void signal(HANDLE event) {
    // An operation without a known event is fine; nothing is signalled then.
    HandleObject* e = findHandle(event);
    if (e && e->kind == HandleObject::Event) e->signalled = true;
}

// Ends an operation, be it a success, a failure or a cancel; a second call does nothing. The
// effects wait until this point: the request reaches its client, data reaches the caller's buffer
// and a connect takes hold only here, and only when op->ok is set. ov is null for synchronous
// calls.
void complete(OVERLAPPED* ov, Operation* op) {
    if (op->done) return;
    op->done = true;
    if (counters().pendingOperations) --counters().pendingOperations;
    if (op->ok) {
        HandleObject* dev = device(op->device);
        if (op->kind == Operation::Write && dev && dev->row >= 0) {
            const MessageFault* f = nullptr;
            if (!op->data.empty()) f = matchFault(dev->row, requestKey(dev->row, op->data.data(), op->data.size()));
            deliver(dev, op->data, f);
        }
        if (op->kind != Operation::Write && op->out && !op->data.empty())
            std::memcpy(op->out, op->data.data(), op->data.size());
        // From now on the handle takes reads, and writes of at most maxLen bytes; while its row is
        // below 0 both are refused.
        if (op->connectRow >= 0 && dev) {
            dev->row = op->connectRow;
            dev->protocol = op->connectProtocol;
            dev->maxLen = op->connectMaxLen;
            ++counters().connects;
            ++counters().connectsPerRow[op->connectRow];
        }
    }
    if (ov) {
        // Internal gets 0 or a plain Win32 error code, which simGetOverlappedResult can hand back
        // when it finds no stored operation.
        ov->Internal = op->ok ? 0 : op->error;
        ov->InternalHigh = op->ok ? op->bytes : 0;
    }
    // Comes last, when the results are already in place.
    signal(op->event);
}

// Runs the operation whole when ov is null. Otherwise it returns TRUE_ if the operation finished
// at once, and FALSE_ with ERROR_IO_PENDING or the operation's own error if not. The address of ov
// is the key of the stored operation, so the caller must keep it in place and not share it between
// two operations under way.
BOOL issue(HANDLE h, OVERLAPPED* ov, Operation op, DWORD* transferred) {
    if (transferred) *transferred = 0;
    op.device = h;
    if (!ov) {
        // Synchronous use: the operation ends before the call returns.
        if (op.never || op.waitFail) {
            setError(ERROR_GEN_FAILURE);
            return FALSE_;
        }
        advance(op.delayMs);
        complete(nullptr, &op);
        if (!op.ok) {
            setError(op.error);
            return FALSE_;
        }
        if (transferred) *transferred = op.bytes;
        return TRUE_;
    }
    op.event = ov->hEvent;
    ov->Internal = kStatusPending;
    ov->InternalHigh = 0;
    // ov may still hold a finished operation whose result nobody fetched.
    runtime().operations.erase(ov);
    // A delay, a hang or a later failure needs a stored operation to act on, so any of them makes
    // the call pend even if the profile does not ask for pending I/O.
    const bool atOnce = !machine().driverPending && !op.never && op.delayMs == 0 && !op.waitFail && !op.resultFail;
    ++counters().pendingOperations;
    Operation& stored = runtime().operations[ov] = std::move(op);
    if (atOnce) {
        complete(ov, &stored);
        if (!stored.ok) {
            DWORD e = stored.error;
            runtime().operations.erase(ov);
            setError(e);
            return FALSE_;
        }
        // The finished entry stays stored, so simGetOverlappedResult can still report it.
        if (transferred) *transferred = stored.bytes;
        return TRUE_;
    }
    setError(ERROR_IO_PENDING);
    return FALSE_;
}

BOOL failNow(DWORD error) {
    setError(error);
    return FALSE_;
}

// Applies a driver step to an operation; false when the call fails at once.
bool applyStep(const Step& s, Operation* op, uint32_t shortBytes, DWORD* error) {
    // Has no effect together with Fail, which returns before an operation is issued.
    op->delayMs = s.delayMs;
    switch (s.outcome) {
    case Outcome::Ok: break;
    case Outcome::Fail: *error = s.error; return false;
    case Outcome::Timeout: op->never = true; break;
    case Outcome::WaitFail: op->waitFail = true; break;
    case Outcome::ResultFail: op->resultFail = true; break;
    case Outcome::Bytes: {
        // 0xFFFFFFFF is parseStep's mark for "short" and takes the length chosen by the calling
        // control code. A given length can only shorten: the 8-byte version answer becomes 4 bytes
        // for "short" and 3 for bytes 3, and stays 8 for bytes 20.
        uint32_t n = s.bytes == 0xFFFFFFFFu ? shortBytes : s.bytes;
        if (n < op->data.size()) op->data.resize(n);
        op->bytes = static_cast<DWORD>(op->data.size());
        op->connectRow = -1;   // a connect answer of the wrong length connects nothing
        break;
    }
    }
    return true;
}

std::vector<uint8_t> le32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// --- Entries ---

HANDLE simCreateFileW(const WCHAR* path, DWORD access, DWORD share, void* security, DWORD disposition,
                      DWORD flags, HANDLE templ) {
    // Paths are compared in lower case. The keys of namedDevices must already be lower case, since
    // they are looked up with this exact text.
    const Str p = lower(utf8FromUtf16(path));
    for (size_t i = 0; i < machine().interfaces.size(); ++i) {
        const DeviceInterface& f = machine().interfaces[i];
        if (lower(f.path) != p) continue;
        // Asked only once the path has matched, so files opened on the host do not use up the
        // failures set for this entry.
        if (injectedSet("CreateFileW", ERROR_ACCESS_DENIED)) return INVALID_HANDLE_VALUE;
        if (!f.present) {
            setError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        if (!f.openable) {
            setError(f.openError);
            return INVALID_HANDLE_VALUE;
        }
        HandleObject o;
        o.kind = HandleObject::Device;
        // An index into machine().interfaces, which simDeviceIoControl follows again on each call.
        o.iface = static_cast<int>(i);
        ++counters().openHandles;
        if (f.kaeli) ++counters().deviceOpens;
        return newHandle(o);
    }
    auto nd = machine().namedDevices.find(p);
    if (nd != machine().namedDevices.end()) {
        if (injectedSet("CreateFileW", ERROR_ACCESS_DENIED)) return INVALID_HANDLE_VALUE;
        // A named device can be opened only while the service it belongs to is running.
        for (const RuntimeService& s : runtime().services)
            if (!s.deleted && lower(s.config.name) == lower(nd->second) && s.config.state == SERVICE_RUNNING) {
                HandleObject o;
                o.kind = HandleObject::NamedDevice;
                ++counters().openHandles;
                return newHandle(o);
            }
        setError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Any other path with a device prefix is reported as missing instead of going to the host, so
    // a device of the real computer is not opened by mistake.
    if (p.rfind("\\\\?\\", 0) == 0 || p.rfind("\\\\.\\", 0) == 0) {
        setError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return host().CreateFileW(path, access, share, security, disposition, flags, templ);
}

HANDLE simCreateEventA(void*, BOOL manualReset, BOOL initialState, const char*) {
    if (injectedSet("CreateEventA", ERROR_NOT_ENOUGH_MEMORY)) return nullptr;
    HandleObject o;
    o.kind = HandleObject::Event;
    o.manualReset = manualReset != 0;
    o.signalled = initialState != 0;
    ++counters().liveEvents;
    return newHandle(o);
}

// One write is one request to the connected client. The message counters go up before message
// faults are decided, so a write that such a fault stops still counts, while one stopped by
// injected does not.
BOOL simWriteFile(HANDLE h, const void* data, DWORD size, DWORD* written, OVERLAPPED* ov) {
    HandleObject* dev = device(h);
    if (!dev) return host().WriteFile(h, data, size, written, ov);
    if (written) *written = 0;
    DWORD err = 0;
    if (injected("WriteFile", ERROR_GEN_FAILURE, &err)) return failNow(err);
    if (dev->kind == HandleObject::NamedDevice) {
        if (written) *written = size;
        return TRUE_;
    }
    if (dev->row < 0) return failNow(ERROR_INVALID_FUNCTION);
    if (!data && size) return failNow(ERROR_INVALID_PARAMETER);
    if (size > dev->maxLen) return failNow(ERROR_INVALID_PARAMETER);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint32_t key = requestKey(dev->row, bytes, size);
    ++counters().messagesPerRow[dev->row];
    ++counters().messagesPerKey[{dev->row, key}];
    Operation op;
    op.kind = Operation::Write;
    // A copy, so the caller's buffer is not needed again when the operation completes later.
    op.data.assign(bytes, bytes + size);
    op.bytes = size;
    // Write faults are decided here; reply faults when the request is delivered.
    const MessageFault* f = nullptr;
    {
        // Peek without counting: the delivery counts the match.
        const auto& faults = machine().messageFaults;
        auto& matches = runtime().messageFaultMatches;
        if (matches.size() != faults.size()) matches.assign(faults.size(), 0);
        for (size_t i = 0; i < faults.size() && !f; ++i) {
            const MessageFault& c = faults[i];
            if ((c.row >= 0 && c.row != dev->row) || (c.key >= 0 && static_cast<uint32_t>(c.key) != key)) continue;
            uint64_t n = matches[i];
            if (n < c.skip || (c.count != 0 && n >= c.skip + c.count)) continue;
            f = &c;
        }
    }
    // f is the fault that matchFault would choose now, as both apply the same tests. Other kinds
    // are left for deliver.
    if (f && (f->kind == "writeFail" || f->kind == "writeTimeout")) {
        matchFault(dev->row, key);   // the write consumed this match
        if (f->kind == "writeFail") return failNow(f->error);
        op.never = true;
        op.data.clear();   // never delivered
    }
    return issue(h, ov, std::move(op), written);
}

// Once the arguments pass, the oldest queued reply is taken off the queue, and it is gone even if
// the call then fails.
BOOL simReadFile(HANDLE h, void* data, DWORD size, DWORD* read, OVERLAPPED* ov) {
    HandleObject* dev = device(h);
    if (!dev) return host().ReadFile(h, data, size, read, ov);
    if (read) *read = 0;
    DWORD err = 0;
    if (injected("ReadFile", ERROR_GEN_FAILURE, &err)) return failNow(err);
    if (dev->kind == HandleObject::NamedDevice || dev->row < 0) return failNow(ERROR_INVALID_FUNCTION);
    if (!data && size) return failNow(ERROR_INVALID_PARAMETER);
    Operation op;
    op.kind = Operation::Read;
    op.out = data;
    if (dev->replies.empty()) {
        op.never = true;   // nothing to read: waits until cancelled
        return issue(h, ov, std::move(op), read);
    }
    Reply r = std::move(dev->replies.front());
    dev->replies.erase(dev->replies.begin());
    if (r.mode == Reply::Never) {
        op.never = true;
        return issue(h, ov, std::move(op), read);
    }
    if (r.mode == Reply::Fail) return failNow(r.error);
    if (r.data.size() > size) {
        // The profile chooses: a 40-byte reply read into 12 bytes either fails with
        // ERROR_MORE_DATA or gives its first 12 bytes.
        if (!machine().truncateOversizeReply) return failNow(ERROR_MORE_DATA);
        r.data.resize(size);
    }
    op.data = std::move(r.data);
    op.bytes = static_cast<DWORD>(op.data.size());
    return issue(h, ov, std::move(op), read);
}

// Each known code puts its healthy answer in op.data and takes a step from its script. The common
// tail then applies the step, checks the output buffer and issues the operation. A script has
// moved on by then, even if the tail refuses the call.
BOOL simDeviceIoControl(HANDLE h, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                        DWORD* returned, OVERLAPPED* ov) {
    HandleObject* dev = device(h);
    if (!dev) return host().DeviceIoControl(h, code, in, inSize, out, outSize, returned, ov);
    if (returned) *returned = 0;
    DWORD err = 0;
    if (injected("DeviceIoControl", ERROR_GEN_FAILURE, &err)) return failNow(err);
    // The kind is tested first, because a NamedDevice was opened without an interface index.
    if (dev->kind != HandleObject::Device || !machine().interfaces[static_cast<size_t>(dev->iface)].kaeli)
        return failNow(ERROR_INVALID_FUNCTION);
    Runtime& rt = runtime();
    const Machine& m = machine();
    Operation op;
    op.kind = Operation::Ioctl;
    op.out = out;
    // Length of a "short" answer. It suits the 4-byte register values; the longer answers set
    // their own.
    uint32_t shortBytes = 2;
    Step step;
    switch (code) {
    case IOCTL_KAELI_DRIVER_VERSION: {
        ++counters().driverVersionQueries;
        step = nextStep(m.versionScript, &rt.versionAttempts);
        // Four 16-bit parts, low byte first, make 8 bytes.
        for (int i = 0; i < 4; ++i) {
            op.data.push_back(static_cast<uint8_t>(m.driverVersion[i]));
            op.data.push_back(static_cast<uint8_t>(m.driverVersion[i] >> 8));
        }
        shortBytes = 4;
        break;
    }
    case IOCTL_KAELI_CONNECT_CLIENT: {
        ++counters().connectAttempts;
        if (!in || inSize < sizeof(GUID)) return failNow(ERROR_INVALID_PARAMETER);
        GUID g;
        std::memcpy(&g, in, sizeof g);
        int row = -1;
        // The index in ClientGuidTable is the client row.
        for (int i = 0; i < kClientGuidRows; ++i)
            if (ClientGuidTable[i] == g) row = i;
        const ClientRow* c = row >= 0 ? clientRow(row) : nullptr;
        // An unknown GUID, a row the profile lacks and a row that is not connectable look the same
        // to the caller, and none of them uses up a step of the connect script.
        if (!c || !c->connectable) return failNow(ERROR_FILE_NOT_FOUND);
        step = nextStep(c->connect, &rt.connectAttemptsPerRow[row]);
        // The answer is 5 bytes, a u32 maximum message length and a u8 protocol version. The
        // connect fields carry the same values to complete, so it need not parse them back.
        op.data = le32(c->maxMessageLength);
        op.data.push_back(c->protocolVersion);
        op.connectRow = row;
        op.connectProtocol = c->protocolVersion;
        op.connectMaxLen = c->maxMessageLength;
        shortBytes = 4;
        break;
    }
    case IOCTL_KAELI_READ_FWSTS: {
        if (!in || inSize < 4) return failNow(ERROR_INVALID_PARAMETER);
        uint32_t index = client_readU32(static_cast<const uint8_t*>(in));
        if (index > 5) return failNow(ERROR_INVALID_PARAMETER);
        ++counters().registerReads;
        ++counters().registerReadsPerIndex[index];
        const RegisterConfig& r = m.registers[index];
        step = nextStep(r.faults, &rt.registerReadAttempts[index]);
        // Values have their own position, apart from the attempts that drive the faults, so a read
        // without an answer does not skip one. The last value repeats: 1 and 2 read as 1, 2, 2.
        // The list must hold at least one value, or size() - 1 wraps round.
        if (step.outcome == Outcome::Ok || step.outcome == Outcome::Bytes) {
            uint64_t used = rt.registerValuesUsed[index]++;
            op.data = le32(r.values[std::min<uint64_t>(used, r.values.size() - 1)]);
        }
        break;
    }
    case IOCTL_KAELI_READ_TRC: {
        ++counters().trcReads;
        step = nextStep(m.trc.faults, &rt.trcAttempts);
        // Works like the registers, with a single list of values that must not be empty either.
        if (step.outcome == Outcome::Ok || step.outcome == Outcome::Bytes) {
            uint64_t used = rt.trcValuesUsed++;
            op.data = le32(m.trc.values[std::min<uint64_t>(used, m.trc.values.size() - 1)]);
        }
        break;
    }
    default:
        return failNow(ERROR_INVALID_FUNCTION);
    }
    op.bytes = static_cast<DWORD>(op.data.size());
    DWORD stepError = 0;
    if (!applyStep(step, &op, shortBytes, &stepError)) return failNow(stepError);
    // The step has been applied by now, so a shortened answer can fit a buffer that is too small
    // for the whole one.
    if (op.data.size() > outSize || (!out && !op.data.empty())) return failNow(ERROR_INSUFFICIENT_BUFFER);
    return issue(h, ov, std::move(op), returned);
}

// The operation whose event this is, not yet completed.
std::pair<OVERLAPPED*, Operation*> pendingFor(HANDLE event) {
    // Finished operations are passed over, as they stay stored until their result is fetched.
    for (auto& [ov, op] : runtime().operations)
        if (op.event == event && !op.done) return {ov, &op};
    return {nullptr, nullptr};
}

// The wait itself drives the work: it moves time on by what the operation behind the event still
// needs and then completes it. An event already signalled returns at once and costs no time.
DWORD simWaitForSingleObject(HANDLE h, DWORD ms) {
    counters().lastWaitMs = ms;
    HandleObject* o = findHandle(h);
    if (!o) return host().WaitForSingleObject(h, ms);
    if (injectedSet("WaitForSingleObject", ERROR_INVALID_HANDLE)) return WAIT_FAILED;
    if (o->kind != HandleObject::Event) {
        setError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto consume = [&]() {
        HandleObject* e = findHandle(h);
        // An auto-reset event lets one wait through and then has to be signalled again.
        if (e && !e->manualReset) e->signalled = false;
        return WAIT_OBJECT_0;
    };
    if (o->signalled) return consume();
    auto [ov, op] = pendingFor(h);
    if (op && op->waitFail) {
        setError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (!op || op->never) {
        if (ms == INFINITE) {
            // Nothing would ever signal the event: a real process would hang here.
            ++counters().deadlocks;
            setError(ERROR_GEN_FAILURE);
            return WAIT_FAILED;
        }
        advance(ms);
        return WAIT_TIMEOUT;
    }
    // A wait that is too short uses up part of the delay. With 250 ms to go and waits of 100, the
    // first two time out, leaving 150 and then 50, and the third takes 50 and succeeds.
    if (ms != INFINITE && op->delayMs > ms) {
        advance(ms);
        op->delayMs -= ms;
        return WAIT_TIMEOUT;
    }
    advance(op->delayMs);
    op->delayMs = 0;
    complete(ov, op);
    return consume();
}

// A null ov cancels all unfinished operations on the handle. Their entries stay stored for
// simGetOverlappedResult to collect.
BOOL simCancelIoEx(HANDLE h, OVERLAPPED* ov) {
    if (!device(h)) return host().CancelIoEx(h, ov);
    if (injectedSet("CancelIoEx", ERROR_INVALID_HANDLE)) return FALSE_;
    bool found = false;
    for (auto& [key, op] : runtime().operations) {
        if (op.device != h || op.done || (ov && key != ov)) continue;
        // Set before complete runs, so a cancelled write is not delivered and a cancelled connect
        // does not take hold.
        op.ok = FALSE_;
        op.error = ERROR_OPERATION_ABORTED;
        op.bytes = 0;
        op.never = false;
        complete(key, &op);
        ++counters().cancels;
        found = true;
    }
    if (!found) return failNow(ERROR_NOT_FOUND);
    return TRUE_;
}

BOOL simGetOverlappedResult(HANDLE h, OVERLAPPED* ov, DWORD* transferred, BOOL wait) {
    if (!device(h)) return host().GetOverlappedResult(h, ov, transferred, wait);
    if (!ov) return failNow(ERROR_INVALID_PARAMETER);
    if (transferred) *transferred = 0;
    if (injectedSet("GetOverlappedResult", ERROR_GEN_FAILURE)) return FALSE_;
    auto it = runtime().operations.find(ov);
    // Without a stored operation the answer comes from the fields of ov itself, where issue and
    // complete left the state.
    if (it == runtime().operations.end() || it->second.device != h) {
        if (ov->Internal == kStatusPending) return failNow(ERROR_IO_INCOMPLETE);
        if (ov->Internal != 0) return failNow(static_cast<DWORD>(ov->Internal));
        if (transferred) *transferred = static_cast<DWORD>(ov->InternalHigh);
        return TRUE_;
    }
    Operation& op = it->second;
    if (!op.done) {
        if (!wait) return failNow(ERROR_IO_INCOMPLETE);
        // The operation can never finish, so this counts as a deadlock and fails instead of
        // hanging.
        if (op.never) {
            ++counters().deadlocks;
            return failNow(ERROR_GEN_FAILURE);
        }
        advance(op.delayMs);
        op.delayMs = 0;
        complete(ov, &op);
        // The wait inside this call uses up an auto-reset event, as simWaitForSingleObject does.
        HandleObject* e = findHandle(op.event);
        if (e && !e->manualReset) e->signalled = false;
    }
    // Copied out because op refers to the entry that erase destroys.
    const bool resultFail = op.resultFail;
    const BOOL ok = op.ok;
    const DWORD error = op.error, bytes = op.bytes;
    runtime().operations.erase(it);
    // Shows up only here, after the operation has run, so a request written this way has already
    // reached its client.
    if (resultFail) return failNow(ERROR_GEN_FAILURE);
    if (!ok) return failNow(error);
    if (transferred) *transferred = bytes;
    return TRUE_;
}

// The object and its gauge go before injected is asked, so a forced failure changes just the
// return value and the last error; the handle is gone either way.
BOOL simCloseHandle(HANDLE h) {
    HandleObject* o = findHandle(h);
    if (!o) return host().CloseHandle(h);
    switch (o->kind) {
    case HandleObject::Device:
    case HandleObject::NamedDevice:
        // Operations still on the handle are dropped without being completed: no event is
        // signalled and their OVERLAPPED stays as it was.
        for (auto it = runtime().operations.begin(); it != runtime().operations.end();) {
            if (it->second.device == h) {
                if (!it->second.done && counters().pendingOperations) --counters().pendingOperations;
                it = runtime().operations.erase(it);
            } else {
                ++it;
            }
        }
        --counters().openHandles;
        break;
    case HandleObject::Event: --counters().liveEvents; break;
    case HandleObject::Token:
    case HandleObject::ImpersonationToken: --counters().tokens; break;
    }
    runtime().handles.erase(reinterpret_cast<uintptr_t>(h));
    if (injectedSet("CloseHandle", ERROR_INVALID_HANDLE)) return FALSE_;
    return TRUE_;
}

}  // namespace

// Replaces these nine entries and leaves the rest of the table alone. The host table must not be
// filled this way too, or a foreign handle would lead back here without end.
void fillDriver(Api* t) {
    t->CreateFileW = simCreateFileW;
    t->CreateEventA = simCreateEventA;
    t->WriteFile = simWriteFile;
    t->ReadFile = simReadFile;
    t->DeviceIoControl = simDeviceIoControl;
    t->WaitForSingleObject = simWaitForSingleObject;
    t->CancelIoEx = simCancelIoEx;
    t->GetOverlappedResult = simGetOverlappedResult;
    t->CloseHandle = simCloseHandle;
}

}  // namespace os::sim
