#pragma once
// SDL key codes to our key codes (key_codes.h); platform layer only.

#include <SDL.h>

#include <cstdint>

namespace platform {

// 0 for keys the program has no code for.
std::uint32_t KeyFromSdl(SDL_Keycode key);

}  // namespace platform
