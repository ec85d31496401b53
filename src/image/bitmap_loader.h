#pragma once
// Reads a Windows bitmap file, with or without its 14-byte file header and
// with a 12-byte core or 40-byte info header, into packed RGB rows.

#include <cstdint>

#include "image/rgb_image.h"

// Returns a new image, or null after showing why in one "Error" box owned
// by the focused window. A relative name is resolved against the working
// directory.
RgbImage* LoadBitmapImage(const char* name);

// The same for a name in 16-bit characters (UTF-16, NUL-terminated).
RgbImage* LoadBitmapImageWide(const char16_t* name);
