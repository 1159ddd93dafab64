#include "os/boot.h"
#include "os/host.h"

namespace os {

bool bootstrap() {
    setApi(hostApi());
    return true;
}

}  // namespace os
