#pragma once
// Key codes of KeyDown messages: the Windows virtual-key numbers. Letters
// are their capitals (Shift and Caps Lock make no difference), digits their
// characters.

#include <cstdint>

namespace platform {

constexpr std::uint32_t kKeyBackspace = 8;
constexpr std::uint32_t kKeyTab = 9;
constexpr std::uint32_t kKeyEnter = 13;
constexpr std::uint32_t kKeyEscape = 27;
constexpr std::uint32_t kKeySpace = 32;
constexpr std::uint32_t kKeyLeft = 37;
constexpr std::uint32_t kKeyUp = 38;
constexpr std::uint32_t kKeyRight = 39;
constexpr std::uint32_t kKeyDown = 40;
constexpr std::uint32_t kKeyF1 = 112;  // F1 to F12 follow in order

constexpr std::uint32_t KeyForLetter(char capital) { return static_cast<std::uint32_t>(capital); }

}  // namespace platform
