#pragma once
// The single-byte code page the program's strings are written in.

#include <cstdint>

namespace platform {

// The Unicode character of a Windows-1252 byte: 0x80-0x9F are the code
// page's own (euro sign, curly quotes, ...), everything else is Latin-1.
// The five bytes the code page leaves undefined map to the C1 controls of
// the same value, as the system's conversion does.
char32_t Windows1252ToUnicode(std::uint8_t code);

}  // namespace platform
