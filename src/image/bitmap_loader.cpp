#include "image/bitmap_loader.h"

#include <cstdio>
#include <string>

#include "image/bitmap_decoder.h"
#include "platform/bitmap/read_only_file.h"
#include "platform/window/services.h"

namespace {

// The open-failure text is formatted into a buffer of this many bytes; a
// longer text is cut.
constexpr std::size_t kOpenMessageBytes = 1024;
constexpr char kCaption[] = "Error";

}  // namespace

RgbImage* LoadBitmapImage(const char* name) {
  if (name == nullptr) name = "";
  {
    platform::ReadOnlyFile file;
    if (file.Open(name)) return DecodeBitmapImage(file.Data(), file.Size());
  }
  // Shown only after everything of the failed open is released.
  char message[kOpenMessageBytes];
  std::snprintf(message, sizeof message, "Failed to open DIB file %s.\n", name);
  platform::ShowMessage(platform::Current().FocusedWindow(), message, kCaption,
                        platform::MessageButtons::Ok, platform::MessageIcon::Plain);
  return nullptr;
}

RgbImage* LoadBitmapImageWide(const char16_t* name) {
  // File names are UTF-8 on this system: convert, then load as above.
  std::string utf8;
  for (const char16_t* at = name; *at != 0; ++at) {
    std::uint32_t code = *at;
    if (code >= 0xD800 && code <= 0xDBFF && at[1] >= 0xDC00 && at[1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (at[1] - 0xDC00);
      ++at;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;  // a lone surrogate names no file
    }
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | code >> 6);
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      utf8 += static_cast<char>(0xE0 | code >> 12);
      utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | code >> 18);
      utf8 += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return LoadBitmapImage(utf8.c_str());
}
