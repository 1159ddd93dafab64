// Simulated clients whose commands are not modelled yet: they accept any profile section
// and answer with an empty reply.
#include "os/sim/clients.h"

namespace os::sim {
namespace {

bool validate(const Json*, ProfileError*) { return true; }

void reset() {}

void handle(const Json*, const uint8_t*, size_t, std::vector<uint8_t>*) {}

}  // namespace

const ClientHandler kClientGavrel = {"gavrel", validate, reset, handle};
const ClientHandler kClientBristel = {"bristel", validate, reset, handle};
const ClientHandler kClientYarvel = {"yarvel", validate, reset, handle};
const ClientHandler kClientVestra = {"vestra", validate, reset, handle};
const ClientHandler kClientFwUpdate = {"fwupdate", validate, reset, handle};

}  // namespace os::sim
