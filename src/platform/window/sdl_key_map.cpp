/*
 * Translates SDL key codes into the program's codes, and classifies the keys the desktop keeps for
 * itself.
 */
#include "platform/window/sdl_key_map.h"

#include "platform/window/key_codes.h"

namespace platform {

std::uint32_t KeyFromSdl(SDL_Keycode key) {
  // Letters map by offset to upper case: SDLK_c is two past SDLK_a, which gives 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint32_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint32_t>('0' + (key - SDLK_0));
  // F3 becomes kKeyF1 + 2, so the program's F-key codes are taken to be consecutive.
  if (key >= SDLK_F1 && key <= SDLK_F12) return kKeyF1 + static_cast<std::uint32_t>(key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return kKeyBackspace;
    case SDLK_TAB: return kKeyTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kKeyEnter;
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_SPACE: return kKeySpace;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_UP: return kKeyUp;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_DOWN: return kKeyDown;
    default: return 0;
  }
}

bool IsSystemKey(SDL_Keycode key, std::uint16_t modifiers) {
  // Alt with any key counts, including Alt+F4, which IsCloseKey also matches.
  return (modifiers & KMOD_ALT) != 0 || key == SDLK_F10;
}

bool IsCloseKey(SDL_Keycode key, std::uint16_t modifiers) {
  return (modifiers & KMOD_ALT) != 0 && key == SDLK_F4;
}

}  // namespace platform
