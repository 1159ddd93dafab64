/*
 * Prints the tool's banner through the message catalogue, passing the build text as a number and a
 * null title as an empty string.
 */
#include <cstdlib>

#include "app/tool_info.h"
#include "foundation/catalogue.h"
#include "foundation/messaging.h"

void PrintBanner(const char* title) {
    int build = static_cast<int>(std::strtol(kToolVersionBuild, nullptr, 10));
    messaging_printMessage(nullptr, MSG_NORMAL, STR_BANNER, title ? title : "", kToolVersionMajor,
                           kToolVersionMinor, kToolVersionHotfix, build, kToolNoticeYear);
}
