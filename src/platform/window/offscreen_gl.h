#pragma once
// The old name of desktop/offscreen_gl.h, which has no browser side. Only
// src/capture/demo_stage.cpp still includes it by this name; this file goes
// with that include.
#include "platform/window/desktop/offscreen_gl.h"
