#include "os/boot.h"
#include "os/host.h"
#include "os/win32/modules.h"

namespace os {

// KaelInfoWin64.exe runs on the real Windows API only.
bool bootstrap() {
    win32::loadSystemModules();
    setApi(hostApi());
    return true;
}

}  // namespace os
