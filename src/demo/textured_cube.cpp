#include "demo/textured_cube.h"

#include "gl/gl_calls.h"

#include "image/bitmap_loader.h"
#include "platform/window/gl_context.h"

namespace {

constexpr int kFaceCount = 6;
constexpr int kCornersPerFace = 4;

constexpr GLfloat kCorners[8][3] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
    {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},
};

// Corner indices of each face slot, counter-clockwise seen from outside.
constexpr GLubyte kFaces[kFaceCount][kCornersPerFace] = {
    {0, 3, 2, 1}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}, {4, 5, 6, 7}, {0, 1, 5, 4},
};

// Texture coordinates by position in a face's corner list.
constexpr GLfloat kTexCoords[kCornersPerFace][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

constexpr GLint kTextureComponents = 3;
// Packed RGB rows need not be a multiple of 4 bytes long.
constexpr GLint kPackedRowAlignment = 1;

}  // namespace

TexturedCube::TexturedCube() : textures{}, images{}, lastImage(nullptr) {}

TexturedCube::~TexturedCube() {
  glDeleteTextures(kFaceCount, textures);
  for (RgbImage* image : images) ReleaseRgbImage(image);
}

GLuint TexturedCube::LoadTexture(const char* file) {
  lastImage = LoadBitmapImage(file);
  if (lastImage == nullptr) return 0;
  // After a failed context set-up the image is still loaded (and its faults
  // reported), but there is nothing to build a texture in.
  if (!platform::HasCurrentGlContext()) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  GLint savedAlignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, kPackedRowAlignment);
  gluBuild2DMipmaps(GL_TEXTURE_2D, kTextureComponents, lastImage->width, lastImage->height, GL_RGB,
                    GL_UNSIGNED_BYTE, lastImage->pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
  return name;
}

void TexturedCube::LoadTextures(const char* file0, const char* file1, const char* file2,
                                const char* file3, const char* file4, const char* file5) {
  const char* files[kFaceCount] = {file0, file1, file2, file3, file4, file5};
  for (int slot = 0; slot < kFaceCount; ++slot) {
    textures[slot] = LoadTexture(files[slot]);
    images[slot] = lastImage;
  }
}

void TexturedCube::Draw(std::int32_t /*frame*/) {
  glPushMatrix();
  for (int face = 0; face < kFaceCount; ++face) {
    glBindTexture(GL_TEXTURE_2D, textures[face]);
    glBegin(GL_QUADS);
    for (int corner = 0; corner < kCornersPerFace; ++corner) {
      const GLfloat* position = kCorners[kFaces[face][corner]];
      glTexCoord2f(kTexCoords[corner][0], kTexCoords[corner][1]);
      glVertex3fv(position);
      // Given after the vertex, so each corner is lit with the normal of
      // the corner before it; the picture has always looked this way.
      glNormal3fv(position);
    }
    glEnd();
  }
  glPopMatrix();
}
