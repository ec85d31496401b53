#pragma once
// Where the GL layer meets the platform: at a program's start, before any
// window or context exists, the renderer is chosen, the layer is handed the
// platform's loader, and the platform is asked for contexts of the kind the
// renderer draws on.

#include "gl/gl_loader.h"
#include "gl/renderer.h"

// The platform's entry points and current context, as the layer loads them.
gl::Loader PlatformGlLoader();

// Draws with `renderer` from now on (gl::UseRenderer), and has the windows'
// and offscreen contexts made from now on be the kind it draws on.
void StartRenderer(gl::Renderer renderer);
