// Lights and materials, and the material following the current colour
// under GL_COLOR_MATERIAL. The lighting itself is the shaders'
// (gl/shader_programs.cpp); here it is state, kept on the CPU.

#include <cstring>

#include "gl/layer_context.h"

namespace gl11 {
namespace {

// Writes one material property; false for a property glMaterial lacks.
bool SetMaterial(MaterialFace& m, GLenum pname, const GLfloat* p) {
  switch (pname) {
    case GL_AMBIENT: Assign4(m.ambient, p); return true;
    case GL_DIFFUSE: Assign4(m.diffuse, p); return true;
    case GL_SPECULAR: Assign4(m.specular, p); return true;
    case GL_EMISSION: Assign4(m.emission, p); return true;
    case GL_AMBIENT_AND_DIFFUSE: Assign4(m.ambient, p); Assign4(m.diffuse, p); return true;
    case GL_SHININESS: m.shininess = p[0]; return true;
    default: return false;
  }
}

}  // namespace

void TrackColorMaterial(Context& c) {
  if (!IsOn(c, kColorMaterial) || c.a.colorMaterialMode != GL_AMBIENT_AND_DIFFUSE) return;
  if (c.a.colorMaterialFace != GL_BACK) {
    Assign4(c.a.front.ambient, c.a.color);
    Assign4(c.a.front.diffuse, c.a.color);
  }
  if (c.a.colorMaterialFace != GL_FRONT) {
    Assign4(c.a.back.ambient, c.a.color);
    Assign4(c.a.back.diffuse, c.a.color);
  }
}

void Lightfv(GLenum light, GLenum pname, const GLfloat* params) {
  Context& c = Current();
  ListOp op{kOpLight, light, pname, {}};
  if (params != nullptr) std::memcpy(op.f, params, (pname == GL_SPOT_DIRECTION ? 3 : 4) * sizeof(float));
  if (!EnterCall(c, op)) return;
  if (light < GL_LIGHT0 || light > GL_LIGHT7) return SetError(c, GL_INVALID_ENUM);
  LightSource next = c.a.lights[light - GL_LIGHT0];
  switch (pname) {
    case GL_AMBIENT: Assign4(next.ambient, params); break;
    case GL_DIFFUSE: Assign4(next.diffuse, params); break;
    case GL_SPECULAR: Assign4(next.specular, params); break;
    case GL_POSITION: {
      // Kept in eye space, carried there by the modelview of this moment.
      const float* m = c.modelview[c.modelviewTop].m;
      for (int row = 0; row < 4; ++row)
        next.position[row] = m[row] * params[0] + m[4 + row] * params[1] +
                             m[8 + row] * params[2] + m[12 + row] * params[3];
      break;
    }
    case GL_SPOT_DIRECTION: case GL_SPOT_EXPONENT: case GL_SPOT_CUTOFF:
    case GL_CONSTANT_ATTENUATION: case GL_LINEAR_ATTENUATION: case GL_QUADRATIC_ATTENUATION:
      return;  // accepted; spot lights and attenuation are not drawn
    default:
      return SetError(c, GL_INVALID_ENUM);
  }
  LightSource& current = c.a.lights[light - GL_LIGHT0];
  if (Same(current, next)) return;
  FlushBatch(c);
  current = next;
}

void Materialfv(GLenum face, GLenum pname, const GLfloat* params) {
  Context& c = Current();
  ListOp op{kOpMaterial, face, pname, {}};
  if (params != nullptr) std::memcpy(op.f, params, (pname == GL_SHININESS ? 1 : 4) * sizeof(float));
  if (Recorded(c, op)) return;
  if (!ValidFace(face)) return SetError(c, GL_INVALID_ENUM);
  if (pname == GL_SHININESS && (params[0] < 0 || params[0] > 128)) return SetError(c, GL_INVALID_VALUE);
  MaterialFace front = c.a.front;
  MaterialFace back = c.a.back;
  if (face != GL_BACK && !SetMaterial(front, pname, params)) return SetError(c, GL_INVALID_ENUM);
  if (face != GL_FRONT && !SetMaterial(back, pname, params)) return SetError(c, GL_INVALID_ENUM);
  if (Same(front, c.a.front) && Same(back, c.a.back)) return;
  FlushBatch(c);
  c.a.front = front;
  c.a.back = back;
}

void Materiali(GLenum face, GLenum pname, GLint param) {
  // The one integer property; the others come as four floats.
  if (pname != GL_SHININESS) return SetError(Current(), GL_INVALID_ENUM);
  const GLfloat value = static_cast<GLfloat>(param);
  Materialfv(face, pname, &value);
}

}  // namespace gl11
