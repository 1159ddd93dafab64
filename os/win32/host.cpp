#include "os/host.h"

namespace os {

Api hostApi() { return unsupportedApi(); }

}  // namespace os
