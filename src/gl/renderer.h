#pragma once
// How the programs draw, chosen once at start before any window or context
// exists: "fixed" (libGL's fixed function on a desktop OpenGL context, the
// default) or "shaders" (our OpenGL 1.1 layer on an OpenGL ES 2.0 context).

#include <optional>
#include <string>

namespace gl {

enum class Renderer { Fixed, Shaders };

// The renderer a name stands for ("fixed", "shaders"), or nothing.
std::optional<Renderer> RendererNamed(const std::string& name);

// Routes every OpenGL 1.1 and GLU call of the programs to the renderer and
// makes later contexts of the kind it draws on.
void UseRenderer(Renderer renderer);
Renderer CurrentRenderer();

// The environment variable the demo reads its renderer from.
constexpr const char* kRendererVariable = "ROZEVA_RENDERER";

}  // namespace gl
