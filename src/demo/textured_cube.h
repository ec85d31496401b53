#pragma once
// A cube with corners at +-1 on every axis and its own texture on each face.

#include "gl/gl_calls.h"

#include <cstdint>

#include "image/rgb_image.h"

class TexturedCube {
 public:
  TexturedCube();
  // Not virtual: a cube is only ever destroyed as the object it was made
  // as (a member of the demo, or a test's own subclass held by value).
  // -Wall warns about any delete through a base pointer.
  ~TexturedCube();
  TexturedCube(const TexturedCube&) = delete;
  TexturedCube& operator=(const TexturedCube&) = delete;

  // Loads one file into a new texture, sets lastImage, and returns the
  // texture name, or 0 when the file fails to load.
  GLuint LoadTexture(const char* file);

  // One file per face slot, in slot order; a failed slot keeps 0 and null.
  void LoadTextures(const char* file0, const char* file1, const char* file2, const char* file3,
                    const char* file4, const char* file5);

  // Draws the six faces with the current matrix and state; frame is ignored.
  virtual void Draw(std::int32_t frame);

  GLuint textures[6];
  RgbImage* images[6];
  RgbImage* lastImage;
};
