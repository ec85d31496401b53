#pragma once
// Mesa keeps the shaders it compiles in a cache under XDG_CACHE_HOME, else
// HOME/.cache, and makes every folder it lacks on the way, HOME itself
// among them (Mesa 25 does; 22 keeps no cache for llvmpipe). Platform layer
// only.

namespace platform {

// Where the folder Mesa would keep its cache under does not exist, turns
// the cache off for this process (MESA_SHADER_CACHE_DISABLE), so that no
// HOME is made for it; an existing one keeps its cache, and the user's own
// Mesa settings stand. Call before OpenGL is loaded.
void KeepShaderCacheToAnExistingHome();

}  // namespace platform
