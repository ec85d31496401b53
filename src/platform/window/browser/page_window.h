#pragma once
// The old name of browser/window_internal.h. Only
// src/platform/window/browser/gl_context.cpp still includes it by this
// name; this file goes with that include.
#include "platform/window/browser/window_internal.h"
