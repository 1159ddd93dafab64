// Simulated firmware update client: stub until its commands are modelled.
#include "os/sim/clients.h"

namespace os::sim {
namespace {

bool validate(const Json*, ProfileError*) { return true; }

void reset() {}

// No useful answer yet: an empty reply.
void handle(const Json*, const uint8_t*, size_t, std::vector<uint8_t>*) {}

}  // namespace

const ClientHandler kClientFwUpdate = {"fwupdate", validate, reset, handle};

}  // namespace os::sim
