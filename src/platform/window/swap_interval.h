#pragma once
// The old name of desktop/swap_interval.h, which has no browser side. Only
// src/platform/window/desktop/gl_context.cpp still includes it by this name;
// this file goes with that include.
#include "platform/window/desktop/swap_interval.h"
