#pragma once
// How the programs draw, chosen once at start before any window or context
// exists: "fixed" (libGL's fixed function on a desktop OpenGL context, the
// default) or "shaders" (our OpenGL 1.1 layer on an OpenGL ES 2.0 context).

#include <optional>
#include <string>

#include "gl/gl_loader.h"

namespace gl {

enum class Renderer { Fixed, Shaders };

// The renderer a name stands for ("fixed", "shaders"), or nothing.
std::optional<Renderer> RendererNamed(const std::string& name);

// Routes every OpenGL 1.1 and GLU call of the programs to the renderer and
// hands the layer the loader of the contexts it will draw on. Built on the
// layer alone, every call is the layer's whatever the renderer asked.
void UseRenderer(Renderer renderer, const Loader& loader);
// The renderer in use: until UseRenderer, the fixed function (or the
// layer, built on the layer alone).
Renderer CurrentRenderer();
// Whether the renderer draws on an OpenGL ES 2.0 context rather than a
// desktop OpenGL one; whoever makes the contexts asks for that kind.
bool DrawsOnEs(Renderer renderer);

// The environment variable the demo reads its renderer from.
constexpr const char* kRendererVariable = "ROZEVA_RENDERER";

}  // namespace gl
