#pragma once
// SDL key codes to our key codes (key_codes.h); platform layer only.

#include <SDL.h>

#include <cstdint>

namespace platform {

// 0 for keys the program has no code for.
std::uint32_t KeyFromSdl(SDL_Keycode key);

// System keys belong to the desktop and never arrive as KeyDown: any key
// with Alt held, and F10 (which opens a window's menu).
bool IsSystemKey(SDL_Keycode key, std::uint16_t modifiers);
// Alt+F4: the desktop closes the window, as its close box does.
bool IsCloseKey(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace platform
