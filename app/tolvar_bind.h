// Run mode 9 (-TOLVARBIND): the chipset binding data on screen and in "tolvar_bind.bin".
#pragma once

#include "foundation/types.h"

// Prepares the engine (with the platform attribute mask), then ShowTolvarBinding.
StatusCode DisplayTolvarBinding();

// The mode after the engine preparation: 63 on a platform without the binding attribute;
// otherwise the query, the dump on screen and the file in the current directory. Each failure
// is shown as an error and returned.
StatusCode ShowTolvarBinding();
