/*
 * Brings up the OS layer first; failure exits with 1 before the tool starts.
 */
#include "app/startup.h"
#include "os/boot.h"

int main(int argc, char** argv) {
    if (!os::bootstrap()) return 1;
    return kaelinfo_main(argc, argv);
}
