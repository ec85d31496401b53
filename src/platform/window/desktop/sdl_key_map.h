#pragma once
// SDL key codes to our key codes (key_codes.h); platform layer only.

#include <SDL.h>

#include <cstdint>

namespace platform {

// 0 for keys the program has no code for. A letter key is the Latin letter
// its layout prints on it, or, where the layout has none there (Cyrillic,
// Greek...), the letter at its place on a US keyboard.
std::uint32_t KeyFromSdl(const SDL_Keysym& keysym);

// System keys belong to the desktop and never arrive as KeyDown: any key
// with Alt held, and F10 (which opens a window's menu).
bool IsSystemKey(SDL_Keycode key, std::uint16_t modifiers);
// Alt+F4: the desktop closes the window, as its close box does.
bool IsCloseKey(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace platform
