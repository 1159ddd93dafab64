// Start-up of the platform seam for one binary.
#pragma once

namespace os {

// Composes and installs the table the binary runs on. On failure it has written a message
// to standard error and returns false; the binary then ends with a non-zero exit status.
bool bootstrap();

}  // namespace os
