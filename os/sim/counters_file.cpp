// The counters of a run as JSON, for the file named by KAELINFO_SIM_COUNTERS.
#include <cstdio>
#include <string>

#include "os/sim/state.h"

namespace os::sim {

// Turns the run's counters into indented JSON and writes it to a file. Rows become decimal string
// keys, since JSON objects need text keys, and messagesPerKey nests the request key in hex below
// its row.
std::string countersJson() {
    const Counters& c = counters();
    Json perRow = Json::object();
    for (const auto& [row, n] : c.messagesPerRow) perRow[std::to_string(row)] = n;
    Json perKey = Json::object();
    for (const auto& [rowKey, n] : c.messagesPerKey) {
        char key[16];
        // Four digits is a minimum: key 7 gives "0x0007", and a full 32-bit key still fits in the
        // 16 characters.
        std::snprintf(key, sizeof key, "0x%04X", static_cast<unsigned>(rowKey.second));
        perKey[std::to_string(rowKey.first)][key] = n;
    }
    Json connectsPerRow = Json::object();
    for (const auto& [row, n] : c.connectsPerRow) connectsPerRow[std::to_string(row)] = n;
    Json out = {
        {"messagesPerRow", perRow},
        {"messagesPerKey", perKey},
        {"connects", c.connects},
        {"connectsPerRow", connectsPerRow},
        {"connectAttempts", c.connectAttempts},
        {"deviceOpens", c.deviceOpens},
        {"elapsedMs", virtualMs() - machine().startMs},
    };
    return out.dump(2) + "\n";
}

bool writeCountersFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::string text = countersJson();
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the condition so that the file is closed even after a failed write; it
    // also reports errors from the final flush.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace os::sim
