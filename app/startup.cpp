#include "app/startup.h"

int kaelinfo_main(int, char**) { return 0; }
