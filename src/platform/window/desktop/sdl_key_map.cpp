#include "platform/window/desktop/sdl_key_map.h"

#include "platform/window/key_codes.h"

namespace platform {
namespace {

// A key whose layout gives it a character outside ASCII (Cyrillic, Greek,
// Hebrew...) has no Latin letter printed for the program to go by.
bool IsNonLatinCharacter(SDL_Keycode key) { return key >= 0x80 && (key & SDLK_SCANCODE_MASK) == 0; }

}  // namespace

std::uint32_t KeyFromSdl(const SDL_Keysym& keysym) {
  const SDL_Keycode key = keysym.sym;
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint32_t>('A' + (key - SDLK_a));
  // Where the layout prints no Latin letter, a letter key is the one at that
  // place on a US keyboard, as Windows gives such keys their codes.
  if (IsNonLatinCharacter(key) && keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z)
    return static_cast<std::uint32_t>('A' + (keysym.scancode - SDL_SCANCODE_A));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint32_t>('0' + (key - SDLK_0));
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
  return (modifiers & KMOD_ALT) != 0 || key == SDLK_F10;
}

bool IsCloseKey(SDL_Keycode key, std::uint16_t modifiers) {
  return (modifiers & KMOD_ALT) != 0 && key == SDLK_F4;
}

}  // namespace platform
