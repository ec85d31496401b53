// Texture objects: the layer's names are the ES context's own; the layer
// keeps what OpenGL 1.1 needs to judge completeness (a texture that is not
// complete leaves fragments untextured, where ES would sample black).

#include <vector>

#include "gl/layer_context.h"
#include "gl/mipmap_chain.h"

namespace gl11 {
namespace {

bool ValidFilter(GLint f, bool minifying) {
  switch (f) {
    case GL_NEAREST: case GL_LINEAR: return true;
    case GL_NEAREST_MIPMAP_NEAREST: case GL_LINEAR_MIPMAP_NEAREST:
    case GL_NEAREST_MIPMAP_LINEAR: case GL_LINEAR_MIPMAP_LINEAR: return minifying;
    default: return false;
  }
}

// Components per texel of a pixel format the layer reads, 0 for others.
int ComponentsOf(GLenum format) {
  switch (format) {
    case GL_LUMINANCE: case GL_ALPHA: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: return 3;
    case GL_RGBA: return 4;
    default: return 0;
  }
}

// The components an internal format keeps, 0 for one the layer does not take.
int InternalComponents(GLint internalFormat) {
  switch (internalFormat) {
    case 1: case GL_LUMINANCE: case GL_LUMINANCE8: case GL_ALPHA: case GL_ALPHA8: return 1;
    case 2: case GL_LUMINANCE_ALPHA: case GL_LUMINANCE8_ALPHA8: return 2;
    case 3: case GL_RGB: case GL_RGB8: return 3;
    case 4: case GL_RGBA: case GL_RGBA8: return 4;
    default: return 0;
  }
}

// Binds the layer's texture in ES now, for an upload or a parameter.
void BindForChange(Context& c) {
  if (c.es_state.boundTexture != c.a.boundTexture) {
    c.es.BindTexture(GL_TEXTURE_2D, c.a.boundTexture);
    c.es_state.boundTexture = c.a.boundTexture;
  }
}

}  // namespace

void GenTextures(GLsizei n, GLuint* textures) {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return;
  if (n < 0) return SetError(c, GL_INVALID_VALUE);
  if (!EnsureEs(c)) return;
  c.es.GenTextures(n, textures);
  for (GLsizei i = 0; i < n; ++i) c.textures[textures[i]] = TextureInfo();
}

void DeleteTextures(GLsizei n, const GLuint* textures) {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return;
  if (n < 0) return SetError(c, GL_INVALID_VALUE);
  if (!EnsureEs(c)) return;
  FlushBatch(c);
  c.es.DeleteTextures(n, textures);
  for (GLsizei i = 0; i < n; ++i) {
    if (textures[i] == 0) continue;
    c.textures.erase(textures[i]);
    // A deleted texture that was bound leaves the default one bound.
    if (c.a.boundTexture == textures[i]) c.a.boundTexture = 0;
    if (c.es_state.boundTexture == textures[i]) c.es_state.boundTexture = 0;
  }
}

void BindTexture(GLenum target, GLuint texture) {
  Context& c = Current();
  if (!EnterCall(c, {kOpBindTexture, target, texture, {}})) return;
  if (target != GL_TEXTURE_2D) return SetError(c, GL_INVALID_ENUM);
  if (c.a.boundTexture == texture) return;
  FlushBatch(c);
  c.a.boundTexture = texture;
}

void TexParameteri(GLenum target, GLenum pname, GLint param) {
  Context& c = Current();
  if (!EnterCall(c, {kOpTexParameter, pname, static_cast<GLenum>(param), {static_cast<float>(target)}})) return;
  if (target != GL_TEXTURE_2D) return SetError(c, GL_INVALID_ENUM);
  GLint esParam = param;
  switch (pname) {
    case GL_TEXTURE_MIN_FILTER:
    case GL_TEXTURE_MAG_FILTER:
      if (!ValidFilter(param, pname == GL_TEXTURE_MIN_FILTER)) return SetError(c, GL_INVALID_ENUM);
      break;
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T:
      // ES has no border to clamp to; clamping to the edge is the nearest.
      if (param == GL_CLAMP) {
        esParam = GL_CLAMP_TO_EDGE;
      } else if (param != GL_REPEAT && param != GL_CLAMP_TO_EDGE) {
        return SetError(c, GL_INVALID_ENUM);
      }
      break;
    default:
      return SetError(c, GL_INVALID_ENUM);
  }
  if (!EnsureEs(c)) return;
  FlushBatch(c);
  if (pname == GL_TEXTURE_MIN_FILTER) c.textures[c.a.boundTexture].minFilter = param;
  BindForChange(c);
  c.es.TexParameteri(GL_TEXTURE_2D, pname, esParam);
}

GLint Build2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, const void* data) {
  Context& c = Current();
  if (width < 1 || height < 1) return GLU_INVALID_VALUE;
  const int components = ComponentsOf(format);
  const int kept = InternalComponents(internalFormat);
  if (target != GL_TEXTURE_2D || type != GL_UNSIGNED_BYTE || components == 0 || kept == 0)
    return GLU_INVALID_ENUM;
  // The layer uploads the caller's texels as they are, without converting
  // between formats.
  if (kept != components) return GLU_INVALID_ENUM;
  if (RefusedInsideBegin(c)) return 0;
  if (!EnsureEs(c)) return 0;
  FlushBatch(c);
  const std::vector<MipLevel> chain =
      BuildMipmapChain(static_cast<const std::uint8_t*>(data), width, height, components,
                       c.unpackAlignment, kMaxTextureSize);
  BindForChange(c);
  for (size_t level = 0; level < chain.size(); ++level) {
    const MipLevel& m = chain[level];
    c.es.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(format), m.width,
                    m.height, 0, format, GL_UNSIGNED_BYTE, m.texels.data());
  }
  TextureInfo& info = c.textures[c.a.boundTexture];
  info.hasLevelZero = true;
  info.fullChain = true;
  return 0;
}

}  // namespace gl11
