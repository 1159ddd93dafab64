// What the NVAR and FPF definition tables share.
#pragma once

#include "engine/settings.h"

// enumValues[0] of a definition without value names; nothing reads it.
inline constexpr uint32_t SETTING_NO_VALUE_NAMES = 255;
